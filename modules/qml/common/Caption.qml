import QtQuick
import modules.qml

// A bold label in the text colour, one line high, cut short when too long.
Text {
    height: 20
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    color: Theme.textColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize
    font.bold: true
}
