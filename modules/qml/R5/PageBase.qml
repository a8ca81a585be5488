import QtQuick

// What the frame asks of every page (see the page contract in the README).
// A page overrides the operations it has a use for; the rest do nothing.
Item {
    width: 759
    height: 396

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // The bottom bar's global reset and save.
    function reset() {
    }

    // True while the page shows values the mouse has not been sent.
    function hasUnappliedChanges() {
        return false
    }

    function apply() {
    }
    // New product layout strings (after a language change).
    function translate(layoutStrings) {
    }
    // A key event from the program ("detectKeyboard").
    function keyEvent(isDown, code) {
    }
}
