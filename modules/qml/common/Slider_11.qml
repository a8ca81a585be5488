import QtQuick

// Eleven-stop slider, index 0 to 10.
Slider {
    positions: 11
}
