import QtQuick
import modules.qml

// Text button that opens a list of `textX` entries and reports the clicked
// index. `currentIndex` may be set by the owner at any time.
Item {
    id: dropdown

    property var textX: []
    property int currentIndex: 0
    property int maxVisible: 8
    property int fontSize: Theme.fontSize
    readonly property bool expanded: popupList.opened
    readonly property string currentText: currentIndex >= 0 && currentIndex < textX.length ? String(textX[currentIndex]) : ""

    signal itemClicked(int index)

    implicitWidth: 160
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    opacity: enabled ? 1.0 : 0.4

    function close() {
        popupList.close()
    }

    function toggle() {
        if (popupList.opened) {
            popupList.close()
            return
        }
        if (dropdown.textX.length === 0)
            return
        Backend.view.playMedia_Index(4)
        popupList.openAt(dropdown, 0, dropdown.height)
    }

    activeFocusOnTab: true
    Keys.forwardTo: [focusFrame]

    BorderImage {
        anchors.fill: parent
        border { left: 8; right: 26; top: 8; bottom: 8 }
        source: Theme.img("common/dropdown_" + (area.containsMouse || dropdown.expanded ? "1" : "0") + ".png")
    }

    Text {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 28
        text: dropdown.currentText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: !dropdown.enabled ? Theme.disabledTextColor
                                 : (area.containsMouse || dropdown.expanded ? Theme.highlightColor : Theme.textColor)
        font.family: Theme.fontFamily
        font.pixelSize: dropdown.fontSize
        font.bold: true
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: dropdown.toggle()
    }

    FocusFrame {
        id: focusFrame
        onActivated: dropdown.toggle()
    }

    PopupList {
        id: popupList
        objectName: dropdown.objectName + "Popup"
        texts: dropdown.textX
        currentIndex: dropdown.currentIndex
        itemWidth: dropdown.width - 2 * padding
        maxVisible: dropdown.maxVisible
        fontSize: dropdown.fontSize
        onChosen: function (index) {
            dropdown.currentIndex = index
            dropdown.itemClicked(index)
        }
    }

    // Closing the owner (a panel sliding away, a page change) closes the list.
    onVisibleChanged: if (!visible) popupList.close()
}
