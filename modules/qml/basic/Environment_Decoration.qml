import QtQuick
import modules.qml
import "../common"

// The two decoration pictures and the web logo. The logo has its own opacity
// because the opening animation fades it in long before the decorations.
Item {
    id: decorationLayer
    width: 1000
    height: 600

    property real decorationOpacity: 1
    readonly property alias webLogo: webButton

    Image {
        asynchronous: Theme.picturesInBackground
        x: 8; y: 104
        source: Theme.img("frame/decoration1.png")
        opacity: decorationLayer.decorationOpacity
    }

    Image {
        asynchronous: Theme.picturesInBackground
        x: 8; y: 434
        source: Theme.img("frame/decoration2.png")
        opacity: decorationLayer.decorationOpacity
    }

    Button_2state {
        id: webButton
        objectName: "webLogo"
        x: (decorationLayer.width - width) / 2
        y: 270          // the opening animation lifts it to 4
        opacity: 0
        picture: "frame/web"
        toolTip: Texts.shown("tip/web")
        clickSound: 3
        pressedOpacity: 0.6
        onClicked: {
            if (Frame.webAddress !== "")
                Qt.openUrlExternally(Frame.webAddress)
        }
    }
}
