pragma Singleton
import QtQuick
import modules.qml

// What the frame (main.qml) shares with the files it does not create itself,
// mirrored here the way Theme mirrors the style: the settings panel's state,
// the custom background, the web address, the current profile and the layer
// pop-ups open on; the frame's events (keys no control took, presses on an
// empty area, the bottom bar's reset and ALL SAVE); and the busy lock and the
// settings panel's choices, which main.qml carries out.
QtObject {
    id: frame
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
    // sends the profile and announces its outcome once every Set is on its
    // way (the view's profileApplied).
    signal btnTotalApplyClicked()
    signal profileApplied(var outcome)
    // ALL SAVE's profile is on its way: the busy lock lasts until it is out.
    // A view handed over anew has nothing on its way.
    property bool saving: false
    readonly property var view: Backend.view
    onViewChanged: frame.saving = false
    signal protectRequested(int ms)
    // The settings panel's choices, which the frame carries out.
    signal skinChosen(int skin)
    signal animationSpeedChosen(int ms)
    signal languageChosen(string code, var strings, string fontFamily)
    signal backgroundChosen(bool custom, string source)
    signal fontSizeChosen(int size)
    signal webAddressChosen(string address)

    // Locks the window for `ms` milliseconds.
    function setProtectUI(ms) {
        protectRequested(ms)
    }

    // ALL SAVE: what every page shows reaches the profile and, in one go,
    // the mouse. Returns before the mouse has answered; the status line
    // settles once profileApplied came and the last Set was answered.
    function saveAll() {
        if (frame.saving)
            return
        var status = Backend.status
        if (status)
            status.beginSequence()
        frame.btnTotalApplyClicked()
        frame.saving = true
        if (!Backend.view.startProfileApplication()) {
            frame.saving = false
            if (status)
                status.endSequence()
        }
    }

    property Connections viewEvents: Connections {
        target: Backend.view
        function onProfileApplied(outcome) {
            frame.saving = false
            frame.profileApplied(outcome)
            if (Backend.status)
                Backend.status.endSequence()
        }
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
