pragma ComponentBehavior: Bound
import QtQuick
import modules.qml

// A framed list of texts, one of them selected; every row exists, so the
// rows can be found by name.
Item {
    id: choice
    property var texts: []
    property int currentIndex: -1
    property string rowName: "choice"
    property int rowHeight: 22
    signal chosen(int index)

    clip: true
    opacity: enabled ? 1.0 : 0.4

    function ensureVisible(index) {
        if (index < 0)
            return
        var top = index * rowHeight
        if (top < flick.contentY)
            flick.contentY = top
        else if (top + rowHeight > flick.contentY + flick.height)
            flick.contentY = top + rowHeight - flick.height
    }
    onCurrentIndexChanged: ensureVisible(currentIndex)

    BorderImage {
        anchors.fill: parent
        border { left: 10; right: 10; top: 10; bottom: 10 }
        source: Theme.img("common/dropdownList.png")
    }
    Flickable {
        id: flick
        x: 5
        y: 5
        width: parent.width - 10 - (scrollBar.visible ? 8 : 0)
        height: parent.height - 10
        contentHeight: rows.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Rows placed by hand rather than by a positioner, so that they
        // stand in place as soon as the list is shown.
        Item {
            id: rows
            width: flick.width
            height: choice.texts.length * choice.rowHeight
            Repeater {
                model: choice.texts
                FileListButton {
                    id: row
                    required property int index
                    required property var modelData
                    objectName: choice.rowName + row.index
                    y: row.index * choice.rowHeight
                    width: rows.width
                    height: choice.rowHeight
                    name: row.modelData
                    selected: row.index === choice.currentIndex
                    onClicked: {
                        Backend.view.playMedia_Index(4)
                        choice.chosen(row.index)
                    }
                }
            }
        }
    }
    Rectangle {
        id: scrollBar
        visible: flick.contentHeight > flick.height
        x: choice.width - 9
        y: 5 + flick.visibleArea.yPosition * flick.height
        width: 3
        height: Math.max(12, flick.visibleArea.heightRatio * flick.height)
        radius: 1.5
        color: Theme.highlightColor
        opacity: 0.6
    }
}
