import QtQuick
import modules.qml

// A yes/no question over the whole window, in the skin's colours. Nothing
// under it reacts while it is open; Space or Enter presses the focused
// answer (no, at first), Tab and Shift+Tab move between the two, Escape is no.
FocusScope {
    id: dialog
    objectName: "confirmDialog"
    anchors.fill: parent
    visible: false
    z: 900

    property string question: ""
    property var pendingAction: null
    readonly property bool opened: visible

    function ask(text, action) {
        question = text
        pendingAction = action
        visible = true
        noButton.forceActiveFocus()
    }

    function answer(yes) {
        var action = pendingAction
        pendingAction = null
        visible = false
        if (yes && action)
            action()
    }

    Keys.onEscapePressed: answer(false)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: function (wheel) { wheel.accepted = true }
    }
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.45
    }
    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: questionText.height + 96
        color: "#E6101418"
        border.color: Theme.highlightColor
        border.width: 2
        radius: 6

        Text {
            id: questionText
            objectName: "confirmQuestion"
            x: 24; y: 24
            width: parent.width - 48
            wrapMode: Text.WordWrap
            text: dialog.question
            color: Theme.textColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize + 1
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 12
            Button_2state {
                id: yesButton
                objectName: "confirmYes"
                width: 100
                text: Texts.shown("shown/yes")
                KeyNavigation.tab: noButton
                KeyNavigation.backtab: noButton
                clickSound: -1
                onClicked: dialog.answer(true)
            }
            Button_2state {
                id: noButton
                objectName: "confirmNo"
                width: 100
                text: Texts.shown("shown/no")
                KeyNavigation.tab: yesButton
                KeyNavigation.backtab: yesButton
                clickSound: -1
                onClicked: dialog.answer(false)
            }
        }
    }
}
