import QtQuick
import QtTest

// The lighting page against the real view and the emulated mouse: option 1
// of each effect, which slider each effect uses, refresh, reset and apply.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "Lighting"

        function page() {
            return scene.mainFrame.pages[2]
        }

        function openPage() {
            openScene()
            scene.mainFrame.show(2)
            tryCompare(scene.mainFrame, "currentPage", 2)
            tryCompare(scene.mainFrame, "sliding", false)
            return page()
        }

        function pageItem(name) {
            var found = findChild(page(), name)
            verify(found !== null, "no item named " + name + " on the lighting page")
            return found
        }

        function pageClick(name) {
            var it = pageItem(name)
            verify(it.visible, name + " is not visible")
            lockWatchedClick(it)
            return it
        }

        function moveSlider(name, index) {
            var slider = pageItem(name)
            verify(slider.enabled, name + " is disabled")
            var handle = findChild(slider, "sliderHandle")
            mouseClick(slider, handle.width / 2 + index * slider.step, slider.height / 2)
            compare(slider.index, index)
        }

        function numbers(list) {
            return list ? list.map(Number) : list
        }

        function test_option1_data() {
            return [
                {tag: "static, brightness 7", effect: 1, brightness: 7, speed: 3, option1: 10},
                {tag: "static, brightness 4", effect: 1, brightness: 4, speed: 3, option1: 6},
                {tag: "breathing, speed 0", effect: 2, brightness: 2, speed: 0, option1: 5},
                {tag: "breathing, speed 7", effect: 2, brightness: 2, speed: 7, option1: 1},
                {tag: "neon, speed 7", effect: 3, brightness: 2, speed: 7, option1: 30},
                {tag: "neon, speed 5", effect: 3, brightness: 2, speed: 5, option1: 22},
                {tag: "off keeps the brightness", effect: 0, brightness: 3, speed: 6, option1: 3}
            ]
        }

        // Each slider is set while the effect that uses it is chosen; then the
        // effect under test is chosen and the page applied.
        function test_option1(data) {
            openPage()
            pageClick("effect1")
            moveSlider("brightness", data.brightness)
            pageClick("effect2")
            moveSlider("speed", data.speed)
            pageClick("effect" + data.effect)
            compare(bench.exchanges().length, 0, "nothing is sent before apply")

            pageClick("colorApply")
            verifyLockTaken()
            verify(bench.waitIdle())
            var sent = bench.exchanges().filter(function (e) { return e.block[0] === 0x0D })
            compare(sent.length, 1)
            compare(sent[0].block.slice(1, 4), [data.effect, data.option1, 2])
            compare(bench.firmware().rgbEffect, [data.effect, data.option1, 2])
            compare(numbers(bench.profileValue("color_R5/ledEffect")), [data.effect, data.brightness, data.speed])
        }

        function test_slidersFollowTheEffect_data() {
            return [
                {tag: "off", effect: 0, brightness: false, speed: false},
                {tag: "static", effect: 1, brightness: true, speed: false},
                {tag: "breathing", effect: 2, brightness: false, speed: true},
                {tag: "neon", effect: 3, brightness: false, speed: true}
            ]
        }

        function test_slidersFollowTheEffect(data) {
            openPage()
            pageClick("effect" + data.effect)
            compare(page().effect, data.effect)
            for (var e = 0; e < 4; ++e)
                compare(pageItem("effect" + e).checked, e === data.effect)
            compare(pageItem("brightness").enabled, data.brightness)
            compare(pageItem("speed").enabled, data.speed)
            // A disabled slider doesn't move.
            var slider = pageItem(data.brightness ? "speed" : "brightness")
            var before = slider.index
            mouseClick(slider, slider.width - 4, slider.height / 2)
            compare(slider.index, before)
        }

        function test_refreshResetApply() {
            openPage()
            // The profile's record and colours are shown after a switch back.
            ui_View.ui_0DH_SetRGBLedEffect(3, 22, 2, [3, 2, 5])
            verify(bench.waitIdle())
            scene.mainFrame.selectProfile(1)
            // An empty profile shows the default profile's record (breathing, 7, 7).
            compare(page().effect, 2)
            scene.mainFrame.selectProfile(0)
            compare(page().effect, 3)
            compare(pageItem("brightness").index, 2)
            compare(pageItem("speed").index, 5)
            bench.clearTrace()

            pageClick("colorReset")
            verifyLockTaken()
            compare(page().effect, 2)
            compare(pageItem("brightness").index, 7)
            compare(pageItem("speed").index, 7)
            verify(bench.waitIdle())
            compare(bench.exchanges().length, 0, "a reset sends nothing")
            compare(numbers(bench.profileValue("color_R5/ledEffect")), [3, 2, 5])

            page().apply()
            verify(bench.waitIdle())
            compare(bench.firmware().rgbEffect, [2, 1, 2])
            compare(numbers(bench.profileValue("color_R5/ledEffect")), [2, 7, 7])
        }

        // The page keeps the mouse's colour table without offering it; a
        // change would go out as table 0.
        function test_hiddenColourGroupSendsTableZero() {
            openPage()
            var stored = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24]
            bench.setProfileValue("color_R5/type0", stored)
            page().refresh()
            var group = page().colorGroup
            compare(group.visible, false)
            compare(group.rgbList(), stored)
            group.currentIndex = 7
            group.chooseRgb(200, 100, 50, true)
            verify(bench.waitIdle())
            var sent = bench.exchanges().filter(function (e) { return e.block[0] === 0x10 })
            compare(sent.length, 1)
            compare(sent[0].block[1], 0)
            var expected = stored.slice(0, 21).concat([200, 100, 50])
            compare(bench.firmware().colourTables[0], expected)
            compare(numbers(bench.profileValue("color_R5/type0")), expected)
        }

        function test_colourCountFromTheDeviceConfiguration() {
            openPage()
            page().initUI([5])
            compare(page().colorGroup.shownCount, 5)
            page().initUI([])
            compare(page().colorGroup.shownCount, 8)
        }

        function test_screenshots() {
            openPage()
            pageClick("effect3")
            wait(300)
            var path = bench.screenshotDir() + "/page_color_skin1.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
            scene.skin_No = 2
            scene.setSkin()
            pageClick("effect1")
            wait(50)
            path = bench.screenshotDir() + "/page_color_skin2.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
        }
    }
}
