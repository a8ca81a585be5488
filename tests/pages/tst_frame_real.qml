import QtQuick
import QtTest

// The frame against the real view: what its calls do to the files, the
// profile and the view.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "FrameOnRealView"

        function openPanel() {
            click("btnSetting")
            tryCompare(item("btnSettingApply").parent, "x", 0)
        }

        function chooseFrom(menuName, index) {
            click(menuName)
            var popup = item(menuName + "Popup")
            verify(popup.opened, menuName + " did not open")
            mouseClick(findChild(popup, "popupEntry" + index))
        }

        function test_profileSwitchReachesTheProfile() {
            openScene()
            ui_View.ui_0BH_SetCurrentDPIStage(5)
            verify(bench.waitIdle())
            compare(Number(bench.profileValue("sensor/stage_R5")), 5)
            scene.mainFrame.selectProfile(3)
            compare(bench.profileValue("sensor/stage_R5"), undefined)
            scene.mainFrame.selectProfile(0)
            compare(Number(bench.profileValue("sensor/stage_R5")), 5)
        }

        function test_busyLockDisablesTheView() {
            openScene()
            verify(ui_View.enabled)
            scene.setProtectUI(300)
            verify(!ui_View.enabled)
            tryCompare(ui_View, "enabled", true, 20000)
        }

        function test_panelApplyWritesTheConfigurationFile() {
            openScene()
            openPanel()
            click("soundOff")
            click("sizeLarger")
            click("btnSettingApply")
            compare(Number(bench.fileValue("setting/apConfig.bin", "common/total")), 32)
            compare(Number(bench.fileValue("setting/apConfig.bin", "common/2")), 1)
            compare(Number(bench.fileValue("setting/apConfig.bin", "common/7")), 1)
            compare(bench.fileValue("setting/apConfig.bin", "common/31"), ui_View.loadApConfig()[31])
        }

        function test_languageSwitchUsesTheLanguageFiles() {
            openScene()
            var names = Object.keys(ui_View.chkLanguages())
            var simplified = names.indexOf("CHINESE (Simp)")
            verify(simplified >= 0, "the simplified Chinese file is shipped")
            openPanel()
            chooseFrom("languageMenu", simplified)
            var strings = ui_View.getGlobalStrings("025044")
            verify(strings[74] !== "KEY")
            compare(item("fnLabel0").text, strings[74])
            chooseFrom("languageMenu", names.indexOf("ENGLISH"))
            ui_View.getGlobalStrings("031000")
            compare(item("fnLabel0").text, "KEY")
        }
    }
}
