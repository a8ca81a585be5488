pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Function menu: five entries that open the pages; the entry of the open page
// is highlighted, and clicking it again closes the page.
Item {
    id: menuFunc
    width: 150
    height: 5 * 37 + 4 * 13

    property int currentIndex: -1
    property var titles: []
    readonly property var icons: ["fnKeydefine", "fnMacro", "fnColor", "fnSensor", "fnpressGun"]

    signal entryClicked(int index)

    // Its edge shows from the opening's first frame: decoded at once.
    Image {
        x: -8
        y: -12
        source: Theme.img("list_fn/background.png")
    }

    Column {
        spacing: 13
        Repeater {
            model: 5
            Item {
                id: entry
                required property int index
                objectName: "fnEntry" + entry.index
                width: 150
                height: 37
                readonly property bool lit: entry.index === menuFunc.currentIndex || area.containsMouse
                function activate() { menuFunc.entryClicked(entry.index) }
                activeFocusOnTab: true
                Keys.forwardTo: [focusFrame]
                FocusFrame {
                    id: focusFrame
                    onActivated: entry.activate()
                }

                Image {
                    asynchronous: Theme.picturesInBackground
                    anchors.fill: parent
                    source: Theme.img("list_fn/" + menuFunc.icons[entry.index] + (entry.lit ? "_1" : "_0") + ".png")
                }
                Text {
                    objectName: "fnLabel" + entry.index
                    x: 48
                    width: parent.width - 54
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: entry.index < menuFunc.titles.length ? menuFunc.titles[entry.index] : ""
                    color: entry.lit ? Theme.highlightColor : Theme.textColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize + 1
                    font.bold: true
                    font.letterSpacing: 1
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: entry.activate()
                }
            }
        }
    }
}
