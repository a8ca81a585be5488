import QtQuick
import "../common"

// Lighting page (function menu entry 2).
// Placeholder: it already takes part in the frame's life cycle (start,
// profile changes, translation, key events, global reset and save) so the
// frame works on its own; the page's controls come later.
Item {
    id: page_Color
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // Start, and again after every profile switch, load or reset.
    function initUI(deviceConfig) {
        page_Color.initialised()
    }

    function reset() {
    }

    function apply() {
    }

    // Reads the profile's lighting values again (after a profile change).
    function refresh() {
        page_Color.initialised()
    }

    // New product layout strings (after a language change).
    function translate(layoutStrings) {
    }

    // A key event from the program ("detectKeyboard").
    function keyEvent(isDown, code) {
    }

    Connections {
        target: root.menuDown
        function onBtnTotalResetClicked() { page_Color.reset() }
        function onBtnTotalApplyClicked() { page_Color.apply() }
    }

    Image {
        x: 36; y: 14
        source: root.img("model_ms/model_R5_Color.png")
    }

    BorderImage {
        x: 330; y: 18
        width: 400; height: 352
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }
}
