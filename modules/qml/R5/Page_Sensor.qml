pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Sensor page (function menu entry 3): report rate, the three pointer
// settings, the DPI stages and the DPI indicator colours. DPI values and
// indicator colours go to the mouse as soon as they change; rate, pointer
// settings and the current stage wait for apply.
PageBase {
    id: page_Sensor

    // "125 Hz" … "1000 Hz", buttons 0 to 3.
    readonly property var reportRateTexts: {
        var texts = []
        for (var i = 0; i < MouseValues.reportRates; ++i)
            texts.push(MouseValues.reportRateHz(i) + " Hz")
        return texts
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
        sensorType = Number(Backend.view.getSensorType())
        logoLight = Backend.view.chkIsLogoLedWork() === true
        stageCount = clamp(Backend.view.ui_91H_SyncDPI(), 1, 8)
        showProfile()
    }

    // The profile's values, for the mouse last asked (after another program
    // changed the profile's file, without asking the mouse again).
    function showProfile() {
        rateIndex = MouseValues.reportRateIndex(Backend.view.ui_81H_GetReportRate())
        cursorSpeedSlider.index = clamp(Backend.view.getCursorSpeed(), 0, 10)
        scrollLinesSlider.index = clamp(Backend.view.getVerticalScrollLines(), 0, 10)
        doubleClickSlider.index = clamp(Backend.view.getDoubleClickSpeed(), 0, 10)

        // A profile that holds no DPI values yet shows the sensor's own defaults.
        dpiValues = MouseValues.profileDpiStages(sensorType, Backend.view.ui_91H_GetDPISet())
        selectedStage = clamp(Number(Backend.view.ui_8BH_GetCurrentDPIStage()) - 1, 0, Math.min(7, stageCount - 1))
        holdSelection()

        var rgb = Backend.view.ui_90H_GetLED8StageColor(1)
        if (!indicatorGroup.setRgb(rgb))
            indicatorGroup.setRgb(indicatorGroup.defaultRgb)
        var indexes = Backend.view.ui_90H_GetLED8StageColor(2)
        if (!indicatorGroup.setIndexes(indexes))
            indicatorGroup.setIndexes(indicatorGroup.defaultIndexes)
        indicatorGroup.currentIndex = selectedStage

        page_Sensor.initialised()
    }

    function defaultStages() {
        return MouseValues.defaultDpiStages(sensorType)
    }

    // The eight stage values go to the mouse at once. Without a known sensor
    // there is no encoding, and all-off bytes would switch the stages off.
    function sendDpi() {
        if (!MouseValues.knownSensor(sensorType))
            return
        Backend.view.ui_11H_SetDPISet(stageCount, MouseValues.encodeStages(sensorType, dpiValues), dpiValues.slice())
    }

    function sendIndicator() {
        if (logoLight)
            Backend.view.ui_10H_SetLED8StageColor(2, indicatorGroup.indexList())
        else
            Backend.view.ui_10H_SetLED8StageColor(1, indicatorGroup.rgbList())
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
        var list = Backend.view.loadDefaultProfile(3)
        list = list ? list : []
        var n = list.length
        if (n >= 4) {
            rateIndex = MouseValues.reportRateIndex(list[0])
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
                offered = offered && MouseValues.offersDpi(sensorType, given[i])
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

    // The DPI table and indicator colours are sent as they are edited; the
    // rest waits for apply.
    function appliedValues() {
        return [rateIndex, cursorSpeedSlider.index, scrollLinesSlider.index, doubleClickSlider.index, selectedStage]
    }

    function apply() {
        Backend.view.ui_01H_SetReportRate(MouseValues.reportRateByte(rateIndex))
        Backend.view.setCursorSpeed(cursorSpeedSlider.index)
        Backend.view.setVerticalScrollLines(scrollLinesSlider.index)
        Backend.view.setDoubleClickSpeed(doubleClickSlider.index)
        Backend.view.ui_0BH_SetCurrentDPIStage(selectedStage + 1)
        markApplied()
    }

    function record() {
        var values = appliedValues()
        Backend.view.recordReportRate(MouseValues.reportRateByte(values[0]))
        Backend.view.recordPointerSettings(values[1], values[2], values[3])
        Backend.view.recordCurrentDPIStage(values[4] + 1)
    }

    Connections {
        target: Frame
        function onBtnTotalResetClicked() { page_Sensor.reset() }
        function onBtnTotalApplyClicked() { page_Sensor.recordForAllSave() }
    }

    // A pointer setting: caption, slider (the row's child), what the system gets.
    component PointerRow: Item {
        property string caption
        property string valueText
        width: 372
        height: 34
        // Long captions and values step down in size rather than being cut.
        Caption {
            width: 166
            anchors.verticalCenter: parent.verticalCenter
            text: parent.caption
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontSize - 3
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            horizontalAlignment: Text.AlignRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontSize - 3
            text: parent.valueText
            color: Theme.highlightColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize
            font.bold: true
        }
    }

    // ---- DPI stages ---------------------------------------------------------

    BorderImage {
        id: dpiPanel
        x: 20; y: 6
        width: 719; height: 122
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: 300
            text: Texts.str(104)
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 12
            spacing: 10
            Caption { text: Texts.str(86) }
            Heading {
                id: sensorLabel
                objectName: "sensorLabel"
                text: MouseValues.knownSensor(page_Sensor.sensorType)
                      ? MouseValues.sensorLabel(page_Sensor.sensorType) : "—"
            }
        }

        Rule { x: 20; y: 38; width: parent.width - 40 }

        ButtonGroupPro_8 {
            id: stageButtons
            objectName: "dpiStages"
            x: (parent.width - implicitWidth) / 2
            y: 50
            values: page_Sensor.dpiValues
            menuValues: MouseValues.stageMenu(page_Sensor.sensorType)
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
                    id: stageLight
                    required property int index
                    visible: stageLight.index < page_Sensor.stageCount
                    width: stageButtons.buttonWidth
                    height: 4
                    radius: 2
                    color: indicatorGroup.colorOf(stageLight.index)
                    opacity: Number(page_Sensor.dpiValues[stageLight.index]) === 0 ? 0.25 : 0.9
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
        source: Theme.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: 300
            text: Texts.str(100)
        }

        ButtonGroup_4 {
            id: rateButtons
            objectName: "reportRate"
            x: 20; y: 40
            buttonWidth: 86
            spacing: 6
            texts: page_Sensor.reportRateTexts
            onButtonClicked: function (index) { page_Sensor.rateIndex = index }
        }

        Rule { x: 20; y: 84; width: parent.width - 40 }

        Column {
            x: 20; y: 94
            spacing: 4
            PointerRow {
                caption: Texts.str(101)
                valueText: String(cursorSpeedSlider.index)
                Slider_11 { id: cursorSpeedSlider; objectName: "cursorSpeed"; x: 170; width: 150; anchors.verticalCenter: parent.verticalCenter }
            }
            PointerRow {
                caption: Texts.str(102)
                valueText: String(scrollLinesSlider.index + 1)
                Slider_11 { id: scrollLinesSlider; objectName: "scrollLines"; x: 170; width: 150; anchors.verticalCenter: parent.verticalCenter }
            }
            PointerRow {
                caption: Texts.str(103)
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
                text: Texts.str(106)
                onClicked: {
                    Frame.setProtectUI(800)
                    page_Sensor.reset()
                }
            }
            Button_2state {
                objectName: "sensorApply"
                picture: "common/button"
                text: Texts.str(107)
                onClicked: page_Sensor.applyOwn()
            }
        }
    }

    // ---- DPI indicator --------------------------------------------------------

    BorderImage {
        id: indicatorPanel
        x: 440; y: 136
        width: 299; height: 254
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")

        Heading {
            x: 20; y: 12
            width: parent.width - 40
            text: Texts.str(105)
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
            color: Theme.textColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize
            font.bold: true
        }
    }
}
