import QtQuick
import QtTest
import "../pages"

// The game profiles page of the settings panel against the real view: what
// it does reaches the rules file (read back by r5ctl rules list), the switch
// runs systemctl --user, the view's refusals are shown, the keyboard reaches
// everything, and every text fits in both skins and all three languages.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "GameProfiles"

        readonly property string unit: "r5conf-game-profiles.service"

        function gamePanel() {
            return item("gameProfilesPanel")
        }

        function within(parentItem, name) {
            var found = findChild(parentItem, name)
            verify(found !== null, "no item named " + name)
            return found
        }

        // The rules as r5ctl would use them: "Alpha=P03,Beta=P05 otherwise stay".
        function stored() {
            compare(bench.runR5ctl(["--json", "rules", "list"]), 0, bench.r5ctlOutput())
            var list = JSON.parse(bench.r5ctlOutput())
            return list.rules.map(function (r) { return r.match + "=" + r.profile }).join(",") + " otherwise " + list["default"]
        }

        // The same, as the page shows it.
        function shown() {
            var rows = []
            for (var i = 0; i < gamePanel().rules.length; ++i) {
                var row = item("gameRule" + i)
                rows.push(within(row, "gameRuleMatch").text + "=" + within(row, "gameRuleProfile").text.replace("→ ", ""))
            }
            var menu = item("gameRulesDefault")
            return rows.join(",") + " otherwise " + (menu.currentIndex === 0 ? "stay" : menu.currentText)
        }

        function errorText() {
            var error = item("gameProfilesError")
            return error.visible ? error.text : ""
        }

        // Rules written the way a user of r5ctl would, then the page opened.
        function openGames(rules, fallback) {
            openScene()
            desktop.resetService()
            desktop.closeWindows()
            for (var i = 0; rules && i < rules.length; ++i)
                compare(bench.runR5ctl(["rules", "add", rules[i][0], rules[i][1]]), 0, bench.r5ctlOutput())
            if (fallback)
                compare(bench.runR5ctl(["rules", "default", fallback]), 0, bench.r5ctlOutput())
            scene.settingPanel.open()
            tryCompare(item("btnSettingApply").parent, "x", 0)
            click("btnGameProfiles")
            verify(gamePanel().visible)
            return gamePanel()
        }

        function chooseFrom(menuName, index) {
            click(menuName)
            var popup = item(menuName + "Popup")
            verify(popup.opened, menuName + " did not open")
            mouseClick(within(popup, "popupEntry" + index))
            verify(!popup.opened)
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function addRule(match, profileIndex) {
            mouseClick(item("gameRuleMatchInput"))
            typeText(match)
            chooseFrom("gameRuleProfileMenu", profileIndex)
            click("gameRuleAdd")
        }

        readonly property var threeRules: [["Alpha", "P03"], ["Beta", "P05"], ["Gamma", "P07"]]

        function test_editsReachTheRulesFile_data() {
            return [
                {tag: "add typed", rules: [["Alpha", "P03"]], act: "add", match: "Gamma", index: 4,
                 after: "Alpha=P03,Gamma=P05 otherwise stay"},
                {tag: "remove the middle one", rules: threeRules, act: "press", row: 1, button: "gameRuleRemove",
                 after: "Alpha=P03,Gamma=P07 otherwise stay"},
                {tag: "move the first down", rules: threeRules, act: "press", row: 0, button: "gameRuleDown",
                 after: "Beta=P05,Alpha=P03,Gamma=P07 otherwise stay"},
                {tag: "move the last up", rules: threeRules, act: "press", row: 2, button: "gameRuleUp",
                 after: "Alpha=P03,Gamma=P07,Beta=P05 otherwise stay"},
                {tag: "default a profile", rules: [["Alpha", "P03"]], act: "default", index: 5,
                 after: "Alpha=P03 otherwise P05"},
                {tag: "default back to stay", rules: [["Alpha", "P03"]], fallback: "P02", act: "default", index: 0,
                 after: "Alpha=P03 otherwise stay"},
            ]
        }

        function test_editsReachTheRulesFile(data) {
            openGames(data.rules, data.fallback)
            if (data.act === "add")
                addRule(data.match, data.index)
            else if (data.act === "press")
                mouseClick(within(item("gameRule" + data.row), data.button))
            else
                chooseFrom("gameRulesDefault", data.index)
            compare(stored(), data.after)
            compare(shown(), data.after)
            compare(errorText(), "")
        }

        // The ends of the list cannot move further out.
        function test_endsDoNotMove() {
            openGames(threeRules)
            verify(!within(item("gameRule0"), "gameRuleUp").enabled)
            verify(!within(item("gameRule2"), "gameRuleDown").enabled)
            verify(within(item("gameRule1"), "gameRuleUp").enabled)
            verify(within(item("gameRule1"), "gameRuleDown").enabled)
        }

        function test_pickAnOpenWindow_data() {
            return [{tag: "by mouse", keyboard: false}, {tag: "by keyboard", keyboard: true}]
        }

        function test_pickAnOpenWindow(data) {
            if (!desktop.hasX())
                skip("no Xvfb")
            openGames([])
            verify(desktop.openWindow("editor", "Editor", "Notes"))
            verify(desktop.openWindow("gameone", "GameOne", "Game One"))
            var menu = item("gameWindowMenu")
            if (data.keyboard) {
                item("gameWindowButton").forceActiveFocus()
                keyClick(Qt.Key_Space)
            } else {
                click("gameWindowButton")
            }
            verify(menu.opened)
            var entry = menu.texts.indexOf("GameOne — Game One")
            verify(entry >= 0, "the menu shows " + JSON.stringify(menu.texts))
            verify(menu.texts.indexOf("Editor — Notes") >= 0, "the menu shows " + JSON.stringify(menu.texts))
            if (data.keyboard) {
                for (var i = 0; i < entry; ++i)
                    keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(within(menu, "popupEntry" + entry))
            }
            verify(!menu.opened)
            compare(item("gameRuleMatchInput").text, "GameOne")
            chooseFrom("gameRuleProfileMenu", 2)
            click("gameRuleAdd")
            compare(stored(), "GameOne=P03 otherwise stay")
            compare(item("gameRuleMatchInput").text, "")
        }

        function test_serviceSwitch_data() {
            return [
                {tag: "found on", answers: [["is-enabled", 0, "enabled"]], click: false,
                 calls: ["is-enabled"], checked: true, error: ""},
                {tag: "turned on", answers: [], click: true,
                 calls: ["is-enabled", "enable --now"], checked: true, error: ""},
                {tag: "turned off", answers: [["is-enabled", 0, "enabled"]], click: true,
                 calls: ["is-enabled", "disable --now"], checked: false, error: ""},
                {tag: "turning on refused", answers: [["enable", 1, "Unit r5conf-game-profiles.service does not exist."]], click: true,
                 calls: ["is-enabled", "enable --now"], checked: false, error: "does not exist"},
                {tag: "no user manager", answers: [["is-enabled", 1, "Failed to connect to bus: No medium found"]], click: false,
                 calls: ["is-enabled"], checked: false, error: "Failed to connect to bus"},
            ]
        }

        function test_serviceSwitch(data) {
            openScene()
            desktop.resetService()
            for (var i = 0; i < data.answers.length; ++i)
                desktop.setServiceAnswer(data.answers[i][0], data.answers[i][1], data.answers[i][2])
            scene.settingPanel.open()
            tryCompare(item("btnSettingApply").parent, "x", 0)
            click("btnGameProfiles")
            if (data.click)
                click("gameProfilesEnabled")
            compare(desktop.serviceCalls(), data.calls.map(function (verb) { return "--user " + verb + " " + unit }))
            compare(item("gameProfilesEnabled").checked, data.checked)
            if (data.error === "")
                compare(errorText(), "")
            else
                verify(errorText().indexOf(data.error) >= 0, "shown: " + errorText())
        }

        // What the view refuses is shown with its reason; the next change
        // that works takes the message away.
        function test_refusalsShown_data() {
            return [
                {tag: "a window twice", act: "add", match: "alpha", error: "already chooses",
                 after: "Alpha=P03 otherwise stay"},
                {tag: "no window with a class", act: "windows", error: "No window with a class is open.",
                 after: "Alpha=P03 otherwise stay"},
            ]
        }

        function test_refusalsShown(data) {
            openGames([["Alpha", "P03"]])
            if (data.act === "add") {
                addRule(data.match, 0)
            } else {
                if (!desktop.hasX())
                    skip("no Xvfb")
                click("gameWindowButton")
                verify(!item("gameWindowMenu").opened)
            }
            verify(errorText().indexOf(data.error) >= 0, "shown: " + errorText())
            compare(stored(), data.after)
            chooseFrom("gameRulesDefault", 1)
            compare(errorText(), "")
            compare(stored(), data.after.replace("stay", "P01"))
        }

        // Tab walks the page, Space and Enter press, the arrows choose.
        function test_keyboardOnly() {
            var panel = openGames([])
            var box = item("gameProfilesEnabled")
            verify(box.activeFocus)
            keyClick(Qt.Key_Space)
            compare(desktop.serviceCalls().slice(-1), ["--user enable --now " + unit])
            verify(box.checked)
            keyClick(Qt.Key_Tab)
            verify(item("gameRuleMatchInput").activeFocus)
            typeText("Kbd")
            keyClick(Qt.Key_Tab)
            verify(item("gameWindowButton").activeFocus)
            keyClick(Qt.Key_Tab)
            verify(item("gameRuleProfileMenu").activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Tab)
            verify(item("gameRuleAdd").activeFocus)
            keyClick(Qt.Key_Space)
            compare(stored(), "Kbd=P03 otherwise stay")
            // Enter in the field adds as well.
            mouseClick(item("gameRuleMatchInput"))
            typeText("Next")
            keyClick(Qt.Key_Return)
            compare(stored(), "Kbd=P03,Next=P03 otherwise stay")
            item("gameRulesDefault").forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(stored(), "Kbd=P03,Next=P03 otherwise P01")
            // The rows' buttons take the keyboard too.
            within(item("gameRule0"), "gameRuleDown").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(stored(), "Next=P03,Kbd=P03 otherwise P01")
            keyClick(Qt.Key_Escape)
            verify(!panel.visible)
            verify(scene.settingPanel.opened)
        }

        // Every item of the page inside it, no text cut short or spilling.
        function misfits(panel) {
            var found = []
            function walk(it) {
                if (!it.visible)
                    return
                var p = it.mapToItem(panel, 0, 0)
                if (p.x < -1 || p.y < -1 || p.x + it.width > panel.width + 1 || p.y + it.height > panel.height + 1)
                    found.push((it.objectName || it.text || String(it)) + " outside at " + p.x + "," + p.y)
                // A window's own name may be cut short in the list; the page's texts may not.
                if (it.objectName !== "gameRuleMatch" && (it.truncated === true || (it.text !== undefined && it.contentHeight !== undefined
                                              && it.contentHeight > it.height + 1)))
                    found.push("cut short: " + it.text)
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(panel)
            return found
        }

        function test_fitsInBothSkinsAndAllLanguages_data() {
            var rows = []
            var codes = ["031000", "025044", "025208"]
            for (var skin = 1; skin <= 2; ++skin)
                for (var c = 0; c < codes.length; ++c)
                    rows.push({tag: "skin" + skin + " " + codes[c], skin: skin, code: codes[c]})
            return rows
        }

        function test_fitsInBothSkinsAndAllLanguages(data) {
            var panel = openGames([["Alpha", "P03"], ["SomeGame-Win64-Shipping.exe", "P10"]], "P01")
            var settings = scene.settingPanel
            settings.applySkin(data.skin - 1)
            var language = settings.languageCodes.indexOf(data.code)
            verify(language >= 0, "no language " + data.code)
            settings.applyLanguage(language)
            // A refusal, so that the message line is measured too.
            addRule("alpha", 0)
            verify(errorText() !== "")
            compare(item("gameProfilesTitle").text, bench.fileValue("i18n/lang_" + data.code + ".ini", "games/title"))
            wait(50)
            var path = bench.screenshotDir() + "/game_profiles_skin" + data.skin + "_" + data.code + ".png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
            compare(misfits(panel), [])

            // The way in, on the settings panel itself.
            panel.close()
            var hook = item("btnGameProfiles")
            compare(misfits(hook), [])
            verify(hook.x + hook.width <= settings.width && item("gameProfilesTitle").text !== "")
            grabImage(scene).save(bench.screenshotDir() + "/settings_skin" + data.skin + "_" + data.code + ".png")
        }
    }
}
