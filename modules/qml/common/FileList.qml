pragma ComponentBehavior: Bound
import QtQuick
import modules.qml

// List of file names in a frame. A right click opens a menu of `menuTexts`
// and reports the entry; choosing entry `renameMenuIndex` renames the row in
// place and reports the old and new names. The owner updates `names`.
Item {
    id: fileList

    property var names: []
    property int currentIndex: -1
    property var menuTexts: [Texts.str(85), Texts.str(112), Texts.str(78)]
    property int renameMenuIndex: 1
    property int rowHeight: 26
    readonly property string currentName: currentIndex >= 0 && currentIndex < names.length ? String(names[currentIndex]) : ""

    signal itemClicked(int index, string name)
    signal menuClicked(int menuIndex, int index, string name)
    signal renamed(int index, string oldName, string newName)

    implicitWidth: 220
    implicitHeight: 300
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    property int menuRow: -1

    function startRename(index) {
        if (index < 0 || index >= names.length)
            return
        listView.positionViewAtIndex(index, ListView.Contain)
        var item = listView.itemAtIndex(index)
        if (item)
            item.startRename()
    }

    BorderImage {
        anchors.fill: parent
        border { left: 12; right: 12; top: 12; bottom: 12 }
        source: Theme.img("common/fileListFrame.png")
    }

    ListView {
        id: listView
        objectName: "fileListView"
        x: 10
        y: 10
        width: parent.width - 26
        height: parent.height - 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: fileList.names
        delegate: FileListButton {
            id: rowItem
            required property int index
            required property var modelData
            objectName: "fileRow" + rowItem.index
            width: listView.width
            height: fileList.rowHeight
            name: rowItem.modelData
            selected: rowItem.index === fileList.currentIndex
            onClicked: {
                fileList.currentIndex = rowItem.index
                fileList.itemClicked(rowItem.index, name)
            }
            onRightClicked: function (mx, my) {
                fileList.menuRow = rowItem.index
                rowMenu.openAt(rowItem, mx, my)
            }
            onRenameFinished: function (oldName, newName) { fileList.renamed(rowItem.index, oldName, newName) }
        }
    }

    Image {
        x: parent.width - 14
        y: 10
        height: parent.height - 20
        visible: listView.contentHeight > listView.height
        fillMode: Image.Stretch
        source: Theme.img("common/scrollTrack.png")
        Image {
            y: listView.visibleArea.yPosition * parent.height
            height: Math.max(16, listView.visibleArea.heightRatio * parent.height)
            fillMode: Image.Stretch
            source: Theme.img("common/scrollHandle.png")
        }
    }

    PopupList {
        id: rowMenu
        objectName: "fileListMenu"
        texts: fileList.menuTexts
        itemWidth: 110
        onChosen: function (menuIndex) {
            var row = fileList.menuRow
            if (row < 0 || row >= fileList.names.length)
                return
            fileList.menuClicked(menuIndex, row, String(fileList.names[row]))
            if (menuIndex === fileList.renameMenuIndex)
                fileList.startRename(row)
        }
    }
}
