import QtQuick
import modules.qml
import "../common"

// Bottom bar with the global reset and save. Every page listens to the two
// signals and resets or applies itself; the busy lock covers the traffic.
Item {
    id: menuDown
    width: 1000
    height: 52

    signal btnTotalResetClicked()
    signal btnTotalApplyClicked()

    Image {
        anchors.fill: parent
        source: Theme.img("list_dn/background.png")
    }

    Text {
        x: 40
        anchors.verticalCenter: parent.verticalCenter
        text: "P" + (root.mainFrame.currentProfile < 9 ? "0" : "") + (root.mainFrame.currentProfile + 1)
        color: Theme.highlightColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize + 3
        font.bold: true
    }

    Button_2state {
        id: resetButton
        objectName: "btnTotalReset"
        x: 612; y: 10
        picture: "list_dn/button"
        text: Texts.str(113)
        onClicked: {
            root.setProtectUI(800)
            menuDown.btnTotalResetClicked()
        }
    }

    Button_2state {
        id: applyButton
        objectName: "btnTotalApply"
        x: 782; y: 10
        picture: "list_dn/button"
        text: Texts.str(114)
        onClicked: {
            root.setProtectUI(2000)
            menuDown.btnTotalApplyClicked()
        }
    }
}
