pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Eight colours, one per stage, each either an RGB colour or an index into
// the mouse's fixed 8-colour palette (`indexMode`). A row of swatches chooses
// the colour being edited; below it the picker: the skin's palette picture
// for RGB, or the eight palette colours. `colorEdited` fires once per user
// change (on release while dragging over the palette); the owner sends.
Item {
    id: group

    // The mouse's 8-colour palette: index → [R, G, B].
    readonly property var palette8: [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 0, 255],
                                     [0, 255, 255], [255, 255, 0], [255, 255, 255], [255, 127, 0]]
    // A fresh group: red, blue, green, magenta, yellow, cyan, white, black, and
    // for the 8-colour form the palette entries nearest to them.
    readonly property var defaultRgb: [255, 0, 0,  0, 0, 255,  0, 255, 0,  255, 0, 255,
                                       255, 255, 0,  0, 255, 255,  255, 255, 255,  0, 0, 0]
    readonly property var defaultIndexes: [0, 2, 1, 3, 5, 4, 6, 7]

    property int count: 8                   // swatches shown (1 to 8)
    property bool indexMode: false
    property int currentIndex: 0
    property bool pickerVisible: true
    property var rgb: defaultRgb.slice()
    property var indexes: defaultIndexes.slice()
    property int cellSize: 30
    property int cellSpacing: 3
    readonly property int shownCount: Math.max(1, Math.min(8, count))
    readonly property color currentColor: colorOf(currentIndex)

    signal colorEdited(int index)

    implicitWidth: Math.max(8 * cellSize + 7 * cellSpacing, paletteImage.width)
    implicitHeight: swatches.height + (pickerVisible ? 8 + pickerArea.height : 0)
    width: implicitWidth
    height: implicitHeight

    function clampByte(v) {
        var n = Math.round(Number(v))
        return isFinite(n) ? Math.max(0, Math.min(255, n)) : 0
    }

    function clampIndex(v) {
        var n = Math.round(Number(v))
        return isFinite(n) ? Math.max(0, Math.min(7, n)) : 0
    }

    // Takes 24 values (R, G, B per stage); anything else is refused.
    function setRgb(list) {
        if (!list || list.length !== 24)
            return false
        var out = []
        for (var i = 0; i < 24; ++i)
            out.push(clampByte(list[i]))
        rgb = out
        return true
    }

    // Takes 8 palette indexes; anything else is refused.
    function setIndexes(list) {
        if (!list || list.length !== 8)
            return false
        var out = []
        for (var i = 0; i < 8; ++i)
            out.push(clampIndex(list[i]))
        indexes = out
        return true
    }

    function rgbList() {
        return rgb.slice()
    }

    function indexList() {
        return indexes.slice()
    }

    function rgbOf(i) {
        if (indexMode) {
            var p = palette8[clampIndex(indexes[i])]
            return [p[0], p[1], p[2]]
        }
        return [rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]]
    }

    function colorOf(i) {
        if (i < 0 || i > 7)
            return "transparent"
        var c = rgbOf(i)
        return Qt.rgba(c[0] / 255, c[1] / 255, c[2] / 255, 1)
    }

    // The user's choices.
    function chooseRgb(r, g, b, done) {
        var out = rgb.slice()
        out[3 * currentIndex] = clampByte(r)
        out[3 * currentIndex + 1] = clampByte(g)
        out[3 * currentIndex + 2] = clampByte(b)
        rgb = out
        if (done)
            colorEdited(currentIndex)
    }

    function chooseIndex(k) {
        var out = indexes.slice()
        out[currentIndex] = clampIndex(k)
        indexes = out
        colorEdited(currentIndex)
    }

    // The colour at a point of the palette picture, chosen for the colour
    // being edited; `done` ends the change (a release, a key).
    function pickAt(px, py, done) {
        var c = paletteColor(px, py)
        chooseRgb(c[0], c[1], c[2], done)
    }

    // The palette picture: hue across; down the left half white to the full
    // colour, down the right half the full colour to black.
    function paletteColor(px, py) {
        var w = paletteImage.width, h = paletteImage.height
        var x = Math.max(0, Math.min(w - 1, Math.floor(px)))
        var y = Math.max(0, Math.min(h - 1, Math.floor(py)))
        var c = Qt.hsva(x / w, 1, 1, 1)
        var t = y / (h - 1)
        var r, g, b
        if (t < 0.5) {
            var k = t * 2
            r = 1 - (1 - c.r) * k; g = 1 - (1 - c.g) * k; b = 1 - (1 - c.b) * k
        } else {
            var d = 1 - (t - 0.5) * 2
            r = c.r * d; g = c.g * d; b = c.b * d
        }
        return [Math.round(r * 255), Math.round(g * 255), Math.round(b * 255)]
    }

    // Where a colour sits on the palette (for the marker).
    function palettePoint(c) {
        var w = paletteImage.width, h = paletteImage.height
        var r = c[0] / 255, g = c[1] / 255, b = c[2] / 255
        var max = Math.max(r, g, b), min = Math.min(r, g, b)
        var hue = 0
        if (max > min) {
            if (max === r) hue = ((g - b) / (max - min)) / 6
            else if (max === g) hue = (2 + (b - r) / (max - min)) / 6
            else hue = (4 + (r - g) / (max - min)) / 6
            if (hue < 0) hue += 1
        }
        var t
        if (max >= 0.999)
            t = (max > 0 ? (max - min) / max : 0) / 2         // white to colour
        else
            t = 0.5 + (1 - max) / 2                            // colour to black
        return Qt.point(hue * w, t * (h - 1))
    }

    Row {
        id: swatches
        spacing: group.cellSpacing
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: group.shownCount
            Item {
                id: swatch
                required property int index
                objectName: "colorSwatch" + swatch.index
                width: group.cellSize
                height: group.cellSize + 14
                function choose() {
                    Backend.view.playMedia_Index(4)
                    group.currentIndex = swatch.index
                }
                activeFocusOnTab: true
                Keys.forwardTo: [swatchFocus]
                FocusFrame {
                    id: swatchFocus
                    onActivated: swatch.choose()
                }
                Image {
                    width: group.cellSize
                    height: group.cellSize
                    source: Theme.img("common/colorFrame_" + (group.currentIndex === swatch.index || swatchArea.containsMouse ? "1" : "0") + ".png")
                    Rectangle {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        radius: 2
                        color: group.colorOf(swatch.index)
                        border.color: "#60000000"
                    }
                }
                Text {
                    y: group.cellSize
                    width: group.cellSize
                    horizontalAlignment: Text.AlignHCenter
                    text: String(swatch.index + 1)
                    color: group.currentIndex === swatch.index ? Theme.highlightColor : Theme.textColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize - 1
                    font.bold: true
                }
                MouseArea {
                    id: swatchArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: swatch.choose()
                }
            }
        }
    }

    Item {
        id: pickerArea
        visible: group.pickerVisible
        y: swatches.height + 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: paletteImage.width
        height: paletteImage.height

        // RGB form.
        Image {
            id: paletteImage
            objectName: "colorPalette"
            visible: !group.indexMode
            source: Theme.img("common/palette.png")
            width: 256
            height: 128

            Rectangle {
                id: marker
                readonly property point at: group.palettePoint(group.rgbOf(group.currentIndex))
                x: at.x - width / 2
                y: at.y - height / 2
                width: 12
                height: 12
                radius: 6
                color: "transparent"
                border.color: "white"
                border.width: 2
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -1
                    radius: width / 2
                    color: "transparent"
                    border.color: "#A0000000"
                    border.width: 1
                }
            }

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: function (mouse) { group.pickAt(mouse.x, mouse.y, false) }
                onPositionChanged: function (mouse) { if (pressed) group.pickAt(mouse.x, mouse.y, false) }
                onReleased: function (mouse) { group.pickAt(mouse.x, mouse.y, true) }
            }

            // The keyboard's place on the palette: it starts on the colour
            // being edited, the arrows move it (Shift in bigger steps), and
            // Enter, Return or Space take the colour under it as a click does.
            property point keyPoint: Qt.point(0, 0)
            readonly property int keyStep: 2
            readonly property int bigKeyStep: 16
            activeFocusOnTab: true
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                var at = group.palettePoint(group.rgbOf(group.currentIndex))
                paletteImage.moveKeyPoint(Math.round(at.x), Math.round(at.y))
            }
            function moveKeyPoint(x, y) {
                keyPoint = Qt.point(Math.max(0, Math.min(width - 1, x)), Math.max(0, Math.min(height - 1, y)))
            }
            Keys.forwardTo: [paletteFocus]
            Keys.onPressed: function (event) {
                var step = (event.modifiers & Qt.ShiftModifier) ? paletteImage.bigKeyStep : paletteImage.keyStep
                var dx = event.key === Qt.Key_Left ? -step : event.key === Qt.Key_Right ? step : 0
                var dy = event.key === Qt.Key_Up ? -step : event.key === Qt.Key_Down ? step : 0
                if (dx === 0 && dy === 0)
                    return
                event.accepted = true
                paletteImage.moveKeyPoint(paletteImage.keyPoint.x + dx, paletteImage.keyPoint.y + dy)
            }
            FocusFrame {
                id: paletteFocus
                onActivated: group.pickAt(paletteImage.keyPoint.x, paletteImage.keyPoint.y, true)
            }
            Item {
                objectName: "paletteKeyMarker"
                visible: paletteImage.activeFocus
                x: paletteImage.keyPoint.x - width / 2
                y: paletteImage.keyPoint.y - height / 2
                width: 15
                height: 15
                // A dark rim keeps it seen on the palette's light half.
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -1
                    color: "transparent"
                    border.color: "#C0000000"
                    border.width: 1
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.color: Theme.highlightColor
                    border.width: 2
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 5
                    height: 5
                    color: Theme.highlightColor
                    border.color: "#C0000000"
                    border.width: 1
                }
            }
        }

        // 8-colour form.
        Grid {
            visible: group.indexMode
            anchors.centerIn: parent
            columns: 4
            spacing: 14
            Repeater {
                model: 8
                Item {
                    id: chip
                    required property int index
                    objectName: "colorChip" + chip.index
                    width: 48
                    height: 48
                    readonly property bool chosen: group.clampIndex(group.indexes[group.currentIndex]) === chip.index
                    function choose() {
                        Backend.view.playMedia_Index(4)
                        group.chooseIndex(chip.index)
                    }
                    activeFocusOnTab: true
                    Keys.forwardTo: [chipFocus]
                    FocusFrame {
                        id: chipFocus
                        onActivated: chip.choose()
                    }
                    BorderImage {
                        anchors.fill: parent
                        border { left: 8; right: 8; top: 8; bottom: 8 }
                        source: Theme.img("common/colorFrame_" + (parent.chosen || chipArea.containsMouse ? "1" : "0") + ".png")
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        radius: 3
                        color: Qt.rgba(group.palette8[chip.index][0] / 255, group.palette8[chip.index][1] / 255,
                                       group.palette8[chip.index][2] / 255, 1)
                        border.color: "#60000000"
                    }
                    MouseArea {
                        id: chipArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: chip.choose()
                    }
                }
            }
        }
    }
}
