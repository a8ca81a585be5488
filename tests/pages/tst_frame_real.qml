import QtQuick
import QtTest

// The frame against the real view: what its calls do to the profile and the device.
Item {
    id: host
    width: 1000
    height: 600

    PageCase {
        name: "FrameOnRealView"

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
    }
}
