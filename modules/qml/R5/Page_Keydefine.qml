pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Button assignment page (function menu entry 0): one function per mouse
// button, chosen through a first-level menu (keyboard, mouse, media,
// combination, macro, fire key, gun key) and its second-level choices. The
// records are kept in the model and reach the device only on apply; macros
// are sent to their slot as soon as they are placed.
PageBase {
    id: page_Keydefine

    // Modifier menu of a key combination: entry n > 0 stands for bit n - 1 of
    // the record's modifier byte (the HID order L Ctrl ... R Win), "×" for none.
    readonly property var modifierMenuTexts: ["×", "KEY【 L Ctrl 】", "KEY【 L Shift 】", "KEY【 L Alt 】",
                                             "KEY【 L Win 】", "KEY【 R Ctrl 】", "KEY【 R Shift 】",
                                             "KEY【 R Alt 】", "KEY【 R Win 】"]

    readonly property alias model: keyModel
    readonly property var builtInLayout: ["KEY １", "KEY ２", "KEY ３", "KEY ４", "KEY ５", "KEY ６", "KEY ７", "KEY ８", "KEY ９"]
    property var layoutStrings: []
    // The buttons marked on the mouse picture: button id and the mark's
    // centre in the picture (the skin generator draws the marks there).
    readonly property var buttonMarks: [[0, 84, 80], [1, 176, 80], [2, 130, 42], [3, 18, 167], [4, 18, 207],
                                        [5, 130, 118]]
    // Chooser: the listed names and the button id behind each.
    property var chooserNames: []
    property var chooserIds: []
    property int chooserIndex: -1
    property int selectedId: -1
    property var macroNames: []

    // What the menus show for the selected button.
    property int menuIndex: -1
    property int keyboardKey: 0
    property int mouseEntry: -1
    property int mediaEntry: -1
    property int modifierEntry: 0
    property int comboKey2: 0
    property int comboKey3: 0
    property int macroEntry: -1
    property int playMode: 0
    property int macroCount: 1
    property int fireSource: 0
    property int fireSpeed: keyModel.fireSpeedDefault
    property int fireCount: keyModel.fireCountDefault
    property int gunEntry: -1
    readonly property var selectedRecord: selectedId >= 0 ? keyModel.records[selectedId] : [0, 0, 0, 0]

    Model_KeyDefine_R5 {
        id: keyModel
    }

    // ---- Life cycle ---------------------------------------------------------

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        keyModel.setDefaults(Backend.view.loadDefaultProfile(0))
        rebuildChooser()
        refreshMacroNames()
        var records = []
        for (var k = 0; k < keyModel.buttonCount; ++k) {
            var stored = Backend.view.getKeydefine(k)
            // A profile that never stored this button shows its default,
            // so applying it can't leave the button without a function.
            records.push(stored && stored.length >= 4 ? keyModel.recordFrom(stored) : keyModel.defaultOf(k))
        }
        keyModel.setAll(records)
        showSelected()
        page_Keydefine.initialised()
    }

    // Global reset: every button gets its default; nothing is sent until apply.
    function reset() {
        var records = []
        for (var k = 0; k < keyModel.buttonCount; ++k)
            records.push(keyModel.defaultOf(k))
        keyModel.setAll(records)
        recountSlots()
        showSelected()
    }

    // The page's own reset: the selected button gets its default.
    function resetSelected() {
        if (selectedId < 0)
            return
        var def = keyModel.defaultOf(selectedId)
        if (!keyModel.same(def, keyModel.recordOf(selectedId)) && !mayChangeSelected()) {
            showSelected()
            return
        }
        Frame.setProtectUI(800)
        releaseMacro()
        keyModel.setRecord(selectedId, def)
        showSelected()
    }

    // Sends the 16 records under the busy lock. The recoil page calls this
    // after a gun record changed.
    function apply() {
        sendRecords()
    }

    // Macros are placed and sent as they are chosen; the records wait for apply.
    function appliedValues() {
        return keyModel.flat()
    }

    function record() {
        Backend.view.recordKeyMatrix(appliedValues())
    }

    function sendRecords() {
        Backend.view.ui_12H_SetKeyMatrix(keyModel.flat())
        markApplied()
    }

    // New product layout strings (after a language change).
    function translate(strings) {
        layoutStrings = strings ? strings : []
        var before = selectedId
        rebuildChooser()
        if (selectedId !== before)
            showSelected()
    }

    // ---- Chooser ------------------------------------------------------------

    // What the language calls button `id` ("Left button"), or "".
    function buttonName(id) {
        return Texts.shown("button/" + id)
    }

    // A chooser entry: the layout string, and the button's name after it.
    function chooserEntry(layoutString, id) {
        var name = buttonName(id)
        return name !== "" ? layoutString + " · " + name : layoutString
    }

    // Selects the listed button with id `id`; false when it is not listed.
    function selectButtonId(id) {
        var index = chooserIds.indexOf(id)
        if (index < 0)
            return false
        selectButton(index)
        return true
    }

    // Lists the buttons whose layout string is not empty; the n-th entry edits
    // the button at the position of the n-th such string. Without any layout
    // string the built-in names stand in.
    function rebuildChooser() {
        var names = [], ids = []
        for (var i = 0; i < keyModel.buttonCount && i < layoutStrings.length; ++i) {
            var s = layoutStrings[i] === undefined || layoutStrings[i] === null ? "" : String(layoutStrings[i])
            if (s !== "") {
                names.push(chooserEntry(s, i))
                ids.push(i)
            }
        }
        if (names.length === 0) {
            for (var b = 0; b < builtInLayout.length; ++b) {
                names.push(chooserEntry(builtInLayout[b], b))
                ids.push(b)
            }
        }
        var keep = ids.indexOf(selectedId)
        chooserNames = names
        chooserIds = ids
        // The chooser opens on its fourth entry; later rebuilds keep the button.
        chooserIndex = keep >= 0 ? keep : Math.min(3, ids.length - 1)
        selectedId = chooserIndex >= 0 ? ids[chooserIndex] : -1
        chooser.currentIndex = chooserIndex
    }

    function selectButton(index) {
        if (index < 0 || index >= chooserIds.length)
            return
        chooserIndex = index
        selectedId = chooserIds[index]
        showSelected()
    }

    function refreshMacroNames() {
        var files = Backend.view.getMacroIniNames()
        var names = []
        for (var i = 0; files && i < files.length; ++i)
            names.push(String(files[i]).slice(0, -4))
        macroNames = names
    }

    // ---- Showing a record ---------------------------------------------------

    function clearSecondLevel() {
        keyboardKey = 0
        mouseEntry = -1
        mediaEntry = -1
        modifierEntry = 0
        comboKey2 = 0
        comboKey3 = 0
        macroEntry = -1
        playMode = 0
        macroCount = 1
        fireSource = 0
        fireSpeed = keyModel.fireSpeedDefault
        fireCount = keyModel.fireCountDefault
        gunEntry = -1
    }

    // Selects the menus that produce the selected button's record.
    function showSelected() {
        clearSecondLevel()
        menuIndex = -1
        if (selectedId >= 0) {
            var d = keyModel.decode(keyModel.recordOf(selectedId))
            menuIndex = d.menu
            switch (d.menu) {
            case keyModel.menuKeyboard:
                keyboardKey = d.key
                break
            case keyModel.menuMouse:
                mouseEntry = d.entry
                break
            case keyModel.menuMedia:
                mediaEntry = d.entry
                break
            case keyModel.menuCombo:
                modifierEntry = KeyNames.modifierEntry(d.modifier)
                comboKey2 = d.key2
                comboKey3 = d.key3
                break
            case keyModel.menuMacro:
                playMode = d.mode
                var placed = Backend.view.macroInSlot(d.slot + 1)
                macroEntry = macroNames.indexOf(placed)
                if (macroEntry >= 0)
                    macroCount = Number(Backend.view.loadMacroIniConfig(placed)[1])
                break
            case keyModel.menuFire:
                fireSource = d.source
                fireSpeed = d.speed
                fireCount = d.count
                break
            case keyModel.menuGun:
                gunEntry = d.entry
                break
            }
        }
        refreshControls()
    }

    // Controls that change their own value on input lose their bindings, so
    // they are set here after every change.
    function refreshControls() {
        chooser.currentIndex = chooserIndex
        keyField.keyCode = keyboardKey
        keyField.capturing = false
        modifierList.currentIndex = modifierEntry
        comboKey2Field.keyCode = comboKey2
        comboKey3Field.keyCode = comboKey3
        comboKey2Field.capturing = false
        comboKey3Field.capturing = false
        countField.value = macroCount
        var sourceEntry = keyModel.fireSources.indexOf(fireSource)
        fireSourceList.currentIndex = sourceEntry
        fireKeyField.keyCode = sourceEntry < 0 ? fireSource : 0
        fireKeyField.capturing = false
        fireSpeedSlider.index = fireSpeed
        fireCountField.value = fireCount
    }

    // ---- Changing the record ------------------------------------------------

    // The last listed button with the left-click function keeps it unless the
    // user confirms.
    function mayChangeSelected() {
        if (!keyModel.isLeftButton(keyModel.recordOf(selectedId)))
            return true
        for (var i = 0; i < chooserIds.length; ++i) {
            var id = chooserIds[i]
            if (id !== selectedId && keyModel.isLeftButton(keyModel.recordOf(id)))
                return true
        }
        return Backend.view.getMsgAns_FoolProofing()
    }

    // A button that held a macro gives its slot back.
    function releaseMacro() {
        if (keyModel.recordOf(selectedId)[0] !== keyModel.typeMacro)
            return
        keyModel.setRecord(selectedId, [0, 0, 0, 0])
        recountSlots()
    }

    // A macro whose slot no button plays any more gives the slot up.
    function recountSlots() {
        Backend.view.freeUnplayedMacroSlots(keyModel.flat())
    }

    function setSelectedRecord(record) {
        if (selectedId < 0)
            return
        var held = keyModel.recordOf(selectedId)
        keyModel.setRecord(selectedId, record)
        if (held[0] === keyModel.typeMacro && !keyModel.same(held, keyModel.recordOf(selectedId)))
            recountSlots()
    }

    function chooseMenu(menu) {
        if (selectedId < 0 || menu < 0 || menu > keyModel.menuGun || menu === menuIndex)
            return
        if (!mayChangeSelected()) {
            showSelected()
            return
        }
        clearSecondLevel()
        menuIndex = menu
        releaseMacro()
        refreshControls()
    }

    function chooseMouse(entry) {
        if (selectedId < 0 || entry < 0 || entry >= keyModel.mouseRecords.length)
            return
        var record = keyModel.mouseRecords[entry]
        if (!keyModel.same(record, keyModel.recordOf(selectedId)) && !mayChangeSelected()) {
            showSelected()
            return
        }
        mouseEntry = entry
        setSelectedRecord(record)
    }

    function setKeyboardKey(code) {
        keyboardKey = Number(code) & 0xFF
        setSelectedRecord([keyModel.typeKey, 0, keyboardKey, 0])
        refreshControls()
    }

    function chooseMedia(entry) {
        if (entry < 0 || entry >= keyModel.mediaUsages.length)
            return
        mediaEntry = entry
        setSelectedRecord(keyModel.mediaRecord(entry))
    }

    function setCombo(modifier, key2, key3) {
        modifierEntry = modifier
        comboKey2 = Number(key2) & 0xFF
        comboKey3 = Number(key3) & 0xFF
        setSelectedRecord(keyModel.comboRecord(KeyNames.modifierBits(modifierEntry), comboKey2, comboKey3))
        refreshControls()
    }

    function chooseGun(entry) {
        if (entry < 0 || entry >= keyModel.gunStrings.length)
            return
        gunEntry = entry
        setSelectedRecord(keyModel.gunRecord(entry))
    }

    // Fire key: a record is written once a source is known; speed and count
    // changes before that only set the fields.
    function setFire(source, speed, count) {
        fireSource = Number(source) & 0xFF
        fireSpeed = Math.max(0, Math.min(7, speed))
        fireCount = Math.max(0, Math.min(255, count))
        if (fireSource !== 0)
            setSelectedRecord(keyModel.fireRecord(fireSource, fireSpeed, fireCount))
        refreshControls()
    }

    function chooseMacro(entry) {
        if (entry < 0 || entry >= macroNames.length)
            return
        macroEntry = entry
        placeMacro()
    }

    function setPlayMode(mode) {
        playMode = mode
        placeMacro()
    }

    function setMacroCount(count) {
        macroCount = Math.max(0, Math.min(65535, count))
        placeMacro()
    }

    // Puts the chosen macro into a slot of the mouse (the one it already has,
    // else the lowest free one) and sends it there.
    function placeMacro() {
        if (selectedId < 0 || macroEntry < 0) {
            refreshControls()
            return
        }
        var name = macroNames[macroEntry]
        // The slot this button held is given back first, so that no two macro
        // files claim the same slot.
        releaseMacro()
        keyModel.setRecord(selectedId, [0, 0, 0, 0])
        var slot = Backend.view.placeMacro(name, macroCount, keyModel.flat())
        // 0: the macro is gone or all twelve slots are played; the button
        // stays without a function.
        if (slot > 0)
            keyModel.setRecord(selectedId, keyModel.macroRecord(playMode, slot - 1))
        else
            macroEntry = -1
        refreshControls()
    }

    // ---- Texts --------------------------------------------------------------

    function label(pair) {
        return Texts.strOr(pair[0], pair[1])
    }

    function labels(pairs) {
        var out = []
        for (var i = 0; i < pairs.length; ++i)
            out.push(label(pairs[i]))
        return out
    }

    function mediaNames() {
        var out = []
        for (var i = 0; i < keyModel.mediaUsages.length; ++i)
            out.push(Texts.str(keyModel.mediaFirstString + i))
        return out
    }

    function keyText(code) {
        var name = KeyNames.nameOf(code)
        return name !== "" ? name : "0x" + (code < 16 ? "0" : "") + code.toString(16).toUpperCase()
    }

    function hexText(record) {
        var hex = []
        for (var i = 0; i < 4; ++i)
            hex.push((record[i] < 16 ? "0" : "") + record[i].toString(16).toUpperCase())
        return hex.join(" ")
    }

    // One line on what the selected button does now: its record, which the
    // menus only change once a second-level choice is made.
    function summary(record) {
        var r = record
        var d = keyModel.decode(r)
        var detail = ""
        switch (d.menu) {
        case keyModel.menuKeyboard:
            detail = keyText(d.key)
            break
        case keyModel.menuMouse:
            detail = d.entry >= 0 ? label(keyModel.mouseStrings[d.entry]) : hexText(r)
            break
        case keyModel.menuMedia:
            detail = d.entry >= 0 ? Texts.str(keyModel.mediaFirstString + d.entry) : hexText(r)
            break
        case keyModel.menuCombo:
            var keys = []
            if (r[1] !== 0)
                keys.push(KeyNames.nameOf(0xE0 + MouseValues.logByte(r[1]) - 1))
            if (r[2] !== 0)
                keys.push(keyText(r[2]))
            if (r[3] !== 0)
                keys.push(keyText(r[3]))
            if (keys.length === 0)
                return "×"
            detail = keys.join(" + ")
            break
        case keyModel.menuMacro:
            detail = menuIndex === keyModel.menuMacro && macroEntry >= 0 ? macroNames[macroEntry] : "#" + r[2]
            break
        case keyModel.menuFire:
            var e = keyModel.fireSources.indexOf(d.source)
            detail = e >= 0 ? label(keyModel.mouseStrings[e]) : keyText(d.source)
            break
        case keyModel.menuGun:
            detail = d.entry >= 0 ? label(keyModel.gunStrings[d.entry]) : hexText(r)
            break
        default:
            return r[0] === keyModel.typeLight ? Texts.str(111) : hexText(r)
        }
        return label(keyModel.menuStrings[d.menu]) + "  ›  " + detail
    }

    onVisibleChanged: {
        // The macro page may have added, renamed or removed macros meanwhile.
        if (visible) {
            refreshMacroNames()
            showSelected()
        }
    }

    Connections {
        target: Frame
        function onBtnTotalResetClicked() { page_Keydefine.reset() }
        function onBtnTotalApplyClicked() { page_Keydefine.recordForAllSave() }
    }

    // ---- Layout -------------------------------------------------------------

    Image {
        id: mousePicture
        x: 30; y: 18
        source: Theme.img("model_ms/model_R5_KeyDefine.png")

        // The marked buttons: a click selects the button, the selected one is ringed.
        Repeater {
            model: page_Keydefine.buttonMarks
            Item {
                id: mark
                required property var modelData
                readonly property int buttonId: mark.modelData[0]
                readonly property bool listed: page_Keydefine.chooserIds.indexOf(mark.buttonId) >= 0
                readonly property bool selected: page_Keydefine.selectedId === mark.buttonId
                objectName: "kdMark" + mark.buttonId
                x: mark.modelData[1] - width / 2
                y: mark.modelData[2] - height / 2
                width: 28
                height: 28
                visible: mark.listed

                function choose() {
                    Backend.view.playMedia_Index(4)
                    page_Keydefine.selectButtonId(mark.buttonId)
                }

                activeFocusOnTab: true
                Keys.forwardTo: [markFocus]

                Rectangle {
                    objectName: "kdMarkRing"
                    anchors.fill: parent
                    radius: width / 2
                    color: mark.selected ? Qt.rgba(Theme.highlightColor.r, Theme.highlightColor.g,
                                                   Theme.highlightColor.b, 0.35) : "transparent"
                    border.color: Theme.highlightColor
                    border.width: mark.selected ? 3 : 1
                    opacity: mark.selected ? 1.0 : (markArea.containsMouse ? 0.8 : 0.0)
                }

                MouseArea {
                    id: markArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mark.choose()
                }

                FocusFrame {
                    id: markFocus
                    radius: width / 2
                    onActivated: mark.choose()
                }

                HoverTip {
                    owner: mark
                    text: page_Keydefine.buttonName(mark.buttonId)
                    hovered: markArea.containsMouse
                    focused: mark.activeFocus
                }
            }
        }
    }

    BorderImage {
        id: panel
        x: 306; y: 14
        width: 428; height: 368
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")
    }

    DropdownList {
        id: chooser
        objectName: "kdChooser"
        x: 322; y: 28
        width: 200
        maxVisible: 9
        textX: page_Keydefine.chooserNames
        onItemClicked: function (index) { page_Keydefine.selectButton(index) }
    }

    Text {
        objectName: "kdSummary"
        x: 534; y: 28
        width: 184; height: 28
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: page_Keydefine.selectedId >= 0 ? page_Keydefine.summary(page_Keydefine.selectedRecord) : ""
        color: Theme.highlightColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize
        font.bold: true
    }

    Rectangle {
        x: 322; y: 66
        width: 396; height: 1
        color: Theme.highlightColor
        opacity: 0.25
    }

    // First level.
    Column {
        x: 322; y: 78
        spacing: 6
        Repeater {
            model: keyModel.menuStrings.length
            Button_2state {
                id: menuButton
                required property int index
                objectName: "kdMenu" + menuButton.index
                width: 120
                height: 30
                text: page_Keydefine.label(keyModel.menuStrings[menuButton.index])
                checked: page_Keydefine.menuIndex === menuButton.index
                enabled: page_Keydefine.selectedId >= 0
                onClicked: page_Keydefine.chooseMenu(menuButton.index)
            }
        }
    }

    Rectangle {
        x: 450; y: 78
        width: 1; height: 246
        color: Theme.highlightColor
        opacity: 0.25
    }

    // Second level: one block per first-level entry.
    Item {
        id: secondLevel
        x: 458; y: 78
        width: 260; height: 246

        Item {
            objectName: "kdKeyboardBlock"
            anchors.fill: parent
            visible: page_Keydefine.menuIndex === keyModel.menuKeyboard
            Label { text: Texts.str(74) }
            KeyInput {
                id: keyField
                objectName: "kdKeyInput"
                y: 22
                width: parent.width
                onKeyCaptured: function (code, name) { page_Keydefine.setKeyboardKey(code) }
            }
            // Only keys typed into this window reach the capture in this session.
            Text {
                objectName: "kdWindowKeysOnly"
                y: 52
                width: parent.width
                visible: Backend.ctl.windowKeysOnly === true
                wrapMode: Text.WordWrap
                text: Texts.shown("shown/windowKeysOnly")
                color: Theme.disabledTextColor
                font.family: Theme.fontFamily
                font.pixelSize: 10
            }
        }

        ChoiceList {
            objectName: "kdMouseList"
            width: parent.width
            height: keyModel.mouseRecords.length * rowHeight + 10
            visible: page_Keydefine.menuIndex === keyModel.menuMouse
            rowName: "kdMouseEntry"
            texts: page_Keydefine.labels(keyModel.mouseStrings)
            currentIndex: page_Keydefine.mouseEntry
            onChosen: function (index) { page_Keydefine.chooseMouse(index) }
        }

        ChoiceList {
            objectName: "kdMediaList"
            anchors.fill: parent
            visible: page_Keydefine.menuIndex === keyModel.menuMedia
            rowName: "kdMediaEntry"
            texts: page_Keydefine.mediaNames()
            currentIndex: page_Keydefine.mediaEntry
            onChosen: function (index) { page_Keydefine.chooseMedia(index) }
        }

        Item {
            objectName: "kdComboBlock"
            anchors.fill: parent
            visible: page_Keydefine.menuIndex === keyModel.menuCombo
            DropdownList {
                id: modifierList
                objectName: "kdModifier"
                width: parent.width
                maxVisible: 9
                textX: page_Keydefine.modifierMenuTexts
                onItemClicked: function (index) {
                    page_Keydefine.setCombo(index, page_Keydefine.comboKey2, page_Keydefine.comboKey3)
                }
            }
            Label { y: 44; text: Texts.str(74) }
            KeyInput_2 {
                id: comboKey2Field
                objectName: "kdComboKey2"
                y: 66
                width: 118
                onKeyCaptured: function (code, name) { page_Keydefine.setCombo(page_Keydefine.modifierEntry, code, page_Keydefine.comboKey3) }
                onCleared: page_Keydefine.setCombo(page_Keydefine.modifierEntry, 0, page_Keydefine.comboKey3)
            }
            Text {
                x: 118; y: 66
                width: 24; height: 28
                text: "+"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.textColor
                font.pixelSize: Theme.fontSize + 4
                font.bold: true
            }
            KeyInput_2 {
                id: comboKey3Field
                objectName: "kdComboKey3"
                x: 142; y: 66
                width: 118
                onKeyCaptured: function (code, name) { page_Keydefine.setCombo(page_Keydefine.modifierEntry, page_Keydefine.comboKey2, code) }
                onCleared: page_Keydefine.setCombo(page_Keydefine.modifierEntry, page_Keydefine.comboKey2, 0)
            }
        }

        Item {
            objectName: "kdMacroBlock"
            anchors.fill: parent
            visible: page_Keydefine.menuIndex === keyModel.menuMacro
            ChoiceList {
                objectName: "kdMacroList"
                width: parent.width
                height: 5 * rowHeight + 10
                rowName: "kdMacroEntry"
                texts: page_Keydefine.macroNames
                currentIndex: page_Keydefine.macroEntry
                onChosen: function (index) { page_Keydefine.chooseMacro(index) }
                Label {
                    anchors.centerIn: parent
                    visible: page_Keydefine.macroNames.length === 0
                    text: "—"
                    color: Theme.disabledTextColor
                }
            }
            // The mouse's twelve macro slots, lit while a button uses them.
            Item {
                objectName: "kdSlotMarks"
                y: 126
                Repeater {
                    model: keyModel.macroSlots
                    Rectangle {
                        id: slotLight
                        required property int index
                        x: slotLight.index * (width + 4)
                        width: (260 - 11 * 4) / 12
                        height: 5
                        radius: 1
                        color: Theme.highlightColor
                        opacity: keyModel.usedSlots()[slotLight.index] ? 0.9 : 0.18
                    }
                }
            }
            RadioButton {
                objectName: "kdPlayMode0"
                y: 146
                index: 0
                text: Texts.str(96)
                checked: page_Keydefine.playMode === 0
                onSelected: function (i) { page_Keydefine.setPlayMode(i) }
            }
            ValueInput {
                id: countField
                objectName: "kdMacroCount"
                x: 140; y: 142
                width: 70
                minimum: 0
                maximum: 65535
                value: 1
                onValueEdited: function (v) { page_Keydefine.setMacroCount(v) }
            }
            Label {
                x: 216; y: 142
                width: 44; height: 26
                verticalAlignment: Text.AlignVCenter
                text: Texts.str(97)
            }
            RadioButton {
                objectName: "kdPlayMode1"
                y: 182
                index: 1
                text: Texts.str(98)
                checked: page_Keydefine.playMode === 1
                onSelected: function (i) { page_Keydefine.setPlayMode(i) }
            }
            RadioButton {
                objectName: "kdPlayMode2"
                y: 214
                index: 2
                text: Texts.str(99)
                checked: page_Keydefine.playMode === 2
                onSelected: function (i) { page_Keydefine.setPlayMode(i) }
            }
        }

        Item {
            objectName: "kdFireBlock"
            anchors.fill: parent
            visible: page_Keydefine.menuIndex === keyModel.menuFire
            Label { text: Texts.str(47) + " / " + Texts.str(74) }
            DropdownList {
                id: fireSourceList
                objectName: "kdFireSource"
                y: 22
                width: 120
                currentIndex: -1
                textX: page_Keydefine.labels(keyModel.mouseStrings.slice(0, 5))
                onItemClicked: function (index) {
                    page_Keydefine.setFire(keyModel.fireSources[index], page_Keydefine.fireSpeed, page_Keydefine.fireCount)
                }
            }
            KeyInput {
                id: fireKeyField
                objectName: "kdFireKey"
                x: 128; y: 22
                width: 132
                onKeyCaptured: function (code, name) {
                    page_Keydefine.setFire(code, page_Keydefine.fireSpeed, page_Keydefine.fireCount)
                }
            }
            Label { y: 68; text: Texts.str(3) }
            Slider {
                id: fireSpeedSlider
                objectName: "kdFireSpeed"
                y: 90
                width: parent.width
                positions: 8
                index: keyModel.fireSpeedDefault
                onMoved: function (i) { page_Keydefine.setFire(page_Keydefine.fireSource, i, page_Keydefine.fireCount) }
            }
            Label { y: 136; text: Texts.str(97) }
            ValueInput {
                id: fireCountField
                objectName: "kdFireCount"
                y: 158
                minimum: 0
                maximum: 255
                value: keyModel.fireCountDefault
                onValueEdited: function (v) { page_Keydefine.setFire(page_Keydefine.fireSource, page_Keydefine.fireSpeed, v) }
            }
        }

        ChoiceList {
            objectName: "kdGunList"
            width: parent.width
            height: keyModel.gunStrings.length * rowHeight + 10
            visible: page_Keydefine.menuIndex === keyModel.menuGun
            rowName: "kdGunEntry"
            texts: page_Keydefine.labels(keyModel.gunStrings)
            currentIndex: page_Keydefine.gunEntry
            onChosen: function (index) { page_Keydefine.chooseGun(index) }
        }
    }

    Button_2state {
        objectName: "kdReset"
        x: 486; y: 338
        width: 110
        text: Texts.str(77)
        enabled: page_Keydefine.selectedId >= 0
        onClicked: page_Keydefine.resetSelected()
    }

    Button_2state {
        objectName: "kdApply"
        x: 608; y: 338
        width: 110
        text: Texts.str(107)
        onClicked: page_Keydefine.applyOwn()
    }
}
