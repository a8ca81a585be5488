import QtQuick
import modules.qml

// Window body and frame. A custom background replaces the skin's body picture
// inside the body area; the frame stays on top so the window keeps its edge.
Item {
    id: environment
    width: 1000
    height: 600

    readonly property bool customShown: Frame.backgroundPicture !== ""
                                        && customPicture.status !== Image.Error

    Image {
        asynchronous: Theme.picturesInBackground
        id: bodyPicture
        anchors.fill: parent
        source: Theme.img("background.png")
        visible: !environment.customShown
    }

    Item {
        id: customArea
        x: 12; y: 32
        width: 976; height: 556
        clip: true
        visible: environment.customShown
        Image {
            id: customPicture
            objectName: "customPicture"
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            source: Frame.backgroundPicture
            asynchronous: false
        }
    }

    Image {
        asynchronous: Theme.picturesInBackground
        id: framePicture
        anchors.fill: parent
        source: Theme.img("frame/frameBackground.png")
    }
}
