pragma Singleton
import QtQuick

// Colours, fonts, sizes and pictures of the current skin. The settings panel
// chooses them (main.qml keeps its choice and mirrors it here); every control
// reads them from this one place.
QtObject {
    // 0: no skin yet, and no pictures (the scene waits for its stored skin).
    property int skin: 1
    readonly property int skinCount: 2
    // Pictures live beside the program, so a skin change swaps all of them.
    readonly property string skinFolder: skin > 0 ? "file:modules/img/skin" + skin + "/" : ""

    property int fontSize: 11
    property string fontFamily: "Arial"
    // The colour the user picked for highlights and headings.
    property color highlightColor: "#FF00FFFF"
    property color textColor: "#FFAAAAAA"
    property color disabledTextColor: "#80FFFFFF"
    // Failures stand out from every highlight colour the panel offers.
    readonly property color failureColor: "#FFFF5A4A"
    // Base duration of the scene's animations; the panel can nearly turn them off.
    property int animationSpeed: 800

    // While true, pictures asked for are decoded off the GUI thread: at the
    // start, when the opening hides them and waits for them (main.qml). Only
    // what the first screen makes reads it; anything made later is made
    // after the start.
    property bool picturesInBackground: false

    function img(name) {
        return skinFolder === "" ? "" : skinFolder + name
    }
}
