import QtQuick
import "../common"

// Sensor page (function menu entry 3).
// Placeholder: it already takes part in the frame's life cycle (start,
// profile changes, translation, key events, global reset and save) so the
// frame works on its own; the page's controls come later.
Item {
    id: page_Sensor
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        page_Sensor.initialised()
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
        function onBtnTotalResetClicked() { page_Sensor.reset() }
        function onBtnTotalApplyClicked() { page_Sensor.apply() }
    }

    BorderImage {
        x: 24; y: 18
        width: 706; height: 170
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }

    BorderImage {
        x: 24; y: 200
        width: 706; height: 170
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }
}
