import QtQuick
import QtTest

// The recoil page against the real view and the emulated mouse: the Y value
// sent (presets or the user's), times held by cursor return, the fire keys'
// records, the gun grid and the four steps of apply.
Item {
    id: host
    width: 1000
    height: 600

    // Listens for the page's request to send the buttons again, so a test
    // sees when it comes and what the selection file held at that moment.
    Component {
        id: buttonPageProbe
        QtObject {
            property int calls: 0
            property var selectionsSeen: []
            function apply() {
                ++calls
                selectionsSeen = [0, 1, 2].map(function (k) {
                    return String(bench.fileValue("gun/selGunData.bin", "gunData/" + k))
                })
            }
        }
    }

    PageCase {
        name: "Recoil"

        property var probe: null

        function page() {
            return scene.mainFrame.pages[4]
        }

        function openPage() {
            openScene()
            bench.setOptionBytes([3, 1, 0, 0])
            scene.mainFrame.show(4)
            tryCompare(scene.mainFrame, "currentPage", 4)
            tryCompare(scene.mainFrame, "sliding", false)
            probe = buttonPageProbe.createObject(host)
            page().fireKeysSaved.connect(probe.apply)
            return page()
        }

        function cleanup() {
            if (scene) {
                scene.destroy()
                scene = null
            }
            if (probe) {
                probe.destroy()
                probe = null
            }
        }

        function pageItem(name) {
            var found = findChild(page(), name)
            verify(found !== null, "no item named " + name + " on the recoil page")
            return found
        }

        function pageClick(name) {
            var it = pageItem(name)
            verify(it.visible, name + " is not visible")
            lockWatchedClick(it)
            return it
        }

        function choose(dropdownName, index) {
            pageClick(dropdownName)
            var popup = findChild(scene, dropdownName + "Popup")
            verify(popup !== null)
            tryCompare(popup, "opened", true)
            var entry = findChild(popup, "popupEntry" + index)
            verify(entry !== null, "no entry " + index + " in " + dropdownName)
            mouseClick(entry)
            compare(pageItem(dropdownName).currentIndex, index)
        }

        function chooseGun(gun) {
            pageClick("gunPicture")
            verify(page().gridOpen)
            pageClick("gunCell" + gun)
            verify(!page().gridOpen)
            compare(page().currentGun, gun)
        }

        // Types into a field and takes it with Enter.
        function type(fieldName, text) {
            var field = pageItem(fieldName)
            var input = field.objectName === "gunName" ? field : findChild(field, "valueText")
            mouseClick(input)
            verify(input.activeFocus, fieldName + " took no focus")
            keySequence(StandardKey.SelectAll)
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
            keyClick(Qt.Key_Return)
        }

        function applyPage() {
            pageClick("pressGunApply")
            verifyLockTaken()
            verify(bench.waitIdle())
        }

        function test_yValueSent_data() {
            return [
                {tag: "preset 1, game 0, gun 9", mode: 0, game: 0, gun: 9, userY: 3, y: 40},
                {tag: "preset 2, game 0, gun 1", mode: 1, game: 0, gun: 1, userY: 3, y: 10},
                {tag: "preset 1, game 2", mode: 0, game: 2, gun: 4, userY: 3, y: 5},
                {tag: "user value", mode: 2, game: 1, gun: 6, userY: 33, y: 33}
            ]
        }

        function test_yValueSent(data) {
            openPage()
            choose("gameMenu", data.game)
            chooseGun(data.gun)
            verify(pageItem("gunY").visible)
            type("gunY", String(data.userY))
            compare(Number(page().currentRecord[3]), data.userY)
            if (data.mode !== 2)
                choose("yMode", data.mode)
            compare(pageItem("gunY").visible, data.mode === 2)
            compare(pageItem("gunYMasked").visible, data.mode !== 2)
            compare(pageItem("gunTimes").enabled, data.mode === 2)

            applyPage()
            compare(probe.calls, 1)
            // cursor return, times, X, Y, fire key
            compare(bench.firmware().sensitivity, [1, 1, 0, data.y, 0])
            verify(bench.firmware().options[3] & 0x08, "the enable bit is set")
            // The user's own value stays in the table whatever was sent.
            compare(String(bench.fileValue("gun/gunData" + data.game + ".bin", "gunData/" + data.gun)[3]),
                    String(data.userY))
        }

        function test_cursorReturnHoldsTimes_data() {
            return [
                {tag: "Y first", yFirst: true, cursorReturn: true, times: 12, range: "(0 - 12 )"},
                {tag: "times first", yFirst: false, cursorReturn: true, times: 12, range: "(0 - 12 )"},
                {tag: "without cursor return", yFirst: true, cursorReturn: false, times: 100, range: "(0 - 127 )"}
            ]
        }

        function test_cursorReturnHoldsTimes(data) {
            openPage()
            chooseGun(3)
            var cursorReturnField = page().recoilTables.fCursorReturn
            compare(Number(page().currentRecord[cursorReturnField]), 1)
            if (!data.cursorReturn)
                page().setFlag(cursorReturnField, false)
            if (data.yFirst) {
                type("gunY", "10")
                type("gunTimes", "100")
            } else {
                type("gunY", "1")
                type("gunTimes", "100")
                compare(pageItem("gunTimes").value, 100)
                type("gunY", "10")
            }
            compare(pageItem("gunTimes").value, data.times)
            compare(pageItem("timesRange").text, data.range)
            compare(Number(page().currentRecord[4]), data.times)

            applyPage()
            compare(bench.firmware().sensitivity, [data.cursorReturn ? 1 : 0, data.times, 0, 10, 0])
        }

        // A preset leaves less room when its pull is larger than the user's.
        function test_presetPullHoldsTimes() {
            openPage()
            chooseGun(9)
            type("gunY", "2")
            type("gunTimes", "50")
            choose("yMode", 0)
            compare(pageItem("timesRange").text, "(0 - 3 )")
            compare(Number(page().currentRecord[4]), 3)
            applyPage()
            compare(bench.firmware().sensitivity, [1, 3, 0, 40, 0])
        }

        function test_fireKeyApplyStoresOnlyItsRecord() {
            openPage()
            var before = [0, 1, 2].map(function (k) { return String(bench.fileValue("gun/selGunData.bin", "gunData/" + k)) })

            pageClick("fireKey1")
            compare(page().fireKey, 1)
            // The shipped record of fire key 1: game 0, gun 1, fire time 10, period 10.
            compare(page().currentGun, 1)
            chooseGun(4)
            type("fireTime", "50")
            type("firePeriod", "5")
            compare(pageItem("firePeriod").value, 10)
            type("gunName", "AK-47")
            compare(String(page().currentRecord[0]), "AK-47")

            applyPage()
            compare(bench.firmware().sensitivity[4], 1)
            compare(String(bench.fileValue("gun/selGunData.bin", "gunData/1")), "0,4,50,10")
            compare(String(bench.fileValue("gun/selGunData.bin", "gunData/0")), before[0])
            compare(String(bench.fileValue("gun/selGunData.bin", "gunData/2")), before[2])
            // The button page applied after the record was stored.
            compare(probe.calls, 1)
            compare(probe.selectionsSeen, [before[0], "0,4,50,10", before[2]])
            compare(String(bench.fileValue("gun/gunData0.bin", "gunData/4")[0]), "AK-47")
            compare(bench.fileValue("gun/gunData1.bin", "gunData/11").length, 7)

            // Fire key 0 shows its own record again.
            tryCompare(scene, "isBusy", false, 20000)
            pageClick("fireKey0")
            compare(page().currentGun, 0)
            compare(pageItem("fireTime").value, 10)
        }

        function test_startShowsStoredTablesAndFireKeyZero() {
            openPage()
            var table = []
            for (var n = 0; n < 12; ++n)
                table = table.concat(n === 7 ? ["Deagle", 7, 0, 9, 4, 1, 0] : ["", n, 0, 7, 1, 1, 1])
            ui_View.saveGundata(1, table)
            ui_View.saveSelGundata(0, [1, 7, 30, 5])
            page().fireKey = 2
            page().initUI()

            compare(page().fireKey, 0)
            compare(page().currentGame, 1)
            compare(page().currentGun, 7)
            compare(pageItem("gameMenu").currentIndex, 1)
            compare(pageItem("fireTime").value, 30)
            compare(pageItem("firePeriod").value, 10, "periods below 10 show as 10")
            compare(pageItem("gunName").text, "Deagle")
            compare(pageItem("gunY").value, 9)
            compare(pageItem("gunTimes").value, 4)
            compare(pageItem("timesRange").text, "(0 - 127 )")
            verify(!pageItem("gunNamePlaceholder").visible)
            verify(String(pageItem("gunPictureImage").source).endsWith("/gun/1/7.png"))

            chooseGun(8)
            compare(pageItem("gunName").text, "")
            verify(pageItem("gunNamePlaceholder").visible)
            compare(pageItem("gunNamePlaceholder").text, "Type name")
        }

        function test_gunGrid() {
            openPage()
            choose("gameMenu", 2)
            pageClick("gunPicture")
            verify(page().gridOpen)
            for (var i = 0; i < 12; ++i)
                verify(pageItem("gunCell" + i).visible)
            // A press beside the grid closes it without choosing.
            mouseClick(pageItem("gunGrid"), 10, 10)
            verify(!page().gridOpen)
            compare(page().currentGun, 0)
            chooseGun(11)
            compare(page().currentGame, 2)
        }

        function test_screenshots() {
            openPage()
            chooseGun(4)
            pageClick("gunPicture")
            mouseMove(pageItem("gunCell6"))
            wait(50)
            var path = bench.screenshotDir() + "/page_pressgun_grid_skin1.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
            mouseClick(pageItem("gunGrid"), 5, 5)
            choose("yMode", 0)
            mouseMove(scene, 5, 300)
            wait(50)
            path = bench.screenshotDir() + "/page_pressgun_skin1.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
            scene.skin_No = 2
            scene.setSkin()
            choose("yMode", 2)
            mouseMove(scene, 5, 300)
            wait(50)
            path = bench.screenshotDir() + "/page_pressgun_skin2.png"
            grabImage(scene).save(path)
            verify(bench.pathExists(path))
        }
    }
}
