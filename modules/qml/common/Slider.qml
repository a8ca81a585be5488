pragma ComponentBehavior: Bound
import QtQuick
import modules.qml

// Stepped slider: `positions` stops, index 0 to positions - 1. `moved` fires
// only for the user's changes; setting `index` from outside stays quiet.
Item {
    id: slider

    property int positions: 8
    property int index: 0
    readonly property real step: (width - handle.width) / Math.max(1, positions - 1)

    signal moved(int index)

    // With the focus: the arrow keys step, Home and End go to the ends.
    activeFocusOnTab: true
    Keys.onPressed: function (event) {
        var steps = {}
        steps[Qt.Key_Left] = -1
        steps[Qt.Key_Down] = -1
        steps[Qt.Key_Right] = 1
        steps[Qt.Key_Up] = 1
        if (event.key in steps)
            userSet(Math.max(0, Math.min(positions - 1, index + steps[event.key])))
        else if (event.key === Qt.Key_Home)
            userSet(0)
        else if (event.key === Qt.Key_End)
            userSet(positions - 1)
        else
            return
        event.accepted = true
    }

    implicitWidth: 220
    implicitHeight: 24
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    function indexAt(px) {
        var i = Math.round((px - handle.width / 2) / step)
        return Math.max(0, Math.min(positions - 1, i))
    }

    function userSet(i) {
        if (i === index)
            return
        index = i
        moved(i)
    }

    BorderImage {
        id: groove
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 10
        border { left: 5; right: 5; top: 4; bottom: 4 }
        source: Theme.img("common/sliderGroove.png")
    }

    BorderImage {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(10, handle.x + handle.width / 2)
        height: 10
        border { left: 5; right: 5; top: 4; bottom: 4 }
        source: Theme.img("common/sliderFill.png")
    }

    Repeater {
        model: slider.positions
        Image {
            id: tick
            required property int index
            x: handle.width / 2 + tick.index * slider.step - width / 2
            y: groove.y + groove.height + 2
            source: Theme.img("common/sliderTick.png")
        }
    }

    Image {
        id: handle
        objectName: "sliderHandle"
        anchors.verticalCenter: parent.verticalCenter
        x: Math.max(0, Math.min(slider.positions - 1, slider.index)) * slider.step
        source: Theme.img("common/sliderHandle_" + (area.containsMouse || area.pressed ? "1" : "0") + ".png")
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: function (mouse) { slider.userSet(slider.indexAt(mouse.x)) }
        onPositionChanged: function (mouse) {
            if (pressed)
                slider.userSet(slider.indexAt(mouse.x))
        }
        onWheel: function (wheel) {
            var i = slider.index + (wheel.angleDelta.y > 0 ? 1 : (wheel.angleDelta.y < 0 ? -1 : 0))
            slider.userSet(Math.max(0, Math.min(slider.positions - 1, i)))
        }
    }

    FocusFrame {}
}
