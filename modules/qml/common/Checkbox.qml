import QtQuick
import modules.qml

// Check picture and text; a click flips `checked` and reports it.
Item {
    id: checkbox

    property bool checked: false
    property string text: ""
    property int fontSize: Theme.fontSize

    signal toggled(bool checked)

    function toggle() {
        Backend.view.playMedia_Index(4)
        checkbox.checked = !checkbox.checked
        checkbox.toggled(checkbox.checked)
    }

    activeFocusOnTab: true
    Keys.forwardTo: [focusFrame]

    implicitWidth: mark.width + (label.text !== "" ? 6 + label.implicitWidth : 0)
    implicitHeight: Math.max(mark.height, label.implicitHeight)
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    Image {
        id: mark
        anchors.verticalCenter: parent.verticalCenter
        source: Theme.img("common/checkbox_" + (checkbox.checked ? "1" : "0") + ".png")
    }

    Text {
        id: label
        anchors.left: mark.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: checkbox.text
        color: !checkbox.enabled ? Theme.disabledTextColor
                                 : (checkbox.checked || area.containsMouse ? Theme.highlightColor : Theme.textColor)
        font.family: Theme.fontFamily
        font.pixelSize: checkbox.fontSize
        font.bold: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: checkbox.toggle()
    }

    FocusFrame {
        id: focusFrame
        onActivated: checkbox.toggle()
    }
}
