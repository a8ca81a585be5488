import QtQuick
import modules.qml

// Compact key capture field with a clear mark, for keys that may stay empty
// (the second and third key of a combination).
KeyInput {
    id: keyInput2

    clearable: true
    implicitWidth: 120
    picture: "common/keyInput2"
    placeholder: "×"

    Text {
        id: clearMark
        objectName: "clearMark"
        visible: keyInput2.keyCode > 0 && !keyInput2.capturing
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: "×"
        color: clearArea.containsMouse ? Theme.highlightColor : Theme.textColor
        font.pixelSize: keyInput2.fontSize + 3
        font.bold: true
        MouseArea {
            id: clearArea
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            onClicked: keyInput2.clearByUser()
        }
    }

    HoverTip {
        owner: clearMark
        text: Texts.shown("tip/clearKey")
        hovered: clearArea.containsMouse
        focused: keyInput2.activeFocus && clearMark.visible
    }
}
