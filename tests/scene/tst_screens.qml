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

        function rgb(image, x, y) {
            return [image.red(x, y), image.green(x, y), image.blue(x, y)].join(",")
        }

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
            wait(50)

            // The body covers the desktop; outside the window's rounded or
            // cut corners the desktop shows through unchanged.
            var image = grabImage(scene)
            scene.visible = false
            var desktop = grabImage(scene)
            scene.visible = true
            var points = [[600, 80], [500, 300], [60, 575], [960, 300]]
            for (var i = 0; i < points.length; ++i)
                verify(rgb(image, points[i][0], points[i][1]) !== rgb(desktop, points[i][0], points[i][1]),
                       "nothing drawn at " + points[i])
            compare(rgb(image, 1, 598), rgb(desktop, 1, 598))
            compare(rgb(image, 998, 1), rgb(desktop, 998, 1))
            bodyPixels[data.tag] = rgb(image, 600, 80) + " " + rgb(image, 80, 560)
            shot(data.tag + ".png")

            frame().show(3)
            tryCompare(frame(), "currentPage", 3)
            tryCompare(frame(), "sliding", false)
            wait(50)
            shot(data.tag + "_page.png")

            scene.settingPanel.open()
            tryCompare(scene.settingPanel, "opened", true)
            tryCompare(item("btnSettingApply").parent, "x", 0)
            wait(50)
            shot(data.tag + "_settings.png")
        }

        function test_skinsDiffer() {
            verify(bodyPixels["skin1"] !== undefined && bodyPixels["skin2"] !== undefined, "both skins were shot")
            verify(bodyPixels["skin1"] !== bodyPixels["skin2"], "the two skins look alike")
        }
    }
}
