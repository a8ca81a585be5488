import QtQuick
import QtTest
import modules.qml
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/basic"

// The shared controls of common/ and the key-name table, inside a running
// scene (the controls read the style the scene mirrors into Theme), plus
// a gallery screenshot per skin for the page authors.
Item {
    id: host
    width: 1000
    height: 600

    // The controls find the scene's style values under this name, as they do
    // when a page inside the scene creates them. A plain reference (not an
    // Item property) so the scene going away doesn't re-run their bindings.
    property var root: null

    Component {
        id: gallery
        Item {
            x: 171
            y: 142
            width: 759
            height: 396
            property alias slider: slider
            property alias slider11: slider11
            property alias valueInput: valueInput
            property alias keyInput: keyInput
            property alias keyInput2: keyInput2
            property alias dropdown: dropdown
            property alias group4: group4
            property alias group8: group8
            property alias fileList: fileList
            property alias checkbox: checkbox
            property alias radio: radio
            property alias wheel: wheel

            Column {
                x: 24; y: 12
                spacing: 12
                Slider { id: slider; objectName: "gSlider" }
                Slider_11 { id: slider11; objectName: "gSlider11" }
                Row {
                    spacing: 12
                    ValueInput { id: valueInput; objectName: "gValue"; minimum: 10; maximum: 255; value: 100 }
                    DropdownList { id: dropdown; objectName: "gDropdown"; textX: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"] }
                }
                Row {
                    spacing: 12
                    KeyInput { id: keyInput; objectName: "gKey" }
                    KeyInput_2 { id: keyInput2; objectName: "gKey2" }
                }
                ButtonGroup_4 { id: group4; objectName: "gGroup4"; texts: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"] }
                ButtonGroupPro_8 {
                    id: group8
                    objectName: "gGroup8"
                    values: [400, 800, 0, 1600, 3200, 0, 0, 0]
                    menuValues: [0, 400, 800, 1600, 3200]
                    maxStage: 5
                }
                Row {
                    spacing: 16
                    Checkbox { id: checkbox; objectName: "gCheck"; text: "SCROLL SWAP" }
                    RadioButton { id: radio; objectName: "gRadio"; index: 2; text: "ALWAYS REPEAT" }
                    RadioButton { index: 3; text: "REPEAT ON PRESSED"; checked: true }
                }
                Row {
                    spacing: 8
                    Button_2state { text: "APPLY" }
                    Button_2state { text: "RESET"; checked: true }
                    Repeater {
                        model: ["apply", "reset", "add", "import", "export", "delete", "record", "stop"]
                        Button_2state { picture: "common/" + modelData }
                    }
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: ["cut", "copy", "paste", "del"]
                        Button_2state { picture: "common/" + modelData; checked: index % 2 === 1 }
                    }
                    Image { source: Theme.img("common/palette.png"); height: 28; width: 120 }
                }
            }
            FileList {
                id: fileList
                objectName: "gFileList"
                x: 560; y: 12
                width: 180; height: 230
                names: ["Macro 1", "Burst", "Reload combo", "Sprint"]
                currentIndex: 1
            }
            SteeringWheel {
                id: wheel
                objectName: "gWheel"
                x: 600; y: 260
            }
        }
    }

    SceneCase {
        name: "Controls"
        host: host

        property var g: null

        SignalSpy { id: spy }
        SignalSpy { id: spy2 }

        function init() {
            openScene()
            host.root = scene
            g = gallery.createObject(scene)
            verify(g !== null)
            ui_View.clearCalls()
        }

        function tidyUp() {
            if (g) {
                g.destroy()
                g = null
            }
        }

        function listen(target, signalName, which) {
            var s = which === undefined ? spy : which
            s.target = target
            s.signalName = signalName
            s.clear()
            return s
        }

        function test_slider_data() {
            return [
                {tag: "8 stops, left end", name: "slider", at: 0.0, index: 0},
                {tag: "8 stops, right end", name: "slider", at: 1.0, index: 7},
                {tag: "8 stops, middle", name: "slider", at: 0.5, index: 4},
                {tag: "11 stops, right end", name: "slider11", at: 1.0, index: 10},
                {tag: "11 stops, past the end", name: "slider11", at: 1.2, index: 10},
            ]
        }

        function test_slider(data) {
            var s = g[data.name]
            s.index = 2
            listen(s, "moved")
            mousePress(s, 1, s.height / 2)
            mouseMove(s, Math.min(s.width * data.at, s.width * 1.2), s.height / 2, -1, Qt.LeftButton)
            mouseRelease(s, Math.min(s.width * data.at, s.width * 1.2), s.height / 2)
            compare(s.index, data.index)
            verify(spy.count >= 1)
            compare(spy.signalArguments[spy.count - 1][0], data.index)
            // Set from outside: quiet.
            spy.clear()
            s.index = 3
            compare(spy.count, 0)
        }

        function test_valueInput_data() {
            return [
                {tag: "in range", typed: "42", value: 42, edited: 1},
                {tag: "above maximum", typed: "300", value: 255, edited: 1},
                {tag: "below minimum", typed: "-5", value: 10, edited: 1},
                {tag: "empty", typed: "", value: 100, edited: 0},
                {tag: "unchanged", typed: "100", value: 100, edited: 0},
            ]
        }

        function test_valueInput(data) {
            var v = g.valueInput
            listen(v, "valueEdited")
            var text = findChild(v, "valueText")
            mouseDoubleClickSequence(text)
            text.selectAll()
            keyClick(Qt.Key_Backspace)
            for (var i = 0; i < data.typed.length; ++i)
                keyClick(data.typed[i])
            keyClick(Qt.Key_Return)
            compare(v.value, data.value)
            compare(text.text, String(data.value))
            compare(spy.count, data.edited)
        }

        function test_valueInputCommitsOnEmptyAreaPress() {
            var v = g.valueInput
            var text = findChild(v, "valueText")
            mouseClick(text)
            text.selectAll()
            keyClick("7")
            keyClick("7")
            verify(v.editing)
            mouseClick(scene, 80, 580)
            verify(!v.editing)
            compare(v.value, 77)
        }

        function test_keyInput() {
            var k = g.keyInput
            listen(k, "keyCaptured")
            scene.detectKeyboard(true, 0x05)
            compare(k.keyCode, 0)   // not waiting yet
            mouseClick(k)
            verify(k.capturing)
            compare(ui_View.argsOf("playMedia_Index"), [[4]])
            scene.detectKeyboard(false, 0x04)
            verify(k.capturing)     // releases don't count
            scene.detectKeyboard(true, 0x04)
            verify(!k.capturing)
            compare(k.keyCode, 0x04)
            compare(k.keyName, "A")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 0x04)
            compare(spy.signalArguments[0][1], "A")
            scene.detectKeyboard(true, 0x05)
            compare(k.keyCode, 0x04)
        }

        function test_keyInputCompactClears() {
            var k = g.keyInput2
            mouseClick(k)
            scene.detectKeyboard(true, 0xE1)
            compare(k.keyName, "L Shift")
            listen(k, "cleared")
            mouseClick(findChild(k, "clearMark"))
            compare(k.keyCode, 0)
            compare(spy.count, 1)
        }

        function test_dropdown() {
            var d = g.dropdown
            listen(d, "itemClicked")
            mouseClick(d)
            var popup = findChild(scene, "gDropdownPopup")
            verify(popup.opened)
            mouseClick(findChild(popup, "popupEntry2"))
            verify(!popup.opened)
            compare(d.currentIndex, 2)
            compare(d.currentText, "500 Hz")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
            // A press outside closes without a choice.
            mouseClick(d)
            verify(popup.opened)
            mouseClick(scene, 500, 590)
            verify(!popup.opened)
            compare(spy.count, 1)
            compare(d.currentIndex, 2)
        }

        function test_buttonGroup4() {
            var b = g.group4
            listen(b, "buttonClicked")
            mouseClick(findChild(b, "groupButton3"))
            compare(b.currentIndex, 3)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 3)
            compare(ui_View.argsOf("playMedia_Index"), [[4]])
        }

        function test_buttonGroupPro8() {
            var b = g.group8
            listen(b, "stageClicked")
            listen(b, "valueChosen", spy2)
            compare(findChild(b, "stageButton2").text, "×")
            compare(findChild(b, "stageButton3").text, "1600")
            verify(findChild(b, "stageButton4").visible)
            verify(!findChild(b, "stageButton5").visible)
            mouseClick(findChild(b, "stageButton2"), 10, 10)
            compare(spy.count, 0)     // a stage that is off can't be chosen
            mouseClick(findChild(b, "stageButton3"), 10, 10)
            compare(b.currentIndex, 3)
            compare(spy.count, 1)
            // The value menu of stage 2.
            mouseClick(findChild(b, "stageButton2"), findChild(b, "stageButton2").width - 6, 10)
            var menus = []
            var popup = null
            for (var i = 0; i < scene.children.length; ++i)
                if (scene.children[i].opened === true)
                    popup = scene.children[i]
            verify(popup !== null, "no value menu opened")
            compare(popup.texts, ["×", "400", "800", "1600", "3200"])
            mouseClick(findChild(popup, "popupEntry4"))
            compare(spy2.count, 1)
            compare(spy2.signalArguments[0][0], 2)
            compare(spy2.signalArguments[0][1], 3200)
        }

        function test_fileListRename() {
            var f = g.fileList
            listen(f, "renamed")
            listen(f, "menuClicked", spy2)
            mouseClick(findChild(f, "fileRow2"), 20, 10, Qt.RightButton)
            // The pages have file-list menus of their own: take the one that opened.
            var menu = null
            for (var i = 0; i < scene.children.length; ++i)
                if (scene.children[i].objectName === "fileListMenu" && scene.children[i].opened)
                    menu = scene.children[i]
            verify(menu !== null, "the file list's menu did not open")
            compare(menu.texts, ["SAVE", "RENAME", "CANCEL"])
            mouseClick(findChild(menu, "popupEntry1"))
            compare(spy2.count, 1)
            compare([spy2.signalArguments[0][0], spy2.signalArguments[0][1], spy2.signalArguments[0][2]],
                    [1, 2, "Reload combo"])
            var editor = findChild(findChild(f, "fileRow2"), "renameEditor")
            verify(editor.visible)
            verify(editor.activeFocus)
            keyClick(Qt.Key_Backspace)
            keyClick("/")        // refused: names become file names
            keyClick("X")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare([spy.signalArguments[0][0], spy.signalArguments[0][1], spy.signalArguments[0][2]],
                    [2, "Reload combo", "X"])

            // Escape cancels.
            spy.clear()
            f.startRename(0)
            keyClick("Y")
            keyClick(Qt.Key_Escape)
            compare(spy.count, 0)
            verify(!findChild(findChild(f, "fileRow0"), "renameEditor").visible)
        }

        function test_fileListSelects() {
            var f = g.fileList
            listen(f, "itemClicked")
            mouseClick(findChild(f, "fileRow3"))
            compare(f.currentIndex, 3)
            compare(f.currentName, "Sprint")
            compare([spy.signalArguments[0][0], spy.signalArguments[0][1]], [3, "Sprint"])
        }

        function test_checkAndRadio() {
            listen(g.checkbox, "toggled")
            listen(g.radio, "selected", spy2)
            mouseClick(g.checkbox)
            verify(g.checkbox.checked)
            compare(spy.signalArguments[0][0], true)
            mouseClick(g.checkbox)
            verify(!g.checkbox.checked)
            mouseClick(g.radio)
            compare(spy2.signalArguments[0][0], 2)
            verify(!g.radio.checked)   // the owner decides
            compare(ui_View.argsOf("playMedia_Index"), [[4], [4], [4]])
        }

        function test_steeringWheel() {
            listen(g.wheel, "buttonClicked")
            var names = ["wheelCenter", "wheelRight", "wheelLeft", "wheelUp", "wheelDown"]
            for (var i = 0; i < names.length; ++i)
                mouseClick(findChild(g.wheel, names[i]))
            compare(spy.count, 5)
            for (i = 0; i < 5; ++i)
                compare(spy.signalArguments[i][0], i)
        }

        function test_keyCodeString_data() {
            return [
                {tag: "A", name: "A", code: 0x04},
                {tag: "0", name: "0", code: 0x27},
                {tag: "KP 7 with blank", name: "KP 7 ", code: 0x5F},
                {tag: "KP 7 without blank", name: "KP 7", code: 0},
                {tag: "Intl'2", name: "Intl'2", code: 0x88},
                {tag: "Int'l 2", name: "Int'l 2", code: 0x89},
                {tag: "lower case", name: "a", code: 0},
                {tag: "right arrow", name: "\u25BA", code: 0x4F},
                {tag: "quote", name: "' \"", code: 0x34},
                {tag: "MS-B5", name: "MS-B5", code: 0xF4},
                {tag: "R Win", name: "R Win", code: 0xE7},
            ]
        }

        function test_keyCodeString(data) {
            var k = KeyNames
            compare(k.codeOf(data.name), data.code)
            if (data.code !== 0)
                compare(k.nameOf(data.code), data.name)
        }

        function test_keyCodeTable() {
            var k = KeyNames
            compare(k.table.length, 132)
            var nameByCode = {}
            var codeByName = {}
            for (var i = 0; i < k.table.length; ++i) {
                nameByCode[k.table[i][0]] = k.table[i][1]
                codeByName[k.table[i][1]] = k.table[i][0]
            }
            compare(Object.keys(nameByCode).length, 132)
            compare(Object.keys(codeByName).length, 132)
            compare(k.nameOf(0x32), "")
            compare(MouseValues.logByte(0), 0)
            compare(MouseValues.logByte(1), 1)
            compare(MouseValues.logByte(8), 4)
            compare(MouseValues.logByte(0x80), 8)
            compare(MouseValues.logByte(0x0C), 3)
        }

        function test_gallery_data() {
            return [{tag: "skin1", skin: 1}, {tag: "skin2", skin: 2}]
        }

        // Not a check: a picture of every control in each skin for the page
        // authors, written beside the window screenshots.
        function test_gallery(data) {
            scene.skin_No = data.skin
            item("idleView").visible = false
            g.group8.currentIndex = 1
            g.slider.index = 5
            g.checkbox.checked = true
            mouseMove(findChild(g.group4, "groupButton1"))
            wait(30)
            var path = sceneSupport.screenshotDir() + "/" + data.tag + "_controls.png"
            grabImage(scene).save(path)
            verify(sceneSupport.fileExists(path))
        }
    }
}
