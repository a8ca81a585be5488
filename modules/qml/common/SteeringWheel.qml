import QtQuick

// Five buttons: centre (0) and the arrows "►" (1), "◄" (2), "▲" (3), "▼" (4).
Item {
    id: wheel

    signal buttonClicked(int index)

    implicitWidth: 112
    implicitHeight: 112
    width: implicitWidth
    height: implicitHeight

    Button_2state {
        objectName: "wheelCenter"
        anchors.centerIn: parent
        picture: "common/wheelCenter"
        onClicked: wheel.buttonClicked(0)
    }
    Button_2state {
        objectName: "wheelRight"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        picture: "common/arrowRight"
        onClicked: wheel.buttonClicked(1)
    }
    Button_2state {
        objectName: "wheelLeft"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        picture: "common/arrowLeft"
        onClicked: wheel.buttonClicked(2)
    }
    Button_2state {
        objectName: "wheelUp"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        picture: "common/arrowUp"
        onClicked: wheel.buttonClicked(3)
    }
    Button_2state {
        objectName: "wheelDown"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        picture: "common/arrowDown"
        onClicked: wheel.buttonClicked(4)
    }
}
