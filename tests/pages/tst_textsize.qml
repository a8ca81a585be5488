import QtQuick
import QtTest

// Every label fits: at each text size and in each language, no text on any
// page, on the frame or in the settings panel is cut short or runs past its
// box. Also the names the pages give to things the user did not name.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "TextsFit"

        // Every visible Text under `top` that is cut short or wider than its
        // box, as "text (objectName or parent's) : what is wrong".
        function misfits(top) {
            var found = []
            var walk = function (it) {
                if (!it || it.visible === false || it.opacity === 0)
                    return
                if (it instanceof Text && it.text !== "") {
                    var wrapped = it.wrapMode !== Text.NoWrap
                    // A text that steps its size down to fit shows its content width.
                    var fitted = it.fontSizeMode !== Text.FixedSize
                    var needed = wrapped || fitted ? it.contentWidth : it.implicitWidth
                    var where = it.objectName || (it.parent ? it.parent.objectName : "")
                    if (it.truncated)
                        found.push("\"" + it.text + "\" (" + where + "): cut short")
                    else if (needed > it.width + 0.5)
                        found.push("\"" + it.text + "\" (" + where + "): " + Math.ceil(needed) + " px in " + it.width)
                    else if (wrapped && it.contentHeight > it.height + 0.5)
                        found.push("\"" + it.text + "\" (" + where + "): " + it.lineCount + " lines, "
                                   + Math.ceil(it.contentHeight) + " px high in " + it.height)
                }
                for (var i = 0; i < it.children.length; ++i)
                    walk(it.children[i])
            }
            walk(top)
            return found
        }

        function test_everyLabelFits_data() {
            var rows = []
            var languages = [{code: "031000", name: "English"}, {code: "025044", name: "simplified"},
                             {code: "025208", name: "traditional"}]
            var sizes = [{index: 0, name: "NORMAL"}, {index: 1, name: "LARGER"}]
            // The language's own font, and DejaVu Sans: what a system without
            // the program's Arial twin draws with, and wider.
            var fonts = ["", "DejaVu Sans"]
            for (var l = 0; l < languages.length; ++l)
                for (var s = 0; s < sizes.length; ++s)
                    for (var f = 0; f < fonts.length; ++f)
                        rows.push({tag: [languages[l].name, sizes[s].name, fonts[f]].join(" ").trim(),
                                   code: languages[l].code, size: sizes[s].index, font: fonts[f]})
            return rows
        }

        function test_everyLabelFits(data) {
            openScene()
            var panel = scene.settingPanel
            var language = panel.languageCodes.indexOf(data.code)
            verify(language >= 0, "no language " + data.code + " in " + panel.languageCodes)
            panel.applyLanguage(language)
            panel.applyTextSize(data.size)
            if (data.font !== "")
                scene.globalSetting_fontFamily = data.font
            var frame = scene.mainFrame
            var problems = []
            for (var page = 0; page < frame.pages.length; ++page) {
                frame.show(page)
                frame.finishSlide()
                problems = problems.concat(misfits(scene).map(function (p) { return "page " + page + ": " + p }))
            }
            panel.open()
            tryCompare(panel, "opened", true)
            tryCompare(item("btnSettingApply").parent, "x", 0)
            problems = problems.concat(misfits(panel).map(function (p) { return "settings: " + p }))
            // One list of every misfit, so a failure names them all at once.
            problems = problems.filter(function (p, i) { return problems.indexOf(p) === i })
            compare(problems, [])
        }
    }

    PageCase {
        name: "NamesOfUnnamedThings"

        function textIn(it) {
            if (it instanceof Text)
                return it.text
            for (var i = 0; i < it.children.length; ++i) {
                var t = textIn(it.children[i])
                if (t !== "")
                    return t
            }
            return ""
        }

        function test_names_data() {
            return [{tag: "English", code: "031000", off: "LIGHT OFF", gun: "CUSTOM GUN 9", macro: "New macro 1"},
                    {tag: "simplified", code: "025044", off: "关闭灯光", gun: "自定义枪械 9", macro: "新宏 1"},
                    {tag: "traditional", code: "025208", off: "關閉燈光", gun: "自訂槍械 9", macro: "新巨集 1"}]
        }

        function test_names(data) {
            openScene()
            var panel = scene.settingPanel
            panel.applyLanguage(panel.languageCodes.indexOf(data.code))
            var frame = scene.mainFrame
            // The effect the page sends as "off" says so.
            frame.show(2)
            frame.finishSlide()
            compare(item("effect" + frame.pages[2].lightModel.effectOff).text, data.off)
            // Recoil slot 9 of the first game ships without a name.
            frame.show(4)
            frame.finishSlide()
            compare(textIn(item("gunCell8")), data.gun)
            // A new macro is named in the window's language, on disk too.
            frame.show(1)
            frame.finishSlide()
            click("mcNew")
            compare(frame.pages[1].currentName, data.macro)
            verify(bench.fileExists("macro/" + data.macro + ".bin"))
        }
    }
}
