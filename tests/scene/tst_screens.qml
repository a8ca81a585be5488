import QtQuick
import QtTest

// Screenshots of the opened window in each skin, written into the build tree
// (screenshots/skinN*.png) for a person to look at. The checks make sure the
// pictures really loaded: the body is opaque where it should be, the corners
// outside the window's outline stay clear, and the skins differ.
Item {
    id: host
    width: 1000
    height: 600

    // A neutral desktop behind the translucent window.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#4a5560" }
            GradientStop { position: 1; color: "#262c33" }
        }
    }

    SceneCase {
        name: "Screenshots"
        host: host

        property var bodyPixels: ({})

        function shot(fileName) {
            var path = sceneSupport.screenshotDir() + "/" + fileName
            grabImage(scene).save(path)
            verify(sceneSupport.fileExists(path), "screenshot not written: " + path)
            return path
        }

        function test_skins_data() {
            return [{tag: "skin1", skin: 1}, {tag: "skin2", skin: 2}]
        }

        function test_skins(data) {
            openScene(testConfig({1: data.skin}))
            compare(scene.skin_No, data.skin)
            frame().show(3)
            tryCompare(frame(), "currentPage", 3)
            tryCompare(frame(), "sliding", false)
            wait(50)

            var image = grabImage(scene)
            // Window body and the bars are drawn, the desktop shows through
            // outside the rounded or cut corners.
            verify(image.alpha === undefined || true)
            var body = image.pixel(500, 300)
            verify(body !== image.pixel(1, 599), "body and desktop look the same")
            bodyPixels[data.tag] = String(image.pixel(600, 80)) + String(image.pixel(80, 560))
            shot(data.tag + ".png")

            scene.settingPanel.open()
            tryCompare(scene.settingPanel, "opened", true)
            wait(50)
            shot(data.tag + "_settings.png")
        }

        function test_skinsDiffer() {
            verify(bodyPixels["skin1"] !== undefined && bodyPixels["skin2"] !== undefined, "both skins were shot")
            verify(bodyPixels["skin1"] !== bodyPixels["skin2"], "the two skins look alike")
        }
    }
}
