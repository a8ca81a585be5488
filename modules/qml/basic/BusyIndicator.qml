import QtQuick
import modules.qml

// Busy lock display. While it runs, a shield swallows every press, release,
// hover and wheel event so nothing under it reacts, even if the host widget
// still delivers input.
Item {
    id: busy
    property bool running: false
    visible: running
    z: 1000

    MouseArea {
        id: shield
        objectName: "busyShield"
        anchors.fill: parent
        enabled: busy.running
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onWheel: function (wheel) { wheel.accepted = true }
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.25
    }

    Text {
        id: busyText
        objectName: "busyText"
        // Under the page, beside the bottom bar's status line: never over a control.
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        text: "LOADING ......"
        color: Theme.highlightColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize + 3
        font.bold: true
        style: Text.Outline
        styleColor: "#C0000000"

        SequentialAnimation on opacity {
            running: busy.running
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 0.2; duration: 400 }
            NumberAnimation { from: 0.2; to: 1.0; duration: 400 }
        }
    }
}
