import QtQuick
import QtTest

// The macro page against the real view: the library buttons and the row
// menu, recording from key events, editing, and what reaches the files and
// the emulated mouse.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "Macro"

        readonly property string press: "      [按下]"
        readonly property string release: "      [松开]"
        readonly property string delay: "      [延时]"

        function page() {
            return scene.mainFrame.pages[1]
        }

        function showPage(index) {
            scene.mainFrame.show(index)
            tryCompare(scene.mainFrame, "currentPage", index)
            tryCompare(scene.mainFrame, "sliding", false)
        }

        function openPage() {
            openScene()
            showPage(1)
            return page()
        }

        function stored(name) {
            return ui_View.loadMacroIni(name)
        }

        function fileRow(index) {
            var row = findChild(item("mcFileList"), "fileRow" + index)
            verify(row !== null, "no file row " + index)
            return row
        }

        function rowMenu(index, entry) {
            var row = fileRow(index)
            mouseClick(row, 20, row.height / 2, Qt.RightButton)
            var menu = item("fileListMenu")
            tryCompare(menu, "opened", true)
            mouseClick(findChild(menu, "popupEntry" + entry))
        }

        // The step list makes its rows when it next lays itself out.
        function clickStep(index) {
            var list = item("mcStepList")
            tryVerify(function () { return findChild(list, "mcStep" + index) !== null }, 2000, "no step row " + index)
            mouseClick(findChild(list, "mcStep" + index))
        }

        function pressKey(code) {
            scene.detectKeyboard(true, code)
            scene.detectKeyboard(false, code)
        }

        function newMacroWith(steps) {
            click("mcNew")
            var p = page()
            verify(p.currentName !== "")
            verify(ui_View.saveMacroIni(p.currentName, steps))
            p.loadSteps()
            return p.currentName
        }

        // ---- Library ---------------------------------------------------------

        function test_newExportDeleteImport() {
            var p = openPage()
            compare(p.names, [])
            verify(!item("mcRecord").enabled)
            click("mcNew")
            click("mcNew")
            compare(p.names, ["New macro 1", "New macro 2"])
            compare(p.currentName, "New macro 2")
            verify(bench.fileExists("macro/New macro 2.bin"))

            mouseClick(fileRow(0))
            compare(p.currentName, "New macro 1")
            p.addKey(0x04)
            var exported = bench.programFolder() + "/modules/Saved.bin"
            bench.scriptFileName(exported)
            rowMenu(0, 0)
            verify(bench.fileExists("Saved.bin"))

            // Cancel in the row menu: nothing happens.
            rowMenu(1, 2)
            compare(p.names, ["New macro 1", "New macro 2"])
            compare(p.currentName, "New macro 1")

            click("mcDelete")
            compare(p.names, ["New macro 2"])
            compare(p.currentName, "")
            compare(p.steps.count, 0)
            verify(!bench.fileExists("macro/New macro 1.bin"))

            bench.scriptFileName(exported)
            click("mcImport")
            compare(p.names, ["New macro 2", "Saved"])
            compare(p.currentName, "Saved")
            compare(p.stepTexts(), ["A" + press, "A" + release])
            // The same name again is selected, not listed twice; a cancelled
            // dialog changes nothing.
            mouseClick(fileRow(0))
            bench.scriptFileName(exported)
            click("mcImport")
            compare(p.names, ["New macro 2", "Saved"])
            compare(p.currentName, "Saved")
            click("mcImport")
            compare(p.currentName, "Saved")
        }

        function test_renameInPlace_data() {
            return [{tag: "free name", newName: "Burst", names: ["Burst", "New macro 2"], current: "Burst"},
                    {tag: "name in use", newName: "New macro 2", names: ["New macro 1", "New macro 2"], current: "New macro 1"},
                    {tag: "unchanged", newName: "New macro 1", names: ["New macro 1", "New macro 2"], current: "New macro 1"}]
        }

        function test_renameInPlace(data) {
            var p = openPage()
            click("mcNew")
            click("mcNew")
            mouseClick(fileRow(0))
            rowMenu(0, 1)
            var editor = findChild(fileRow(0), "renameEditor")
            tryCompare(editor, "visible", true)
            editor.text = data.newName
            editor.accepted()
            compare(p.names, data.names)
            compare(p.currentName, data.current)
            compare(fileRow(0).name, data.names[0])
            verify(bench.fileExists("macro/" + data.names[0] + ".bin"))
            verify(bench.fileExists("macro/New macro 2.bin"))
        }

        // ---- Recording -------------------------------------------------------

        function test_recordingKeyEvents() {
            var p = openPage()
            var name = newMacroWith(["300" + delay])
            click("mcRecord")
            verify(p.recording)
            compare(p.steps.count, 0)
            verify(!item("mcFileList").enabled)
            verify(!item("mcNew").enabled)
            verify(!item("mcImport").enabled)
            verify(!item("mcDelete").enabled)

            scene.detectKeyboard(true, 0x04)
            scene.detectKeyboard(true, 0x32)     // no name: not recorded
            scene.detectKeyboard(false, 0x04)
            compare(p.stepTexts(), ["A" + press, "A" + release])
            // The list shows the tags in the window's language, not as stored.
            compare(item("mcStepTag0").text, "[PRESS]")
            compare(item("mcStepTag1").text, "[RELEASE]")
            compare(stored(name), ["300" + delay], "saved before the stop")

            click("mcRecord")
            verify(!p.recording)
            verify(item("mcFileList").enabled)
            compare(stored(name), ["A" + press, "A" + release])
            compare(ui_View.macroIncode(stored(name)), [0x00, 0x01, 0x01, 0x04, 0x81, 0x04, 0x00, 0x00])

            // Key events outside a recording leave the macro alone.
            pressKey(0x05)
            compare(stored(name), ["A" + press, "A" + release])
        }

        function test_leavingThePageStopsAndSaves() {
            var p = openPage()
            var name = newMacroWith([])
            click("mcRecord")
            pressKey(0xE1)
            showPage(0)
            verify(!p.recording)
            compare(stored(name), ["L Shift" + press, "L Shift" + release])
        }

        // ---- Editing ---------------------------------------------------------

        function test_insert_data() {
            return [
                {tag: "key at the end", row: -1, act: function () { click("mcKeyInput"); pressKey(0x04); click("mcAddKey") },
                 result: ["B" + press, "B" + release, "A" + press, "A" + release]},
                {tag: "key before the selected row", row: 1, act: function () { click("mcKeyInput"); pressKey(0xE4); click("mcAddKey") },
                 result: ["B" + press, "R Ctrl" + press, "R Ctrl" + release, "B" + release]},
                {tag: "key without a name", row: -1, act: function () { click("mcKeyInput"); pressKey(0x32); click("mcAddKey") },
                 result: ["B" + press, "B" + release]},
                {tag: "mouse button", row: 0, act: function () { popupEntry("mcMouseList", 3); click("mcAddMouse") },
                 result: ["MS-B4" + press, "MS-B4" + release, "B" + press, "B" + release]},
                {tag: "delay default", row: 1, act: function () { click("mcAddDelay") },
                 result: ["B" + press, "1000" + delay, "B" + release]},
                {tag: "delay raised to 10", row: -1, act: function () { typeDelay("5"); click("mcAddDelay") },
                 result: ["B" + press, "B" + release, "10" + delay]},
                {tag: "delay held at 65535", row: -1, act: function () { typeDelay("70000"); click("mcAddDelay") },
                 result: ["B" + press, "B" + release, "65535" + delay]}
            ]
        }

        function popupEntry(dropdownName, index) {
            mouseClick(item(dropdownName))
            var popup = item(dropdownName + "Popup")
            tryCompare(popup, "opened", true)
            mouseClick(findChild(popup, "popupEntry" + index))
        }

        function typeDelay(text) {
            findChild(item("mcDelay"), "valueText").text = text
        }

        function test_insert(data) {
            var p = openPage()
            var name = newMacroWith(["B" + press, "B" + release])
            if (data.row >= 0) {
                clickStep(data.row)
                compare(p.selectedRow, data.row)
            }
            data.act()
            compare(p.stepTexts(), data.result)
            compare(stored(name), data.result)
            // The selected step stays selected, moved down by what went in.
            if (data.row >= 0)
                compare(p.stepTexts()[p.selectedRow], ["B" + press, "B" + release][data.row])
        }

        function test_deleteCutCopyPaste() {
            var p = openPage()
            var steps = ["A" + press, "A" + release, "50" + delay, "B" + press]
            var name = newMacroWith(steps)
            verify(!item("mcPaste").enabled)

            // Copy keeps the step for repeated pastes.
            clickStep(0)
            click("mcCopy")
            clickStep(0)                    // deselect: paste at the end
            compare(p.selectedRow, -1)
            click("mcPaste")
            click("mcPaste")
            compare(stored(name), steps.concat(["A" + press, "A" + press]))

            // Cut and paste move one step.
            clickStep(2)
            click("mcCut")
            compare(stored(name), ["A" + press, "A" + release, "B" + press, "A" + press, "A" + press])
            clickStep(0)
            click("mcPaste")
            compare(stored(name), ["50" + delay, "A" + press, "A" + release, "B" + press, "A" + press, "A" + press])
            verify(!item("mcPaste").enabled)
            p.pasteStep()
            compare(stored(name).length, 6)

            clickStep(3)
            click("mcDeleteStep")
            compare(stored(name), ["50" + delay, "A" + press, "A" + release, "A" + press, "A" + press])
            compare(p.stepTexts(), stored(name))
        }

        function test_failedSaveClearsTheList() {
            var p = openPage()
            var name = newMacroWith(["A" + press, "A" + release])
            compare(p.steps.count, 2)
            // The file goes behind the page's back: the next save fails.
            verify(ui_View.deleteMacroIni(name))
            p.addDelay(100)
            compare(p.steps.count, 0)
            verify(!bench.fileExists("macro/" + name + ".bin"))
        }

        // ---- With the button page ---------------------------------------------

        function test_savedBoundMacroIsSentAgain() {
            var p = openPage()
            var name = newMacroWith(["A" + press, "A" + release])
            showPage(0)
            var keys = scene.mainFrame.pages[0]
            click("kdMenu4")
            click("kdMacroEntry" + keys.macroNames.indexOf(name))
            compare(keys.model.recordOf(3), [9, 0, 1, 0])
            verify(bench.waitIdle())
            compare(bench.firmware().macros["1"].slice(0, 8), [0, 1, 1, 4, 0x81, 4, 0, 0])

            showPage(1)
            mouseClick(fileRow(p.names.indexOf(name)))
            bench.clearTrace()
            click("mcKeyInput")
            pressKey(0x05)
            click("mcAddKey")
            verify(bench.waitIdle())
            var sent = bench.exchanges().filter(function (e) { return e.block[0] === 0x13 })
            compare(sent.length, 1)
            compare(sent[0].block[1], 1)
            compare(bench.firmware().macros["1"].slice(0, 12), [0, 1, 1, 4, 0x81, 4, 1, 5, 0x81, 5, 0, 0])

            // An unbound macro is only saved.
            click("mcNew")
            bench.clearTrace()
            p.addKey(0x06)
            verify(bench.waitIdle())
            compare(bench.exchanges().length, 0)
        }
    }
}
