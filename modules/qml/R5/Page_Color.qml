pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Lighting page (function menu entry 2): the light effect with its
// brightness and speed. Nothing reaches the mouse before apply.
PageBase {
    id: page_Color

    property int effect: lightModel.defaultRecord[0]
    property int colorCount: 8              // from the device configuration

    readonly property alias lightModel: lightModel
    readonly property alias colorGroup: colorGroup
    readonly property alias brightnessSlider: brightnessSlider
    readonly property alias speedSlider: speedSlider

    Model_Color_R5 {
        id: lightModel
    }

    // Start: value 0 of the device configuration is how many colours the
    // mouse's lighting has.
    function initUI(deviceConfig) {
        var n = deviceConfig && deviceConfig.length > 0 ? Math.round(Number(deviceConfig[0])) : 8
        colorCount = isFinite(n) ? Math.max(1, Math.min(8, n)) : 8
        refresh()
    }

    // Reads the profile's lighting values again (start, profile change).
    // A profile without them shows the default profile's.
    function refresh() {
        var defaults = Backend.view.loadDefaultProfile(2)
        defaults = defaults ? defaults : []

        var colors = Backend.view.ui_90H_GetLED8StageColor(0)
        if (!colorGroup.setRgb(colors) && !colorGroup.setRgb(defaults.slice(0, 24)))
            colorGroup.setRgb(colorGroup.defaultRgb)

        var record = lightModel.parseRecord(Backend.view.ui_8DH_GetRGBLedEffect())
        if (!record)
            record = lightModel.parseRecord(defaults.length === 27 ? defaults.slice(24, 27) : null)
        if (!record)
            record = lightModel.defaultRecord
        show(record)
        page_Color.initialised()
    }

    function show(record) {
        effect = record[0]
        brightnessSlider.index = record[1]
        speedSlider.index = record[2]
    }

    // Back to breathing at full brightness and speed; sent on apply.
    function reset() {
        show(lightModel.defaultRecord)
    }

    // The colours are sent as they are edited; the effect waits for apply.
    function appliedValues() {
        return lightModel.record(effect, brightnessSlider.index, speedSlider.index)
    }

    function apply() {
        var record = appliedValues()
        Backend.view.ui_0DH_SetRGBLedEffect(record[0], lightModel.lightingOption1(record[0], record[1], record[2]),
                                       lightModel.option2, record)
        markApplied()
    }

    function record() {
        Backend.view.recordLighting(appliedValues())
    }

    Connections {
        target: Frame
        function onBtnTotalResetClicked() { page_Color.reset() }
        function onBtnTotalApplyClicked() { page_Color.recordForAllSave() }
    }

    // ---- The mouse, lit as the effect would light it ---------------------------

    Item {
        id: preview
        objectName: "lightPreview"
        x: 30; y: 18
        width: 260; height: 360

        // Glow behind the mouse: its strength follows the effect.
        property real level: 1.0
        property real hue: 0.5
        readonly property color glowColor: page_Color.effect === lightModel.effectNeon
                                           ? Qt.hsva(hue, 0.9, 1, 1) : Theme.highlightColor

        Repeater {
            model: 5
            Rectangle {
                id: glowRing
                required property int index
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 30
                width: 150 + glowRing.index * 34
                height: width
                radius: width / 2
                color: preview.glowColor
                opacity: preview.level * (0.16 - glowRing.index * 0.03)
            }
        }

        Image {
            anchors.centerIn: parent
            source: Theme.img("model_ms/model_R5_Color.png")
            opacity: 0.55 + 0.45 * preview.level
        }

        states: [
            State {
                when: page_Color.effect === lightModel.effectStatic
                PropertyChanges { target: preview; level: 0.25 + 0.75 * brightnessSlider.index / 7 }
            },
            State {
                when: page_Color.effect === lightModel.effectNeon
                PropertyChanges { target: preview; level: 1.0 }
            },
            State {
                when: page_Color.effect === lightModel.effectOff
                PropertyChanges { target: preview; level: 0.15 + 0.1 * brightnessSlider.index / 7 }
            }
        ]

        // Animations that name their property rather than being its value
        // source: level and hue keep their own start values and state changes.
        SequentialAnimation {
            running: page_Color.visible && page_Color.effect === lightModel.effectBreathing
            loops: Animation.Infinite
            NumberAnimation { target: preview; property: "level"; from: 1.0; to: 0.1; duration: 700 + (7 - speedSlider.index) * 260; easing.type: Easing.InOutSine }
            NumberAnimation { target: preview; property: "level"; from: 0.1; to: 1.0; duration: 700 + (7 - speedSlider.index) * 260; easing.type: Easing.InOutSine }
        }

        NumberAnimation {
            target: preview
            property: "hue"
            running: page_Color.visible && page_Color.effect === lightModel.effectNeon
            loops: Animation.Infinite
            from: 0; to: 1
            duration: 9000 - speedSlider.index * 1100
        }
    }

    // ---- Effect and its settings ---------------------------------------------

    BorderImage {
        id: effectPanel
        x: 320; y: 6
        width: 419; height: 384
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")

        Heading {
            x: 22; y: 14
            width: 300
            text: Texts.str(7)
        }

        Rule { x: 22; y: 42; width: parent.width - 44 }

        Grid {
            x: 22; y: 58
            columns: 2
            columnSpacing: 14
            rowSpacing: 12
            Repeater {
                model: 4
                Button_2state {
                    id: effectButton
                    required property int index
                    objectName: "effect" + effectButton.index
                    width: 180
                    height: 34
                    picture: "common/button"
                    text: Texts.strOr(lightModel.effectStringIds[effectButton.index], lightModel.effectFallbacks[effectButton.index])
                    checked: page_Color.effect === effectButton.index
                    onClicked: page_Color.effect = effectButton.index
                }
            }
        }

        Rule { x: 22; y: 164; width: parent.width - 44 }

        Column {
            x: 22; y: 184
            spacing: 22
            Item {
                width: 375
                height: 34
                Caption {
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.str(4)
                    opacity: brightnessSlider.enabled ? 1.0 : 0.5
                }
                Slider {
                    id: brightnessSlider
                    objectName: "brightness"
                    x: 116
                    width: 210
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: lightModel.usesBrightness(page_Color.effect)
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(brightnessSlider.index + 1)
                    opacity: brightnessSlider.enabled ? 1.0 : 0.5
                    color: Theme.highlightColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize
                    font.bold: true
                }
            }
            Item {
                width: 375
                height: 34
                Caption {
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.str(3)
                    opacity: speedSlider.enabled ? 1.0 : 0.5
                }
                Slider {
                    id: speedSlider
                    objectName: "speed"
                    x: 116
                    width: 210
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: lightModel.usesSpeed(page_Color.effect)
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(speedSlider.index + 1)
                    opacity: speedSlider.enabled ? 1.0 : 0.5
                    color: Theme.highlightColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize
                    font.bold: true
                }
            }
        }

        // The mouse's eight-colour table; this page doesn't offer it, but a
        // change would go out as colour table 0.
        ColorGroup_8 {
            id: colorGroup
            objectName: "lightColors"
            visible: false
            count: page_Color.colorCount
            onColorEdited: Backend.view.ui_10H_SetLED8StageColor(0, colorGroup.rgbList())
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 22
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            spacing: 12
            Button_2state {
                objectName: "colorReset"
                picture: "common/button"
                text: Texts.str(106)
                onClicked: {
                    Frame.setProtectUI(800)
                    page_Color.reset()
                }
            }
            Button_2state {
                objectName: "colorApply"
                picture: "common/button"
                text: Texts.str(107)
                onClicked: page_Color.applyOwn()
            }
        }
    }
}
