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
        // indicator swatches (and the palette chips in 8-colour mode).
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
            wait(50)
            grabImage(scene).save(bench.screenshotDir() + "/keyboard_focus_skin" + data.skin + ".png")
            scene.mainFrame.show(0)
            tryCompare(scene.mainFrame, "sliding", false)
            mouseClick(item("kdMark1"))
            item("kdMark4").forceActiveFocus()
            wait(50)
            var path = bench.screenshotDir() + "/page_keydefine_skin" + data.skin + ".png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path), "screenshot not written: " + path)
            void page
        }
    }
}
