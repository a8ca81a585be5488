import QtQuick
import "../common"

// Recoil page (function menu entry 4).
// Placeholder: it already takes part in the frame's life cycle (start,
// profile changes, translation, key events, global reset and save) so the
// frame works on its own; the page's controls come later.
Item {
    id: page_pressGun
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        page_pressGun.initialised()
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

    // The bottom bar's global reset and save don't reach this page.

    Image {
        x: 40; y: 30
        source: root.img("gun/gunFrame.png")
        Image {
            anchors.centerIn: parent
            source: root.img("gun/0/0.png")
        }
    }

    Row {
        x: 60; y: 170
        spacing: 16
        Repeater {
            model: 3
            Image { source: root.img(index === 0 ? "gun/fireKey_H.png" : "gun/fireKey.png") }
        }
    }

    BorderImage {
        x: 350; y: 18
        width: 380; height: 352
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")
    }
}
