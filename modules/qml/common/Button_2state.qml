import QtQuick
import modules.qml

// Picture button. `picture` is a skin-relative stem: "<picture>_0.png" is the
// normal face, "<picture>_1.png" the hovered or checked one. The face is a
// BorderImage, so a button may be wider than its picture. A button without
// text names itself in `toolTip`.
Item {
    id: button

    property string picture: "common/button"
    property string text: ""
    property bool checked: false
    property int clickSound: 4              // cue played on a click, -1 for none
    property real pressedOpacity: 0.2
    property int fontSize: Theme.fontSize
    property bool bold: true
    property alias horizontalAlignment: label.horizontalAlignment
    property int textLeftMargin: 6
    property string toolTip: ""
    // While `clicked` runs: the key that pressed the button, 0 for a click.
    property int clickKey: 0
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    readonly property bool highlighted: checked || area.containsMouse

    signal clicked()
    signal rightClicked(real x, real y)

    function click() {
        if (button.clickSound >= 0)
            Backend.view.playMedia_Index(button.clickSound)
        button.clicked()
    }

    activeFocusOnTab: true
    Keys.forwardTo: [focusFrame]

    // The picture's size in scene units: sourceSize counts the pixels of a
    // 2x drawing, which would double the button on a screen of ratio 2.
    implicitWidth: face.implicitWidth > 0 ? face.implicitWidth : 100
    implicitHeight: face.implicitHeight > 0 ? face.implicitHeight : 30
    width: implicitWidth
    height: implicitHeight
    opacity: (!enabled || area.pressed) ? pressedOpacity : 1.0

    BorderImage {
        asynchronous: Theme.picturesInBackground
        id: face
        anchors.fill: parent
        border { left: 8; right: 8; top: 8; bottom: 8 }
        source: Theme.img(button.picture + (button.highlighted ? "_1" : "_0") + ".png")
    }

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: button.textLeftMargin
        anchors.rightMargin: 6
        visible: text !== ""
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: !button.enabled ? Theme.disabledTextColor
                               : (button.highlighted ? Theme.highlightColor : Theme.textColor)
        font.family: Theme.fontFamily
        font.pixelSize: button.fontSize
        font.bold: button.bold
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: function (mouse) {
            if (mouse.button === Qt.RightButton) {
                button.rightClicked(mouse.x, mouse.y)
                return
            }
            button.click()
        }
    }

    FocusFrame {
        id: focusFrame
        onActivated: function (key) {
            button.clickKey = key
            button.click()
            button.clickKey = 0
        }
        onMenuRequested: button.rightClicked(button.width / 2, button.height / 2)
    }

    HoverTip {
        owner: button
        text: button.toolTip
        hovered: area.containsMouse
        focused: button.activeFocus
    }
}
