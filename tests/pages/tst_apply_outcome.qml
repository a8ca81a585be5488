import QtQuick
import QtTest
import modules.qml

// A page's own apply against the real view and the emulated mouse: the status
// line tells what the mouse made of every Set, a change not yet applied is
// reported before the window closes, and a profile another program rewrote
// shows on the page.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "ApplyOutcome"

        readonly property int buttonsPage: 0
        readonly property int lightingPage: 2
        readonly property int sensorPage: 3
        readonly property int recoilPage: 4

        function openPage(index) {
            openScene()
            scene.mainFrame.show(index)
            scene.mainFrame.finishSlide()
            compare(scene.mainFrame.currentPage, index)
            return scene.mainFrame.pages[index]
        }

        // The frame's pages that report changes not yet applied (a page not
        // made yet has none).
        function unappliedPages() {
            var frame = scene.mainFrame
            var found = []
            for (var i = 0; i < frame.pages.length; ++i) {
                if (frame.pages[i] && frame.pages[i].hasUnappliedChanges())
                    found.push(i)
            }
            return found
        }

        // ---- Outcome of a page's apply ---------------------------------------

        // The mouse gives no answer to one Set of the apply and takes the
        // Sets after it: the status settles on the failure, never on the
        // success a later Set's answer would show.
        function test_refusedSetAfterPageApplyShowsTheFailure_data() {
            return [
                {tag: "sensor: rate refused, stage taken", page: sensorPage, button: "sensorApply", refused: 0x01, takenAfter: 0x0B},
                {tag: "lighting: effect refused", page: lightingPage, button: "colorApply", refused: 0x0D, takenAfter: -1},
                {tag: "buttons: key matrix refused", page: buttonsPage, button: "kdApply", refused: 0x12, takenAfter: -1},
                {tag: "recoil: key matrix refused, recoil taken", page: recoilPage, button: "pressGunApply", refused: 0x12, takenAfter: 0x04},
                {tag: "ALL SAVE: rate refused, stage taken", page: sensorPage, button: "btnTotalApply", refused: 0x01, takenAfter: 0x0B},
                {tag: "ALL SAVE: key matrix refused, lighting taken", page: buttonsPage, button: "btnTotalApply", refused: 0x12, takenAfter: 0x0D},
            ]
        }

        function test_refusedSetAfterPageApplyShowsTheFailure(data) {
            openPage(data.page)
            var kinds = []
            var record = function () { kinds.push(ui_Status.kind) }
            ui_Status.changed.connect(record)
            bench.refuseNext(data.refused)
            click(data.button)
            tryCompare(item("statusLine"), "kind", "failure", 10000)
            verify(bench.waitIdle())
            var codes = bench.exchanges().map(function (e) { return e.block[0] })
            verify(codes.indexOf(data.refused) >= 0, "sent " + codes)
            if (data.takenAfter >= 0)
                verify(codes.lastIndexOf(data.takenAfter) > codes.indexOf(data.refused), "sent " + codes)
            // Outcomes still on their way would show up here.
            wait(50)
            ui_Status.changed.disconnect(record)
            compare(item("statusLine").kind, "failure")
            compare(item("statusLine").text, "Not saved: the mouse did not confirm. Check the cable and try again.")
            compare(kinds, ["working", "failure"])
        }

        function test_pageApplyShowsSuccessAfterTheAnswer_data() {
            return [
                {tag: "sensor", page: sensorPage, button: "sensorApply"},
                {tag: "lighting", page: lightingPage, button: "colorApply"},
                {tag: "buttons", page: buttonsPage, button: "kdApply"},
                {tag: "recoil", page: recoilPage, button: "pressGunApply"},
            ]
        }

        function test_pageApplyShowsSuccessAfterTheAnswer(data) {
            openPage(data.page)
            var seen = []
            var record = function () { seen.push({kind: ui_Status.kind, exchanges: bench.exchanges().length}) }
            ui_Status.changed.connect(record)
            click(data.button)
            tryCompare(item("statusLine"), "kind", "success", 10000)
            ui_Status.changed.disconnect(record)
            compare(item("statusLine").text, "Saved to the mouse")
            compare(seen.map(function (s) { return s.kind }), ["working", "success"])
            verify(seen[1].exchanges > 0, "success was shown before anything reached the mouse")
        }

        // ---- ALL SAVE and r5ctl apply ------------------------------------------

        // The Sets of the exchanges, as the mouse decoded them; the reads
        // around them and r5ctl's opening handshake (code 0) are the
        // sender's own business.
        function setsOf(exchanges) {
            return exchanges.filter(function (e) { return e.block[0] > 0 && e.block[0] < 0x80 })
                            .map(function (e) { return JSON.stringify({block: e.block, payload: e.payload}) })
        }

        // ALL SAVE sends the profile as r5ctl apply does: the same Sets, in
        // the same order, and the same desktop pointer settings.
        function test_allSaveSendsWhatR5ctlApplySends_data() {
            return [
                {tag: "profile as loaded", change: function () {}, reached: function () {}},
                {tag: "every page edited", change: function () {
                    var sensor = scene.mainFrame.page(sensorPage)
                    sensor.rateIndex = (sensor.rateIndex + 1) % 4
                    var speed = findChild(sensor, "cursorSpeed")
                    speed.index = (speed.index + 3) % 11
                    sensor.selectStage(0)
                    var lighting = scene.mainFrame.page(lightingPage)
                    lighting.speedSlider.index = lighting.speedSlider.index === 0 ? 1 : 0
                    scene.mainFrame.page(buttonsPage).model.setRecord(5, [1, 0, 0xF1, 0])
                }, reached: function () {
                    var mouse = bench.firmware()
                    compare(mouse.reportRate, MouseValues.reportRateByte(scene.mainFrame.page(sensorPage).rateIndex))
                    compare(mouse.dpiStage, 1)
                    compare(mouse.layers[0].slice(20, 24), [1, 0, 0xF1, 0])
                }},
            ]
        }

        function test_allSaveSendsWhatR5ctlApplySends(data) {
            openScene()
            data.change()
            verify(bench.waitIdle())
            bench.clearTrace()
            var pointerBefore = bench.pointerLog().length
            click("btnTotalApply")
            compare(settledStatus(), "success")
            var windowSets = setsOf(bench.exchanges())
            var windowPointer = bench.pointerLog().slice(pointerBefore)
            verify(!scene.hasUnappliedChanges())
            data.reached()

            bench.clearTrace()
            pointerBefore = bench.pointerLog().length
            compare(bench.runR5ctl(["apply", "1"]), 0, bench.r5ctlOutput())
            verify(bench.waitIdle())
            var codes = windowSets.map(function (s) { return JSON.parse(s).block[0] })
            verify(codes.indexOf(0x12) >= 0 && codes.indexOf(0x01) >= 0 && codes.indexOf(0x0B) > codes.indexOf(0x01), "sent " + codes)
            compare(windowSets, setsOf(bench.exchanges()))
            compare(windowPointer.length, 3)
            compare(windowPointer, bench.pointerLog().slice(pointerBefore))
        }

        // ALL SAVE gives the window back before the mouse has answered: a
        // turn of the event loop comes after the press has returned, while
        // the mouse still holds its acknowledge and the status says it is
        // working; only then does the outcome arrive, once.
        Timer {
            id: nextTurn
            interval: 0
            property var seen
            property bool pressReturned: false
            onTriggered: {
                seen.push("turn " + (pressReturned ? "after the press" : "inside the press") + ", " + ui_Status.kind)
                bench.holdAcknowledges(false)
            }
        }

        function test_allSaveReturnsBeforeTheMouseAnswers() {
            openScene()
            // Pages made now read what they need before the save begins.
            scene.mainFrame.makeAllPages()
            verify(bench.waitIdle())
            var seen = []
            var applied = function (outcome) { seen.push("applied " + outcome.status + ", " + ui_Status.kind) }
            ui_View.profileApplied.connect(applied)
            nextTurn.seen = seen
            nextTurn.pressReturned = false
            bench.holdAcknowledges(true)
            nextTurn.start()
            click("btnTotalApply")
            nextTurn.pressReturned = true
            compare(settledStatus(), "success")
            ui_View.profileApplied.disconnect(applied)
            compare(seen, ["turn after the press, working", "applied sent, working"])
            verify(bench.exchanges().some(function (e) { return e.block[0] === 0x12 }), "the buttons were not sent")
        }

        // The lock's time runs out while the mouse still holds its answer:
        // the window stays locked until the profile is on its way.
        function test_allSaveLockLastsUntilTheProfileIsOut() {
            openScene()
            scene.mainFrame.makeAllPages()
            verify(bench.waitIdle())
            bench.holdAcknowledges(true)
            click("btnTotalApply")
            verifyLockTaken()
            var lockTimer = item("protectTimer")
            lockTimer.stop()
            lockTimer.triggered()
            verify(scene.isBusy, "the lock ended before the mouse answered")
            bench.holdAcknowledges(false)
            compare(settledStatus(), "success")
            verify(!scene.isBusy, "the lock outlived the save")
        }

        // A mouse that answers nothing gets nothing from ALL SAVE: the pages'
        // values stay recorded in the profile but not applied.
        function test_allSaveToSilentMouseLeavesPagesUnapplied() {
            var p = openPage(sensorPage)
            p.rateIndex = (p.rateIndex + 1) % 4
            bench.setMousePlugged(false)
            click("btnTotalApply")
            compare(settledStatus(), "failure")
            compare(unappliedPages(), [sensorPage])
            compare(Number(bench.profileValue("sensor/reportRate_R5")), MouseValues.reportRateByte(p.rateIndex))
        }

        // ---- Changes not yet applied -----------------------------------------

        // One page's change makes the window ask before it closes; that
        // page's apply (or ALL SAVE, for the pages it sends) settles it.
        function test_unappliedPageChangeMakesCloseAsk_data() {
            return [
                {tag: "sensor rate, own apply", page: sensorPage, settle: "sensorApply", settled: true,
                 change: function (p) { p.rateIndex = (p.rateIndex + 1) % 4 }},
                {tag: "sensor cursor speed, ALL SAVE", page: sensorPage, settle: "btnTotalApply", settled: true,
                 change: function (p) { var s = findChild(p, "cursorSpeed"); s.index = (s.index + 3) % 11 }},
                {tag: "lighting speed, own apply", page: lightingPage, settle: "colorApply", settled: true,
                 change: function (p) { p.speedSlider.index = p.speedSlider.index === 0 ? 1 : 0 }},
                {tag: "button function, own apply", page: buttonsPage, settle: "kdApply", settled: true,
                 change: function (p) { click("kdMenu1"); click("kdMouseEntry9") }},
                {tag: "button function, ALL SAVE", page: buttonsPage, settle: "btnTotalApply", settled: true,
                 change: function (p) { click("kdMenu1"); click("kdMouseEntry9") }},
                {tag: "recoil pull, own apply", page: recoilPage, settle: "pressGunApply", settled: true,
                 change: function (p) { p.setY((Number(p.currentRecord[p.recoilTables.fY]) + 5) % 100) }},
                // ALL SAVE does not reach the recoil page: its change stays.
                {tag: "recoil fire time, ALL SAVE", page: recoilPage, settle: "btnTotalApply", settled: false,
                 change: function (p) { p.fireTime = p.fireTime === 50 ? 60 : 50 }},
            ]
        }

        function test_unappliedPageChangeMakesCloseAsk(data) {
            var p = openPage(data.page)
            compare(unappliedPages(), [])
            verify(!scene.hasUnappliedChanges())
            data.change(p)
            compare(unappliedPages(), [data.page])
            verify(scene.hasUnappliedChanges())
            click(data.settle)
            compare(settledStatus(), "success")
            compare(scene.hasUnappliedChanges(), !data.settled)
        }

        // A value changed and changed back is nothing to apply.
        function test_changeUndoneIsNotUnapplied() {
            var p = openPage(sensorPage)
            var rate = p.rateIndex
            p.rateIndex = (rate + 1) % 4
            verify(scene.hasUnappliedChanges())
            p.rateIndex = rate
            verify(!scene.hasUnappliedChanges())
        }

        // ---- A profile changed by another program ----------------------------

        // Another writer rewrites the current profile's file; the next read
        // of the profile notices and the page shows the new value, unless
        // it holds the user's own change not yet applied.
        function test_profileRewrittenElsewhereRefreshesThePage_data() {
            return [
                {tag: "lighting", page: lightingPage, key: "color_R5/ledEffect", value: [3, 2, 5],
                 shown: function (p) { return [p.effect, p.brightnessSlider.index, p.speedSlider.index] }, expected: [3, 2, 5]},
                {tag: "sensor DPI", page: sensorPage, key: "sensor/dpi_R5", value: [800, 1600, 0, 0, 0, 0, 0, 0],
                 shown: function (p) { return p.dpiValues.map(Number) }, expected: [800, 1600, 0, 0, 0, 0, 0, 0]},
                {tag: "button 5", page: buttonsPage, key: "keydefine_R5/5", value: [1, 0, 0xF1, 0],
                 shown: function (p) { return p.model.recordOf(5) }, expected: [1, 0, 0xF1, 0]},
                {tag: "lighting with the user's change kept", page: lightingPage, key: "color_R5/ledEffect", value: [3, 2, 5],
                 edit: function (p) { p.speedSlider.index = 4 },
                 shown: function (p) { return [p.effect, p.brightnessSlider.index, p.speedSlider.index] }, expected: null},
            ]
        }

        function test_profileRewrittenElsewhereRefreshesThePage(data) {
            var p = openPage(data.page)
            if (data.edit)
                data.edit(p)
            var before = JSON.stringify(data.shown(p))
            verify(before !== JSON.stringify(data.value), "the row changes nothing")
            verify(bench.setFileValue("setting/p1.bin", data.key, data.value))
            var reloaded = 0
            var count = function () { ++reloaded }
            ui_View.profileReloaded.connect(count)
            ui_View.getKeydefine(0)
            tryVerify(function () { return reloaded === 1 }, 5000, "the rewrite was not noticed")
            ui_View.profileReloaded.disconnect(count)
            if (data.expected === null)
                compare(JSON.stringify(data.shown(p)), before)
            else
                compare(data.shown(p), data.expected)
            // The page holds what the file holds: nothing to apply.
            compare(p.hasUnappliedChanges(), data.edit !== undefined)
        }
    }
}
