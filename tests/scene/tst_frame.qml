import QtQuick
import QtTest

// The frame: start order, opening, page switching, busy lock, bottom bar,
// profile menu, window dragging and closing, key events.
Item {
    id: host
    width: 1000
    height: 600

    SceneCase {
        name: "Frame"
        host: host

        SignalSpy { id: spy }
        SignalSpy { id: keydefineSpy; signalName: "initialised" }
        SignalSpy { id: macroSpy; signalName: "initialised" }
        SignalSpy { id: colorSpy; signalName: "initialised" }
        SignalSpy { id: sensorSpy; signalName: "initialised" }
        SignalSpy { id: gunSpy; signalName: "initialised" }

        // Pages are made when first shown; these tests watch all five.
        function spyOnPages() {
            frame().makeAllPages()
            var spies = [keydefineSpy, macroSpy, colorSpy, sensorSpy, gunSpy]
            for (var i = 0; i < spies.length; ++i) {
                spies[i].target = frame().pages[i]
                spies[i].clear()
            }
        }

        function pageCounts() {
            return [keydefineSpy.count, macroSpy.count, colorSpy.count, sensorSpy.count, gunSpy.count]
        }

        function visiblePages() {
            var v = []
            for (var i = 0; i < frame().pages.length; ++i)
                if (frame().pages[i] && frame().pages[i].visible)
                    v.push(i)
            return v
        }

        function test_initUIThenRunShowsTheScene() {
            loadScene()
            spyOnPages()
            verify(!scene.visible, "visible before initUI")
            scene.initUI()
            verify(!scene.visible, "initUI alone made the scene visible")
            // The panel loads the strings before the frame starts the pages.
            var names = ui_View.callNames()
            var config = names.indexOf("loadApConfig")
            var device = names.indexOf("loadDeviceApConfig")
            verify(config >= 0 && device > config, "order: " + names.join(", "))
            compare(pageCounts(), [1, 1, 1, 1, 1])
            verify(ui_View.indexOf("playMedia_Index") < 0, "a cue before run")

            scene.run()
            verify(scene.visible)
            compare(ui_View.argsOf("playMedia_Index")[0], [1])
            tryCompare(scene, "isOpened", true, 5000)
            compare(scene.menuUp.y, 0)
            compare(scene.menuDown.y, 600 - scene.menuDown.height)
            compare(frame().menuFunc.x, 8)
            compare(frame().menuFunc.y, 180)
            compare(frame().menuProf.x, 938)
            compare(frame().pageContainer.x, 171)
            compare(frame().pageContainer.y, 96)
            compare(frame().pageContainer.width, 759)
            compare(frame().pageContainer.height, 442)
            verify(frame().pageContainer.clip)
            var logo = item("webLogo")
            compare(logo.opacity, 1)
            compare(logo.y, 4)
            compare(frame().currentPage, -1)
            compare(visiblePages(), [])
        }

        // With animation off the opening still runs its steps in order:
        // logo fade, logo rise, then the bars and menus, then the container.
        function test_openingOrder() {
            loadScene()
            scene.initUI()
            compare(scene.animation_speed, 10)
            var order = []
            function watch(obj, signal, tag) {
                obj[signal].connect(function () {
                    if (order.indexOf(tag) < 0)
                        order.push(tag)
                })
            }
            var logo = item("webLogo")
            watch(logo, "opacityChanged", "logoFade")
            watch(logo, "yChanged", "logoRise")
            watch(scene.menuUp, "yChanged", "topBar")
            watch(frame().menuFunc, "xChanged", "functionMenu")
            watch(frame().pageContainer, "yChanged", "container")
            scene.run()
            tryCompare(scene, "isOpened", true, 5000)
            compare(order.slice(0, 2), ["logoFade", "logoRise"])
            verify(order.indexOf("topBar") > 1 && order.indexOf("functionMenu") > 1, order.join(", "))
            compare(order[order.length - 1], "container")
        }

        function loadingPicturesIn(top) {
            var loading = []
            var walk = function (it) {
                if (it["asynchronous"] !== undefined && it["status"] === Image.Loading)
                    loading.push(String(it["source"]))
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(top)
            return loading
        }

        function test_picturesOfTheStart_data() {
            return [{tag: "opening off", opening: false}, {tag: "opening on", opening: true}]
        }

        // With the opening on, the start's pictures are decoded off the GUI
        // thread and the opening begins once all of them are there; with it
        // off they are there when initUI returns. A page made or a skin chosen
        // afterwards has its pictures at once.
        function test_picturesOfTheStart(data) {
            loadScene(testConfig(data.opening ? {3: 0} : {}))
            scene.initUI()
            if (!data.opening)
                compare(loadingPicturesIn(scene), [])
            var loadingAtFirstStep = null
            var logo = item("webLogo")
            var firstStep = function () {
                if (loadingAtFirstStep === null)
                    loadingAtFirstStep = loadingPicturesIn(scene)
            }
            logo.opacityChanged.connect(firstStep)
            scene.run()
            tryCompare(scene, "isOpened", true, 15000)
            logo.opacityChanged.disconnect(firstStep)
            compare(loadingAtFirstStep, [])
            compare(loadingPicturesIn(showPage(3)), [])
            // The first screen's pictures, asked for again in another skin.
            scene.skin_No = scene.skin_No === 1 ? 2 : 1
            scene.setSkin()
            compare(loadingPicturesIn(scene), [])
        }

        function madePages() {
            return frame().pages.filter(function (page) { return page !== null }).length
        }

        function textsShownIn(top) {
            var texts = []
            var walk = function (it) {
                if (it.visible && typeof it.text === "string")
                    texts.push(it.text)
                for (var i = 0; it.visible && i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(top)
            return texts
        }

        function showPage(index) {
            frame().show(index)
            frame().finishSlide()
            return frame().pages[index]
        }

        function test_pageMadeOnFirstShow_data() {
            return [0, 1, 2, 3, 4].map(function (i) { return {tag: "page " + i, index: i} })
        }

        // A page made when the user first opens it shows what it would have
        // shown had it been made with the scene, and it is kept afterwards.
        function test_pageMadeOnFirstShow(data) {
            loadScene()
            frame().makeAllPages()
            scene.initUI()
            scene.run()
            tryCompare(scene, "isOpened", true, 5000)
            var madeAtStart = textsShownIn(showPage(data.index))
            verify(madeAtStart.length > 0)
            scene.destroy()

            openScene()
            compare(madePages(), 0)
            var page = showPage(data.index)
            compare(madePages(), 1)
            compare(textsShownIn(page), madeAtStart)

            showPage(-1)
            compare(showPage(data.index), page)
            compare(madePages(), 1)
        }

        // ALL RESET and ALL SAVE reach the pages nobody opened yet.
        function test_bottomBarMakesEveryPage_data() {
            return [{tag: "all reset", button: "btnTotalReset", confirmed: true},
                    {tag: "all save", button: "btnTotalApply", confirmed: false}]
        }

        function test_bottomBarMakesEveryPage(data) {
            openScene()
            compare(madePages(), 0)
            click(data.button)
            if (data.confirmed)
                click("confirmYes")
            compare(madePages(), 5)
        }

        function test_functionMenu_data() {
            return [
                {tag: "key", index: 0, title: "KEY"},
                {tag: "macro", index: 1, title: "MACRO"},
                {tag: "color", index: 2, title: "COLOR"},
                {tag: "sensor", index: 3, title: "SENSOR"},
                {tag: "press gun", index: 4, title: "PRESS GUN"},
            ]
        }

        function test_functionMenu(data) {
            openScene()
            ui_View.clearCalls()
            click("fnEntry" + data.index)
            tryCompare(frame(), "sliding", false)
            compare(frame().currentPage, data.index)
            compare(visiblePages(), [data.index])
            compare(item("pageTitle").text, data.title)
            compare(item("fnLabel" + data.index).text, data.title)
            verify(!item("idleView").visible)
            compare(ui_View.argsOf("playMedia_Index"), [[2]])

            // The open entry closes its page again.
            click("fnEntry" + data.index)
            tryCompare(frame(), "sliding", false)
            compare(frame().currentPage, -1)
            compare(visiblePages(), [])
            verify(item("idleView").visible)
            compare(ui_View.argsOf("playMedia_Index"), [[2], [2]])
        }

        function test_switchingPages() {
            openScene()
            click("fnEntry0")
            tryCompare(frame(), "sliding", false)
            click("fnEntry3")
            tryCompare(frame(), "sliding", false)
            compare(frame().currentPage, 3)
            compare(visiblePages(), [3])
            compare(frame().pages[3].x, 0)
        }

        // A page change that arrives while a slide runs finishes that slide
        // first; the last request wins and exactly one page is shown.
        function test_showDuringSlide() {
            openScene(testConfig({3: 0}))
            compare(scene.animation_speed, 800)
            frame().show(0)
            verify(frame().sliding)
            frame().show(2)
            verify(frame().sliding)
            tryCompare(frame(), "sliding", false, 20000)
            compare(frame().currentPage, 2)
            compare(visiblePages(), [2])
            frame().show(-1)
            frame().show(4)
            tryCompare(frame(), "sliding", false, 20000)
            compare(frame().currentPage, 4)
            compare(visiblePages(), [4])
        }

        function protectTimer() {
            return item("protectTimer")
        }

        // The lock's length is the busy timer's interval: judged on the timer,
        // not on the wall clock, which a loaded machine stretches.
        function verifyLockTime(ms) {
            compare(protectTimer().interval, ms)
            verify(protectTimer().running)
            verify(!protectTimer().repeat)
        }

        // From here the test runs the lock's clock: the timer is stopped, so
        // only expireLock() ends the lock, however slow the machine.
        function takeOverLockClock() {
            protectTimer().stop()
        }

        // The lock's time runs out: the timer fires, as at the end of its interval.
        function expireLock() {
            verify(scene.isBusy, "unlocked before the lock time ran out")
            protectTimer().triggered()
        }

        function test_busyLock() {
            openScene()
            ui_View.clearCalls()
            scene.setProtectUI(400)
            verifyLockTime(400)
            takeOverLockClock()
            compare(ui_View.argsOf("setEnabled"), [[false]])
            verify(scene.isBusy)
            verify(item("busyText").visible)
            compare(item("busyText").text, "LOADING ......")

            // Clicks meanwhile reach nothing.
            mouseClick(item("fnEntry2"))
            mouseClick(item("profileEntry5"))
            mouseClick(item("btnTotalApply"))
            compare(frame().currentPage, -1)
            compare(ui_View.count("ui_02H_SetCurrentProfile"), 0)
            compare(ui_View.count("playMedia_Index"), 0)

            expireLock()
            verify(!scene.isBusy)
            compare(ui_View.argsOf("setEnabled"), [[false], [true]])
            verify(!item("busyText").visible)
            click("fnEntry2")
            tryCompare(frame(), "currentPage", 2)
        }

        // A second lock while one runs restarts the time; unlocking happens once.
        function test_busyLockRestarted() {
            openScene()
            ui_View.clearCalls()
            // A lock far longer than the test runs: only the restart ends it.
            scene.setProtectUI(3600000)
            verifyLockTime(3600000)
            verify(scene.isBusy)
            scene.setProtectUI(300)
            verifyLockTime(300)
            takeOverLockClock()
            verify(scene.isBusy)
            expireLock()
            verify(!scene.isBusy)
            compare(ui_View.argsOf("setEnabled"), [[false], [false], [true]])
        }

        function test_bottomBar_data() {
            return [
                {tag: "all reset", button: "btnTotalReset", signal: "btnTotalResetClicked", interval: 800, label: "ALL RESET", confirmed: true},
                {tag: "all save", button: "btnTotalApply", signal: "btnTotalApplyClicked", interval: 2000, label: "ALL SAVE", confirmed: false},
            ]
        }

        function test_bottomBar(data) {
            openScene()
            spy.target = scene.menuDown
            spy.signalName = data.signal
            spy.clear()
            ui_View.clearCalls()
            compare(item(data.button).text, data.label)
            click(data.button)
            if (data.confirmed)
                click("confirmYes")
            verifyLockTime(data.interval)
            takeOverLockClock()
            compare(spy.count, 1)
            compare(ui_View.argsOf("setEnabled"), [[false]])
            compare(ui_View.argsOf("playMedia_Index"), [[4]])
            expireLock()
            verify(!scene.isBusy)
            compare(ui_View.argsOf("setEnabled"), [[false], [true]])
        }

        function test_profileSwitch_data() {
            return [{tag: "P04", index: 3}, {tag: "P10", index: 9}]
        }

        function test_profileSwitch(data) {
            openScene()
            spyOnPages()
            ui_View.clearCalls()
            // The pages must see the new profile: they re-read after the switch.
            var switchesSeenByPages = []
            frame().pages[0].initialised.connect(function () {
                switchesSeenByPages.push(ui_View.count("ui_02H_SetCurrentProfile"))
            })
            click("profileEntry" + data.index)
            compare(ui_View.argsOf("ui_02H_SetCurrentProfile"), [[data.index]])
            compare(frame().currentProfile, data.index)
            compare(pageCounts(), [1, 0, 1, 1, 0])
            compare(switchesSeenByPages, [1])

            // The selected entry again: nothing happens.
            click("profileEntry" + data.index)
            compare(ui_View.count("ui_02H_SetCurrentProfile"), 1)
            compare(pageCounts(), [1, 0, 1, 1, 0])
        }

        function test_profileMenu_data() {
            return [
                {tag: "load current", action: 0, profile: 0, call: "loadProfile", reselect: true},
                {tag: "load other", action: 0, profile: 4, call: "loadProfile", reselect: false},
                {tag: "save current", action: 1, profile: 0, call: "saveProfile", reselect: false},
                {tag: "save other", action: 1, profile: 7, call: "saveProfile", reselect: false},
                {tag: "reset current", action: 2, profile: 0, call: "resetProfile", reselect: true},
                {tag: "reset other", action: 2, profile: 6, call: "resetProfile", reselect: false},
                {tag: "cancel", action: 3, profile: 2, call: "", reselect: false},
            ]
        }

        function test_profileMenu(data) {
            openScene()
            spyOnPages()
            ui_View.clearCalls()
            mouseClick(item("profileEntry" + data.profile), 10, 10, Qt.RightButton)
            var menu = item("profileMenu")
            verify(menu.opened)
            compare(menu.texts, ["LOAD", "SAVE", "RESET", "CANCEL"])
            compare(ui_View.count("ui_02H_SetCurrentProfile"), 0)
            click("popupEntry" + data.action, menu)
            verify(!menu.opened)
            var calls = ["loadProfile", "saveProfile", "resetProfile"]
            for (var i = 0; i < calls.length; ++i)
                compare(ui_View.argsOf(calls[i]), calls[i] === data.call ? [[data.profile]] : [], calls[i])
            if (data.reselect) {
                compare(ui_View.argsOf("ui_02H_SetCurrentProfile"), [[data.profile]])
                verify(ui_View.indexOf("ui_02H_SetCurrentProfile") > ui_View.indexOf(data.call))
                compare(pageCounts(), [1, 0, 1, 1, 0])
            } else {
                compare(ui_View.count("ui_02H_SetCurrentProfile"), 0)
                compare(pageCounts(), [0, 0, 0, 0, 0])
            }
            compare(frame().currentProfile, 0)
        }

        function test_profileMenuClosedByOutsidePress() {
            openScene()
            mouseClick(item("profileEntry2"), 10, 10, Qt.RightButton)
            verify(item("profileMenu").opened)
            ui_View.clearCalls()
            mouseClick(scene, 500, 300)
            verify(!item("profileMenu").opened)
            compare(ui_View.count("loadProfile") + ui_View.count("saveProfile") + ui_View.count("resetProfile"), 0)
        }

        function test_profileMenuDisabledOnMacroPage() {
            openScene()
            click("fnEntry1")
            tryCompare(frame(), "sliding", false)
            verify(!frame().menuProf.enabled)
            ui_View.clearCalls()
            mouseClick(item("profileEntry3"))
            mouseClick(item("profileEntry3"), 10, 10, Qt.RightButton)
            compare(ui_View.count("ui_02H_SetCurrentProfile"), 0)
            verify(!item("profileMenu").opened)
            compare(frame().currentProfile, 0)

            click("fnEntry3")
            tryCompare(frame(), "sliding", false)
            verify(frame().menuProf.enabled)
            click("profileEntry3")
            compare(ui_View.argsOf("ui_02H_SetCurrentProfile"), [[3]])
        }

        // A press at (10, 10) and a move to (30, 25) drag the window by (20, 15).
        function test_dragWindow() {
            openScene()
            spy.target = scene
            spy.signalName = "emptyAreaPressed"
            spy.clear()
            ui_Ctl.clearCalls()
            mousePress(scene, 10, 10)
            mouseMove(scene, 30, 25, -1, Qt.LeftButton)
            mouseRelease(scene, 30, 25)
            compare(ui_Ctl.argsOf("onXChanged"), [[20]])
            compare(ui_Ctl.argsOf("onYChanged"), [[15]])
            compare(ui_Ctl.callNames(), ["onXChanged", "onYChanged"])
            compare(spy.count, 1)

            // Presses on controls don't drag.
            ui_Ctl.clearCalls()
            var entry = item("fnEntry0")
            mousePress(entry, 10, 10)
            mouseMove(entry, 40, 30, -1, Qt.LeftButton)
            mouseRelease(entry, 40, 30)
            compare(ui_Ctl.callNames(), [])
        }

        // Ctrl+Q takes the close button's way, so the question about
        // unapplied changes is asked all the same.
        function test_closeButton_data() {
            return [{tag: "close button", key: 0}, {tag: "Ctrl+Q", key: Qt.Key_Q}]
        }

        function test_closeButton(data) {
            openScene()
            var heightAtMinimize = -1
            ui_Ctl.called.connect(function (name) {
                if (name === "onMinimize")
                    heightAtMinimize = scene.height
            })
            if (data.key === 0)
                click("btnClose")
            else
                keyClick(data.key, Qt.ControlModifier)
            tryVerify(function () { return ui_Ctl.count("onMinimize") > 0 }, 5000)
            compare(ui_Ctl.count("onMinimize"), 1)
            compare(heightAtMinimize, 0)
            // The stand-in window stays open, as after "no" to the close question.
            compare(scene.height, 600)
        }

        function test_settingsPanelDisablesTheFrame() {
            openScene()
            ui_View.clearCalls()
            click("btnSetting")
            verify(scene.isSettingOpen)
            compare(ui_View.argsOf("playMedia_Index"), [[2]])
            compare(frame().menuFunc.opacity, 0.2)
            compare(frame().menuProf.opacity, 0.2)
            compare(frame().pageContainer.opacity, 0.2)
            compare(scene.menuDown.opacity, 0.2)
            compare(scene.menuUp.opacity, 1)

            ui_View.clearCalls()
            mouseClick(item("profileEntry4"))
            mouseClick(item("btnTotalApply"))
            compare(ui_View.callNames(), [])
            verify(!scene.isBusy)

            // The top bar stays usable and closes the panel.
            click("btnSetting")
            verify(!scene.isSettingOpen)
            compare(frame().menuFunc.opacity, 1)
            click("profileEntry4")
            compare(ui_View.argsOf("ui_02H_SetCurrentProfile"), [[4]])
        }

        function test_keyEvents() {
            loadScene()
            scene.initUI()
            spy.target = scene
            spy.signalName = "msg_KB"
            spy.clear()
            scene.detectKeyboard(true, 0x04)
            scene.detectKeyboard(false, 0x04)
            compare(spy.count, 2)
            compare([spy.signalArguments[0][0], spy.signalArguments[0][1]], [true, 0x04])
            compare([spy.signalArguments[1][0], spy.signalArguments[1][1]], [false, 0x04])
            compare(frame().lastKey, 0x04)
            scene.detectKeyboard(true, 0xE6)
            compare(frame().lastKey, 0xE6)

            ui_View.clearCalls()
            scene.detectMouse(true, 0xF0, 10, 10)
            compare(spy.count, 3)
            compare(ui_View.callNames(), [])
        }

        function test_webLogoCue() {
            openScene()
            scene.globalSetting_url = ""
            ui_View.clearCalls()
            click("webLogo")
            compare(ui_View.argsOf("playMedia_Index"), [[3]])
        }
    }
}
