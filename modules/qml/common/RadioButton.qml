import QtQuick
import modules.qml

// One choice of a group: it reports its index and leaves `checked` to the
// owner, which knows the group.
Item {
    id: radio

    property int index: 0
    property bool checked: false
    property string text: ""
    property int fontSize: Theme.fontSize

    signal selected(int index)

    function choose() {
        Backend.view.playMedia_Index(4)
        radio.selected(radio.index)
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
        source: Theme.img("common/radio_" + (radio.checked ? "1" : "0") + ".png")
    }

    Text {
        id: label
        anchors.left: mark.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: radio.text
        color: !radio.enabled ? Theme.disabledTextColor
                              : (radio.checked || area.containsMouse ? Theme.highlightColor : Theme.textColor)
        font.family: Theme.fontFamily
        font.pixelSize: radio.fontSize
        font.bold: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: radio.choose()
    }

    FocusFrame {
        id: focusFrame
        onActivated: radio.choose()
    }
}
