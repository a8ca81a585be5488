import QtQuick
import modules.qml

// The name of an icon-only control, shown under it while the pointer rests
// on it or the keyboard focus is on it. It lives on the pop-up layer so that
// no clipping parent cuts it, and stays inside the window.
Rectangle {
    id: tip

    property Item owner: null
    property string text: ""
    property bool hovered: false
    property bool focused: false
    readonly property bool shown: text !== "" && (focused || (hovered && restTimer.rested))

    objectName: owner ? owner.objectName + "Tip" : ""
    Binding on parent {
        when: Frame.popupLayer !== null
        value: Frame.popupLayer
    }
    z: 950
    visible: shown
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 3
    color: "#E0101418"
    border.color: Theme.highlightColor
    border.width: 1

    function place() {
        if (!owner || !parent)
            return
        var below = owner.mapToItem(parent, owner.width / 2, owner.height + 4)
        x = Math.max(2, Math.min(parent.width - width - 2, below.x - width / 2))
        y = below.y + height > parent.height ? owner.mapToItem(parent, 0, 0).y - height - 4 : below.y
    }

    onShownChanged: if (shown) place()
    onHoveredChanged: restTimer.restart()

    // The pointer rests before the tip shows; passing over shows nothing.
    Timer {
        id: restTimer
        property bool rested: false
        interval: 600
        onRunningChanged: if (running) rested = false
        onTriggered: rested = tip.hovered
    }

    Text {
        id: label
        objectName: "hoverTipText"
        anchors.centerIn: parent
        text: tip.text
        color: Theme.textColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize
        font.bold: true
    }
}
