import QtQuick
import modules.qml

// What the frame asks of every page (see the page contract in the README).
// A page overrides the operations it has a use for; the rest do nothing.
Item {
    id: pageBase
    width: 759
    height: 396

    // The page's values as last loaded or applied (see appliedValues()).
    property string appliedState: ""
    // The values recordForAllSave() put in the profile, until ALL SAVE sent it.
    property string recordedState: ""

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    onInitialised: markApplied()

    // The bottom bar's global reset and save.
    function reset() {
    }

    // What the page's apply sends and stores, as one comparable value; the
    // values the page sends as soon as they change are not among them.
    function appliedValues() {
        return null
    }

    // The shown values are now what the mouse and the profile hold.
    function markApplied() {
        appliedState = JSON.stringify(pageBase.appliedValues())
    }

    // True while the page shows values the mouse has not been sent.
    function hasUnappliedChanges() {
        return appliedState !== "" && JSON.stringify(pageBase.appliedValues()) !== appliedState
    }

    function apply() {
    }

    // What apply() stores in the profile, without sending it.
    function record() {
    }

    // ALL SAVE: the page's values into the profile; the frame then sends
    // the profile once, and the page counts as applied if it went out.
    function recordForAllSave() {
        pageBase.record()
        recordedState = JSON.stringify(pageBase.appliedValues())
    }

    Connections {
        target: Frame
        function onProfileApplied(outcome) {
            if (pageBase.recordedState !== "" && outcome && outcome.status === "sent")
                pageBase.appliedState = pageBase.recordedState
            pageBase.recordedState = ""
        }
    }

    // The page's own apply button: the busy lock, and one status line for
    // every Set the apply makes, shown once the mouse answered them all.
    function applyOwn() {
        Frame.setProtectUI(800)
        Frame.sendInSequence(function () { pageBase.apply() })
    }

    // New product layout strings (after a language change).
    function translate(layoutStrings) {
    }
    // A key event from the program ("detectKeyboard").
    function keyEvent(isDown, code) {
    }
}
