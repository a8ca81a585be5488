pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Recoil page (function menu entry 4): per game a table of twelve guns with
// the pull the mouse applies while firing, and the gun each fire key uses.
// Edits stay in the page until apply, which stores the tables and the
// selected fire key's gun, has the key matrix sent again (fireKeysSaved) and
// sends the current gun's values.
PageBase {
    id: page_pressGun

    // Gun records, the built-in tables and the preset pulls.
    readonly property QtObject recoilTables: QtObject {
        id: recoilTables

        readonly property int games: 3
        readonly property int guns: 12
        readonly property int fields: 7
        // Fields of a gun record, in stored order.
        readonly property int fName: 0
        readonly property int fIndex: 1
        readonly property int fX: 2
        readonly property int fY: 3
        readonly property int fTimes: 4
        readonly property int fEnable: 5
        readonly property int fCursorReturn: 6

        readonly property int maxY: 127
        readonly property int maxTimes: 127
        readonly property int maxFireTime: 255
        readonly property int minFirePeriod: 10
        readonly property int maxFirePeriod: 100

        readonly property var gameStringIds: [129, 130, 131]
        readonly property var gameFallbacks: [Texts.shown("shown/game0"), "CS", "CF"]
        readonly property var builtInNames: [
            ["VECTOR", "MICRO", "TMX", "UNP9", "AKM", "M16A4", "Mini14", "SCAR-L", "", "", "", ""],
            ["", "", "", "", "", "", "", "", "", "", "", ""],
            ["", "", "", "", "", "", "", "", "", "", "", ""]
        ]

        // Y menu: the two preset sets, then the user's own value.
        readonly property int userValue: 2
        readonly property var yModeStringIds: [135, 136, 137]
        readonly property var yModeFallbacks: ["Default Value 1", "Default Value 2", "Custom value"]
        // presetY[set][game][gun]
        readonly property var presetY: [
            [[27, 8, 12, 11, 10, 12, 12, 12, 25, 40, 5, 5],
             [5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5],
             [5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5]],
            [[27, 10, 14, 13, 12, 14, 14, 14, 25, 40, 5, 5],
             [5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5],
             [5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5]]
        ]

        // A fresh record: pull 5, 6, then 7; one time; enabled; cursor return on.
        function builtInRecord(game, gun) {
            return [builtInNames[game][gun], gun, 0, gun === 0 ? 5 : (gun === 1 ? 6 : 7), 1, 1, 1]
        }

        function builtInTable(game) {
            var t = []
            for (var n = 0; n < guns; ++n)
                t.push(builtInRecord(game, n))
            return t
        }

        // The Y value sent: a preset, or the user's Y offset.
        function yValue(mode, game, gun, userY) {
            if (mode >= 0 && mode < presetY.length)
                return presetY[mode][game][gun]
            return userY
        }

        // With cursor return the pointer travels back times × Y, which has
        // to stay within 127.
        function timesBound(cursorReturn, y) {
            if (!cursorReturn || y <= 0)
                return maxTimes
            return Math.floor(maxTimes / y)
        }
    }

    property var gunTables: [recoilTables.builtInTable(0), recoilTables.builtInTable(1), recoilTables.builtInTable(2)]
    property int currentGame: 0
    property int currentGun: 0
    property int fireKey: 0
    property int fireTime: 10
    property int firePeriod: 10
    property int yMode: recoilTables.userValue

    readonly property var currentRecord: gunTables[currentGame][currentGun]
    readonly property int currentY: recoilTables.yValue(yMode, currentGame, currentGun, Number(currentRecord[recoilTables.fY]))
    readonly property int timesBound: recoilTables.timesBound(Number(currentRecord[recoilTables.fCursorReturn]) !== 0, currentY)
    readonly property bool gridOpen: gunGrid.visible

    // Apply stored the fire keys' guns: the buttons' gun layers refer to
    // them, so the frame has the button page send the key matrix again.
    signal fireKeysSaved()

    function clamp(v, lo, hi) {
        var n = Math.round(Number(v))
        if (!isFinite(n))
            n = lo
        return Math.max(lo, Math.min(hi, n))
    }

    // A slot without a stored name is the user's own to fill.
    function gunLabel(gun, name) {
        return name !== "" ? name : Texts.shown("shown/unnamedGun").arg(gun + 1)
    }

    function gameName(game) {
        return Texts.strOr(recoilTables.gameStringIds[game], recoilTables.gameFallbacks[game])
    }

    // A stored record as the page keeps it; a short one keeps what it lacks.
    function parseRecord(values, fallback) {
        var r = fallback.slice()
        r[recoilTables.fName] = values[0] === undefined ? "" : String(values[0])
        for (var f = 1; f < recoilTables.fields; ++f) {
            var n = Number(values[f])
            if (values[f] !== undefined && String(values[f]) !== "" && isFinite(n))
                r[f] = Math.round(n)
        }
        r[recoilTables.fY] = clamp(r[recoilTables.fY], 0, recoilTables.maxY)
        r[recoilTables.fTimes] = clamp(r[recoilTables.fTimes], 0, recoilTables.maxTimes)
        return r
    }

    function flatten(table) {
        var out = []
        for (var n = 0; n < table.length; ++n)
            out = out.concat(table[n])
        return out
    }

    // Start: the three games' tables, then fire key 0's gun.
    function initUI() {
        var tables = []
        for (var g = 0; g < recoilTables.games; ++g) {
            var table = recoilTables.builtInTable(g)
            var list = Backend.view.getGundata(g)
            list = list ? list : []
            var records = Math.min(recoilTables.guns, Math.floor(list.length / recoilTables.fields))
            for (var n = 0; n < records; ++n)
                table[n] = parseRecord(list.slice(n * recoilTables.fields, (n + 1) * recoilTables.fields), table[n])
            tables.push(table)
        }
        gunTables = tables
        selectFireKey(0)
        page_pressGun.initialised()
    }

    function setField(field, value) {
        var tables = gunTables.slice()
        var table = tables[currentGame].slice()
        var record = table[currentGun].slice()
        record[field] = value
        table[currentGun] = record
        tables[currentGame] = table
        gunTables = tables
    }

    // With cursor return, times never exceeds what the Y value leaves room for.
    function holdTimes() {
        if (Number(currentRecord[recoilTables.fTimes]) > timesBound)
            setField(recoilTables.fTimes, timesBound)
    }

    function commitName() {
        if (nameInput.text !== String(currentRecord[recoilTables.fName]))
            setField(recoilTables.fName, nameInput.text)
    }

    // Shows another gun; a name being typed belongs to the gun it was typed for.
    function showGun(game, gun) {
        if (nameInput.activeFocus) {
            commitName()
            nameInput.focus = false
        }
        currentGame = clamp(game, 0, recoilTables.games - 1)
        currentGun = clamp(gun, 0, recoilTables.guns - 1)
        holdTimes()
    }

    // Another fire key's stored gun is shown as loaded; edits not applied
    // before the switch stay unapplied.
    function selectFireKey(index) {
        var unchanged = !hasUnappliedChanges()
        fireKey = clamp(index, 0, 2)
        var record = Backend.view.getSelGundata(fireKey)
        if (record && record.length >= 4) {
            fireTime = clamp(record[2], 0, recoilTables.maxFireTime)
            firePeriod = clamp(record[3], recoilTables.minFirePeriod, recoilTables.maxFirePeriod)
            showGun(Number(record[0]), Number(record[1]))
        } else {
            showGun(currentGame, currentGun)
        }
        if (unchanged)
            markApplied()
    }

    function setYMode(mode) {
        yMode = clamp(mode, 0, recoilTables.userValue)
        holdTimes()
    }

    function setY(value) {
        setField(recoilTables.fY, clamp(value, 0, recoilTables.maxY))
        holdTimes()
    }

    function setTimes(value) {
        setField(recoilTables.fTimes, clamp(value, 0, timesBound))
    }

    function setFlag(field, on) {
        setField(field, on ? 1 : 0)
        holdTimes()
    }

    // The gun tables and the fire key's gun and timing, as apply stores and sends them.
    function appliedValues() {
        return [gunTables, currentGame, currentGun, fireTime, firePeriod, currentY]
    }

    function apply() {
        commitName()
        for (var g = 0; g < recoilTables.games; ++g)
            Backend.view.saveGundata(g, flatten(gunTables[g]))

        Backend.view.saveSelGundata(fireKey, [currentGame, currentGun, fireTime, firePeriod])
        fireKeysSaved()

        var r = currentRecord
        Backend.view.r5_0CH_SetPressGun(Number(r[recoilTables.fX]), currentY,
                                   Math.min(Number(r[recoilTables.fTimes]), timesBound),
                                   Number(r[recoilTables.fEnable]), Number(r[recoilTables.fCursorReturn]), fireKey)
        markApplied()
    }

    // The bottom bar's global reset and save don't reach this page.

    // Inputs follow the page's values (the controls set themselves on a user
    // edit, which would end a plain binding).
    function syncInputs() {
        var r = currentRecord
        if (!nameInput.activeFocus)
            nameInput.text = String(r[recoilTables.fName])
        yInput.value = Number(r[recoilTables.fY])
        timesInput.value = Number(r[recoilTables.fTimes])
        gameMenu.currentIndex = currentGame
        yModeMenu.currentIndex = yMode
        fireTimeInput.value = fireTime
        firePeriodInput.value = firePeriod
    }
    onCurrentRecordChanged: syncInputs()
    onCurrentGameChanged: syncInputs()
    onYModeChanged: syncInputs()
    onFireTimeChanged: syncInputs()
    onFirePeriodChanged: syncInputs()
    Component.onCompleted: syncInputs()

    component RangeText: Text {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        color: Theme.textColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize
        font.bold: true
    }

    // ---- Game, gun and fire keys ------------------------------------------------

    BorderImage {
        id: gunPanel
        x: 20; y: 6
        width: 340; height: 384
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")

        Caption {
            x: 22; y: 20
            width: 100
            text: Texts.strOr(127, "GAME")
        }

        DropdownList {
            id: gameMenu
            objectName: "gameMenu"
            x: 128; y: 16
            width: 190
            maxVisible: 3
            textX: [page_pressGun.gameName(0), page_pressGun.gameName(1), page_pressGun.gameName(2)]
            onItemClicked: function (index) { page_pressGun.showGun(index, page_pressGun.currentGun) }
        }

        Rule { x: 22; y: 56; width: parent.width - 44 }

        // The current gun; a click opens the game's gun grid.
        Image {
            id: gunFrame
            objectName: "gunPicture"
            x: (parent.width - width) / 2
            y: 68
            source: Theme.img("gun/gunFrame.png")
            Image {
                objectName: "gunPictureImage"
                anchors.centerIn: parent
                source: Theme.img("gun/" + page_pressGun.currentGame + "/" + page_pressGun.currentGun + ".png")
                opacity: gunFrameArea.containsMouse ? 1.0 : 0.9
            }
            Text {
                x: 12; y: 8
                text: Texts.strOr(128, "GUN") + " " + (page_pressGun.currentGun + 1)
                color: Theme.highlightColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize - 1
                font.bold: true
                opacity: 0.8
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                text: "▼"
                color: gunFrameArea.containsMouse ? Theme.highlightColor : Theme.textColor
                font.pixelSize: Theme.fontSize
            }
            MouseArea {
                id: gunFrameArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    Backend.view.playMedia_Index(4)
                    gunGrid.visible = true
                }
            }
        }

        // The gun's name: taken on Enter or when the field loses the focus.
        BorderImage {
            x: (parent.width - width) / 2
            y: 198
            width: 240
            height: 28
            border { left: 8; right: 8; top: 8; bottom: 8 }
            source: Theme.img("common/valueFrame_" + (nameInput.activeFocus ? "1" : "0") + ".png")

            TextInput {
                id: nameInput
                objectName: "gunName"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignHCenter
                clip: true
                maximumLength: 24
                selectByMouse: true
                color: Theme.highlightColor
                selectionColor: "#60FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize
                font.bold: true
                onAccepted: focus = false
                onActiveFocusChanged: if (!activeFocus) page_pressGun.commitName()
            }
            Text {
                objectName: "gunNamePlaceholder"
                anchors.centerIn: parent
                visible: nameInput.text === "" && !nameInput.activeFocus
                text: Texts.strOr(140, "Type name")
                color: "#808080"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize
                font.italic: true
            }
            Connections {
                target: Frame
                function onEmptyAreaPressed() { nameInput.focus = false }
            }
        }

        Rule { x: 22; y: 242; width: parent.width - 44 }

        Caption {
            x: 22; y: 256
            width: 200
            text: Texts.str(93)
        }

        Row {
            x: (parent.width - width) / 2
            y: 284
            spacing: 36
            Repeater {
                model: 3
                Item {
                    id: fireKeyButton
                    required property int index
                    objectName: "fireKey" + fireKeyButton.index
                    width: 48
                    height: 72
                    readonly property bool chosen: page_pressGun.fireKey === fireKeyButton.index
                    Image {
                        source: Theme.img(parent.chosen ? "gun/fireKey_H.png" : "gun/fireKey.png")
                        opacity: parent.chosen || fireKeyArea.containsMouse ? 1.0 : 0.7
                    }
                    Text {
                        y: 50
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: String(fireKeyButton.index + 1)
                        color: parent.chosen || fireKeyArea.containsMouse ? Theme.highlightColor : Theme.textColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize + 3
                        font.bold: true
                    }
                    MouseArea {
                        id: fireKeyArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            Backend.view.playMedia_Index(4)
                            page_pressGun.selectFireKey(fireKeyButton.index)
                        }
                    }
                }
            }
        }
    }

    // ---- The gun's values ----------------------------------------------------------

    BorderImage {
        id: valuePanel
        x: 372; y: 6
        width: 367; height: 384
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")

        Heading {
            objectName: "gunTitle"
            x: 22; y: 14
            width: parent.width - 44
            text: {
                var name = String(page_pressGun.currentRecord[recoilTables.fName])
                return page_pressGun.gameName(page_pressGun.currentGame) + "  ·  "
                       + page_pressGun.gunLabel(page_pressGun.currentGun, name)
            }
        }

        Rule { x: 22; y: 42; width: parent.width - 44 }

        Column {
            x: 22; y: 56
            spacing: 10

            Item {
                width: 323; height: 28
                Caption { width: 120; anchors.verticalCenter: parent.verticalCenter; text: Texts.str(121) }
                Item {
                    x: 126
                    width: 80
                    height: 26
                    anchors.verticalCenter: parent.verticalCenter
                    ValueInput {
                        id: yInput
                        objectName: "gunY"
                        visible: page_pressGun.yMode === recoilTables.userValue
                        maximum: recoilTables.maxY
                        onValueEdited: function (value) { page_pressGun.setY(value) }
                    }
                    // A preset pull is not shown.
                    BorderImage {
                        objectName: "gunYMasked"
                        anchors.fill: parent
                        visible: !yInput.visible
                        opacity: 0.6
                        border { left: 8; right: 8; top: 8; bottom: 8 }
                        source: Theme.img("common/valueFrame_0.png")
                        Text {
                            anchors.centerIn: parent
                            text: "● ● ●"
                            color: Theme.textColor
                            font.pixelSize: Theme.fontSize - 2
                        }
                    }
                }
                RangeText { x: 216; text: "(0 - " + recoilTables.maxY + " )" }
            }

            Item {
                width: 323; height: 28
                DropdownList {
                    id: yModeMenu
                    objectName: "yMode"
                    x: 126
                    width: 190
                    maxVisible: 3
                    anchors.verticalCenter: parent.verticalCenter
                    textX: [Texts.strOr(135, recoilTables.yModeFallbacks[0]), Texts.strOr(136, recoilTables.yModeFallbacks[1]),
                            Texts.strOr(137, recoilTables.yModeFallbacks[2])]
                    onItemClicked: function (index) { page_pressGun.setYMode(index) }
                }
            }

            Item {
                width: 323; height: 28
                Caption { width: 120; anchors.verticalCenter: parent.verticalCenter; text: Texts.str(122) }
                ValueInput {
                    id: timesInput
                    objectName: "gunTimes"
                    x: 126
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: page_pressGun.yMode === recoilTables.userValue
                    maximum: page_pressGun.timesBound
                    onValueEdited: function (value) { page_pressGun.setTimes(value) }
                }
                RangeText {
                    objectName: "timesRange"
                    x: 216
                    text: "(0 - " + page_pressGun.timesBound + " )"
                }
            }

            Rule { width: 323 }

            Item {
                width: 323; height: 28
                Caption { width: 120; anchors.verticalCenter: parent.verticalCenter; text: Texts.strOr(138, "FIRE TIME") }
                ValueInput {
                    id: fireTimeInput
                    objectName: "fireTime"
                    x: 126
                    anchors.verticalCenter: parent.verticalCenter
                    maximum: recoilTables.maxFireTime
                    onValueEdited: function (value) { page_pressGun.fireTime = value }
                }
                RangeText { x: 216; text: "(0 - " + recoilTables.maxFireTime + " )" }
            }

            Item {
                width: 323; height: 28
                Caption { width: 120; anchors.verticalCenter: parent.verticalCenter; text: Texts.strOr(139, "FIRE PERIOD") }
                ValueInput {
                    id: firePeriodInput
                    objectName: "firePeriod"
                    x: 126
                    anchors.verticalCenter: parent.verticalCenter
                    minimum: recoilTables.minFirePeriod
                    maximum: recoilTables.maxFirePeriod
                    onValueEdited: function (value) { page_pressGun.firePeriod = value }
                }
                RangeText { x: 216; text: "(" + recoilTables.minFirePeriod + " - " + recoilTables.maxFirePeriod + " )" }
            }
        }

        Button_2state {
            objectName: "pressGunApply"
            anchors.right: parent.right
            anchors.rightMargin: 22
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            picture: "common/button"
            text: Texts.str(107)
            onClicked: page_pressGun.applyOwn()
        }
    }

    // ---- The game's twelve guns ------------------------------------------------------

    Item {
        id: gunGrid
        objectName: "gunGrid"
        anchors.fill: parent
        visible: false
        z: 10

        // A press beside the grid closes it.
        MouseArea {
            anchors.fill: parent
            onPressed: gunGrid.visible = false
        }

        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.45
        }

        Image {
            id: gunList
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            source: Theme.img("gun/gunList.png")
            // Swallow presses between the cells.
            MouseArea { anchors.fill: parent }

            Repeater {
                model: recoilTables.guns
                Item {
                    id: cell
                    required property int index
                    objectName: "gunCell" + cell.index
                    readonly property int column: cell.index % 4
                    readonly property int row: Math.floor(cell.index / 4)
                    readonly property string name: String(page_pressGun.gunTables[page_pressGun.currentGame][cell.index][recoilTables.fName])
                    x: 10 + column * 135
                    y: 10 + row * 93
                    width: 135
                    height: 93
                    Image {
                        anchors.centerIn: parent
                        source: Theme.img("gun/gunCell_1.png")
                        visible: cellArea.containsMouse || cell.index === page_pressGun.currentGun
                        opacity: cellArea.containsMouse ? 1.0 : 0.7
                    }
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 10
                        width: 120
                        height: 45
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        source: Theme.img("gun/" + page_pressGun.currentGame + "/" + cell.index + ".png")
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 60
                        width: 120
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: cell.name !== "" ? cell.name : Texts.shown("shown/unnamedGun").arg(cell.index + 1)  // gunLabel(), without reaching out of the delegate
                        color: cell.index === page_pressGun.currentGun || cellArea.containsMouse
                               ? Theme.highlightColor : Theme.textColor
                        opacity: cell.name !== "" ? 1.0 : 0.6
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize
                        font.bold: true
                    }
                    MouseArea {
                        id: cellArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            Backend.view.playMedia_Index(4)
                            gunGrid.visible = false
                            page_pressGun.showGun(page_pressGun.currentGame, cell.index)
                        }
                    }
                }
            }
        }
    }

    onVisibleChanged: if (!visible) gunGrid.visible = false
}
