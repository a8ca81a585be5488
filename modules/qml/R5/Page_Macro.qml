import QtQuick
import "../common"

// Macro page (function menu entry 1).
// Placeholder: it already takes part in the frame's life cycle (start,
// profile changes, translation, key events, global reset and save) so the
// frame works on its own; the page's controls come later.
Item {
    id: page_Macro
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        page_Macro.initialised()
    }

    function reset() {
    }

    function apply() {
    }

    // New product layout strings (after a language change).
    function translate(layoutStrings) {
    }

    // A key event from the program ("detectKeyboard").
    function keyEvent(isDown, code) {
    }

    Connections {
        target: root.menuDown
        function onBtnTotalResetClicked() { page_Macro.reset() }
        function onBtnTotalApplyClicked() { page_Macro.apply() }
    }

    BorderImage {
        x: 24; y: 18
        width: 240; height: 352
        border { left: 12; right: 12; top: 12; bottom: 12 }
        source: root.img("common/fileListFrame.png")
    }

    BorderImage {
        x: 284; y: 18
        width: 446; height: 352
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }
}
