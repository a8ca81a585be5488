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
                objectName: "groupButton" + index
                width: group.buttonWidth
                height: group.buttonHeight
                picture: "common/btnGroup4"
                text: index < group.texts.length ? String(group.texts[index]) : ""
                checked: group.currentIndex === index
                onClicked: {
                    group.currentIndex = index
                    group.buttonClicked(index)
                }
            }
        }
    }
}
