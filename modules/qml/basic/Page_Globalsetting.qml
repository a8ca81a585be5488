pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Global settings panel: skin, sound, animation, language, background, text
// size, colour and brightness, web address. It owns the scene's default string
// table and the style values, which it writes into the root's properties.
// The configuration is exchanged with the program as a list of 32 values.
Item {
    id: settingPanel
    width: 340
    height: 420
    clip: true
    visible: opened || slideAnimation.running

    property bool opened: false

    // The frame keeps the chosen highlight colour (globalSetting_color).
    signal textColorChosen(color chosen)

    readonly property var defaultStrings: [
        "Arial", "OPTIONS", "LOOP", "SPEED", "BRIGHTNESS", "DIRECTION",  // 0
        "PAINTING", "EFFECTS", "USER DEFINE 1", "USER DEFINE 2", "USER DEFINE 3", "USER DEFINE 4",  // 6
        "USER DEFINE 5", "STATIC", "BREATHING", "WAVE", "INDUCTION DARKEN", "MARQUEE",  // 12
        "RIPPLE", "INDUCTION BRIGHTEN", "NEON", "MARQUEE COLORFUL", "RAINING", "MARQUEE CIRCLE",  // 18
        "SPOTLIGHT", "ROTATION", "SKIN", "SOUND", "ANIMATED", "LANGUAGE",  // 24
        "BACKGROUND", "ON", "OFF", "TEXT", "SIZE", "COLOR",  // 30
        "BRIGHTNESS", "NORMAL", "LARGER", "SKIN 1", "SKIN 2", "SKIN 3",  // 36
        "SKIN 4", "SKIN 5", "MACRO", "ACTION", "KEYBOARD", "MOUSE",  // 42
        "MEDIA", "COMBO KEY", "MACRO", "LEFT", "RIGHT", "MIDDLE",  // 48
        "BACKWARD", "FORWARD", "NEXT TRACK", "PREVIOUS TRACK", "STOP", "PLAY / PAUSE",  // 54
        "MUTE", "VOLUME UP", "VOLUME DOWN", "MEDIA SELECT", "MAIL", "CALCULATOR",  // 60
        "MY COMPUTER", "WWW SEARCH", "WWW HOME", "WWW BACK", "WWW FORWARD", "WWW STOP",  // 66
        "WWW REFRESH", "WWW FAVORITES", "KEY", "MACRO", "COLOR", "RESET",  // 72
        "CANCEL", "GAMING MODE", "DELETE", "CUT", "PASTE", "COPY",  // 78
        "LOAD", "SAVE", "SENSOR", "LIGHT OFF", "TWINKLING", "GLIDING",  // 84
        "FINGER MOVING", "VERTICAL FLIPPING", "YO-YO", "FIRE KEY", "TRIPLE CLICK", "DPI SWITCH",  // 90
        "NORMAL PLAY", "TIMES", "ALWAYS REPEAT", "REPEAT ON PRESSED", "POLLING RATE", "CURSOR SPEED",  // 96
        "VERTICAL SCROLL SPEED", "DOUBLE CLICK SPEED", "DPI LEVEL", "DPI INDICATOR LED", "DEFAULT", "APPLY",  // 102
        "SCROLL SWAP", "SCROLL UP", "SCROLL DOWN", "LED CONTROL", "RENAME", "ALL RESET",  // 108
        "ALL SAVE", "", "", "", "", "PRESS GUN",  // 114
        "X ADJUST", "Y ADJUST", "TIMES", "SWITCH", "CURSOR RETURN", "SYSTEM",  // 120
        "USER", "", "", "", "", "",  // 126
        "", "", "", "", "", "",  // 132
        "", "", ""   // 138
    ]
    readonly property string defaultUrl: "https://github.com/r5conf/r5conf"
    readonly property var defaultColors: [[0, 255, 255], [255, 200, 150], [255, 180, 0], [200, 200, 100],
                                          [200, 170, 255], [255, 180, 180], [160, 190, 160]]
    readonly property int configLength: 32

    // Current choices, as shown by the panel.
    property int skinIndex: 0
    property bool soundOn: true
    property bool animationOn: true
    // The configuration as last read or saved.
    property var savedConfig: []
    property var languageNames: []
    property var languageCodes: []
    property int languageIndex: -1
    property bool customBackground: false
    property string customBackgroundSource: ""
    property int textSizeIndex: 0
    property var colorPresets: defaultColors.map(function (c) { return c.slice() })
    property int colorIndex: 0
    property int brightnessIndex: 7
    property string url: defaultUrl
    property bool skinMenuShown: true

    function toggle() {
        if (opened)
            close()
        else
            open()
    }

    // Where the panel's content is: off to the right while closed.
    property real contentX: width
    // The menus inside the content close with the panel.
    signal closing()

    function open() {
        if (opened)
            return
        contentMade = true
        opened = true
        slideAnimation.stop()
        slideAnimation.from = settingPanel.width
        slideAnimation.to = 0
        slideAnimation.start()
    }

    function close() {
        if (!opened)
            return
        opened = false
        closing()
        slideAnimation.stop()
        slideAnimation.from = contentX
        slideAnimation.to = settingPanel.width
        slideAnimation.start()
    }

    // Reads the stored configuration and applies it. Returns false (and
    // changes nothing) when the program has no configuration.
    function initUI() {
        skinMenuShown = Backend.view.getIsSkinShow() === true
        fillLanguages()
        var config = Backend.view.loadApConfig()
        if (!config || config.length === 0)
            return false
        applyConfig(config)
        savedConfig = buildConfig()
        return true
    }

    function fillLanguages() {
        var map = Backend.view.chkLanguages()
        var ownNames = Texts.windowTexts ? Texts.windowTexts.languageNames() : {}
        var names = []
        var codes = []
        if (map) {
            for (var name in map) {
                var code = String(map[name])
                names.push(ownNames[code] ? String(ownNames[code]) : name)
                codes.push(code)
            }
        }
        languageNames = names
        languageCodes = codes
        if (languageIndex >= names.length)
            languageIndex = -1
        if (languageIndex < 0 && names.length > 0)
            languageIndex = Math.max(0, codes.indexOf("031000"))
    }

    // A whole number within [lo, hi] at position i, or NaN when the position
    // is missing or holds anything else (a damaged file keeps the setting).
    function intAt(config, i, lo, hi) {
        if (i >= config.length)
            return NaN
        var raw = config[i]
        if (raw === null || raw === undefined || typeof raw === "boolean" || String(raw).trim() === "")
            return NaN
        var n = Number(raw)
        if (!isFinite(n) || n !== Math.floor(n) || n < lo || n > hi)
            return NaN
        return n
    }

    function boolAt(config, i) {
        if (i >= config.length)
            return false
        var raw = config[i]
        return raw === true || raw === 1 || String(raw) === "true" || String(raw) === "1"
    }

    function applyConfig(config) {
        var v = intAt(config, 1, 1, Theme.skinCount)
        if (!isNaN(v))
            applySkin(v - 1)
        v = intAt(config, 2, 0, 1)
        if (!isNaN(v))
            applySound(v === 0, false)
        v = intAt(config, 3, 0, 1)
        if (!isNaN(v))
            applyAnimation(v === 0)
        v = intAt(config, 4, 0, languageCodes.length - 1)
        if (!isNaN(v))
            applyLanguage(v)
        if (config.length > 6) {
            var source = String(config[6] === null || config[6] === undefined ? "" : config[6])
            applyBackground(boolAt(config, 5) && source !== "", source)
        }
        v = intAt(config, 7, 0, 1)
        if (!isNaN(v))
            applyTextSize(v)
        var presets = colorPresets.map(function (c) { return c.slice() })
        for (var c = 0; c < 7; ++c) {
            var r = intAt(config, 8 + 3 * c, 0, 255)
            var g = intAt(config, 9 + 3 * c, 0, 255)
            var b = intAt(config, 10 + 3 * c, 0, 255)
            if (!isNaN(r) && !isNaN(g) && !isNaN(b))
                presets[c] = [r, g, b]
        }
        colorPresets = presets
        v = intAt(config, 29, 0, 6)
        if (!isNaN(v))
            colorIndex = v
        v = intAt(config, 30, 0, 7)
        if (!isNaN(v))
            brightnessIndex = v
        applyTextColor()
        if (config.length > 31 && String(config[31]).trim() !== "")
            applyUrl(String(config[31]).trim())
    }

    // The panel's choices show at once but stay unsaved until its apply.
    function hasUnappliedChanges() {
        var stored = savedConfig
        var shown = buildConfig()
        if (!stored || stored.length < shown.length)
            return false
        return shown.some(function (value, i) { return String(value) !== String(stored[i]) })
    }

    function buildConfig() {
        var list = [1, skinIndex + 1, soundOn ? 0 : 1, animationOn ? 0 : 1, Math.max(0, languageIndex),
                    customBackground, customBackground ? customBackgroundSource : "", textSizeIndex]
        for (var c = 0; c < 7; ++c)
            list.push(colorPresets[c][0], colorPresets[c][1], colorPresets[c][2])
        list.push(colorIndex, brightnessIndex, url)
        return list
    }

    function applySkin(index) {
        skinIndex = index
        Frame.skinChosen(index + 1)
    }

    function applySound(on, chosenByUser) {
        soundOn = on
        Backend.view.setEnableAudio(on)
        if (!chosenByUser)
            return
        if (on)
            Backend.view.playMedia_Index(0)
        else
            Backend.view.clearAllMedia()
    }

    function applyAnimation(on) {
        animationOn = on
        Frame.animationSpeedChosen(on ? 800 : 10)
    }

    function applyLanguage(index) {
        if (index < 0 || index >= languageCodes.length)
            return
        languageIndex = index
        var code = languageCodes[index]
        var strings = Backend.view.getGlobalStrings(code)
        Frame.languageChosen(code, strings ? strings : [],
                             strings && strings.length > 0 && String(strings[0]) !== "" ? String(strings[0]) : "Arial")
    }

    function applyBackground(custom, source) {
        customBackground = custom
        customBackgroundSource = custom ? source : ""
        Frame.backgroundChosen(custom, customBackgroundSource)
    }

    function chooseCustomBackground() {
        var path = Backend.view.getCustomFilePath()
        if (path && String(path) !== "")
            applyBackground(true, "file:" + path)
        else
            applyBackground(false, "")
    }

    function applyTextSize(index) {
        textSizeIndex = index
        Frame.fontSizeChosen(index === 1 ? 12 : 11)
    }

    function applyTextColor() {
        var c = colorPresets[colorIndex]
        settingPanel.textColorChosen(Qt.rgba(c[0] / 255, c[1] / 255, c[2] / 255, (45 + brightnessIndex * 210 / 7) / 255))
    }

    function applyUrl(address) {
        url = address
        Frame.webAddressChosen(address)
    }

    function applyDefaults() {
        applySkin(0)
        applySound(true, false)
        applyAnimation(true)
        applyBackground(false, "")
        applyTextSize(0)
        colorPresets = defaultColors.map(function (c) { return c.slice() })
        colorIndex = 0
        brightnessIndex = 7
        applyTextColor()
        applyUrl(defaultUrl)
    }

    function save() {
        savedConfig = buildConfig()
        Backend.view.saveApConfig(savedConfig)
        close()
    }

    // Sound goes off first so the reset itself is silent; the restored
    // configuration then decides whether the confirmation cue is heard.
    function resetSettings() {
        Backend.view.setEnableAudio(false)
        Backend.view.clearAllMedia()
        Backend.view.resetApconfig()
        if (!initUI())
            applyDefaults()
        Backend.view.playMedia_Index(0)
    }

    component RowLabel: Text {
        x: 20
        width: 108
        height: 34
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: Theme.textColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize
        font.bold: true
    }

    NumberAnimation {
        id: slideAnimation
        target: settingPanel
        property: "contentX"
        duration: Theme.animationSpeed * 0.8
        easing.type: Easing.OutCubic
    }

    // The controls are made when the panel first opens, and kept.
    property bool contentMade: false
    Repeater {
        model: settingPanel.contentMade ? 1 : 0

        Item {
            id: content
            x: settingPanel.contentX
            width: settingPanel.width
            height: settingPanel.height

            Connections {
                target: settingPanel
                function onClosing() {
                    skinMenu.close()
                    languageMenu.close()
                    gameProfiles.close()
                }
            }

            // Presses on the panel's empty parts must not drag the window or
            // reach what lies under the panel.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: Frame.emptyAreaPressed()
                onWheel: function (wheel) { wheel.accepted = true }
            }

            Image {
                anchors.fill: parent
                source: Theme.img("frame/settingPanel.png")
            }

            Text {
                id: title
                x: 0
                y: 12
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Texts.str(1)
                color: Theme.highlightColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize + 5
                font.bold: true
                font.letterSpacing: 2
            }

            Column {
                x: 0
                y: 50
                width: parent.width
                spacing: 2

                Item {
                    width: parent.width; height: 34
                    visible: settingPanel.skinMenuShown
                    RowLabel { text: Texts.str(26) }
                    DropdownList {
                        id: skinMenu
                        objectName: "skinMenu"
                        x: 132; y: 3
                        width: 180
                        textX: {
                            var t = []
                            for (var i = 0; i < Theme.skinCount; ++i)
                                t.push(Texts.str(39 + i))
                            return t
                        }
                        currentIndex: settingPanel.skinIndex
                        onItemClicked: function (index) { settingPanel.applySkin(index) }
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(27) }
                    RadioButton {
                        objectName: "soundOn"
                        x: 132; anchors.verticalCenter: parent.verticalCenter
                        index: 0; text: Texts.str(31); checked: settingPanel.soundOn
                        onSelected: settingPanel.applySound(true, true)
                    }
                    RadioButton {
                        objectName: "soundOff"
                        x: 226; anchors.verticalCenter: parent.verticalCenter
                        index: 1; text: Texts.str(32); checked: !settingPanel.soundOn
                        onSelected: settingPanel.applySound(false, true)
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(28) }
                    RadioButton {
                        objectName: "animationOn"
                        x: 132; anchors.verticalCenter: parent.verticalCenter
                        index: 0; text: Texts.str(31); checked: settingPanel.animationOn
                        onSelected: settingPanel.applyAnimation(true)
                    }
                    RadioButton {
                        objectName: "animationOff"
                        x: 226; anchors.verticalCenter: parent.verticalCenter
                        index: 1; text: Texts.str(32); checked: !settingPanel.animationOn
                        onSelected: settingPanel.applyAnimation(false)
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(29) }
                    DropdownList {
                        id: languageMenu
                        objectName: "languageMenu"
                        x: 132; y: 3
                        width: 180
                        textX: settingPanel.languageNames
                        currentIndex: settingPanel.languageIndex
                        onItemClicked: function (index) { settingPanel.applyLanguage(index) }
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(30) }
                    RadioButton {
                        objectName: "backgroundSystem"
                        x: 132; anchors.verticalCenter: parent.verticalCenter
                        index: 0; text: Texts.str(125); checked: !settingPanel.customBackground
                        onSelected: settingPanel.applyBackground(false, "")
                    }
                    RadioButton {
                        objectName: "backgroundUser"
                        x: 226; anchors.verticalCenter: parent.verticalCenter
                        index: 1; text: Texts.str(126); checked: settingPanel.customBackground
                        onSelected: settingPanel.chooseCustomBackground()
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(33) + " " + Texts.str(34) }
                    RadioButton {
                        objectName: "sizeNormal"
                        x: 132; anchors.verticalCenter: parent.verticalCenter
                        index: 0; text: Texts.str(37); checked: settingPanel.textSizeIndex === 0
                        onSelected: settingPanel.applyTextSize(0)
                    }
                    RadioButton {
                        objectName: "sizeLarger"
                        x: 226; anchors.verticalCenter: parent.verticalCenter
                        index: 1; text: Texts.str(38); checked: settingPanel.textSizeIndex === 1
                        onSelected: settingPanel.applyTextSize(1)
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(33) + " " + Texts.str(35) }
                    Row {
                        x: 132
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: -3
                        Repeater {
                            model: 7
                            Item {
                                id: presetSwatch
                                required property int index
                                objectName: "colorSwatch" + presetSwatch.index
                                width: 27; height: 30
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 18; height: 18
                                    radius: 3
                                    color: Qt.rgba(settingPanel.colorPresets[presetSwatch.index][0] / 255,
                                                   settingPanel.colorPresets[presetSwatch.index][1] / 255,
                                                   settingPanel.colorPresets[presetSwatch.index][2] / 255, 1)
                                }
                                Image {
                                    anchors.centerIn: parent
                                    source: Theme.img("common/colorFrame_"
                                                     + (presetSwatch.index === settingPanel.colorIndex || swatchArea.containsMouse ? "1" : "0") + ".png")
                                }
                                MouseArea {
                                    id: swatchArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: {
                                        Backend.view.playMedia_Index(4)
                                        settingPanel.colorIndex = presetSwatch.index
                                        settingPanel.applyTextColor()
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    width: parent.width; height: 34
                    RowLabel { text: Texts.str(36) }
                    Slider {
                        objectName: "brightnessSlider"
                        x: 132; anchors.verticalCenter: parent.verticalCenter
                        width: 180
                        positions: 8
                        index: settingPanel.brightnessIndex
                        onMoved: function (index) {
                            settingPanel.brightnessIndex = index
                            settingPanel.applyTextColor()
                        }
                    }
                }

                Item {
                    width: parent.width; height: 30
                    Text {
                        id: webLink
                        objectName: "webLink"
                        anchors.centerIn: parent
                        width: parent.width - 40
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideMiddle
                        text: settingPanel.url
                        color: linkArea.containsMouse ? Theme.highlightColor : Theme.textColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize
                        font.underline: linkArea.containsMouse
                        MouseArea {
                            id: linkArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: {
                                Backend.view.playMedia_Index(3)
                                if (settingPanel.url !== "")
                                    Qt.openUrlExternally(settingPanel.url)
                            }
                        }
                    }
                }
            }

            Button_2state {
                objectName: "btnSettingReset"
                x: 44; y: 374
                picture: "common/button"
                text: Texts.str(77)
                onClicked: settingPanel.resetSettings()
            }

            Button_2state {
                objectName: "btnSettingApply"
                x: 186; y: 374
                picture: "common/button"
                text: Texts.str(107)
                onClicked: settingPanel.save()
            }

            Button_2state {
                objectName: "btnGameProfiles"
                x: 250; y: 10
                width: 74; height: 24
                picture: "common/button"
                text: Texts.shown("games/open")
                onClicked: gameProfiles.open()
            }

            GameProfilesPanel {
                id: gameProfiles
                objectName: "gameProfilesPanel"
                anchors.fill: parent
            }
        }
    }
}
