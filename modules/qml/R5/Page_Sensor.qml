import QtQuick
import "../common"

// Sensor page (function menu entry 3): report rate, the three pointer
// settings, the DPI stages and the DPI indicator colours. DPI values and
// indicator colours go to the mouse as soon as they change; rate, pointer
// settings and the current stage wait for apply.
Item {
    id: page_Sensor
    width: 759
    height: 396

    // Sensor models, their DPI menus and byte encodings, and the report-rate
    // byte. r5ctl keeps the same tables in C++ (controller/mouse_values.h); a
    // change here belongs there too.
    readonly property QtObject tables: QtObject {
        id: sensorTables

        readonly property int stageOff: 0x80
        readonly property var sensorLabels: ["ANDS3050", "ANDS3320", "ANDS5050", "ANDS3325"]

        // dpiMenu: the values a stage can take per sensor, after the 0 that
        // switches a stage off.
        readonly property var dpiMenu: [
            [250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 3000, 3500, 4000],
            [500, 1000, 1750, 2000, 2500, 3000, 3500, 4000, 5000, 6000, 7000],
            [250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 2750],
            [600, 800, 1000, 1200, 1600, 2000, 2400, 2800, 3200, 3600, 4000, 4500, 5000, 6000, 7000, 8000, 10000]
        ]

        // defaultDpiStages: stages 1 to 8 of a fresh setup per sensor.
        readonly property var defaultDpiStages: [
            [500, 1000, 1500, 2000, 0, 0, 0, 0],
            [1000, 2500, 3500, 7000, 0, 0, 0, 0],
            [500, 1000, 1500, 2500, 0, 0, 0, 0],
            [1000, 2000, 4000, 8000, 0, 0, 0, 0]
        ]

        // dpiBytes: value → byte per sensor. Bit 7 = stage off, bit 6 = doubled
        // step, bits 0 to 5 = steps n: sensors 0 and 1 n × 250, sensor 2
        // n × 125, sensor 3 (n + 1) × 100.
        readonly property var dpiBytes: [
            { 250: 0x01, 500: 0x02, 750: 0x03, 1000: 0x04, 1250: 0x05, 1500: 0x06, 1750: 0x07, 2000: 0x08,
              2500: 0x45, 3000: 0x46, 3500: 0x47, 4000: 0x48 },
            { 500: 0x02, 1000: 0x04, 1750: 0x07, 2000: 0x08, 2500: 0x0A, 3000: 0x0C, 3500: 0x0E,
              4000: 0x48, 5000: 0x4A, 6000: 0x4C, 7000: 0x4E },
            { 250: 0x02, 500: 0x04, 750: 0x06, 1000: 0x08, 1250: 0x0A, 1500: 0x46, 1750: 0x47, 2000: 0x48,
              2500: 0x4A, 2750: 0x4B },
            { 600: 0x05, 800: 0x07, 1000: 0x09, 1200: 0x0B, 1600: 0x0F, 2000: 0x13, 2400: 0x17, 2800: 0x1B,
              3200: 0x1F, 3600: 0x23, 4000: 0x27, 4500: 0x2C, 5000: 0x31, 6000: 0x5D, 7000: 0x62, 8000: 0x67,
              10000: 0x71 }
        ]

        readonly property var reportRateTexts: ["125 Hz", "250 Hz", "500 Hz", "1000 Hz"]

        function knownSensor(sensor) {
            return sensor >= 0 && sensor < dpiMenu.length
        }

        function sensorLabel(sensor) {
            return knownSensor(sensor) ? sensorLabels[sensor] : ""
        }

        // The stage value menu: 0 (off) and the sensor's values; empty for a
        // sensor the page doesn't know.
        function stageMenu(sensor) {
            return knownSensor(sensor) ? [0].concat(dpiMenu[sensor]) : []
        }

        function offersDpi(sensor, value) {
            var v = Number(value)
            return v === 0 || (knownSensor(sensor) && dpiMenu[sensor].indexOf(v) >= 0)
        }

        // 0, and a value the sensor doesn't offer, switch the stage off.
        function encodeDpi(sensor, value) {
            if (!knownSensor(sensor))
                return stageOff
            var b = dpiBytes[sensor][Number(value)]
            return b === undefined ? stageOff : b
        }

        function encodeStages(sensor, values) {
            var out = []
            for (var i = 0; i < 8; ++i)
                out.push(encodeDpi(sensor, i < values.length ? values[i] : 0))
            return out
        }

        // reportRateByte: buttons 125 to 1000 Hz (0 to 3) send 8, 4, 2, 1.
        function reportRateByte(index) {
            return 1 << (3 - Math.max(0, Math.min(3, index)))
        }

        // The button a stored rate byte shows; 0 shows 1000 Hz like 1.
        function reportRateIndex(rateByte) {
            return Math.max(0, Math.min(3, 4 - root.keyCodeString.logByte(Number(rateByte))))
        }
    }

    property int sensorType: -1
    property bool logoLight: false          // the indicator takes palette indexes, not RGB
    property int stageCount: 8
    property var dpiValues: [0, 0, 0, 0, 0, 0, 0, 0]
    property int selectedStage: 0
    property int rateIndex: 3

    readonly property alias colorGroup: indicatorGroup
    readonly property alias rateGroup: rateButtons
    readonly property alias stageGroup: stageButtons

    // Emitted whenever the page has (re)read its values from the program.
    signal initialised()

    // The groups select on a click themselves; the page's values lead.
    onSelectedStageChanged: stageButtons.currentIndex = selectedStage
    onRateIndexChanged: rateButtons.currentIndex = rateIndex
    Component.onCompleted: {
        stageButtons.currentIndex = selectedStage
        rateButtons.currentIndex = rateIndex
    }

    function clamp(v, lo, hi) {
        var n = Math.round(Number(v))
        if (!isFinite(n))
            n = lo
        return Math.max(lo, Math.min(hi, n))
    }

    function numbers(list) {
        var out = []
        for (var i = 0; i < list.length; ++i) {
            var n = Number(list[i])
            out.push(isFinite(n) ? Math.round(n) : 0)
        }
        return out
    }

    // A selectable stage: shown, and not off.
    function selectable(i) {
        return i >= 0 && i < stageCount && Number(dpiValues[i]) !== 0
    }

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        sensorType = Number(ui_View.getSensorType())
        logoLight = ui_View.chkIsLogoLedWork() === true
        stageCount = clamp(ui_View.ui_91H_SyncDPI(), 1, 8)

        rateIndex = sensorTables.reportRateIndex(ui_View.ui_81H_GetReportRate())
        cursorSpeedSlider.index = clamp(ui_View.getCursorSpeed(), 0, 10)
        scrollLinesSlider.index = clamp(ui_View.getVerticalScrollLines(), 0, 10)
        doubleClickSlider.index = clamp(ui_View.getDoubleClickSpeed(), 0, 10)

        // A profile that holds no DPI values yet shows the sensor's own defaults.
        var stored = ui_View.ui_91H_GetDPISet()
        dpiValues = stored && stored.length >= 8 ? numbers(stored.slice(0, 8))
                                                 : defaultStages()
        selectedStage = clamp(Number(ui_View.ui_8BH_GetCurrentDPIStage()) - 1, 0, Math.min(7, stageCount - 1))
        holdSelection()

        var rgb = ui_View.ui_90H_GetLED8StageColor(1)
        if (!indicatorGroup.setRgb(rgb))
            indicatorGroup.setRgb(indicatorGroup.defaultRgb)
        var indexes = ui_View.ui_90H_GetLED8StageColor(2)
        if (!indicatorGroup.setIndexes(indexes))
            indicatorGroup.setIndexes(indicatorGroup.defaultIndexes)
        indicatorGroup.currentIndex = selectedStage

        page_Sensor.initialised()
    }

    function defaultStages() {
        return sensorTables.knownSensor(sensorType) ? sensorTables.defaultDpiStages[sensorType].slice()
                                                    : [0, 0, 0, 0, 0, 0, 0, 0]
    }

    // The eight stage values go to the mouse at once. Without a known sensor
    // there is no encoding, and all-off bytes would switch the stages off.
    function sendDpi() {
        if (!sensorTables.knownSensor(sensorType))
            return
        ui_View.ui_11H_SetDPISet(stageCount, sensorTables.encodeStages(sensorType, dpiValues), dpiValues.slice())
    }

    function sendIndicator() {
        if (logoLight)
            ui_View.ui_10H_SetLED8StageColor(2, indicatorGroup.indexList())
        else
            ui_View.ui_10H_SetLED8StageColor(1, indicatorGroup.rgbList())
    }

    function setStageValue(stage, value) {
        if (stage < 0 || stage > 7)
            return
        var values = dpiValues.slice()
        values[stage] = Number(value)
        dpiValues = values
        holdSelection()
        sendDpi()
    }

    // A stage that is off can't stay selected: the first one on takes over.
    function holdSelection() {
        if (selectable(selectedStage))
            return
        for (var i = 0; i < stageCount; ++i) {
            if (selectable(i)) {
                selectedStage = i
                return
            }
        }
    }

    function selectStage(i) {
        if (selectable(i))
            selectedStage = i
    }

    function reset() {
        var list = ui_View.loadDefaultProfile(3)
        list = list ? list : []
        var n = list.length
        if (n >= 4) {
            rateIndex = sensorTables.reportRateIndex(list[0])
            cursorSpeedSlider.index = clamp(list[1], 0, 10)
            scrollLinesSlider.index = clamp(list[2], 0, 10)
            doubleClickSlider.index = clamp(list[3], 0, 10)
        }
        // The default list was written for one sensor; values another sensor
        // doesn't offer would leave its stages off, so it gets its own defaults.
        var values = defaultStages()
        var stage = 2
        if (n >= 13) {
            var given = numbers(list.slice(4, 12))
            var offered = true
            for (var i = 0; i < 8; ++i)
                offered = offered && sensorTables.offersDpi(sensorType, given[i])
            if (offered)
                values = given
            stage = Number(list[12])
        } else if (n === 5) {
            stage = Number(list[4])
        }
        dpiValues = values
        selectedStage = clamp(stage - 1, 0, Math.min(7, stageCount - 1))
        holdSelection()
        sendDpi()

        if (n >= 45) {
            indicatorGroup.setRgb(list.slice(13, 37))
            indicatorGroup.setIndexes(list.slice(37, 45))
        } else {
            indicatorGroup.setRgb(indicatorGroup.defaultRgb)
            indicatorGroup.setIndexes(indicatorGroup.defaultIndexes)
        }
        indicatorGroup.currentIndex = selectedStage
        sendIndicator()
    }

    function apply() {
        ui_View.ui_01H_SetReportRate(sensorTables.reportRateByte(rateIndex))
        ui_View.setCursorSpeed(cursorSpeedSlider.index)
        ui_View.setVerticalScrollLines(scrollLinesSlider.index)
        ui_View.setDoubleClickSpeed(doubleClickSlider.index)
        ui_View.ui_0BH_SetCurrentDPIStage(selectedStage + 1)
    }

    // New product layout strings (after a language change).
    function translate(layoutStrings) {
    }

    // A key event from the program ("detectKeyboard").
    function keyEvent(isDown, code) {
    }

    Connections {
        target: root.menuDown
        function onBtnTotalResetClicked() { page_Sensor.reset() }
        function onBtnTotalApplyClicked() { page_Sensor.apply() }
    }

    component Caption: Text {
        height: 20
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.globalSetting_enabledColor
        font.family: root.globalSetting_fontFamily
        font.pixelSize: root.globalSetting_size
        font.bold: true
    }

    component Heading: Text {
        height: 22
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.globalSetting_color
        font.family: root.globalSetting_fontFamily
        font.pixelSize: root.globalSetting_size + 1
        font.bold: true
        font.letterSpacing: 1
    }

    component Rule: Rectangle {
        height: 1
        color: root.globalSetting_color
        opacity: 0.18
    }

    // A pointer setting: caption, slider (the row's child), what the system gets.
    component PointerRow: Item {
        property string caption
        property string valueText
        width: 372
        height: 34
        Caption {
            width: 166
            anchors.verticalCenter: parent.verticalCenter
            text: parent.caption
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            horizontalAlignment: Text.AlignRight
            text: parent.valueText
            color: root.globalSetting_color
            font.family: root.globalSetting_fontFamily
            font.pixelSize: root.globalSetting_size
            font.bold: true
        }
    }

    // ---- DPI stages ---------------------------------------------------------

    BorderImage {
        id: dpiPanel
        x: 20; y: 6
        width: 719; height: 122
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: 300
            text: root.str(104)
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 12
            spacing: 10
            Caption { text: root.str(86) }
            Heading {
                id: sensorLabel
                objectName: "sensorLabel"
                text: sensorTables.knownSensor(page_Sensor.sensorType)
                      ? sensorTables.sensorLabel(page_Sensor.sensorType) : "—"
            }
        }

        Rule { x: 20; y: 38; width: parent.width - 40 }

        ButtonGroupPro_8 {
            id: stageButtons
            objectName: "dpiStages"
            x: (parent.width - implicitWidth) / 2
            y: 50
            values: page_Sensor.dpiValues
            menuValues: sensorTables.stageMenu(page_Sensor.sensorType)
            maxStage: page_Sensor.stageCount
            onStageClicked: function (index) { page_Sensor.selectStage(index) }
            onValueChosen: function (stage, value) { page_Sensor.setStageValue(stage, value) }
        }

        // Each stage's indicator colour, under its button.
        Row {
            x: stageButtons.x
            y: stageButtons.y + stageButtons.height + 10
            spacing: stageButtons.spacing
            Repeater {
                model: 8
                Rectangle {
                    visible: index < page_Sensor.stageCount
                    width: stageButtons.buttonWidth
                    height: 4
                    radius: 2
                    color: indicatorGroup.colorOf(index)
                    opacity: Number(page_Sensor.dpiValues[index]) === 0 ? 0.25 : 0.9
                }
            }
        }
    }

    // ---- Report rate and pointer ----------------------------------------------

    BorderImage {
        id: pointerPanel
        x: 20; y: 136
        width: 412; height: 254
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: 300
            text: root.str(100)
        }

        ButtonGroup_4 {
            id: rateButtons
            objectName: "reportRate"
            x: 20; y: 40
            buttonWidth: 86
            spacing: 6
            texts: sensorTables.reportRateTexts
            onButtonClicked: function (index) { page_Sensor.rateIndex = index }
        }

        Rule { x: 20; y: 84; width: parent.width - 40 }

        Column {
            x: 20; y: 94
            spacing: 4
            PointerRow {
                caption: root.str(101)
                valueText: String(cursorSpeedSlider.index)
                Slider_11 { id: cursorSpeedSlider; objectName: "cursorSpeed"; x: 170; width: 150; anchors.verticalCenter: parent.verticalCenter }
            }
            PointerRow {
                caption: root.str(102)
                valueText: String(scrollLinesSlider.index + 1)
                Slider_11 { id: scrollLinesSlider; objectName: "scrollLines"; x: 170; width: 150; anchors.verticalCenter: parent.verticalCenter }
            }
            PointerRow {
                caption: root.str(103)
                valueText: String(900 - 70 * doubleClickSlider.index) + " ms"
                Slider_11 { id: doubleClickSlider; objectName: "doubleClick"; x: 170; width: 150; anchors.verticalCenter: parent.verticalCenter }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 12
            Button_2state {
                objectName: "sensorReset"
                picture: "common/button"
                text: root.str(106)
                onClicked: {
                    root.setProtectUI(800)
                    page_Sensor.reset()
                }
            }
            Button_2state {
                objectName: "sensorApply"
                picture: "common/button"
                text: root.str(107)
                onClicked: {
                    root.setProtectUI(800)
                    page_Sensor.apply()
                }
            }
        }
    }

    // ---- DPI indicator --------------------------------------------------------

    BorderImage {
        id: indicatorPanel
        x: 440; y: 136
        width: 299; height: 254
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: root.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: parent.width - 40
            text: root.str(105)
        }

        Rule { x: 20; y: 38; width: parent.width - 40 }

        ColorGroup_8 {
            id: indicatorGroup
            objectName: "dpiIndicator"
            x: (parent.width - width) / 2
            y: 44
            count: page_Sensor.stageCount
            indexMode: page_Sensor.logoLight
            onColorEdited: page_Sensor.sendIndicator()
        }

        Text {
            objectName: "indicatorValue"
            x: 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: {
                var c = indicatorGroup.rgbOf(indicatorGroup.currentIndex)
                return "R " + c[0] + "   G " + c[1] + "   B " + c[2]
            }
            color: root.globalSetting_enabledColor
            font.family: root.globalSetting_fontFamily
            font.pixelSize: root.globalSetting_size
            font.bold: true
        }
    }
}
