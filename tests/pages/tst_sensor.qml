import QtQuick
import QtTest
import modules.qml

// The sensor page against the real view and the emulated mouse: the DPI
// bytes per sensor, stages the device doesn't have, the report rate, the
// indicator colours in both forms, apply and reset.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "Sensor"

        function page() {
            return scene.mainFrame.pages[3]
        }

        function openPage() {
            openScene()
            scene.mainFrame.show(3)
            tryCompare(scene.mainFrame, "currentPage", 3)
            tryCompare(scene.mainFrame, "sliding", false)
            return page()
        }

        // The device and the profile in a state, then the page reads them again.
        function prepare(sensor, stored, logoLight, stageCount) {
            if (stored)
                bench.setProfileValue("sensor/dpi_R5", stored)
            bench.setSensorType(sensor)
            bench.setLogoLight(logoLight === true)
            bench.setDpiStageCount(stageCount === undefined ? 8 : stageCount)
            page().initUI()
            bench.clearTrace()
        }

        // Items of this page (the names of shared controls recur on other pages).
        function pageItem(name) {
            var found = findChild(page(), name)
            verify(found !== null, "no item named " + name + " on the sensor page")
            return found
        }

        function pageClick(name) {
            var it = pageItem(name)
            verify(it.visible, name + " is not visible")
            lockWatchedClick(it)
            return it
        }

        function sent(code) {
            verify(bench.waitIdle())
            return bench.exchanges().filter(function (e) { return e.block[0] === code })
        }

        function numbers(list) {
            return list ? list.map(Number) : list
        }

        // The open pop-up list (they live on the root while open).
        function openPopup() {
            for (var i = 0; i < scene.children.length; ++i) {
                var c = scene.children[i]
                if (c.opened === true && c.texts !== undefined)
                    return c
            }
            return null
        }

        function chooseStageValue(stage, value) {
            var button = pageItem("stageButton" + stage)
            mouseClick(button, button.width - 8, button.height / 2)
            var popup = openPopup()
            verify(popup !== null, "the value menu of stage " + stage + " did not open")
            var index = MouseValues.stageMenu(page().sensorType).indexOf(value)
            verify(index >= 0, value + " is not in the menu")
            var list = findChild(popup, "popupListView")
            list.positionViewAtIndex(index, ListView.Contain)
            var entry = null
            tryVerify(function () { entry = findChild(popup, "popupEntry" + index); return entry !== null })
            mouseClick(entry)
            compare(popup.opened, false)
        }

        function test_stageValueSendsAllEightBytes_data() {
            return [
                {tag: "sensor 3", sensor: 3, stored: [1000, 2000, 4000, 0, 0, 0, 0, 0], stage: 3, value: 8000,
                 values: [1000, 2000, 4000, 8000, 0, 0, 0, 0], bytes: [0x09, 0x13, 0x27, 0x67, 0x80, 0x80, 0x80, 0x80]},
                {tag: "sensor 0, a stored value it doesn't offer", sensor: 0, stored: [1000, 2000, 8000, 0, 0, 0, 0, 0],
                 stage: 3, value: 4000,
                 values: [1000, 2000, 8000, 4000, 0, 0, 0, 0], bytes: [0x04, 0x08, 0x80, 0x48, 0x80, 0x80, 0x80, 0x80]},
                {tag: "sensor 1, doubled steps", sensor: 1, stored: [500, 1750, 0, 0, 0, 0, 0, 0], stage: 2, value: 7000,
                 values: [500, 1750, 7000, 0, 0, 0, 0, 0], bytes: [0x02, 0x07, 0x4E, 0x80, 0x80, 0x80, 0x80, 0x80]},
                {tag: "sensor 2, a stage switched off", sensor: 2, stored: [250, 1500, 2750, 2500, 0, 0, 0, 0], stage: 2, value: 0,
                 values: [250, 1500, 0, 2500, 0, 0, 0, 0], bytes: [0x02, 0x46, 0x80, 0x4A, 0x80, 0x80, 0x80, 0x80]}
            ]
        }

        function test_stageValueSendsAllEightBytes(data) {
            openPage()
            prepare(data.sensor, data.stored)
            compare(pageItem("sensorLabel").text, ["ANDS3050", "ANDS3320", "ANDS5050", "ANDS3325"][data.sensor])
            compare(page().stageGroup.menuValues.length, [13, 12, 11, 18][data.sensor])

            chooseStageValue(data.stage, data.value)

            var dpi = sent(0x11)
            compare(dpi.length, 1)
            compare(dpi[0].block[1], 8)
            compare(dpi[0].payload.slice(0, 8), data.bytes)
            compare(bench.firmware().dpiTable, data.bytes)
            compare(numbers(bench.profileValue("sensor/dpi_R5")), data.values)
            compare(pageItem("stageButton" + data.stage).text, data.value === 0 ? "×" : String(data.value))
        }

        // Every byte in the tables stands for its value by the byte's rule:
        // bit 7 off, bit 6 doubled, bits 0 to 5 steps of 250 (sensors 0 and
        // 1), 125 (sensor 2) or 100 counted from 1 (sensor 3).
        function test_tablesFollowTheByteRule() {
            openScene()
            var tables = MouseValues
            for (var sensor = 0; sensor < 4; ++sensor) {
                var menu = tables.dpiMenu(sensor)
                compare(tables.defaultDpiStages(sensor).filter(function (v) { return v !== 0 && menu.indexOf(v) < 0 }),
                        [], "default stages of sensor " + sensor + " are offered")
                for (var i = 0; i < menu.length; ++i) {
                    var b = tables.encodeDpi(sensor, menu[i])
                    verify((b & 0x80) === 0, menu[i] + " of sensor " + sensor + " is sent as stage off")
                    var n = b & 0x3F
                    var value = sensor === 3 ? (n + 1) * 100 : n * (sensor === 2 ? 125 : 250)
                    if (b & 0x40)
                        value *= 2
                    compare(value, menu[i], "byte " + b.toString(16) + " of sensor " + sensor)
                }
                compare(tables.encodeDpi(sensor, 0), 0x80)
                compare(tables.encodeDpi(sensor, 100), 0x80)
                compare(tables.encodeDpi(sensor, 3300), 0x80)
            }
        }

        // The window and r5ctl take a profile's DPI stages from the same
        // place: what the page shows for a profile is what both send.
        function test_windowAndR5ctlSendTheSameDpi_data() {
            return [
                {tag: "no sensor keys", sensor: 1, profile: {"color_R5/ledEffect": [2, 7, 7]},
                 shown: [1000, 2500, 3500, 7000, 0, 0, 0, 0]},
                {tag: "partial DPI list", sensor: 1, profile: {"sensor/stage_R5": 2, "sensor/dpi_R5": [500, 1000]},
                 shown: [1000, 2500, 3500, 7000, 0, 0, 0, 0]},
                {tag: "full DPI list", sensor: 2, profile: {"sensor/dpi_R5": [250, 2750, 0, 1500, 0, 0, 0, 750]},
                 shown: [250, 2750, 0, 1500, 0, 0, 0, 750]},
                {tag: "unknown sensor", sensor: 7, profile: {"sensor/dpi_R5": [1000, 2000, 0, 0, 0, 0, 0, 0]},
                 shown: [1000, 2000, 0, 0, 0, 0, 0, 0]},
            ]
        }

        function test_windowAndR5ctlSendTheSameDpi(data) {
            openPage()
            bench.setSensorType(data.sensor)
            bench.setLogoLight(false)
            bench.setDpiStageCount(8)
            for (var key in data.profile)
                bench.setProfileValue(key, data.profile[key])
            verify(bench.saveProfile())
            page().initUI()
            compare(numbers(page().dpiValues), data.shown)

            bench.clearTrace()
            page().sendDpi()
            var fromWindow = sent(0x11)
            bench.clearTrace()
            var known = MouseValues.knownSensor(data.sensor)
            compare(bench.runR5ctl(["apply", "1"]), known ? 0 : 4, bench.r5ctlOutput())
            var fromR5ctl = sent(0x11)

            compare(fromWindow.length, known ? 1 : 0)
            compare(fromR5ctl.length, fromWindow.length)
            if (known) {
                compare(fromR5ctl[0].block, fromWindow[0].block)
                compare(fromR5ctl[0].payload.slice(0, 8), fromWindow[0].payload.slice(0, 8))
                compare(fromWindow[0].payload.slice(0, 8), MouseValues.encodeStages(data.sensor, data.shown))
            }
        }

        function test_unknownSensorOffersNothingAndSendsNoDpi() {
            openPage()
            prepare(7, [1000, 2000, 0, 0, 0, 0, 0, 0])
            compare(pageItem("sensorLabel").text, "—")
            compare(page().stageGroup.menuValues.length, 0)
            page().reset()
            compare(sent(0x11).length, 0)
            compare(sent(0x10).length, 1)
        }

        function test_stagesBeyondTheDeviceCount() {
            openPage()
            bench.setProfileValue("sensor/stage_R5", 7)
            prepare(3, [1000, 2000, 0, 0, 5000, 6000, 7000, 8000], false, 4)
            for (var i = 0; i < 8; ++i) {
                compare(pageItem("stageButton" + i).visible, i < 4, "stage " + i)
                compare(findChild(page(), "colorSwatch" + i) !== null, i < 4, "swatch " + i)
            }
            // Stage 7 doesn't exist on this device and stage 3 is off: the
            // first stage that is on is selected.
            compare(page().selectedStage, 0)
            compare(pageItem("stageButton3").text, "×")
            pageClick("stageButton3")
            compare(page().selectedStage, 0)
            pageClick("stageButton1")
            compare(page().selectedStage, 1)

            chooseStageValue(3, 1200)
            var dpi = sent(0x11)
            compare(dpi.length, 1)
            compare(dpi[0].block[1], 4)
            compare(dpi[0].payload.slice(0, 8), [0x09, 0x13, 0x80, 0x0B, 0x31, 0x5D, 0x62, 0x67])

            // The selected stage switched off hands the selection on.
            chooseStageValue(1, 0)
            compare(page().selectedStage, 0)
            compare(pageItem("stageButton1").text, "×")
        }

        function test_reportRate_data() {
            return [
                {tag: "1 (1000 Hz)", stored: 1, shown: 3, choose: 0, sends: 8},
                {tag: "0 shows 1000 Hz", stored: 0, shown: 3, choose: 1, sends: 4},
                {tag: "8 (125 Hz)", stored: 8, shown: 0, choose: 3, sends: 1},
                {tag: "4 (250 Hz)", stored: 4, shown: 1, choose: 2, sends: 2}
            ]
        }

        function test_reportRate(data) {
            openPage()
            bench.setProfileValue("sensor/reportRate_R5", data.stored)
            prepare(3, null)
            for (var i = 0; i < 4; ++i)
                compare(pageItem("groupButton" + i).checked, i === data.shown, "button " + i)
            pageClick("groupButton" + data.choose)
            compare(sent(0x01).length, 0, "the rate waits for apply")
            pageClick("sensorApply")
            verifyLockTaken()
            var rate = sent(0x01)
            compare(rate.length, 1)
            compare(rate[0].block[1], data.sends)
            compare(bench.firmware().reportRate, data.sends)
            compare(Number(bench.profileValue("sensor/reportRate_R5")), data.sends)
        }

        function moveSlider(name, index) {
            var slider = pageItem(name)
            var handle = findChild(slider, "sliderHandle")
            mouseClick(slider, handle.width / 2 + index * slider.step, slider.height / 2)
            compare(slider.index, index)
        }

        function test_applySendsRateThenPointerThenStage() {
            openPage()
            prepare(3, [1000, 2000, 4000, 8000, 0, 0, 0, 0])
            moveSlider("cursorSpeed", 7)
            moveSlider("scrollLines", 0)
            moveSlider("doubleClick", 10)
            pageClick("stageButton2")
            pageClick("groupButton1")
            page().apply()
            verify(bench.waitIdle())

            var codes = bench.exchanges().map(function (e) { return e.block[0] })
            compare(codes, [0x01, 0x0B])
            var all = bench.exchanges()
            compare(all[0].block[1], 4)
            compare(all[1].block[1], 3)
            compare(bench.firmware().dpiStage, 3)
            compare(Number(bench.profileValue("sensor/cursorSpeed_R5")), 7)
            compare(Number(bench.profileValue("sensor/verticalScrollLines_R5")), 0)
            compare(Number(bench.profileValue("sensor/doubleClickSpeed_R5")), 10)
            compare(Number(bench.profileValue("sensor/stage_R5")), 3)

            // The page shows the profile again after a switch away and back.
            scene.mainFrame.selectProfile(1)
            compare(pageItem("cursorSpeed").index, 0)
            scene.mainFrame.selectProfile(0)
            compare(pageItem("cursorSpeed").index, 7)
            compare(pageItem("doubleClick").index, 10)
            compare(page().selectedStage, 2)
            compare(page().rateIndex, 1)
        }

        function test_indicatorColour_data() {
            return [
                {tag: "RGB", logoLight: false, type: 1},
                {tag: "8-colour form (logo light)", logoLight: true, type: 2}
            ]
        }

        function test_indicatorColour(data) {
            openPage()
            bench.setProfileValue("sensor/stage_R5", 2)
            prepare(3, [1000, 2000, 4000, 8000, 0, 0, 0, 0], data.logoLight)
            var group = page().colorGroup
            compare(group.currentIndex, 1, "the group starts on the selected stage")
            compare(pageItem("colorPalette").visible, !data.logoLight)

            mouseClick(pageItem("colorSwatch2"))
            compare(group.currentIndex, 2)
            pageClick("stageButton0")
            compare(group.currentIndex, 2, "selecting a stage doesn't move the group")

            var expected
            if (data.logoLight) {
                pageClick("colorChip5")
                expected = group.defaultIndexes.slice()
                expected[2] = 5
            } else {
                // The palette's top-left corner is white.
                mouseClick(pageItem("colorPalette"), 0, 0)
                expected = group.defaultRgb.slice()
                expected[6] = 255; expected[7] = 255; expected[8] = 255
            }

            var colours = sent(0x10)
            compare(colours.length, 1)
            compare(colours[0].block[1], data.type)
            compare(numbers(bench.profileValue("color_R5/type" + data.type)), expected)
            compare(bench.profileValue("color_R5/type" + (3 - data.type)), undefined, "the other form is never sent")
            if (data.logoLight)
                compare(bench.firmware().colourTables[2].slice(0, 4), [0x20, 0x35, 0x45, 0x76])
            else
                compare(bench.firmware().colourTables[1], expected)
        }

        function test_reset_data() {
            return [
                {tag: "sensor 3 takes the default profile's values", sensor: 3, logoLight: false,
                 values: [1000, 2000, 4000, 8000, 0, 0, 0, 0], bytes: [0x09, 0x13, 0x27, 0x67, 0x80, 0x80, 0x80, 0x80]},
                {tag: "sensor 0 can't take them: its own defaults", sensor: 0, logoLight: true,
                 values: [500, 1000, 1500, 2000, 0, 0, 0, 0], bytes: [0x02, 0x04, 0x06, 0x08, 0x80, 0x80, 0x80, 0x80]}
            ]
        }

        function test_reset(data) {
            openPage()
            bench.setProfileValue("sensor/reportRate_R5", 8)
            bench.setProfileValue("sensor/stage_R5", 4)
            bench.setProfileValue("sensor/cursorSpeed_R5", 9)
            prepare(data.sensor, [500, 500, 500, 500, 500, 500, 500, 500], data.logoLight)
            mouseClick(pageItem("colorSwatch6"))

            pageClick("sensorReset")
            verifyLockTaken()
            verify(bench.waitIdle())

            // The shipped default profile: rate 2, pointer 5, 2, 5, stage 2.
            compare(page().rateIndex, 2)
            compare(pageItem("cursorSpeed").index, 5)
            compare(pageItem("scrollLines").index, 2)
            compare(pageItem("doubleClick").index, 5)
            compare(page().selectedStage, 1)
            compare(page().colorGroup.currentIndex, 1)
            compare(page().dpiValues, data.values)

            var codes = bench.exchanges().map(function (e) { return e.block[0] })
            compare(codes, [0x11, 0x10], "rate, pointer and stage wait for apply")
            compare(bench.firmware().dpiTable, data.bytes)
            compare(numbers(bench.profileValue("sensor/dpi_R5")), data.values)
            var colours = bench.exchanges()[1]
            compare(colours.block[1], data.logoLight ? 2 : 1)
            if (data.logoLight)
                compare(numbers(bench.profileValue("color_R5/type2")), [0, 2, 1, 3, 5, 4, 6, 7])
            else
                compare(numbers(bench.profileValue("color_R5/type1")),
                        [255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0])
            compare(Number(bench.profileValue("sensor/reportRate_R5")), 8)
            compare(Number(bench.profileValue("sensor/stage_R5")), 4)
        }

        function test_globalResetAndSaveReachThePage() {
            openPage()
            prepare(3, [600, 600, 600, 600, 0, 0, 0, 0])
            scene.menuDown.btnTotalResetClicked()
            compare(page().dpiValues, [1000, 2000, 4000, 8000, 0, 0, 0, 0])
            bench.clearTrace()
            scene.menuDown.btnTotalApplyClicked()
            compare(settledStatus(), "success")
            var codes = bench.exchanges().map(function (e) { return e.block[0] })
            verify(codes.indexOf(0x01) >= 0 && codes.indexOf(0x0B) > codes.indexOf(0x01), "sent " + codes)
            compare(bench.firmware().dpiStage, 2)
        }

        function test_screenshots() {
            openPage()
            prepare(3, [800, 1600, 3200, 6000, 10000, 0, 0, 0], false, 6)
            wait(50)
            var path = bench.screenshotDir() + "/page_sensor_skin1.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
            scene.skin_No = 2
            scene.setSkin()
            prepare(3, null, true, 8)
            wait(50)
            path = bench.screenshotDir() + "/page_sensor_skin2.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
        }
    }
}
