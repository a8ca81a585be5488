pragma ComponentBehavior: Bound
import QtQuick

// Four labelled buttons of which one is selected (the report rate).
Item {
    id: group

    property var texts: ["", "", "", ""]
    property int currentIndex: 0
    property int spacing: 8
    property int buttonWidth: 84
    property int buttonHeight: 30

    signal buttonClicked(int index)

    implicitWidth: 4 * buttonWidth + 3 * spacing
    implicitHeight: buttonHeight
    width: implicitWidth
    height: implicitHeight

    Row {
        spacing: group.spacing
        Repeater {
            model: 4
            Button_2state {
                id: groupButton
                required property int index
                objectName: "groupButton" + groupButton.index
                width: group.buttonWidth
                height: group.buttonHeight
                picture: "common/btnGroup4"
                text: groupButton.index < group.texts.length ? String(group.texts[groupButton.index]) : ""
                checked: group.currentIndex === groupButton.index
                onClicked: {
                    group.currentIndex = groupButton.index
                    group.buttonClicked(groupButton.index)
                }
            }
        }
    }
}
