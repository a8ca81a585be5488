import QtQuick
import QtTest

// Shared set-up of the scene tests: loads a fresh scene per test inside
// `host`, fails the test on any QML load error or QML warning, and builds
// configuration lists for the stand-in view.
TestCase {
    id: sceneCase
    when: windowShown

    property Item host: parent
    property var scene: null
    property var sceneComponent: null

    // Index of the English entry in the language list the scene will show.
    function englishIndex() {
        var names = Object.keys(ui_View.chkLanguages())
        var i = names.indexOf("ENGLISH")
        return i < 0 ? 0 : i
    }

    // A complete 32-value configuration with animation off (so every slide
    // finishes within a frame) and English, changed by `overrides`
    // ({position: value}).
    function testConfig(overrides) {
        var c = [1, 1, 0, 1, englishIndex(), false, "", 0,
                 0, 255, 255, 255, 200, 150, 255, 180, 0, 200, 200, 100,
                 200, 170, 255, 255, 180, 180, 160, 190, 160,
                 0, 7, "https://www.example.com"]
        if (overrides) {
            for (var k in overrides)
                c[Number(k)] = overrides[k]
        }
        return c
    }

    function loadScene(config) {
        sceneSupport.captureWarnings()
        if (!sceneComponent)
            sceneComponent = Qt.createComponent("qrc:/modules/qml/main.qml")
        if (sceneComponent.status !== Component.Ready)
            fail("main.qml did not load:\n" + sceneComponent.errorString())
        ui_View.setApConfig(config === undefined ? testConfig() : config)
        ui_View.setSkinShow(true)
        ui_View.setCustomFilePath("")
        ui_View.useFactoryFile()
        ui_View.clearCalls()
        ui_Ctl.clearCalls()
        scene = sceneComponent.createObject(host)
        verify(scene !== null, "main.qml could not be created")
        return scene
    }

    // initUI, then run, then wait for the opening to finish.
    function openScene(config) {
        loadScene(config)
        scene.initUI()
        scene.run()
        tryCompare(scene, "isOpened", true, 5000)
        return scene
    }

    function item(name) {
        var found = findChild(scene, name)
        verify(found !== null, "no item named " + name)
        return found
    }

    function click(name, within) {
        var it = findChild(within === undefined ? scene : within, name)
        verify(it !== null, "no item named " + name)
        verify(it.visible, name + " is not visible")
        mouseClick(it)
        return it
    }

    // Language entries of the list the scene shows: {names, codes}.
    function languages() {
        var map = ui_View.chkLanguages()
        var names = Object.keys(map)
        return {names: names, codes: names.map(function (n) { return String(map[n]) })}
    }

    function frame() {
        return scene.mainFrame
    }

    // Runs before the scene goes away; a test case may replace it.
    function tidyUp() {
    }

    function cleanup() {
        tidyUp()
        if (scene) {
            scene.destroy()
            scene = null
        }
        var warnings = sceneSupport.takeWarnings()
        if (warnings.length > 0)
            fail("QML warnings:\n" + warnings.join("\n"))
    }
}
