import QtQuick

// The key that started something from the keyboard (armed a key field,
// started a macro recording). The program's capture reports keys apart from
// the window, before or after the window's own key event, so the starting
// key's press and release may still come from the capture once the thing
// has started: they are its own, not input to take. The hold begins with the
// window's press and ends with the capture's report of the key going up.
QtObject {
    // The held key's keyboard usage, 0 for none.
    property int usage: 0

    // The keyboard usage of a key that starts a focused control, or 0.
    function usageOf(qtKey) {
        switch (qtKey) {
        case Qt.Key_Space: return 0x2C
        case Qt.Key_Return: return 0x28
        case Qt.Key_Enter: return 0x58
        default: return 0
        }
    }

    // Holds the key (a Qt key; 0, a mouse start, holds nothing).
    function hold(qtKey) {
        usage = usageOf(qtKey)
    }

    function release() {
        usage = 0
    }

    // Whether a capture report is the held key's own; its release ends the hold.
    function swallows(isDown, code) {
        if (usage === 0 || code !== usage)
            return false
        if (!isDown)
            usage = 0
        return true
    }
}
