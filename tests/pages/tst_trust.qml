import QtQuick
import QtTest

// What the window tells the person: the outcome of every apply, the question
// before ALL RESET, the emulated mark, the texts of the chosen language.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "WindowTrust"

        // Every text an item of `top` shows, or offers in a menu.
        function shownTexts(top) {
            var texts = []
            var walk = function (it) {
                if (!it || it.visible === false)
                    return
                if (typeof it.text === "string" && it.text !== "")
                    texts.push(it.text)
                if (typeof it.placeholder === "string")
                    texts.push(it.placeholder)
                if (it.textX && it.textX.length !== undefined)
                    texts = texts.concat(Array.prototype.slice.call(it.textX).map(String))
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(top)
            return texts
        }

        function test_englishPagesShowNoChineseText() {
            openScene()
            compare(item("fnLabel0").text, "KEY")
            var frame = scene.mainFrame
            for (var page = 0; page < frame.pages.length; ++page) {
                frame.show(page)
                frame.finishSlide()
                var chinese = shownTexts(scene).filter(function (t) { return /[\u3400-\u9fff]/.test(t) })
                compare(chinese, [], "page " + page)
            }
        }

        function test_languageMenuNamesEachLanguageInItself() {
            openScene()
            var names = scene.settingPanel.languageNames.slice().sort()
            compare(names, ["English", "简体中文", "繁體中文"].sort())
        }

        function test_refusedSetShowsTheFailure() {
            openScene()
            bench.setMousePlugged(false)
            click("btnTotalApply")
            var status = item("statusLine")
            tryCompare(status, "kind", "failure", 10000)
            verify(status.text.indexOf("Not saved") === 0, status.text)
        }

        function test_saveShowsSuccessOnlyAfterTheDeviceAnswered() {
            openScene()
            var seen = []
            var record = function () { seen.push({kind: ui_Status.kind, exchanges: bench.exchanges().length}) }
            ui_Status.changed.connect(record)
            click("btnTotalApply")
            tryCompare(item("statusLine"), "kind", "success", 10000)
            ui_Status.changed.disconnect(record)
            compare(item("statusLine").text, "Saved to the mouse")
            var success = seen.filter(function (s) { return s.kind === "success" })
            compare(success.length, 1)
            verify(success[0].exchanges > 0, "success was shown before anything reached the mouse")
            verify(seen.every(function (s) { return s.kind === "working" || s.kind === "success" }), JSON.stringify(seen))
        }

        function test_allResetAsksFirst() {
            openScene()
            var dialog = item("confirmDialog")
            click("btnTotalReset")
            verify(dialog.opened)
            compare(item("confirmQuestion").text, ui_Texts.text("status/resetQuestion"))
            click("confirmNo")
            verify(!dialog.opened)
            verify(bench.waitIdle())
            compare(bench.exchanges().length, 0, "No still sent something")

            click("btnTotalReset")
            keyClick(Qt.Key_Escape)
            verify(!dialog.opened, "Escape closes the question")
            compare(bench.exchanges().length, 0)

            click("btnTotalReset")
            click("confirmYes")
            verify(bench.waitIdle())
            verify(bench.exchanges().length > 0, "Yes sent nothing")
        }

        function test_emulatedMark() {
            openScene()
            verify(!item("emulatedMark").visible)
            bench.setEmulatedMark(true)
            verify(item("emulatedMark").visible)
            compare(item("emulatedText").text, "EMULATED")
        }

        function test_ctrlDigitOpensThePage() {
            openScene()
            var frame = scene.mainFrame
            for (var page = 4; page >= 0; --page) {
                keyClick(Qt.Key_1 + page, Qt.ControlModifier)
                frame.finishSlide()
                compare(frame.currentPage, page)
            }
        }

        function test_unappliedPanelChangesAreReported() {
            openScene()
            verify(!scene.hasUnappliedChanges())
            click("btnSetting")
            tryCompare(item("btnSettingApply").parent, "x", 0)
            click("soundOff")
            verify(scene.hasUnappliedChanges())
            click("btnSettingApply")
            verify(!scene.hasUnappliedChanges())
        }
    }
}
