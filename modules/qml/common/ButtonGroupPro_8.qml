pragma ComponentBehavior: Bound
import QtQuick

// Eight stage buttons (DPI stages). Each shows its value ("×" for 0, such a
// stage can't be selected) and hides beyond `maxStage`. The arrow part of a
// button, or a right click, opens the value menu of that stage.
Item {
    id: group

    property var values: [0, 0, 0, 0, 0, 0, 0, 0]
    property var menuValues: []
    property int maxStage: 8
    property int currentIndex: 0
    property int spacing: 6
    property int buttonWidth: 76
    property int buttonHeight: 34

    signal stageClicked(int index)
    signal valueChosen(int stage, var value)

    implicitWidth: 8 * buttonWidth + 7 * spacing
    implicitHeight: buttonHeight
    width: implicitWidth
    height: implicitHeight

    function valueOf(i) {
        return i < values.length ? Number(values[i]) : 0
    }

    function openMenu(i, item) {
        if (menuValues.length === 0)
            return
        valueMenu.stage = i
        var at = menuValues.map(Number).indexOf(valueOf(i))
        valueMenu.currentIndex = at
        valueMenu.openAt(item, 0, item.height)
    }

    Row {
        spacing: group.spacing
        Repeater {
            model: 8
            Button_2state {
                id: stageButton
                required property int index
                objectName: "stageButton" + stageButton.index
                visible: stageButton.index < group.maxStage
                width: group.buttonWidth
                height: group.buttonHeight
                picture: "common/btnGroup8"
                horizontalAlignment: Text.AlignLeft
                textLeftMargin: 10
                text: group.valueOf(stageButton.index) === 0 ? "×" : String(group.valueOf(stageButton.index))
                checked: group.currentIndex === stageButton.index
                onClicked: {
                    if (group.valueOf(stageButton.index) === 0)
                        return
                    group.currentIndex = stageButton.index
                    group.stageClicked(stageButton.index)
                }
                onRightClicked: group.openMenu(stageButton.index, stageButton)
                MouseArea {
                    objectName: "stageArrow"
                    anchors.right: parent.right
                    width: 22
                    height: parent.height
                    onClicked: group.openMenu(stageButton.index, stageButton)
                }
            }
        }
    }

    ButtonGroupPro_8_Menu {
        id: valueMenu
        values: group.menuValues
        onValueClicked: function (stage, value) { group.valueChosen(stage, value) }
    }
}
