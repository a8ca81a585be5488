import QtQuick
import modules.qml

// A bold, letter-spaced label in the text colour, cut short when too long.
Text {
    color: Theme.textColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize
    font.bold: true
    font.letterSpacing: 1
    elide: Text.ElideRight
}
