import QtQuick
import modules.qml

// A faint line under a heading.
Rectangle {
    height: 1
    color: Theme.highlightColor
    opacity: 0.18
}
