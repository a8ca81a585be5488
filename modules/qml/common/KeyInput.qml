import QtQuick
import modules.qml

// Key capture field: after a click, or Enter, Return or Space while it has
// the focus, the next key pressed anywhere (reported by the program through
// "detectKeyboard") becomes the field's key. A `clearable` field that waits
// for no key is emptied by Delete or BackSpace, as its clear mark does.
Item {
    id: keyInput

    property int keyCode: 0
    property string placeholder: Texts.shown("shown/keyPrompt")
    property string picture: "common/keyInput"
    property bool capturing: false
    // Armed from the keyboard: Escape then cancels and keeps the key, where a
    // capture armed by a click takes Escape like any other key.
    property bool armedByKey: false
    property bool clearable: false
    // The capture reports keys apart from the window, before or after the
    // window's own key event. The arming key's press is not the key to
    // record; and a recorded key's press, when it reaches the window
    // afterwards, must neither arm the field again nor move the focus. Each
    // is held until the capture or the window sees the key go up.
    readonly property ArmingKey armingKey: ArmingKey {}
    property int takenUsage: 0
    property int fontSize: Theme.fontSize
    readonly property string keyName: keyCode > 0 ? KeyNames.nameOf(keyCode) : ""

    signal keyCaptured(int code, string name)
    signal cleared()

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

    // The user empties the field (its clear mark, Delete or BackSpace).
    function clearByUser() {
        clear()
        cleared()
    }

    // Armed by the Qt key `armingQtKey`, or by a click (0).
    function arm(armingQtKey) {
        Backend.view.playMedia_Index(4)
        armedByKey = armingQtKey !== 0
        armingKey.hold(armingQtKey)
        capturing = true
    }

    readonly property int escapeUsage: 0x29

    onCapturingChanged: if (!capturing) armingKey.release()
    onActiveFocusChanged: takenUsage = 0

    activeFocusOnTab: true
    Keys.onPressed: function (event) {
        if (keyInput.capturing || keyInput.takenUsage !== 0) {
            // The capture's key: it works no shortcut and keeps the focus.
            event.accepted = true
            if (keyInput.capturing && keyInput.armedByKey && event.key === Qt.Key_Escape)
                keyInput.capturing = false
            return
        }
        if (event.isAutoRepeat || (event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier)
            return
        if (keyInput.clearable && keyInput.keyCode > 0 && (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)) {
            event.accepted = true
            keyInput.clearByUser()
            return
        }
        if (keyInput.armingKey.usageOf(event.key) === 0)
            return
        event.accepted = true
        keyInput.arm(event.key)
    }
    Keys.onReleased: function (event) {
        if (event.isAutoRepeat)
            return
        keyInput.armingKey.release()
        keyInput.takenUsage = 0
    }

    FocusFrame {}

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
        onClicked: keyInput.arm(0)
    }

    Connections {
        target: Frame
        enabled: keyInput.capturing || keyInput.armingKey.usage !== 0 || keyInput.takenUsage !== 0
        function onMsg_KB(isDown, usbCode) {
            var code = Number(usbCode) & 0xFF
            if (code === 0 || keyInput.armingKey.swallows(isDown, code))
                return
            if (!isDown) {
                if (code === keyInput.takenUsage)
                    keyInput.takenUsage = 0
                return
            }
            if (!keyInput.capturing)
                return
            keyInput.takenUsage = code
            keyInput.capturing = false
            if (keyInput.armedByKey && code === keyInput.escapeUsage)
                return
            keyInput.keyCode = code
            keyInput.keyCaptured(code, keyInput.keyName)
        }
        function onEmptyAreaPressed() { keyInput.capturing = false }
    }
}
