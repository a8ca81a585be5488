import QtQuick
import QtTest
import modules.qml

// The button page against the real view and the emulated mouse: what each
// menu choice writes, what reaches the device, the left-button question and
// the macro slots.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "Keydefine"

        readonly property var defaults: [
            [1, 0, 0xF0, 0], [1, 0, 0xF1, 0], [1, 0, 0xF2, 0], [1, 0, 0xF4, 0],
            [1, 0, 0xF3, 0], [7, 0, 3, 0], [0x0B, 0, 0, 0], [7, 0, 3, 0],
            [5, 0, 3, 0], [3, 0, 0x8A, 1], [3, 0, 0x23, 2], [3, 0, 0x94, 1],
            [0, 0, 0, 0], [0, 0, 0, 0], [4, 0, 1, 0], [4, 0, 2, 0]
        ]

        function page() {
            return scene.mainFrame.pages[0]
        }

        function openPage() {
            openScene()
            scene.mainFrame.show(0)
            tryCompare(scene.mainFrame, "currentPage", 0)
            tryCompare(scene.mainFrame, "sliding", false)
            return page()
        }

        // What the device holds once every transfer has ended.
        function firmware() {
            verify(bench.waitIdle())
            return bench.firmware()
        }

        function flat(records) {
            var out = []
            for (var i = 0; i < records.length; ++i)
                out = out.concat(records[i])
            return out
        }

        function keyMatrixExchanges() {
            verify(bench.waitIdle())
            return bench.exchanges().filter(function (e) { return e.block[0] === 0x12 })
        }

        function macroExchanges() {
            verify(bench.waitIdle())
            return bench.exchanges().filter(function (e) { return e.block[0] === 0x13 })
        }

        function popupEntry(dropdownName, index) {
            mouseClick(item(dropdownName))
            var popup = item(dropdownName + "Popup")
            tryCompare(popup, "opened", true)
            var entry = findChild(popup, "popupEntry" + index)
            verify(entry !== null, "no entry " + index + " in " + dropdownName)
            mouseClick(entry)
        }

        function chooseButton(id) {
            var p = page()
            var index = p.chooserIds.indexOf(id)
            verify(index >= 0, "button " + id + " is not listed")
            popupEntry("kdChooser", index)
            compare(p.selectedId, id)
        }

        function pressKey(code) {
            scene.detectKeyboard(true, code)
            scene.detectKeyboard(false, code)
        }

        // Buttons 4 + k hold macro slot k + 1 for k < count, written as the
        // profile the page reads again.
        function occupySlots(count) {
            var records = defaults.slice()
            for (var k = 0; k < count; ++k)
                records[4 + k] = [9, 0, k + 1, 0]
            ui_View.ui_12H_SetKeyMatrix(flat(records))
            verify(bench.waitIdle())
            page().initUI()
            bench.clearTrace()
        }

        function newMacro(steps) {
            var name = String(ui_View.createMacroIni())
            verify(name !== "")
            verify(ui_View.saveMacroIni(name, steps))
            return name
        }

        function macroConfig(name) {
            return [Number(bench.fileValue("macro/" + name + ".bin", "config/index")),
                    Number(bench.fileValue("macro/" + name + ".bin", "config/repeat"))]
        }

        readonly property var stepsA: ["A      [按下]", "A      [松开]"]
        readonly property var stepsB: ["B      [按下]", "B      [松开]"]

        // ---- Start and apply ------------------------------------------------

        function test_startShowsTheProfileAndApplySendsIt() {
            var p = openPage()
            // Chooser: the nine named buttons of the language file, on the fourth.
            compare(p.chooserIds, [0, 1, 2, 3, 4, 5, 6, 7, 8])
            compare(item("kdChooser").currentText, "KEY 4 · Forward button")
            compare(p.selectedId, 3)
            // No stored record yet: every button shows its default.
            for (var k = 0; k < 16; ++k)
                compare(p.model.recordOf(k), defaults[k], "button " + k)
            compare(p.menuIndex, 1)
            compare(p.mouseEntry, 4)
            compare(item("kdSummary").text, "MOUSE  ›  FORWARD")

            click("kdApply")
            verifyLockTaken()
            var sent = keyMatrixExchanges()
            compare(sent.length, 1)
            compare(sent[0].block.slice(0, 4), [0x12, 1, 0x40, 0x08])
            compare(sent[0].payload.slice(0, 64), flat(defaults))
            compare(firmware().layers[0], flat(defaults))
            compare(bench.profileValue("keydefine_R5/9").map(Number), [3, 0, 138, 1])
        }

        function test_defaults_data() {
            return [
                {tag: "from the default profile", key: "keydefine_R5/5", value: [4, 0, 2, 0],
                 button5: [4, 0, 2, 0]},
                // An incomplete default profile is not taken at all.
                {tag: "built in", key: "keydefine_R5/15", value: undefined,
                 button5: [7, 0, 3, 0]}
            ]
        }

        // Buttons the profile never stored, and a global reset, take the
        // default profile's records when it holds all 64 values.
        function test_defaults(data) {
            var p = openPage()
            verify(bench.setFileValue("setting/pD.bin", "keydefine_R5/5", [1, 0, 0xF1, 0]))
            verify(bench.setFileValue("setting/pD.bin", data.key, data.value))
            p.initUI()
            compare(p.model.recordOf(5), data.button5)
            compare(p.model.recordOf(0), defaults[0])
            chooseButton(5)
            click("kdMouseEntry0")
            click("btnTotalReset")
            click("confirmYes")
            compare(p.model.recordOf(5), data.button5)
        }

        function test_bottomBarSaveSendsWithoutShorteningItsLock() {
            var p = openPage()
            click("kdMenu1")
            click("kdMouseEntry9")
            click("btnTotalApply")
            compare(settledStatus(), "success")
            var sent = keyMatrixExchanges()
            compare(sent.length, 1)
            compare(sent[0].payload.slice(12, 16), [4, 0, 1, 0])
            // The bar's 2000 ms lock is not cut down to the page's 800 ms.
            verifyLockTaken()
            compare(lockTime(), 2000)
        }

        // ---- Second-level choices ------------------------------------------

        function test_choice_data() {
            return [
                {tag: "mouse back", menu: 1, act: function () { click("kdMouseEntry3") },
                 record: [1, 0, 0xF3, 0], shown: {mouseEntry: 3}},
                {tag: "triple click", menu: 1, act: function () { click("kdMouseEntry5") },
                 record: [0x0A, 0xF0, 0x21, 3], shown: {menuIndex: 1, mouseEntry: 5}},
                {tag: "DPI minus", menu: 1, act: function () { click("kdMouseEntry7") },
                 record: [7, 0, 2, 0], shown: {mouseEntry: 7}},
                {tag: "keyboard key", menu: 0,
                 act: function () { click("kdKeyInput"); pressKey(0x2C) },
                 record: [0, 0, 0x2C, 0], shown: {menuIndex: 0, keyboardKey: 0x2C}},
                {tag: "nameless key still written", menu: 0,
                 act: function () { click("kdKeyInput"); pressKey(0x32) },
                 record: [0, 0, 0x32, 0], shown: {menuIndex: 0, keyboardKey: 0x32}},
                {tag: "media web back", menu: 2, act: function () { page().chooseMedia(13) },
                 record: [3, 0, 0x24, 2], shown: {mediaEntry: 13}},
                {tag: "media next track", menu: 2, act: function () { click("kdMediaEntry0") },
                 record: [3, 0, 0xB5, 0], shown: {mediaEntry: 0}},
                {tag: "combination L Shift A B", menu: 3,
                 act: function () {
                     popupEntry("kdModifier", 2)
                     click("kdComboKey2"); pressKey(0x04)
                     click("kdComboKey3"); pressKey(0x05)
                 },
                 record: [0, 2, 4, 5], shown: {menuIndex: 3, modifierEntry: 2, comboKey2: 4, comboKey3: 5}},
                {tag: "combination R Win alone", menu: 3, act: function () { popupEntry("kdModifier", 8) },
                 record: [0, 0x80, 0, 0], shown: {menuIndex: 3, modifierEntry: 8}},
                {tag: "fire key fastest", menu: 5,
                 act: function () {
                     popupEntry("kdFireSource", 1)
                     var s = item("kdFireSpeed")
                     mouseClick(s, s.width - 4, s.height / 2)
                 },
                 record: [0x0A, 0xF1, 10, 10], shown: {menuIndex: 5, fireSource: 0xF1, fireSpeed: 7, fireCount: 10}},
                {tag: "fire key slowest from a key", menu: 5,
                 act: function () {
                     var s = item("kdFireSpeed")
                     mouseClick(s, 4, s.height / 2)
                     click("kdFireKey"); pressKey(0x06)
                 },
                 record: [0x0A, 0x06, 255, 10], shown: {fireSource: 6, fireSpeed: 0}},
                {tag: "fire key middle speed and count", menu: 5,
                 act: function () { page().setFire(0xF0, 3, 42) },
                 record: [0x0A, 0xF0, 150, 42], shown: {fireSource: 0xF0, fireSpeed: 3, fireCount: 42}}
            ]
        }

        // A choice writes its record, the device gets it on apply, and the
        // page shows the same choice after reading the profile again.
        function test_choice(data) {
            var p = openPage()
            if (data.menu !== p.menuIndex)
                click("kdMenu" + data.menu)
            compare(p.model.recordOf(3), defaults[3], "the menu alone changed the record")
            compare(item("kdSummary").text, "MOUSE  ›  FORWARD")
            data.act()
            compare(p.model.recordOf(3), data.record)
            click("kdApply")
            var layer = firmware().layers[0]
            compare(layer.slice(12, 16), data.record)
            compare(layer.slice(0, 12), flat(defaults.slice(0, 3)))

            p.initUI()
            compare(p.model.recordOf(3), data.record)
            for (var key in data.shown)
                compare(p[key], data.shown[key], key)
        }

        function test_gunLoopSendsFourLayers() {
            var p = openPage()
            ui_View.saveSelGundata(0, [0, 1, 11, 21])
            ui_View.saveSelGundata(1, [0, 2, 12, 22])
            ui_View.saveSelGundata(2, [0, 3, 13, 23])
            click("kdMenu6")
            click("kdGunEntry1")
            compare(p.model.recordOf(3), [8, 0, 1, 5])
            bench.clearTrace()
            click("kdApply")
            var sent = keyMatrixExchanges()
            compare(sent.map(function (e) { return e.block[1] }), [1, 2, 3, 4])
            var layers = firmware().layers
            compare(layers[0].slice(12, 16), [8, 0, 1, 0])
            compare(layers[1].slice(0, 4), [0x0B, 0, 21, 11])
            compare(layers[1].slice(12, 16), [8, 0, 1, 2])
            compare(layers[2].slice(12, 16), [8, 0, 1, 1])
            compare(layers[3].slice(0, 4), [0x0B, 2, 23, 13])
            compare(layers[3].slice(12, 16), [8, 0, 1, 0])

            p.initUI()
            compare([p.menuIndex, p.gunEntry], [6, 1])
            compare(item("kdSummary").text, "GUN KEY  ›  TWO GUN LOOP")
        }

        function test_fireSpeedWithoutSourceWritesNothing() {
            var p = openPage()
            click("kdMenu5")
            var s = item("kdFireSpeed")
            mouseClick(s, 4, s.height / 2)
            compare(p.fireSpeed, 0)
            compare(p.model.recordOf(3), defaults[3])
            popupEntry("kdFireSource", 0)
            compare(p.model.recordOf(3), [0x0A, 0xF0, 255, 10])
        }

        // ---- Chooser ---------------------------------------------------------

        function test_chooserFollowsTheLayoutStrings() {
            var p = openPage()
            var layout = ["", "Wheel", "", "Side 1", "Side 2", "", "", "", "", "", "", "", "", "", "", "Top"]
            p.translate(layout)
            compare(p.chooserIds, [1, 3, 4, 15])
            // Each entry is followed by the button's name where the language names it.
            compare(p.chooserNames, ["Wheel · Right button", "Side 1 · Forward button", "Side 2 · Back button", "Top"])
            // The selected button is still listed and stays selected.
            compare(p.selectedId, 3)
            compare(item("kdChooser").currentText, "Side 1 · Forward button")
            // Only the listed buttons are marked on the picture.
            compare([0, 1, 2, 3, 4, 5].map(function (id) { return item("kdMark" + id).visible }),
                    [false, true, false, true, true, false])
            chooseButton(15)
            click("kdMouseEntry2")
            compare(p.model.recordOf(15), [1, 0, 0xF2, 0])
            compare(p.model.recordOf(3), defaults[3])

            // No names at all: the built-in ones stand in.
            p.translate(["", "", ""])
            compare(p.chooserNames.length, 9)
            compare(p.chooserNames[0], "KEY １ · Left button")
            compare(p.chooserIds, [0, 1, 2, 3, 4, 5, 6, 7, 8])
            // Button 15 is gone from the chooser: the fourth entry shows instead.
            compare(p.selectedId, 3)
            compare(item("kdChooser").currentText, "KEY ４ · Forward button")
            compare([p.menuIndex, p.mouseEntry], [1, 4])
        }

        // ---- Marks on the mouse picture ---------------------------------------

        function test_markSelectsItsButton_data() {
            // The mouse menu entry each button's default record shows.
            return [{tag: "left", id: 0, entry: 0}, {tag: "right", id: 1, entry: 1}, {tag: "wheel", id: 2, entry: 2},
                    {tag: "forward", id: 3, entry: 4}, {tag: "back", id: 4, entry: 3}, {tag: "DPI", id: 5, entry: 8}]
        }

        function test_markSelectsItsButton(data) {
            var p = openPage()
            var ringed = function () {
                return [0, 1, 2, 3, 4, 5].filter(function (id) {
                    var ring = findChild(item("kdMark" + id), "kdMarkRing")
                    return ring.opacity === 1 && ring.border.width > 1
                })
            }
            click("kdMark" + data.id)
            compare(p.selectedId, data.id)
            compare(ringed(), [data.id])
            // The chooser and the menus follow: the button's record is shown.
            compare(item("kdChooser").currentText, p.chooserNames[p.chooserIds.indexOf(data.id)])
            compare([p.menuIndex, p.mouseEntry], [1, data.entry])
            // The keyboard does the same.
            var other = (data.id + 1) % 6
            item("kdMark" + other).forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(p.selectedId, other)
            compare(ringed(), [other])
        }

        function test_chooserNamesTheButtons_data() {
            return [{tag: "English", code: "031000", left: "Left button", dpi: "DPI button"},
                    {tag: "Simplified Chinese", code: "025044", left: "左键", dpi: "DPI 键"},
                    {tag: "Traditional Chinese", code: "025208", left: "左鍵", dpi: "DPI 鍵"}]
        }

        function test_chooserNamesTheButtons(data) {
            var p = openPage()
            scene.settingPanel.applyLanguage(scene.settingPanel.languageCodes.indexOf(data.code))
            var entry = function (id) { return p.chooserNames[p.chooserIds.indexOf(id)] }
            verify(entry(0).indexOf(data.left) > 0, entry(0))
            verify(entry(5).indexOf(data.dpi) > 0, entry(5))
            // The layout string stays in front of the name.
            compare(entry(0).indexOf(String(p.layoutStrings[0])), 0)
            click("kdMark0")
            compare(item("kdChooser").currentText, entry(0))
        }

        // ---- Left button -----------------------------------------------------

        function test_lastLeftButton_data() {
            return [
                {tag: "menu refused", secondLeft: false, answer: false, act: function () { click("kdMenu0") },
                 asked: 1, record: [1, 0, 0xF0, 0], menu: 1},
                {tag: "menu confirmed", secondLeft: false, answer: true,
                 act: function () { click("kdMenu0"); click("kdKeyInput"); pressKey(0x04) },
                 asked: 1, record: [0, 0, 4, 0], menu: 0},
                {tag: "mouse entry refused", secondLeft: false, answer: false, act: function () { click("kdMouseEntry1") },
                 asked: 1, record: [1, 0, 0xF0, 0], menu: 1},
                {tag: "same entry asks nothing", secondLeft: false, answer: false, act: function () { click("kdMouseEntry0") },
                 asked: 0, record: [1, 0, 0xF0, 0], menu: 1},
                {tag: "two left buttons", secondLeft: true, answer: false,
                 act: function () { click("kdMenu0"); click("kdKeyInput"); pressKey(0x04) },
                 asked: 0, record: [0, 0, 4, 0], menu: 0}
            ]
        }

        function test_lastLeftButton(data) {
            var p = openPage()
            if (data.secondLeft)
                click("kdMouseEntry0")   // button 3 becomes a second left button
            chooseButton(0)
            bench.setConfirmAnswer(data.answer)
            data.act()
            compare(bench.confirmations(), data.asked)
            compare(p.model.recordOf(0), data.record)
            compare(p.menuIndex, data.menu)
            if (data.menu === 1)
                compare(p.mouseEntry, 0)
        }

        function test_pageResetOfTheLastLeftButtonAsks_data() {
            return [{tag: "refused", answer: false, record: [1, 0, 0xF0, 0]},
                    {tag: "confirmed", answer: true, record: [1, 0, 0xF4, 0]}]
        }

        function test_pageResetOfTheLastLeftButtonAsks(data) {
            var p = openPage()
            click("kdMouseEntry0")          // button 3: left
            chooseButton(0)
            bench.setConfirmAnswer(true)
            click("kdMouseEntry1")          // button 0: right, so 3 is the last left
            compare(bench.confirmations(), 0)
            chooseButton(3)
            bench.setConfirmAnswer(data.answer)
            click("kdReset")
            compare(bench.confirmations(), 1)
            compare(p.model.recordOf(3), data.record)
            compare(lockTaken(), data.answer)
        }

        // ---- Macros ----------------------------------------------------------

        function test_macroPlacementAndRelease() {
            var p = openPage()
            var held = newMacro(stepsB)
            var m = newMacro(stepsA)
            occupySlots(3)
            // A macro already bound to a slot in use keeps its binding.
            ui_View.setMacroIniConfig(held, [0, 7])
            p.refreshMacroNames()
            p.showSelected()

            click("kdMenu4")
            click("kdMacroEntry" + p.macroNames.indexOf(m))
            compare(p.model.recordOf(3), [9, 0, 4, 0])
            compare(macroConfig(m), [3, 1])
            var sent = macroExchanges()
            compare(sent.length, 1)
            compare(sent[0].block.slice(0, 3), [0x13, 4, 0x80])
            compare(firmware().macros["4"].slice(0, 8), [0, 1, 1, 4, 0x81, 4, 0, 0])

            // Play mode and count re-place the macro in its slot.
            click("kdPlayMode2")
            compare(p.model.recordOf(3), [9, 2, 4, 0])
            p.setMacroCount(5)
            compare(macroConfig(m), [3, 5])
            compare(firmware().macros["4"].slice(0, 4), [0, 5, 1, 4])

            // Shown again from the profile once sent.
            p.sendRecords()
            p.initUI()
            compare([p.menuIndex, p.macroNames[p.macroEntry], p.playMode, p.macroCount], [4, m, 2, 5])

            // The last use of slot 3 goes: the macro is unbound, the other stays.
            click("kdMenu0")
            compare(p.model.recordOf(3), [0, 0, 0, 0])
            compare(macroConfig(m), [-1, 1])
            compare(macroConfig(held), [0, 7])
        }

        function test_macroSharedAndReplaced() {
            var p = openPage()
            var x = newMacro(stepsA)
            var y = newMacro(stepsB)
            p.refreshMacroNames()
            click("kdMenu4")
            click("kdMacroEntry" + p.macroNames.indexOf(x))
            compare(p.model.recordOf(3), [9, 0, 1, 0])

            // A second button playing the same macro shares its slot.
            chooseButton(4)
            click("kdMenu4")
            click("kdMacroEntry" + p.macroNames.indexOf(x))
            compare(p.model.recordOf(4), [9, 0, 1, 0])
            compare(macroConfig(x), [0, 1])

            // Button 3 takes another macro: x stays bound for button 4.
            chooseButton(3)
            click("kdMacroEntry" + p.macroNames.indexOf(y))
            compare(p.model.recordOf(3), [9, 0, 2, 0])
            compare(macroConfig(x), [0, 1])
            compare(macroConfig(y), [1, 1])

            // Button 4 takes y as well: slot 0 is free again and x is unbound,
            // so no two files claim one slot.
            chooseButton(4)
            click("kdMacroEntry" + p.macroNames.indexOf(y))
            compare(p.model.recordOf(4), [9, 0, 2, 0])
            compare(macroConfig(x), [-1, 1])
            compare(macroConfig(y), [1, 1])
        }

        function test_thirteenthMacroCannotBePlaced() {
            var p = openPage()
            var m = newMacro(stepsA)
            occupySlots(12)
            p.refreshMacroNames()
            click("kdMenu4")
            click("kdMacroEntry" + p.macroNames.indexOf(m))
            compare(p.model.recordOf(3), [0, 0, 0, 0])
            compare(p.macroEntry, -1)
            compare(macroConfig(m), [-1, 1])
            compare(macroExchanges().length, 0)
        }

        function test_resetsRestoreDefaultsAndFreeSlots() {
            var p = openPage()
            var m = newMacro(stepsA)
            p.refreshMacroNames()
            click("kdMenu4")
            click("kdMacroEntry0")
            compare(macroConfig(m), [0, 1])
            chooseButton(5)
            click("kdMenu1")
            click("kdMouseEntry10")

            // Page reset: only the selected button.
            click("kdReset")
            compare(p.model.recordOf(5), defaults[5])
            compare(p.model.recordOf(3), [9, 0, 1, 0])
            tryCompare(scene, "isBusy", false, 20000)

            // Global reset: every button, slots recounted, nothing sent.
            bench.clearTrace()
            click("btnTotalReset")
            click("confirmYes")
            for (var k = 0; k < 16; ++k)
                compare(p.model.recordOf(k), defaults[k], "button " + k)
            compare(macroConfig(m), [-1, 1])
            compare(keyMatrixExchanges().length, 0)
        }

        // ---- Key names ---------------------------------------------------------

        function test_keyNameTableAgreesWithTheProgram() {
            openScene()
            var program = bench.keyNames()
            var table = KeyNames.table
            compare(program.length, 132)
            compare(table.length, program.length)
            for (var i = 0; i < program.length; ++i) {
                compare(table[i][0], program[i][1], "code of entry " + i)
                compare(table[i][1], program[i][0], "name of code " + program[i][1])
            }
        }
    }
}
