import QtQuick
import modules.qml

// A section title in the highlight colour.
Text {
    height: 22
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    color: Theme.highlightColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize + 1
    font.bold: true
    font.letterSpacing: 1
}
