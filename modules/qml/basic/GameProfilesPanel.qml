pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// The game profiles page of the settings panel: the rules (window → profile)
// in the order they are tried, the profile for every other window, and the
// switch of the service that makes the mouse follow the focused window. Every
// change goes to the rules file at once through the view and the list is read
// back from it; what the view refuses is shown, with its reason, under the
// list. Usable from the keyboard: Tab walks the controls, Space or Enter
// presses, the arrow keys step through a list's choices, Escape goes back.
FocusScope {
    id: gamePanel

    readonly property var profileNames: ["P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09", "P10"]
    property var rules: []
    property bool serviceEnabled: false
    // The windows open when the user last asked: [{class, instance, program, title}].
    property var windows: []
    property var errors: []

    visible: false

    function text(key) {
        return Texts.shown("games/" + key)
    }

    function open() {
        visible = true
        refresh()
        enableBox.forceActiveFocus()
    }

    function close() {
        if (!visible)
            return
        windowMenu.close()
        profileMenu.close()
        fallbackMenu.close()
        visible = false
    }

    // The view's answer when it did what was asked, else null, and its
    // reason joins the errors shown.
    function took(answer) {
        if (answer && answer.ok === true)
            return answer
        var reason = answer && answer.error ? String(answer.error) : ""
        errors = errors.concat([reason !== "" ? reason : text("noAnswer")])
        return null
    }

    function readRules() {
        var answer = took(Backend.view.gameRules())
        if (!answer)
            return
        rules = answer.rules
        var fallback = String(answer["default"])
        fallbackMenu.currentIndex = fallback === "stay" ? 0 : profileNames.indexOf(fallback) + 1
    }

    function refresh() {
        errors = []
        readRules()
        var service = took(Backend.view.gameProfilesEnabled())
        if (service)
            serviceEnabled = service.enabled === true
    }

    // Runs one change of the rules file and shows the file as it is after it.
    function change(answer) {
        errors = []
        took(answer)
        readRules()
    }

    function addRule() {
        var match = matchInput.text.trim()
        if (match === "")
            return
        var before = rules.length
        change(Backend.view.addGameRule(match, profileNames[profileMenu.currentIndex]))
        if (rules.length > before) {
            matchInput.text = ""
            ruleList.positionViewAtEnd()
        }
    }

    function moveRule(from, to) {
        if (to < 0 || to >= rules.length)
            return
        change(Backend.view.moveGameRule(from, to))
    }

    function setService(on) {
        errors = []
        if (took(Backend.view.setGameProfilesEnabled(on)))
            serviceEnabled = on
        enableBox.checked = serviceEnabled
    }

    // The default's choices: stay, then the profiles.
    function fallbackTexts() {
        var texts = profileNames.slice()
        texts.unshift(text("stay"))
        return texts
    }

    function windowLabel(window) {
        var name = window["class"] !== "" ? window["class"] : window.program
        return window.title !== "" && window.title !== name ? name + " — " + window.title : name
    }

    Keys.onEscapePressed: function (event) {
        close()
        event.accepted = true
    }

    // A frame around the control that has the keyboard.
    component FocusRing: Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: 4
        color: "transparent"
        border.color: Theme.highlightColor
        border.width: 1
    }

    component KeyButton: Button_2state {
        id: keyButton
        activeFocusOnTab: true
        Keys.onPressed: function (event) {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            if (!keyButton.enabled)
                return
            if (keyButton.clickSound >= 0)
                Backend.view.playMedia_Index(keyButton.clickSound)
            keyButton.clicked()
        }
        FocusRing { visible: keyButton.activeFocus }
    }

    // The arrow keys step through the choices, as a click on an entry would.
    component KeyDropdown: DropdownList {
        id: keyDropdown
        activeFocusOnTab: true
        Keys.onPressed: function (event) {
            var step = event.key === Qt.Key_Down ? 1 : (event.key === Qt.Key_Up ? -1 : 0)
            if (step === 0 || keyDropdown.textX.length === 0)
                return
            event.accepted = true
            var next = Math.max(0, Math.min(keyDropdown.textX.length - 1, keyDropdown.currentIndex + step))
            if (next === keyDropdown.currentIndex)
                return
            keyDropdown.currentIndex = next
            keyDropdown.itemClicked(next)
        }
        FocusRing { visible: keyDropdown.activeFocus }
    }

    // Presses on the empty parts stay on this page.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: gamePanel.forceActiveFocus()
        onWheel: function (wheel) { wheel.accepted = true }
    }

    Image {
        anchors.fill: parent
        source: Theme.img("frame/settingPanel.png")
    }

    Text {
        objectName: "gameProfilesTitle"
        y: 12
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: gamePanel.text("title")
        color: Theme.highlightColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize + 5
        font.bold: true
        font.letterSpacing: 2
    }

    Checkbox {
        id: enableBox
        objectName: "gameProfilesEnabled"
        x: 20; y: 46
        width: Math.min(implicitWidth, 300)
        text: gamePanel.text("enable")
        checked: gamePanel.serviceEnabled
        activeFocusOnTab: true
        onToggled: function (on) { gamePanel.setService(on) }
        Keys.onPressed: function (event) {
            if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                return
            event.accepted = true
            Backend.view.playMedia_Index(4)
            enableBox.checked = !enableBox.checked
            enableBox.toggled(enableBox.checked)
        }
        FocusRing { visible: enableBox.activeFocus }
    }

    BorderImage {
        id: listFrame
        x: 16; y: 74
        width: 308; height: 148
        border { left: 10; right: 10; top: 10; bottom: 10 }
        source: Theme.img("common/fileListFrame.png")

        Text {
            objectName: "gameRulesEmpty"
            anchors.fill: parent
            anchors.margins: 14
            visible: gamePanel.rules.length === 0
            text: gamePanel.text("noRules")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.disabledTextColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize
        }

        ListView {
            id: ruleList
            objectName: "gameRuleList"
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: gamePanel.rules
            delegate: Item {
                id: ruleRow
                required property int index
                required property var modelData
                objectName: "gameRule" + ruleRow.index
                width: ListView.view.width
                height: 32

                Caption {
                    objectName: "gameRuleMatch"
                    x: 4; y: 6
                    width: 142
                    text: String(ruleRow.modelData.match)
                    color: Theme.highlightColor
                }
                Caption {
                    objectName: "gameRuleProfile"
                    x: 150; y: 6
                    width: 40
                    text: "→ " + ruleRow.modelData.profile
                }
                KeyButton {
                    objectName: "gameRuleUp"
                    x: 194
                    picture: "common/arrowUp"
                    enabled: ruleRow.index > 0
                    onClicked: gamePanel.moveRule(ruleRow.index, ruleRow.index - 1)
                }
                KeyButton {
                    objectName: "gameRuleDown"
                    x: 226
                    picture: "common/arrowDown"
                    enabled: ruleRow.index < ruleRow.ListView.view.count - 1
                    onClicked: gamePanel.moveRule(ruleRow.index, ruleRow.index + 1)
                }
                KeyButton {
                    objectName: "gameRuleRemove"
                    x: 262; y: 2
                    picture: "common/del"
                    onClicked: gamePanel.change(Backend.view.removeGameRule(ruleRow.index))
                }
            }
        }
    }

    // The new rule: a window class or program, typed or picked from the
    // windows open now, and its profile.
    BorderImage {
        x: 20; y: 232
        width: 166; height: 28
        border { left: 8; right: 8; top: 8; bottom: 8 }
        source: Theme.img("common/valueFrame_" + (matchInput.activeFocus ? "1" : "0") + ".png")

        TextInput {
            id: matchInput
            objectName: "gameRuleMatchInput"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            activeFocusOnTab: true
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.highlightColor
            selectionColor: "#60FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize
            onAccepted: gamePanel.addRule()
        }
        Text {
            anchors.fill: matchInput
            visible: matchInput.text === "" && !matchInput.activeFocus
            text: gamePanel.text("match")
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: Theme.disabledTextColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize
        }
    }

    // The windows are read when asked for, so that a session without an X
    // server says so only to the user who wants its windows.
    KeyButton {
        id: windowButton
        objectName: "gameWindowButton"
        x: 194; y: 231
        width: 126
        text: gamePanel.text("openWindows")
        onClicked: {
            if (windowMenu.opened) {
                windowMenu.close()
                return
            }
            gamePanel.errors = []
            var answer = gamePanel.took(Backend.view.openWindows())
            gamePanel.windows = answer ? answer.windows : []
            if (gamePanel.windows.length > 0) {
                windowMenu.currentIndex = 0
                windowMenu.openAt(windowButton, 0, windowButton.height)
                windowMenu.forceActiveFocus()
            } else if (gamePanel.errors.length === 0)
                gamePanel.errors = [gamePanel.text("noWindows")]
        }
    }

    PopupList {
        id: windowMenu
        objectName: "gameWindowMenu"
        texts: gamePanel.windows.map(function (window) { return gamePanel.windowLabel(window) })
        itemWidth: 240
        onChosen: function (index) {
            var window = gamePanel.windows[index]
            matchInput.text = window["class"] !== "" ? window["class"] : window.program
            matchInput.forceActiveFocus()
        }
        onDismissed: windowButton.forceActiveFocus()
        Keys.onPressed: function (event) {
            event.accepted = true
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                var step = event.key === Qt.Key_Down ? 1 : -1
                windowMenu.currentIndex = Math.max(0, Math.min(windowMenu.texts.length - 1, windowMenu.currentIndex + step))
            } else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                windowMenu.opened = false
                windowMenu.chosen(windowMenu.currentIndex)
            } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Tab) {
                windowMenu.close()
            } else {
                event.accepted = false
            }
        }
    }

    Caption {
        x: 20; y: 270
        width: 40
        text: "→"
        horizontalAlignment: Text.AlignHCenter
    }

    KeyDropdown {
        id: profileMenu
        objectName: "gameRuleProfileMenu"
        x: 64; y: 266
        width: 90
        textX: gamePanel.profileNames
        currentIndex: 0
    }

    KeyButton {
        objectName: "gameRuleAdd"
        x: 194; y: 265
        width: 126
        text: gamePanel.text("add")
        enabled: matchInput.text.trim() !== ""
        onClicked: gamePanel.addRule()
    }

    Caption {
        x: 20; y: 308
        width: 128
        text: gamePanel.text("otherwise")
    }

    KeyDropdown {
        id: fallbackMenu
        objectName: "gameRulesDefault"
        x: 152; y: 304
        width: 168
        textX: gamePanel.fallbackTexts()
        currentIndex: 0
        onItemClicked: function (index) {
            gamePanel.change(Backend.view.setGameRulesDefault(index === 0 ? "stay" : gamePanel.profileNames[index - 1]))
        }
    }

    Text {
        objectName: "gameProfilesError"
        x: 20; y: 336
        width: 300; height: 36
        visible: gamePanel.errors.length > 0
        text: gamePanel.text("failed") + " " + gamePanel.errors.join(" ")
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: Theme.failureColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize - 1
    }

    KeyButton {
        objectName: "btnGameProfilesBack"
        x: 115; y: 374
        text: gamePanel.text("back")
        onClicked: gamePanel.close()
    }
}
