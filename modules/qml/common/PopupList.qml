pragma ComponentBehavior: Bound
import QtQuick
import modules.qml

// A list of texts shown above everything else (but under the busy lock). It
// is moved to the root item so that clipping parents (sliding panels, the
// page container) can't cut it; a press anywhere outside closes it. While it
// is open it has the keyboard: the arrows move, Space or Enter choose, Escape
// or Tab close it, and the focus goes back where it was.
Item {
    id: popup

    property var texts: []
    property int currentIndex: -1
    property string framePicture: "common/dropdownList.png"
    property string highlightPicture: "common/menuItem_1.png"
    property int itemWidth: 150
    property int itemHeight: 26
    property int maxVisible: 8
    property int padding: 5
    property int fontSize: Theme.fontSize
    property int horizontalAlignment: Text.AlignLeft
    property bool opened: false
    // The entries and the frame are made when the list first opens: many
    // lists are never opened, and a language list's names can pull in a
    // whole CJK font.
    property bool openedOnce: false

    signal chosen(int index)
    signal dismissed()

    Binding on parent {
        when: Frame.popupLayer !== null
        value: Frame.popupLayer
    }
    z: 900
    visible: opened
    width: itemWidth + 2 * padding
    height: Math.max(1, Math.min(texts.length, maxVisible)) * itemHeight + 2 * padding

    // The control that opened the list, and whether it had the focus then.
    property Item opener: null
    property bool openerHadFocus: false

    // Opens the list at (px, py) in `item`'s coordinates, kept inside the window.
    function openAt(item, px, py) {
        opener = item
        openerHadFocus = item.activeFocus
        var layer = Frame.popupLayer
        var p = item.mapToItem(layer, px, py)
        var nx = Math.min(Math.max(0, p.x), layer.width - width)
        var ny = p.y
        if (ny + height > layer.height)
            ny = Math.max(0, p.y - height - (item.height || 0))
        x = nx
        y = ny
        openedOnce = true
        list.positionViewAtIndex(Math.max(0, currentIndex), ListView.Contain)
        opened = true
        forceActiveFocus()
    }

    function choose(index) {
        if (index < 0 || index >= texts.length)
            return
        opened = false
        chosen(index)
    }

    function close() {
        if (!opened)
            return
        opened = false
        dismissed()
    }

    onOpenedChanged: {
        if (opened || !activeFocus)
            return
        if (openerHadFocus && opener && opener.visible && opener.enabled)
            opener.forceActiveFocus()
        else
            parent.forceActiveFocus()
    }

    Keys.onPressed: function (event) {
        var last = texts.length - 1
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            close()
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            var step = event.key === Qt.Key_Up ? -1 : 1
            currentIndex = currentIndex < 0 ? (step > 0 ? 0 : last) : Math.max(0, Math.min(last, currentIndex + step))
            list.positionViewAtIndex(currentIndex, ListView.Contain)
        } else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            choose(currentIndex)
        } else {
            return
        }
        event.accepted = true
    }

    MouseArea {
        id: catcher
        x: -popup.x
        y: -popup.y
        z: -1
        width: Frame.popupLayer ? Frame.popupLayer.width : 0
        height: Frame.popupLayer ? Frame.popupLayer.height : 0
        enabled: popup.opened
        acceptedButtons: Qt.AllButtons
        onPressed: popup.close()
        onWheel: function (wheel) { wheel.accepted = true }
    }

    BorderImage {
        anchors.fill: parent
        border { left: 10; right: 10; top: 10; bottom: 10 }
        source: popup.openedOnce ? Theme.img(popup.framePicture) : ""
        // Swallow presses on the frame's edge so they don't close the list.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
    }

    ListView {
        id: list
        objectName: "popupListView"
        x: popup.padding
        y: popup.padding
        width: popup.itemWidth
        height: popup.height - 2 * popup.padding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: popup.openedOnce ? popup.texts : []
        delegate: Item {
            id: entry
            required property int index
            required property var modelData
            objectName: "popupEntry" + entry.index
            width: popup.itemWidth
            height: popup.itemHeight
            BorderImage {
                anchors.fill: parent
                border { left: 6; right: 6; top: 6; bottom: 6 }
                source: Theme.img(popup.highlightPicture)
                visible: entryArea.containsMouse || entry.index === popup.currentIndex
                opacity: entryArea.containsMouse ? 1.0 : 0.55
            }
            Text {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                text: entry.modelData
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: popup.horizontalAlignment
                elide: Text.ElideRight
                color: entryArea.containsMouse || entry.index === popup.currentIndex ? Theme.highlightColor
                                                                               : Theme.textColor
                font.family: Theme.fontFamily
                font.pixelSize: popup.fontSize
                font.bold: true
            }
            MouseArea {
                id: entryArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: popup.choose(entry.index)
            }
        }
    }

    Rectangle {
        visible: list.contentHeight > list.height
        x: popup.width - 5
        y: popup.padding + list.visibleArea.yPosition * list.height
        width: 3
        height: Math.max(12, list.visibleArea.heightRatio * list.height)
        radius: 1.5
        color: Theme.highlightColor
        opacity: 0.6
    }
}
