import QtQuick
import modules.qml
import "../common"

// Bottom bar with the global reset and save. Every page listens to the two
// signals and resets or applies itself; the busy lock covers the traffic.
Item {
    id: menuDown
    width: 1000
    height: 52
    // The program's status feed (Backend.status), or null.
    property var status: null

    // The buttons ask; the scene locks, confirms and brackets the sending.
    signal resetRequested()
    signal applyRequested()
    // The pages reset or apply themselves on these.
    signal btnTotalResetClicked()
    signal btnTotalApplyClicked()

    Image {
        asynchronous: Theme.picturesInBackground
        anchors.fill: parent
        source: Theme.img("list_dn/background.png")
    }

    Text {
        x: 40
        anchors.verticalCenter: parent.verticalCenter
        text: "P" + (Frame.currentProfile < 9 ? "0" : "") + (Frame.currentProfile + 1)
        color: Theme.highlightColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize + 3
        font.bold: true
    }

    // What the last apply or save came to, between the profile and the buttons.
    Text {
        id: statusLine
        objectName: "statusLine"
        x: 120
        width: resetButton.x - x - 16
        anchors.verticalCenter: parent.verticalCenter
        readonly property string kind: menuDown.status ? menuDown.status.kind : ""
        text: menuDown.status ? menuDown.status.text : ""
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight
        color: kind === "failure" ? Theme.failureColor
                                  : (kind === "success" ? Theme.highlightColor : Theme.textColor)
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize + 1
        font.bold: kind === "failure"
    }

    Button_2state {
        id: resetButton
        objectName: "btnTotalReset"
        x: 612; y: 10
        picture: "list_dn/button"
        text: Texts.str(113)
        onClicked: menuDown.resetRequested()
    }

    Button_2state {
        id: applyButton
        objectName: "btnTotalApply"
        x: 782; y: 10
        picture: "list_dn/button"
        text: Texts.str(114)
        onClicked: menuDown.applyRequested()
    }
}
