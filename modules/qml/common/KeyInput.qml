import QtQuick
import modules.qml

// Key capture field: after a click the next key pressed anywhere (reported by
// the program through "detectKeyboard") becomes the field's key.
Item {
    id: keyInput

    property int keyCode: 0
    property string placeholder: Texts.shown("shown/keyPrompt")
    property string picture: "common/keyInput"
    property bool capturing: false
    property int fontSize: Theme.fontSize
    readonly property string keyName: keyCode > 0 ? KeyNames.nameOf(keyCode) : ""

    signal keyCaptured(int code, string name)

    implicitWidth: 170
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    onEnabledChanged: if (!enabled) capturing = false
    onVisibleChanged: if (!visible) capturing = false

    function clear() {
        keyCode = 0
        capturing = false
    }

    BorderImage {
        anchors.fill: parent
        border { left: 8; right: 8; top: 8; bottom: 8 }
        source: Theme.img(keyInput.picture + "_" + (keyInput.capturing || area.containsMouse ? "1" : "0") + ".png")
    }

    Text {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: keyInput.capturing ? "…" : (keyInput.keyName !== "" ? keyInput.keyName : keyInput.placeholder)
        color: keyInput.keyName !== "" || keyInput.capturing ? Theme.highlightColor : Theme.disabledTextColor
        font.family: Theme.fontFamily
        font.pixelSize: keyInput.fontSize
        font.bold: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            Backend.view.playMedia_Index(4)
            keyInput.capturing = true
        }
    }

    Connections {
        target: Frame
        enabled: keyInput.capturing
        function onMsg_KB(isDown, usbCode) {
            if (!isDown)
                return
            var code = Number(usbCode) & 0xFF
            if (code === 0)
                return
            keyInput.keyCode = code
            keyInput.capturing = false
            keyInput.keyCaptured(code, keyInput.keyName)
        }
        function onEmptyAreaPressed() { keyInput.capturing = false }
    }
}
