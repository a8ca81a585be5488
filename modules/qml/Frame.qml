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
    signal btnTotalApplyClicked()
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
