import QtQuick
import QtTest

// The global settings panel: reading the configuration, applying choices,
// writing the 32 values, reset, languages, background picture.
Item {
    id: host
    width: 1000
    height: 600

    SceneCase {
        name: "GlobalSettings"
        host: host

        readonly property var presets: [[0, 255, 255], [255, 200, 150], [255, 180, 0], [200, 200, 100],
                                        [200, 170, 255], [255, 180, 180], [160, 190, 160]]

        function panel() {
            return scene.settingPanel
        }

        function openPanel() {
            click("btnSetting")
            verify(panel().opened)
            // The panel's content slides in; clicks land once it is in place.
            tryCompare(item("btnSettingApply").parent, "x", 0)
        }

        function expectedColor(preset, step) {
            var c = presets[preset]
            return Qt.rgba(c[0] / 255, c[1] / 255, c[2] / 255, (45 + step * 30) / 255)
        }

        // Index and code of a language other than English, or null.
        function otherLanguage() {
            var l = languages()
            for (var i = 0; i < l.names.length; ++i)
                if (l.names[i] !== "ENGLISH")
                    return {index: i, code: l.codes[i]}
            return null
        }

        function chooseFrom(menuName, index) {
            click(menuName)
            var popup = item(menuName + "Popup")
            verify(popup.opened, menuName + " did not open")
            click("popupEntry" + index, popup)
            verify(!popup.opened)
        }

        function test_emptyConfigurationKeepsDefaults() {
            loadScene([])
            scene.initUI()
            compare(ui_View.count("loadApConfig"), 1)
            compare(scene.globalSetting_size, 11)
            verify(Qt.colorEqual(scene.globalSetting_color, "#FF00FFFF"))
            verify(Qt.colorEqual(scene.globalSetting_enabledColor, "#FFAAAAAA"))
            verify(Qt.colorEqual(scene.globalSetting_disabledColor, "#80FFFFFF"))
            compare(scene.animation_speed, 800)
            compare(scene.globalSetting_fontFamily, "Arial")
            compare(scene.skin_No, 1)
            verify(!scene.isCustomBackground)
            compare(scene.globalSetting_stringList.length, 141)
            compare(scene.globalSetting_stringList[74], "KEY")
            compare(scene.globalSetting_stringList[140], "")
            compare(ui_View.count("getGlobalStrings"), 0)
            compare(ui_View.count("setEnableAudio"), 0)
            compare(ui_View.count("saveApConfig"), 0)
            compare(item("fnLabel4").text, "PRESS GUN")
        }

        // The panel's controls are made when it first opens, showing the
        // configuration applied before, and kept after it closes.
        function test_controlsMadeOnFirstOpen() {
            openScene()
            compare(findChild(scene, "btnSettingApply"), null)
            openPanel()
            var apply = item("btnSettingApply")
            // The test configuration has the animation off; the panel's
            // default is on.
            verify(!item("animationOn").checked)
            panel().close()
            tryCompare(panel(), "contentX", panel().width)
            openPanel()
            compare(item("btnSettingApply"), apply)
        }

        function test_configurationApplied() {
            var other = otherLanguage()
            var picture = sceneSupport.absolutePath("modules/img/skin2/background.png")
            var language = other ? other.index : englishIndex()
            var code = other ? other.code : languages().codes[englishIndex()]
            loadScene(testConfig({1: 2, 2: 1, 3: 1, 4: language, 5: "true", 6: "file:" + picture, 7: 1,
                                  29: 2, 30: 3, 31: "https://example.org/r5"}))
            scene.initUI()
            compare(scene.skin_No, 2)
            compare(scene.skinFolder, "file:modules/img/skin2/")
            compare(ui_View.argsOf("setEnableAudio"), [[false]])
            compare(scene.animation_speed, 10)
            compare(ui_View.argsOf("getGlobalStrings"), [[code]])
            compare(ui_View.argsOf("getProductLayoutStrings_R5"), [[code]])
            verify(scene.isCustomBackground)
            compare(scene.sourceCustomBackground, "file:" + picture)
            compare(item("customPicture").status, Image.Ready)
            compare(scene.globalSetting_size, 12)
            verify(Qt.colorEqual(scene.globalSetting_color, expectedColor(2, 3)),
                   "colour " + scene.globalSetting_color)
            compare(scene.globalSetting_url, "https://example.org/r5")
            compare(panel().languageIndex, language)

            var strings = ui_View.getGlobalStrings(code)
            compare(scene.globalSetting_fontFamily, strings[0] !== "" ? strings[0] : "Arial")
            compare(item("fnLabel0").text, strings[74] !== "" ? strings[74] : "KEY")
            compare(item("btnTotalReset").text, strings[113] !== "" ? strings[113] : "ALL RESET")
        }

        // Damaged or short lists keep the settings they can't express.
        function test_damagedConfiguration_data() {
            return [
                {tag: "unreadable values", config: {1: "x", 2: "", 3: "on", 7: "1.5", 8: "abc", 29: null, 30: "7x"},
                 skin: 1, speed: 800, size: 11, preset: 0, step: 7, sound: []},
                {tag: "out of range", config: {1: 9, 2: 2, 3: -1, 7: 3, 29: 7, 30: 8},
                 skin: 1, speed: 800, size: 11, preset: 0, step: 7, sound: []},
                {tag: "short list", list: [1, 2, 1], skin: 2, speed: 800, size: 11, preset: 0, step: 7, sound: [[false]]},
                {tag: "text values", config: {1: "2", 2: "0", 3: "0", 7: "1", 29: "5", 30: "0"},
                 skin: 2, speed: 800, size: 12, preset: 5, step: 0, sound: [[true]]},
            ]
        }

        function test_damagedConfiguration(data) {
            loadScene(data.list !== undefined ? data.list : testConfig(data.config))
            scene.initUI()
            compare(scene.skin_No, data.skin)
            compare(scene.animation_speed, data.speed)
            compare(scene.globalSetting_size, data.size)
            verify(Qt.colorEqual(scene.globalSetting_color, expectedColor(data.preset, data.step)),
                   "colour " + scene.globalSetting_color)
            compare(ui_View.argsOf("setEnableAudio"), data.sound)
        }

        function test_applyWritesThe32Values() {
            openScene()
            openPanel()
            chooseFrom("skinMenu", 1)
            compare(scene.skin_No, 2)
            click("soundOff")
            click("sizeLarger")
            click("colorSwatch4", panel())
            var slider = item("brightnessSlider")
            mouseClick(slider, 2, slider.height / 2)
            compare(slider.index, 0)
            ui_View.clearCalls()
            click("btnSettingApply")

            var saves = ui_View.argsOf("saveApConfig")
            compare(saves.length, 1)
            var list = saves[0][0]
            compare(list.length, 32)
            var expected = [1, 2, 1, 1, englishIndex(), false, "", 1]
            for (var c = 0; c < 7; ++c)
                expected = expected.concat(presets[c])
            expected = expected.concat([4, 0, "https://www.example.com"])
            compare(list, expected)
            verify(!panel().opened)
            verify(!scene.isSettingOpen)
            verify(Qt.colorEqual(scene.globalSetting_color, expectedColor(4, 0)))

            // What was written reads back (as text) into the same choices.
            scene.destroy()
            scene = sceneComponent.createObject(host)
            scene.initUI()
            scene.run()
            tryCompare(scene, "isOpened", true, 5000)
            compare(scene.skin_No, 2)
            compare(scene.globalSetting_size, 12)
            verify(Qt.colorEqual(scene.globalSetting_color, expectedColor(4, 0)))
            openPanel()
            ui_View.clearCalls()
            click("btnSettingApply")
            compare(ui_View.argsOf("saveApConfig")[0][0], expected)
        }

        function test_reset() {
            openScene(testConfig({2: 1, 7: 1}))
            openPanel()
            ui_View.clearCalls()
            click("btnSettingReset")
            var names = ui_View.callNames()
            compare(ui_View.argsOf("setEnableAudio")[0], [false])
            compare(names.slice(1, 4), ["setEnableAudio", "clearAllMedia", "resetApconfig"])
            verify(ui_View.indexOf("loadApConfig") > ui_View.indexOf("resetApconfig"))
            compare(names[names.length - 1], "playMedia_Index")
            compare(ui_View.argsOf("playMedia_Index").pop(), [0])
            // The restored configuration decides the sound.
            var restored = ui_View.storedApConfig()
            verify(restored.length > 0)
            compare(ui_View.argsOf("setEnableAudio").pop(), [String(restored[2]) === "0"])
            compare(scene.globalSetting_size, String(restored[7]) === "1" ? 12 : 11)
        }

        // Without a factory configuration the panel's own defaults come back
        // and the sound setting matches what the panel shows.
        function test_resetWithoutFactoryConfiguration() {
            openScene(testConfig({1: 2, 2: 1, 7: 1, 29: 3}))
            ui_View.setFactoryApConfig([])
            openPanel()
            ui_View.clearCalls()
            click("btnSettingReset")
            compare(scene.skin_No, 1)
            compare(scene.globalSetting_size, 11)
            verify(Qt.colorEqual(scene.globalSetting_color, "#FF00FFFF"))
            verify(panel().soundOn)
            compare(ui_View.argsOf("setEnableAudio"), [[false], [true]])
            compare(ui_View.argsOf("playMedia_Index").pop(), [0])
        }

        function test_soundChoice() {
            openScene()
            openPanel()
            ui_View.clearCalls()
            click("soundOff")
            compare(ui_View.argsOf("setEnableAudio"), [[false]])
            compare(ui_View.count("clearAllMedia"), 1)
            ui_View.clearCalls()
            click("soundOn")
            compare(ui_View.argsOf("setEnableAudio"), [[true]])
            compare(ui_View.argsOf("playMedia_Index"), [[4], [0]])
        }

        function test_animationChoice() {
            openScene()
            openPanel()
            click("animationOn")
            compare(scene.animation_speed, 800)
            click("animationOff")
            compare(scene.animation_speed, 10)
        }

        function test_languageRelabels() {
            var other = otherLanguage()
            if (!other)
                skip("only one language installed")
            openScene()
            openPanel()
            ui_View.clearCalls()
            chooseFrom("languageMenu", other.index)
            compare(ui_View.argsOf("getGlobalStrings"), [[other.code]])
            compare(ui_View.argsOf("getProductLayoutStrings_R5"), [[other.code]])
            var strings = ui_View.getGlobalStrings(other.code)
            var layout = ui_View.getProductLayoutStrings_R5(other.code)
            compare(frame().layoutStrings, layout)
            compare(scene.globalSetting_fontFamily, strings[0] !== "" ? strings[0] : "Arial")
            compare(item("fnLabel1").text, strings[75] !== "" ? strings[75] : "MACRO")
            compare(item("btnSettingApply").text, strings[107] !== "" ? strings[107] : "APPLY")
            verify(strings[74] === "KEY" || item("fnLabel0").text !== "KEY", "the label did not change")

            chooseFrom("languageMenu", englishIndex())
            compare(item("fnLabel0").text, "KEY")
        }

        // A language without a file gives an empty table: the labels keep
        // their English texts instead of going blank.
        function test_missingLanguageFileKeepsLabels() {
            openScene()
            panel().languageNames = ["NOWHERE"]
            panel().languageCodes = ["999999"]
            panel().applyLanguage(0)
            compare(ui_View.argsOf("getGlobalStrings").pop(), ["999999"])
            compare(item("fnLabel0").text, "KEY")
            compare(item("btnTotalApply").text, "ALL SAVE")
            compare(scene.globalSetting_fontFamily, "Arial")
        }

        function test_customBackground() {
            // A path with blanks, "#" and "%" still shows.
            var copy = sceneSupport.copyToScratch(sceneSupport.absolutePath("modules/img/skin2/background.png"),
                                                  "my #1 100% bg.png")
            verify(copy !== "")
            openScene()
            openPanel()
            ui_View.setCustomFilePath(copy)
            click("backgroundUser")
            compare(ui_View.count("getCustomFilePath"), 1)
            verify(scene.isCustomBackground)
            compare(scene.sourceCustomBackground, "file:" + copy)
            compare(item("customPicture").status, Image.Ready)

            ui_View.clearCalls()
            click("btnSettingApply")
            var list = ui_View.argsOf("saveApConfig")[0][0]
            compare(list[5], true)
            compare(list[6], "file:" + copy)

            // A cancelled dialog switches the custom background off.
            openPanel()
            ui_View.setCustomFilePath("")
            click("backgroundUser")
            verify(!scene.isCustomBackground)
            compare(scene.sourceCustomBackground, "")
        }

        function test_skinMenuShownOnlyWithSkins_data() {
            return [{tag: "two skins", show: true}, {tag: "one skin", show: false}]
        }

        function test_skinMenuShownOnlyWithSkins(data) {
            loadScene()
            ui_View.setSkinShow(data.show)
            scene.initUI()
            scene.run()
            tryCompare(scene, "isOpened", true, 5000)
            openPanel()
            compare(item("skinMenu").visible, data.show)
        }
    }
}
