import QtQuick
import modules.qml
import "basic"
import "R5"
import "common"

// Root of the scene. The program only ever calls the functions declared here
// ("initUI", "run", "detectKeyboard", "detectMouse", "setProtectUI"). It keeps
// the settings panel's choices and mirrors them into the Theme and Texts
// singletons, which every other file reads.
Item {
    id: root
    width: 1000
    height: 600
    visible: false
    clip: true

    // Style values owned by the global settings panel.
    property int globalSetting_size: 11
    property color globalSetting_color: "#FF00FFFF"
    property color globalSetting_enabledColor: "#FFAAAAAA"
    property color globalSetting_disabledColor: "#80FFFFFF"
    property int animation_speed: 800
    property var globalSetting_stringList: page_Globalsetting.defaultStrings.slice()
    property string globalSetting_fontFamily: "Arial"
    property string globalSetting_url: page_Globalsetting.defaultUrl
    property int skin_No: 1
    // Set once "initUI" has applied the stored settings. Until then Theme has
    // no skin and the scene no pictures: pictures loaded in skin 1 at load
    // time were decoded a second time for a user of skin 2.
    property bool settingsApplied: false
    property bool isCustomBackground: false
    property string sourceCustomBackground: ""

    readonly property string skinFolder: Theme.skinFolder
    readonly property bool isSettingOpen: page_Globalsetting.opened
    property bool isOpened: false
    readonly property bool isBusy: busyIndicator.running

    readonly property alias menuUp: menu_Up
    readonly property alias menuDown: menu_Down
    readonly property alias mainFrame: main_R5
    readonly property alias settingPanel: page_Globalsetting
    readonly property alias confirmDialog: confirmQuestion
    // The program's status feed and window controller (Backend.status and
    // Backend.ctl), taken in initUI.
    property var windowStatus: null
    property var windowControl: null

    // Keys no control took: Ctrl+1…5 open the pages, Ctrl+Q closes the
    // window the way its close button does, Escape closes the panel.
    focus: true
    Keys.onPressed: function (event) {
        if ((event.modifiers & Qt.ControlModifier) && event.key >= Qt.Key_1 && event.key <= Qt.Key_5) {
            main_R5.show(event.key - Qt.Key_1)
            event.accepted = true
        } else if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_Q) {
            root.closeWindow()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape && page_Globalsetting.opened) {
            page_Globalsetting.close()
            event.accepted = true
        }
    }

    signal msg_KB(var isDown, var usbCode)
    signal emptyAreaPressed()
    onMsg_KB: function (isDown, usbCode) { Frame.msg_KB(isDown, usbCode) }
    onEmptyAreaPressed: Frame.emptyAreaPressed()
    signal skinApplied(int skin)

    // A stored picture reference ("file:" + a plain path) as a URL: the path
    // may hold characters that mean something in a URL ("#", "?", "%").
    function fileUrl(source) {
        var s = String(source)
        if (s.indexOf("file:") !== 0)
            return s
        return "file:" + s.substring(5).split("/").map(encodeURIComponent).join("/")
    }

    // The panel goes first: it loads the strings the pages are labelled with.
    function initUI() {
        Texts.windowTexts = Backend.texts
        windowStatus = Backend.status
        windowControl = Backend.ctl
        page_Globalsetting.initUI()
        // With the opening on, the first frame shows nothing of the pictures
        // yet: they are decoded off the GUI thread, the first frame comes
        // sooner, and the opening waits for them. Without it they are shown
        // at once.
        Theme.picturesInBackground = page_Globalsetting.animationOn
        settingsApplied = true
        main_R5.initUI()
        loadingPictures = []
        if (Theme.picturesInBackground)
            collectLoadingPictures(root)
    }

    // Pictures of the start still being decoded; the opening waits for them.
    // A picture destroyed meanwhile reads as null and no longer counts.
    property var loadingPictures: []
    function collectLoadingPictures(item) {
        if (item["asynchronous"] !== undefined && item["status"] === Image.Loading)
            loadingPictures.push(item)
        for (var i = 0; i < item.children.length; ++i)
            collectLoadingPictures(item.children[i])
    }
    function picturesStillLoading() {
        loadingPictures = loadingPictures.filter(function (picture) {
            return picture && picture["status"] === Image.Loading
        })
        return loadingPictures.length > 0
    }

    function run() {
        if (openAnimation.running)
            return
        closeAnimation.stop()
        isOpened = false
        height = 600
        root.visible = true
        Backend.view.playMedia_Index(1)
        openAnimation.startedAt = Date.now()
        openAnimation.start()
        // Pictures asked for from now on are shown as soon as they are made.
        Theme.picturesInBackground = false
    }

    function detectKeyboard(isDown, usbCode) {
        root.msg_KB(isDown, usbCode)
        main_R5.keyEvent(isDown, usbCode)
    }

    function detectMouse(isDown, code, x, y) {
    }

    function setProtectUI(interval) {
        var ms = Number(interval)
        if (!isFinite(ms) || ms < 0)
            ms = 0
        busyIndicator.running = true
        Backend.view.setEnabled(false)
        protectTimer.interval = Math.round(ms)
        protectTimer.restart()
    }

    function unlockWindow() {
        Backend.view.setEnabled(true)
        busyIndicator.running = false
    }

    function setSkin() {
        if (skin_No < 1 || skin_No > Theme.skinCount)
            skin_No = 1
        skinApplied(skin_No)
    }

    function translateStrings(code) {
        Texts.setLanguage(code)
        var layout = Backend.view.getProductLayoutStrings_R5(code)
        main_R5.translate(layout ? layout : [])
    }

    // Asked by the program before the window closes.
    function hasUnappliedChanges() {
        if (page_Globalsetting.hasUnappliedChanges())
            return true
        return main_R5.hasUnappliedChanges()
    }

    // The window asks about unapplied changes; when the answer keeps it open,
    // the folded scene unfolds again.
    function closeFolded() {
        Backend.ctl.onMinimize()
        height = 600
    }

    function closeWindow() {
        if (closeAnimation.running)
            return
        page_Globalsetting.close()
        closeAnimation.start()
    }

    // The panel's choices, as every control reads them.
    Binding { target: Theme; property: "fontSize"; value: root.globalSetting_size }
    Binding { target: Theme; property: "fontFamily"; value: root.globalSetting_fontFamily }
    Binding { target: Theme; property: "highlightColor"; value: root.globalSetting_color }
    Binding { target: Theme; property: "textColor"; value: root.globalSetting_enabledColor }
    Binding { target: Theme; property: "disabledTextColor"; value: root.globalSetting_disabledColor }
    Binding { target: Theme; property: "animationSpeed"; value: root.animation_speed }
    Binding { target: Texts; property: "table"; value: root.globalSetting_stringList }
    Binding { target: Texts; property: "builtIn"; value: page_Globalsetting.defaultStrings }
    // What the files the frame does not create itself read.
    Binding { target: Frame; property: "settingOpen"; value: root.isSettingOpen }
    Binding { target: Frame; property: "backgroundPicture"; value: root.isCustomBackground ? root.fileUrl(root.sourceCustomBackground) : "" }
    Binding { target: Frame; property: "webAddress"; value: root.globalSetting_url }
    Binding { target: Frame; property: "currentProfile"; value: main_R5.currentProfile }
    Binding { target: Frame; property: "popupLayer"; value: root }
    Connections {
        target: Frame
        function onProtectRequested(ms) { root.setProtectUI(ms) }
        function onProfileApplied() {
            if (busyIndicator.running && !protectTimer.running)
                root.unlockWindow()
        }
        function onSkinChosen(skin) {
            root.skin_No = skin
            root.setSkin()
        }
        function onAnimationSpeedChosen(ms) { root.animation_speed = ms }
        function onLanguageChosen(code, strings, fontFamily) {
            root.globalSetting_stringList = strings
            root.globalSetting_fontFamily = fontFamily
            root.translateStrings(code)
        }
        function onBackgroundChosen(custom, source) {
            root.sourceCustomBackground = source
            root.isCustomBackground = custom
        }
        function onFontSizeChosen(size) { root.globalSetting_size = size }
        function onWebAddressChosen(address) { root.globalSetting_url = address }
    }

    // Lowest layer: presses that reach it drag the frameless window.
    MouseArea {
        id: dragArea
        anchors.fill: parent
        property real pressX: 0
        property real pressY: 0
        onPressed: function (mouse) {
            pressX = mouse.x
            pressY = mouse.y
            root.emptyAreaPressed()
        }
        onPositionChanged: function (mouse) {
            if (!pressed)
                return
            Backend.ctl.onXChanged(Math.round(mouse.x - pressX))
            Backend.ctl.onYChanged(Math.round(mouse.y - pressY))
        }
    }


    Environment {
        id: environment
        opacity: 0
    }

    Main_R5 {
        id: main_R5
    }

    Menu_Down {
        id: menu_Down
        status: root.windowStatus
        onBtnTotalResetClicked: Frame.btnTotalResetClicked()
        onBtnTotalApplyClicked: Frame.saveAll()
        // Every page is rewritten and sent: asked first. Both reach the pages
        // the user has not opened yet too, so these are made first.
        onResetRequested: confirmQuestion.ask(Texts.shown("status/resetQuestion"), function () {
            root.setProtectUI(800)
            main_R5.makeAllPages()
            Frame.sendInSequence(menu_Down.btnTotalResetClicked)
        })
        // The lock lasts until the profile is on its way, if that takes longer.
        onApplyRequested: {
            root.setProtectUI(2000)
            main_R5.makeAllPages()
            menu_Down.btnTotalApplyClicked()
        }
        y: 600
        enabled: !root.isSettingOpen
        opacity: root.isSettingOpen ? 0.2 : 1.0
    }

    Menu_Up {
        id: menu_Up
        y: -600
        onSettingClicked: page_Globalsetting.toggle()
        onCloseClicked: root.closeWindow()
    }

    // Above the top bar: the web logo sits on the bar's centre tab.
    Environment_Decoration {
        id: decoration
        decorationOpacity: 0
    }

    Page_Globalsetting {
        id: page_Globalsetting
        onTextColorChosen: function (chosen) { root.globalSetting_color = chosen }
        x: 5
        y: 27
    }

    // Marks a window whose mouse is only emulated, so nobody takes it for a real one.
    Rectangle {
        objectName: "emulatedMark"
        visible: root.windowControl !== null && root.windowControl.emulated === true
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        width: emulatedText.implicitWidth + 24
        height: emulatedText.implicitHeight + 8
        radius: 4
        color: "#C0000000"
        border.color: Theme.failureColor
        border.width: 2
        Text {
            id: emulatedText
            objectName: "emulatedText"
            anchors.centerIn: parent
            text: Texts.shown("shown/emulated")
            color: Theme.failureColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize + 3
            font.bold: true
            font.letterSpacing: 2
        }
    }

    ConfirmDialog {
        id: confirmQuestion
    }

    BusyIndicator {
        id: busyIndicator
        anchors.fill: parent
    }

    Timer {
        id: protectTimer
        objectName: "protectTimer"
        interval: 1000
        repeat: false
        onTriggered: {
            if (!Frame.saving)
                root.unlockWindow()
        }
    }

    // The opening, one step a row: the logo fades in, then rises; background
    // and decorations fade in; then the bars and the model frame's menus
    // slide in, and after the menus the page container. Start and span are in
    // animation times. It is drawn on a clock of its own at a modest frame
    // rate and in whole pixels: the same course as a 60 Hz animation with
    // about half its frames, most of which repaint the whole window.
    readonly property var openingSteps: [
        {target: decoration.webLogo, property: "opacity", from: 0, to: 1, start: 0, span: 1, easing: "inCirc"},
        {target: decoration.webLogo, property: "y", from: 270, to: 4, start: 1, span: 1.5, easing: "outExpo"},
        {target: environment, property: "opacity", from: 0, to: 1, start: 2.5, span: 1, easing: "outCirc"},
        {target: decoration, property: "decorationOpacity", from: 0, to: 1, start: 2.5, span: 1, easing: "outCirc"},
        {target: menu_Up, property: "y", from: -600, to: 0, start: 3.5, span: 1, easing: "outElastic"},
        {target: menu_Down, property: "y", from: 600, to: 600 - menu_Down.height, start: 3.5, span: 1, easing: "outElastic"},
        {target: main_R5.menuProf, property: "x", from: 1000, to: main_R5.menuProfX, start: 3.5, span: 1, easing: "outElastic"},
        {target: main_R5.menuFunc, property: "x", from: -150, to: main_R5.menuFuncX, start: 3.5, span: 1, easing: "outElastic"},
        {target: main_R5.pageContainer, property: "y", from: 600, to: main_R5.pageContainerY, start: 4.5, span: 1, easing: "outCubic"}
    ]

    // Qt's easing curves of the same names, for progress t from 0 to 1.
    function eased(easing, t) {
        switch (easing) {
        case "inCirc": return 1 - Math.sqrt(1 - t * t)
        case "outCirc": return Math.sqrt(1 - (t - 1) * (t - 1))
        case "outCubic": return Math.pow(t - 1, 3) + 1
        case "outExpo": return t >= 1 ? 1 : 1.001 * (1 - Math.pow(2, -10 * t))
        case "outElastic": // amplitude 1, period 0.3
            return t <= 0 ? 0 : (t >= 1 ? 1 : Math.pow(2, -10 * t) * Math.sin((t - 0.075) * 2 * Math.PI / 0.3) + 1)
        }
        return t
    }

    // Sets every step that has begun to where it is `elapsed` ms into the opening.
    function showOpeningAt(elapsed) {
        var time = Theme.animationSpeed
        var end = 0
        for (var i = 0; i < openingSteps.length; ++i) {
            var step = openingSteps[i]
            var begin = step.start * time
            var span = step.span * time
            end = Math.max(end, begin + span)
            if (elapsed < begin)
                continue
            var t = span > 0 ? Math.min(1, (elapsed - begin) / span) : 1
            var value = step.from + (step.to - step.from) * eased(step.easing, t)
            step.target[step.property] = step.property === "opacity" || step.property === "decorationOpacity"
                                         ? value : Math.round(value)
        }
        return elapsed >= end
    }

    Timer {
        id: openAnimation
        interval: 33
        repeat: true
        triggeredOnStart: true
        property double startedAt: 0
        onTriggered: {
            // The opening begins once the start's pictures are decoded.
            if (root.picturesStillLoading()) {
                startedAt = Date.now()
                return
            }
            if (root.showOpeningAt(Date.now() - startedAt)) {
                stop()
                root.isOpened = true
            }
        }
    }

    SequentialAnimation {
        id: closeAnimation
        NumberAnimation {
            target: root; property: "height"; from: 600; to: 0
            duration: Theme.animationSpeed; easing.type: Easing.InOutCubic
        }
        ScriptAction {
            script: root.closeFolded()
        }
    }

    // The last object here, so that it is completed first: Theme has no skin
    // before any picture of the scene is completed and would load.
    Binding { target: Theme; property: "skin"; value: root.settingsApplied ? root.skin_No : 0 }
}
