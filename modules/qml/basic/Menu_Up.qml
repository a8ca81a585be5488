import QtQuick
import modules.qml
import "../common"

// Top bar: the settings button (button 0) and the close button (button 1).
// It stays usable while the settings panel is open, so the panel can be closed.
Item {
    id: menuUp
    width: 1000
    height: 64

    signal settingClicked()
    signal closeClicked()

    Image {
        asynchronous: Theme.picturesInBackground
        anchors.fill: parent
        source: Theme.img("list_up/background.png")
    }

    Button_2state {
        id: settingButton
        objectName: "btnSetting"
        x: 902; y: 14
        picture: "list_up/setting"
        toolTip: Texts.shown("tip/settings")
        checked: Frame.settingOpen
        clickSound: 2
        onClicked: menuUp.settingClicked()
    }

    Button_2state {
        id: closeButton
        objectName: "btnClose"
        x: 946; y: 14
        picture: "list_up/close"
        toolTip: Texts.shown("tip/close")
        onClicked: menuUp.closeClicked()
    }
}
