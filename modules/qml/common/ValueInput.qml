import QtQuick
import modules.qml

// Numeric field held within [minimum, maximum]. Typed text is taken on Enter
// or when the field loses focus (a press on an empty area drops the focus);
// anything out of range is clamped, anything unreadable restores the value.
Item {
    id: valueInput

    property int minimum: 0
    property int maximum: 255
    property int value: 0
    property int fontSize: Theme.fontSize
    readonly property bool editing: input.activeFocus

    signal valueEdited(int value)

    implicitWidth: 80
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    function commit() {
        var n = parseInt(input.text, 10)
        if (isNaN(n)) {
            input.text = String(value)
            return
        }
        n = Math.max(minimum, Math.min(maximum, n))
        input.text = String(n)
        if (n !== value) {
            value = n
            valueEdited(n)
        }
    }

    onValueChanged: if (!input.activeFocus) input.text = String(value)

    BorderImage {
        anchors.fill: parent
        border { left: 8; right: 8; top: 8; bottom: 8 }
        source: Theme.img("common/valueFrame_" + (input.activeFocus ? "1" : "0") + ".png")
    }

    TextInput {
        id: input
        objectName: "valueText"
        activeFocusOnTab: true
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignHCenter
        clip: true
        selectByMouse: true
        text: String(valueInput.value)
        color: Theme.highlightColor
        selectionColor: "#60FFFFFF"
        font.family: Theme.fontFamily
        font.pixelSize: valueInput.fontSize
        font.bold: true
        validator: RegularExpressionValidator { regularExpression: /-?[0-9]{0,10}/ }
        onAccepted: { valueInput.commit(); focus = false }
        onActiveFocusChanged: if (!activeFocus) valueInput.commit()
    }

    Connections {
        target: Frame
        function onEmptyAreaPressed() { input.focus = false }
    }
}
