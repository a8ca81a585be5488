import QtQuick
import QtQuick.Window
import QtTest

// The window without a mouse: Tab order, keys that press and step, menus
// that Escape closes, the names of icon-only buttons, the button page's
// marks on the mouse picture.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "Keyboard"

        function focused() {
            var it = host.Window.activeFocusItem
            return it ? it.objectName : "(nothing)"
        }

        // The color page names its swatches alike: look on the page itself.
        function control(page, name) {
            var found = findChild(page, name)
            verify(found !== null, "no " + name + " on the page")
            return found
        }

        function openPage(index) {
            openScene()
            scene.mainFrame.show(index)
            tryCompare(scene.mainFrame, "currentPage", index)
            tryCompare(scene.mainFrame, "sliding", false)
            return scene.mainFrame.pages[index]
        }

        // The sensor page's controls in reading order: stage buttons, report
        // rates, the three pointer sliders, the page's reset and apply, the
        // indicator swatches and the palette (its chips in 8-colour mode).
        function sensorControls(page) {
            var names = []
            for (var s = 0; s < item("dpiStages").maxStage; ++s)
                names.push("stageButton" + s)
            names = names.concat(["groupButton0", "groupButton1", "groupButton2", "groupButton3",
                                  "cursorSpeed", "scrollLines", "doubleClick", "sensorReset", "sensorApply"])
            for (var c = 0; c < page.stageCount; ++c)
                names.push("colorSwatch" + c)
            if (item("dpiIndicator").indexMode)
                for (var k = 0; k < 8; ++k)
                    names.push("colorChip" + k)
            else
                names.push("colorPalette")
            return names
        }

        function test_tabWalksTheSensorPageInOrder_data() {
            return [{tag: "forward", key: Qt.Key_Tab, modifiers: Qt.NoModifier},
                    {tag: "backward", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier}]
        }

        function test_tabWalksTheSensorPageInOrder(data) {
            var page = openPage(3)
            var expected = sensorControls(page)
            if (data.key === Qt.Key_Backtab)
                expected.reverse()
            control(page, expected[0]).forceActiveFocus()
            var walked = []
            for (var i = 0; i < expected.length; ++i) {
                walked.push(focused())
                keyClick(data.key, data.modifiers)
            }
            compare(walked, expected)
            // The walk leaves the page only after its last control.
            verify(expected.indexOf(focused()) < 0, focused() + " came round again")
        }

        function test_focusIsShown_data() {
            return [{tag: "button", control: "sensorApply"}, {tag: "slider", control: "scrollLines"},
                     {tag: "swatch", control: "colorSwatch0"}, {tag: "function menu", control: "fnEntry2"}]
        }

        function test_focusIsShown(data) {
            var page = openPage(3)
            var focusable = data.control.indexOf("fnEntry") === 0 ? item(data.control) : control(page, data.control)
            var frame = findChild(focusable, "focusFrame")
            verify(frame !== null, data.control + " draws no focus")
            verify(!frame.visible, "a focus frame without the focus")
            focusable.forceActiveFocus()
            verify(frame.visible, "no frame around the focused control")
        }

        function test_keysPressTheFocusedControl_data() {
            return [{tag: "Space", key: Qt.Key_Space, button: 2},
                    {tag: "Return", key: Qt.Key_Return, button: 1},
                    {tag: "Enter", key: Qt.Key_Enter, button: 3}]
        }

        function test_keysPressTheFocusedControl(data) {
            var page = openPage(3)
            page.rateIndex = 0
            control(page, "groupButton" + data.button).forceActiveFocus()
            keyClick(data.key)
            compare(page.rateIndex, data.button)
            compare(item("reportRate").currentIndex, data.button)
        }

        function test_arrowsStepASlider_data() {
            return [{tag: "right", key: Qt.Key_Right, from: 4, to: 5},
                    {tag: "up", key: Qt.Key_Up, from: 4, to: 5},
                    {tag: "left", key: Qt.Key_Left, from: 4, to: 3},
                    {tag: "left at the end", key: Qt.Key_Left, from: 0, to: 0},
                    {tag: "right at the end", key: Qt.Key_Right, from: 10, to: 10},
                    {tag: "home", key: Qt.Key_Home, from: 4, to: 0},
                    {tag: "end", key: Qt.Key_End, from: 4, to: 10}]
        }

        function test_arrowsStepASlider(data) {
            openPage(3)
            var slider = item("cursorSpeed")
            slider.index = data.from
            slider.forceActiveFocus()
            keyClick(data.key)
            compare(slider.index, data.to)
        }

        function test_escapeClosesAMenu_data() {
            return [{tag: "dropdown", page: 0, control: "kdChooser", popup: "kdChooserPopup", key: Qt.Key_Space},
                    {tag: "profile menu", page: 3, control: "profileEntry2", popup: "profileMenu", key: Qt.Key_Menu},
                    {tag: "stage value menu", page: 3, control: "stageButton1", popup: "", key: Qt.Key_Menu}]
        }

        function test_escapeClosesAMenu(data) {
            openPage(data.page)
            var control = item(data.control)
            control.forceActiveFocus()
            keyClick(data.key)
            var popup = host.Window.activeFocusItem
            verify(popup !== control && popup.opened === true, "no menu took the keyboard: " + focused())
            if (data.popup !== "")
                compare(popup.objectName, data.popup)
            keyClick(Qt.Key_Escape)
            verify(!popup.opened, "the menu stayed open")
            // Back on the control, and the window still open.
            verify(control.activeFocus, "the focus went to " + focused())
            compare(scene.height, 600)
        }

        function test_menuChoosesByKeyboard() {
            var page = openPage(0)
            var chooser = item("kdChooser")
            var before = page.chooserIndex
            chooser.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(chooser.expanded)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            verify(!chooser.expanded)
            compare(page.chooserIndex, before + 1)
            compare(page.selectedId, page.chooserIds[before + 1])
            verify(chooser.activeFocus)
        }

        // Every button that shows only a picture, on every page and the
        // frame, names itself in each language; the name shows with the focus.
        function test_iconButtonsHaveTips_data() {
            return [{tag: "English", code: "031000", cjk: false},
                    {tag: "Simplified Chinese", code: "025044", cjk: true},
                    {tag: "Traditional Chinese", code: "025208", cjk: true}]
        }

        function test_iconButtonsHaveTips(data) {
            openScene()
            scene.settingPanel.applyLanguage(scene.settingPanel.languageCodes.indexOf(data.code))
            var iconOnly = []
            var walk = function (it) {
                if (typeof it.toolTip === "string" && typeof it.picture === "string" && it.text === "")
                    iconOnly.push(it)
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(scene)
            verify(iconOnly.length >= 2, "the frame's settings and close buttons were not found")
            var cjk = /[\u3400-\u9fff]/
            for (var b = 0; b < iconOnly.length; ++b) {
                var tip = iconOnly[b].toolTip
                verify(tip !== "", iconOnly[b].objectName + " has no name")
                compare(cjk.test(tip), data.cjk, iconOnly[b].objectName + ": " + tip)
            }
            var close = item("btnClose")
            close.forceActiveFocus()
            var shown = findChild(scene, "btnCloseTip")
            verify(shown !== null && shown.visible, "the close button's name is not shown")
            compare(findChild(shown, "hoverTipText").text, close.toolTip)
        }

        // ---- Key capture fields ----------------------------------------------

        // One key as the window and the program's capture both see it. The
        // capture reports apart from the window: a global capture may come
        // first, the window's own capture comes after the window's event.
        function typeKey(qtKey, usage, captureFirst) {
            if (captureFirst) {
                scene.detectKeyboard(true, usage)
                keyPress(qtKey)
                scene.detectKeyboard(false, usage)
                keyRelease(qtKey)
            } else {
                keyPress(qtKey)
                scene.detectKeyboard(true, usage)
                keyRelease(qtKey)
                scene.detectKeyboard(false, usage)
            }
        }

        readonly property var armingUsages: ({"Return": 0x28, "Space": 0x2C, "Enter": 0x58})
        readonly property var armingQtKeys: ({"Return": Qt.Key_Return, "Space": Qt.Key_Space, "Enter": Qt.Key_Enter})

        // Opens the page (and its menu) holding the field, focused.
        function focusField(name) {
            var macro = name === "mcKeyInput"
            var page = openPage(macro ? 1 : 0)
            if (macro) {
                page.newMacro()
                verify(page.editable, "no macro to edit")
            } else {
                var menus = {kdKeyInput: 0, kdComboKey2: 3, kdFireKey: 5}
                page.chooseMenu(menus[name])
            }
            var field = item(name)
            tryCompare(field, "visible", true)
            field.forceActiveFocus()
            compare(focused(), name)
            return field
        }

        function armByKeys(field, armKey, captureFirst) {
            var before = field.keyCode
            listen(field, "keyCaptured")
            typeKey(armingQtKeys[armKey], armingUsages[armKey], captureFirst)
            verify(field.capturing, "the field is not waiting")
            compare(field.keyCode, before, "the arming key was recorded")
            compare(spy.count, 0, "the arming key was recorded")
            compare(findChild(field, "focusFrame").visible, true)
        }

        SignalSpy { id: spy }
        function listen(target, signalName) {
            spy.clear()
            spy.target = target
            spy.signalName = signalName
        }

        // What the page took from the field.
        function seenByPage(name, page) {
            switch (name) {
            case "kdKeyInput":
                compare(page.model.recordOf(page.selectedId), [0, 0, page.keyboardKey, 0])
                verify(page.hasUnappliedChanges(), "the key is not an unapplied change")
                return page.keyboardKey
            case "kdComboKey2": return page.comboKey2
            case "kdFireKey": return page.fireSource
            default:
                // Added as a step by keys as well; the file holds it.
                item("mcAddKey").forceActiveFocus()
                keyClick(Qt.Key_Space)
                var stored = ui_View.loadMacroIni(page.currentName)
                compare(stored.length, 2)
                compare(page.steps.count, 2)
                return page.steps.get(0).value
            }
        }

        function test_captureFieldStartsByKey_data() {
            return [
                {tag: "button key by Return, A", field: "kdKeyInput", arm: "Return", captureFirst: false,
                 key: Qt.Key_A, usage: 0x04, seen: 0x04},
                {tag: "button key by Space, then Space itself", field: "kdKeyInput", arm: "Space", captureFirst: true,
                 key: Qt.Key_Space, usage: 0x2C, seen: 0x2C},
                {tag: "combination key by keypad Enter", field: "kdComboKey2", arm: "Enter", captureFirst: true,
                 key: Qt.Key_B, usage: 0x05, seen: 0x05},
                {tag: "fire key records Tab and keeps the focus", field: "kdFireKey", arm: "Space", captureFirst: false,
                 key: Qt.Key_Tab, usage: 0x2B, seen: 0x2B},
                {tag: "macro key by Return, then Return itself", field: "mcKeyInput", arm: "Return", captureFirst: true,
                 key: Qt.Key_Return, usage: 0x28, seen: "Enter"},
                {tag: "macro key by Space, A", field: "mcKeyInput", arm: "Space", captureFirst: false,
                 key: Qt.Key_A, usage: 0x04, seen: "A"}
            ]
        }

        // Enter, Return or Space arm the focused field; the key after them is
        // the field's, taken the way a click-started capture takes it.
        function test_captureFieldStartsByKey(data) {
            var field = focusField(data.field)
            var page = scene.mainFrame.pages[scene.mainFrame.currentPage]
            armByKeys(field, data.arm, data.captureFirst)
            typeKey(data.key, data.usage, data.captureFirst)
            verify(!field.capturing, "still waiting")
            compare(field.keyCode, data.usage)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.usage)
            // Nor did the recorded key's own press, reaching the window after
            // the capture took it, arm the field again or move the focus.
            compare(focused(), data.field, "the recorded key moved the focus")
            compare(seenByPage(data.field, page), data.seen)
        }

        function test_escapeWhileArmed_data() {
            return [
                {tag: "armed by key, window first", byKey: true, captureFirst: false, kept: true},
                {tag: "armed by key, capture first", byKey: true, captureFirst: true, kept: true},
                {tag: "armed by a click: Escape is a key to record", byKey: false, captureFirst: false, kept: false}
            ]
        }

        function test_escapeWhileArmed(data) {
            var field = focusField("kdKeyInput")
            var page = scene.mainFrame.pages[0]
            armByKeys(field, "Return", false)
            typeKey(Qt.Key_C, 0x06, false)
            compare(page.keyboardKey, 0x06)
            listen(field, "keyCaptured")
            if (data.byKey)
                typeKey(Qt.Key_Space, 0x2C, data.captureFirst)
            else
                mouseClick(field)
            verify(field.capturing)
            typeKey(Qt.Key_Escape, 0x29, data.captureFirst)
            verify(!field.capturing, "Escape left the field waiting")
            compare(field.keyCode, data.kept ? 0x06 : 0x29)
            compare(page.keyboardKey, data.kept ? 0x06 : 0x29)
            compare(spy.count, data.kept ? 0 : 1)
            compare(focused(), "kdKeyInput")
            // Cancelled, the field arms again at once.
            typeKey(Qt.Key_Return, 0x28, data.captureFirst)
            verify(field.capturing, "the field does not arm again")
        }

        function test_tabLeavesAFieldNotArmed() {
            var field = focusField("mcKeyInput")
            keyClick(Qt.Key_Tab)
            verify(focused() !== "mcKeyInput", "Tab stayed on the field")
            verify(!field.capturing)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(focused(), "mcKeyInput")
            verify(!field.capturing, "Shift+Tab armed the field")
        }

        // ---- Macro recording and clearing by keys -----------------------------

        readonly property string pressTag: "      [按下]"
        readonly property string releaseTag: "      [松开]"

        function test_macroRecordsByKeys_data() {
            return [
                {tag: "Space, window first", start: "Space", stop: "Space", captureFirst: false},
                {tag: "Space, capture first", start: "Space", stop: "Space", captureFirst: true},
                {tag: "Enter, window first", start: "Enter", stop: "Enter", captureFirst: false},
                {tag: "Enter, capture first", start: "Enter", stop: "Enter", captureFirst: true},
                {tag: "Space to start, Return to stop, capture first", start: "Space", stop: "Return", captureFirst: true},
                {tag: "by clicks", start: "", stop: "", captureFirst: true}
            ]
        }

        // A recording started and stopped on the focused record button by a
        // key holds neither that key's press nor its release, whichever of
        // the key's two reports comes first; the keys between are recorded as
        // a click-started recording records them.
        function test_macroRecordsByKeys(data) {
            var page = openPage(1)
            page.newMacro()
            var button = item("mcRecord")
            button.forceActiveFocus()
            var pressButton = function (key) {
                if (key === "")
                    mouseClick(button)
                else
                    typeKey(armingQtKeys[key], armingUsages[key], data.captureFirst)
            }
            pressButton(data.start)
            verify(page.recording, "the recording did not start")
            typeKey(Qt.Key_A, 0x04, data.captureFirst)
            typeKey(Qt.Key_B, 0x05, data.captureFirst)
            pressButton(data.stop)
            verify(!page.recording, "the recording did not stop")
            var expected = ["A" + pressTag, "A" + releaseTag, "B" + pressTag, "B" + releaseTag]
            compare(page.stepTexts(), expected)
            compare(ui_View.loadMacroIni(page.currentName), expected)
            compare(focused(), "mcRecord")
        }

        function test_compactKeyFieldClearsByKeys_data() {
            return [{tag: "Delete", key: Qt.Key_Delete, usage: 0x4C},
                    {tag: "BackSpace", key: Qt.Key_Backspace, usage: 0x2A}]
        }

        // Delete and BackSpace on a combination key's field: a key to record
        // while the field waits, else they clear it as its clear mark does.
        function test_compactKeyFieldClearsByKeys(data) {
            var field = focusField("kdComboKey2")
            var page = scene.mainFrame.pages[0]
            armByKeys(field, "Return", false)
            typeKey(Qt.Key_B, 0x05, false)
            compare(page.comboKey2, 0x05)

            armByKeys(field, "Space", true)
            typeKey(data.key, data.usage, false)
            verify(!field.capturing)
            compare(field.keyCode, data.usage, "armed, the key cleared the field")
            compare(page.comboKey2, data.usage)

            var mark = findChild(field, "clearMark")
            var tips = []
            var walk = function (it) {
                if (it.objectName === "clearMarkTip" && it.visible)
                    tips.push(it)
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(scene)
            compare(tips.length, 1, "the focused field's clear mark shows no name")
            verify(tips[0].owner === mark)
            verify(findChild(tips[0], "hoverTipText").text !== "")

            listen(field, "cleared")
            typeKey(data.key, data.usage, true)
            compare(field.keyCode, 0)
            compare(page.comboKey2, 0)
            compare(spy.count, 1)
            verify(!field.capturing)
            compare(focused(), "kdComboKey2")
            verify(!mark.visible)
            // An empty field has nothing to clear.
            typeKey(data.key, data.usage, false)
            compare(spy.count, 1)
        }

        // ---- The palette -------------------------------------------------------

        function test_paletteChoosesByKeys_data() {
            // From white, the palette's top-left corner; steps of 2, 16 with Shift.
            return [
                {tag: "right and down", keys: [[Qt.Key_Right, 0], [Qt.Key_Right, 0], [Qt.Key_Down, 0]], at: [4, 2]},
                {tag: "bigger steps with Shift", keys: [[Qt.Key_Right, Qt.ShiftModifier], [Qt.Key_Down, Qt.ShiftModifier],
                                                        [Qt.Key_Down, Qt.ShiftModifier], [Qt.Key_Down, Qt.ShiftModifier],
                                                        [Qt.Key_Down, Qt.ShiftModifier], [Qt.Key_Left, 0]], at: [14, 64]},
                {tag: "held at the edges", keys: [[Qt.Key_Left, 0], [Qt.Key_Up, 0]], at: [0, 0]},
                {tag: "far corner", keys: Array(17).fill([Qt.Key_Right, Qt.ShiftModifier])
                                          .concat(Array(9).fill([Qt.Key_Down, Qt.ShiftModifier])), at: [255, 127]}
            ]
        }

        // The arrows move a marker over the palette; Enter takes the colour
        // under it as a click there would, sent and stored at once.
        function test_paletteChoosesByKeys(data) {
            var page = openPage(3)
            bench.setLogoLight(false)
            page.initUI()
            var group = item("dpiIndicator")
            var palette = control(page, "colorPalette")
            mouseClick(palette, 0, 0)
            var chosen = group.currentIndex
            compare(group.rgbOf(chosen), [255, 255, 255])
            bench.clearTrace()
            verify(!page.hasUnappliedChanges())

            palette.forceActiveFocus()
            var marker = findChild(palette, "paletteKeyMarker")
            verify(marker.visible, "no marker on the focused palette")
            compare([palette.keyPoint.x, palette.keyPoint.y], [0, 0], "the marker starts off the chosen colour")
            for (var i = 0; i < data.keys.length; ++i)
                keyClick(data.keys[i][0], data.keys[i][1])
            compare([palette.keyPoint.x, palette.keyPoint.y], data.at)
            compare(group.rgbOf(chosen), [255, 255, 255], "the arrows alone changed the colour")
            keyClick(Qt.Key_Return)

            verify(bench.waitIdle())
            var byKeys = bench.profileValue("color_R5/type1").map(Number)
            compare(byKeys.slice(3 * chosen, 3 * chosen + 3), group.paletteColor(data.at[0], data.at[1]))
            compare(bench.firmware().colourTables[1], byKeys)
            verify(!page.hasUnappliedChanges(), "a colour sent at once counted as unapplied")
            // A click on the same spot gives the same colour.
            mouseClick(palette, data.at[0], data.at[1])
            verify(bench.waitIdle())
            compare(bench.profileValue("color_R5/type1").map(Number), byKeys)
        }

        function test_screenshots_data() {
            return [{tag: "skin1", skin: 1}, {tag: "skin2", skin: 2}]
        }

        // For a person to look at: the focus on the sensor page with the
        // close button's name, and the button page with a mark selected.
        function test_screenshots(data) {
            var page = openPage(3)
            scene.skin_No = data.skin
            scene.setSkin()
            item("sensorApply").forceActiveFocus()
            grabImage(scene).save(bench.screenshotDir() + "/keyboard_focus_skin" + data.skin + ".png")
            scene.mainFrame.show(0)
            tryCompare(scene.mainFrame, "sliding", false)
            mouseClick(item("kdMark1"))
            item("kdMark4").forceActiveFocus()
            var path = bench.screenshotDir() + "/page_keydefine_skin" + data.skin + ".png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path), "screenshot not written: " + path)
            void page
        }
        function test_captureAndPaletteShots_data() {
            return test_screenshots_data()
        }

        // For a person to look at: a key field armed by Return, and the
        // palette's keyboard marker moved off the chosen colour.
        function test_captureAndPaletteShots(data) {
            var field = focusField("kdKeyInput")
            scene.skin_No = data.skin
            scene.setSkin()
            armByKeys(field, "Return", false)
            var shots = [bench.screenshotDir() + "/keyboard_capture_armed_skin" + data.skin + ".png",
                         bench.screenshotDir() + "/keyboard_palette_marker_skin" + data.skin + ".png"]
            grabImage(scene).save(shots[0])
            keyClick(Qt.Key_Escape)
            scene.mainFrame.show(3)
            tryCompare(scene.mainFrame, "sliding", false)
            var page = scene.mainFrame.pages[3]
            bench.setLogoLight(false)
            page.initUI()
            var palette = control(page, "colorPalette")
            palette.forceActiveFocus()
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Down, Qt.ShiftModifier)
            grabImage(scene).save(shots[1])
            for (var i = 0; i < shots.length; ++i)
                verify(bench.pathExists(shots[i]), "screenshot not written: " + shots[i])
        }
    }
}
