pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Profile menu: P01 to P10. A left click asks to select a profile, a right
// click asks for the profile's menu (load, save, reset, cancel).
Item {
    id: menuProf
    width: 56
    height: 442

    property int currentIndex: 0

    signal profileClicked(int index)
    signal profileMenuRequested(int index, var entry)

    Image {
        asynchronous: Theme.picturesInBackground
        anchors.fill: parent
        source: Theme.img("list_pf/background.png")
    }

    Column {
        x: 4
        y: 8
        spacing: 5
        Repeater {
            model: 10
            Item {
                id: entry
                required property int index
                objectName: "profileEntry" + entry.index
                width: 48
                height: 38
                readonly property bool lit: entry.index === menuProf.currentIndex || area.containsMouse
                function choose() { menuProf.profileClicked(entry.index) }
                function openMenu() { menuProf.profileMenuRequested(entry.index, entry) }
                activeFocusOnTab: true
                Keys.forwardTo: [focusFrame]
                FocusFrame {
                    id: focusFrame
                    onActivated: entry.choose()
                    onMenuRequested: entry.openMenu()
                }

                Image {
                    asynchronous: Theme.picturesInBackground
                    anchors.fill: parent
                    source: Theme.img("list_pf/profileFW_" + (entry.lit ? "1" : "0") + ".png")
                }
                Text {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "P" + (entry.index < 9 ? "0" : "") + (entry.index + 1)
                    color: entry.lit ? Theme.highlightColor : Theme.textColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize + 1
                    font.bold: true
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: function (mouse) {
                        Backend.view.playMedia_Index(4)
                        if (mouse.button === Qt.RightButton)
                            entry.openMenu()
                        else
                            entry.choose()
                    }
                }
            }
        }
    }
}
