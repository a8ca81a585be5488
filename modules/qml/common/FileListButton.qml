import QtQuick
import modules.qml

// One row of a FileList: a name that can be selected, right-clicked and
// renamed in place. Renaming ends on Enter or focus loss; Escape, an empty
// name or an unchanged name cancel it.
Item {
    id: row

    property string name: ""
    property bool selected: false
    property bool editing: false
    property int fontSize: Theme.fontSize

    signal clicked()
    signal rightClicked(real x, real y)
    signal renameFinished(string oldName, string newName)

    implicitWidth: 200
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight

    function startRename() {
        editor.text = name
        editing = true
        editor.forceActiveFocus()
        editor.selectAll()
    }

    function finishRename(accept) {
        if (!editing)
            return
        editing = false
        var newName = editor.text.trim()
        if (accept && newName !== "" && newName !== name)
            renameFinished(name, newName)
    }

    BorderImage {
        anchors.fill: parent
        border { left: 6; right: 6; top: 6; bottom: 6 }
        source: Theme.img("common/fileListItem_1.png")
        visible: row.selected || area.containsMouse || row.editing
        opacity: row.selected || row.editing ? 1.0 : 0.45
    }

    Text {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 8
        visible: !row.editing
        text: row.name
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: row.selected ? Theme.highlightColor : Theme.textColor
        font.family: Theme.fontFamily
        font.pixelSize: row.fontSize
        font.bold: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !row.editing
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: function (mouse) {
            if (mouse.button === Qt.RightButton)
                row.rightClicked(mouse.x, mouse.y)
            else
                row.clicked()
        }
    }

    TextInput {
        id: editor
        objectName: "renameEditor"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 8
        visible: row.editing
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        maximumLength: 64
        color: Theme.highlightColor
        selectionColor: "#60FFFFFF"
        font.family: Theme.fontFamily
        font.pixelSize: row.fontSize
        font.bold: true
        // Names become file names: keep out path separators and characters
        // that no file system accepts.
        validator: RegularExpressionValidator { regularExpression: /[^\\\/:*?"<>|]*/ }
        onAccepted: row.finishRename(true)
        onActiveFocusChanged: if (!activeFocus) row.finishRename(true)
        Keys.onEscapePressed: row.finishRename(false)
    }
}
