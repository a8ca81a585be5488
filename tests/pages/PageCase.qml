import QtQuick
import QtTest

// Shared set-up of the page tests: a fresh program folder, emulated mouse and
// real view per test, then the scene opened with animations off.
TestCase {
    id: pageCase
    when: windowShown

    property Item host: parent
    property var scene: null
    property var sceneComponent: null

    function openScene() {
        bench.restart()
        // Animation off so every slide finishes within a frame.
        var config = ui_View.loadApConfig()
        config[3] = 1
        ui_View.saveApConfig(config)
        if (!sceneComponent)
            sceneComponent = Qt.createComponent("qrc:/modules/qml/main.qml")
        if (sceneComponent.status !== Component.Ready)
            fail("main.qml did not load:\n" + sceneComponent.errorString())
        scene = sceneComponent.createObject(host)
        verify(scene !== null, "main.qml could not be created")
        scene.initUI()
        scene.run()
        tryCompare(scene, "isOpened", true, 5000)
        bench.waitIdle()
        bench.clearTrace()
        return scene
    }

    // The window's lock runs on a real-time timer, so on a loaded machine it
    // may run out while a page is still sending, before the test looks. A
    // test asks whether the lock was taken since its last press instead.
    SignalSpy { id: lockSpy; target: pageCase.scene; signalName: "isBusyChanged" }

    function lockWatchedClick(it) {
        lockSpy.clear()
        mouseClick(it)
    }

    function lockTaken() {
        return lockSpy.count > 0 || scene.isBusy
    }

    function verifyLockTaken() {
        verify(lockTaken(), "the window took no lock")
    }

    // The time of the lock taken last.
    function lockTime() {
        var timer = findChild(scene, "protectTimer")
        verify(timer !== null, "no protectTimer")
        return timer.interval
    }

    // What the status line settles on once the mouse has answered the apply
    // or save just pressed: ALL SAVE returns before the mouse has answered.
    function settledStatus() {
        tryVerify(function () { return ui_Status.kind !== "working" }, 10000, "the status never settled")
        verify(bench.waitIdle())
        return ui_Status.kind
    }

    function cleanup() {
        if (scene) {
            scene.destroy()
            scene = null
        }
    }

    function item(name) {
        var found = findChild(scene, name)
        verify(found !== null, "no item named " + name)
        return found
    }

    function click(name) {
        var it = item(name)
        verify(it.visible, name + " is not visible")
        lockWatchedClick(it)
        return it
    }
}
