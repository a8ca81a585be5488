import QtQuick
import modules.qml

// The keyboard focus of its parent control, drawn around it in the skin's
// highlight colour, and the keys that work a focused control. The parent
// takes Tab focus and hands its keys over:
//     activeFocusOnTab: true
//     Keys.forwardTo: [focusFrame]
// Space, Enter and Return press the control; the menu key and Shift+F10 do
// what a right click does.
Rectangle {
    id: frame

    signal activated()
    signal menuRequested()

    objectName: "focusFrame"
    anchors.fill: parent
    anchors.margins: -3
    z: 1000
    // Forwarded keys reach only a visible item, which this is while the
    // parent holds the focus.
    visible: parent !== null && parent.activeFocus
    color: "transparent"
    radius: 4
    border.color: Theme.highlightColor
    border.width: 2

    Keys.onPressed: function (event) {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            frame.activated()
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            frame.menuRequested()
        }
    }
}
