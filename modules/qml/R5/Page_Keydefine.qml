import QtQuick
import "../common"

// Button assignment page (function menu entry 0).
// Placeholder: it already takes part in the frame's life cycle (start,
// profile changes, translation, key events, global reset and save) so the
// frame works on its own; the page's controls come later.
Item {
    id: page_Keydefine
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        page_Keydefine.initialised()
    }

    function reset() {
    }

    // The recoil page calls this after a gun record changed.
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
        function onBtnTotalResetClicked() { page_Keydefine.reset() }
        function onBtnTotalApplyClicked() { page_Keydefine.apply() }
    }

    Image {
        x: 36; y: 14
        source: root.img("model_ms/model_R5_KeyDefine.png")
    }

    BorderImage {
        x: 330; y: 18
        width: 400; height: 352
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }
}
