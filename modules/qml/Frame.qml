pragma Singleton
import QtQuick
import modules.qml

// What the frame (main.qml) shares with the files it does not create itself,
// mirrored here the way Theme mirrors the style: the settings panel's state,
// the custom background, the web address, the current profile and the layer
// pop-ups open on; the frame's events (keys no control took, presses on an
// empty area, the bottom bar's reset and ALL SAVE); and the busy lock, which
// main.qml carries out.
QtObject {
    property bool settingOpen: false
    // A URL, or "" while the skin's own body picture is shown.
    property string backgroundPicture: ""
    property string webAddress: ""
    property int currentProfile: 0
    // Null until the frame is complete (and in tests of a lone control).
    property Item popupLayer: null

    signal msg_KB(var isDown, var usbCode)
    signal emptyAreaPressed()
    signal btnTotalResetClicked()
    // ALL SAVE: the pages record their values in the profile, then saveAll()
    // sends the profile and announces its outcome (applyProfile's answer).
    signal btnTotalApplyClicked()
    signal profileApplied(var outcome)
    signal protectRequested(int ms)

    // Locks the window for `ms` milliseconds.
    function setProtectUI(ms) {
        protectRequested(ms)
    }

    // ALL SAVE: what every page shows reaches the profile and, in one go,
    // the mouse.
    function saveAll() {
        btnTotalApplyClicked()
        profileApplied(Backend.view.applyProfile())
    }

    // The Sets `send` makes settle into one status line.
    function sendInSequence(send) {
        var status = Backend.status
        if (status)
            status.beginSequence()
        send()
        if (status)
            status.endSequence()
    }
}
