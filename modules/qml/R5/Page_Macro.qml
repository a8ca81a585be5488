pragma ComponentBehavior: Bound
import QtQuick
import modules.qml
import "../common"

// Macro page (function menu entry 1): the macro library on the left, the open
// macro's steps on the right. Steps are recorded from the key events the
// frame passes on, or inserted one by one; every change is saved at once.
PageBase {
    id: page_Macro

    // Mouse buttons as the macro steps name them, in menu order: left, right,
    // middle, back, forward. The menu sits under its "MOUSE" label, so its
    // entries are the buttons' names alone.
    readonly property var mouseButtonCodes: [0xF0, 0xF1, 0xF2, 0xF3, 0xF4]
    readonly property var mouseButtonMenuTexts: [Texts.str(51), Texts.str(52), Texts.str(53), Texts.str(54), Texts.str(55)]

    property var names: []
    property string currentName: ""
    property int selectedRow: -1
    property bool recording: false
    // One step kept for pasting: {value, tag}; a cut step is pasted once.
    property var clipboard: null
    property bool clipboardFromCut: false
    readonly property bool editable: currentName !== "" && !recording
    readonly property alias steps: stepModel
    // The usage of the last step recorded while it is a key's press, else 0.
    property int lastPressedUsage: 0

    ListModel {
        id: stepModel
    }

    // The key that started the recording from the keyboard.
    ArmingKey {
        id: startingKey
    }

    // ---- Life cycle ---------------------------------------------------------

    // Start, and again after every profile switch, load or reset.
    function initUI() {
        stopRecording()
        refreshNames()
        page_Macro.initialised()
    }

    // A key event from the program ("detectKeyboard"): recorded while
    // recording, when the key has a name.
    function keyEvent(isDown, code) {
        var usage = Number(code)
        if (!recording || startingKey.swallows(isDown, usage))
            return
        var name = KeyNames.nameOf(usage)
        if (name === "")
            return
        stepModel.append({value: name, tag: isDown ? KeyNames.pressTag : KeyNames.releaseTag})
        lastPressedUsage = isDown ? usage : 0
        stepList.positionViewAtEnd()
    }

    // The library may have changed outside the page (an import elsewhere, a
    // file removed); it is read again whenever the page is shown.
    onVisibleChanged: {
        if (visible)
            refreshNames()
        else
            stopRecording()
    }

    // ---- Library ------------------------------------------------------------

    function namesFromFiles() {
        var files = Backend.view.getMacroIniNames()
        var out = []
        for (var i = 0; files && i < files.length; ++i)
            out.push(String(files[i]).slice(0, -4))
        return out
    }

    function refreshNames() {
        names = namesFromFiles()
        selectMacro(names.indexOf(currentName))
    }

    function selectMacro(index) {
        if (recording)
            return
        var name = index >= 0 && index < names.length ? String(names[index]) : ""
        fileList.currentIndex = name !== "" ? index : -1
        currentName = name
        loadSteps()
    }

    // A step text is its value followed by a 10-character tag.
    function loadSteps() {
        stepModel.clear()
        selectedRow = -1
        if (currentName === "")
            return
        var texts = Backend.view.loadMacroIni(currentName)
        for (var i = 0; texts && i < texts.length; ++i) {
            var s = String(texts[i])
            stepModel.append({value: s.slice(0, Math.max(0, s.length - 10)), tag: s.slice(Math.max(0, s.length - 10))})
        }
    }

    function stepTexts() {
        var out = []
        for (var i = 0; i < stepModel.count; ++i) {
            var step = stepModel.get(i)
            out.push(step.value + step.tag)
        }
        return out
    }

    // The file is the truth: when it can't be written, nothing is shown.
    function save() {
        if (currentName === "")
            return false
        if (Backend.view.saveMacroIni(currentName, stepTexts()))
            return true
        stepModel.clear()
        selectedRow = -1
        return false
    }

    function importMacro() {
        if (recording)
            return
        var name = String(Backend.view.loadMacroIniFromFile() || "")
        if (name === "")
            return
        var index = names.indexOf(name)
        if (index < 0) {
            names = names.concat([name])
            index = names.length - 1
        }
        selectMacro(index)
    }

    function newMacro() {
        if (recording)
            return
        var name = String(Backend.view.createMacroIni(Texts.shown("shown/newMacro")) || "")
        if (name === "")
            return
        names = names.concat([name])
        selectMacro(names.length - 1)
    }

    function deleteMacro() {
        if (recording || currentName === "")
            return
        var index = names.indexOf(currentName)
        if (!Backend.view.deleteMacroIni(currentName))
            return
        var next = names.slice()
        next.splice(index, 1)
        names = next
        selectMacro(-1)
    }

    // The program doesn't report a refused rename (an existing name, say), so
    // the folder is read back before the row takes the new name.
    function renameMacro(index, oldName, newName) {
        if (recording)
            return
        Backend.view.renameMacroIniFile(oldName, newName)
        var now = namesFromFiles()
        if (now.indexOf(newName) < 0 || now.indexOf(oldName) >= 0)
            return
        var next = names.slice()
        next[index] = newName
        names = next
        if (currentName === oldName)
            currentName = newName
        fileList.currentIndex = names.indexOf(currentName)
    }

    function rowMenu(menuIndex, index, name) {
        if (menuIndex === 0)
            Backend.view.saveMacroIniToFile(name)
        // 1 (rename) is run by the list itself, 2 cancels.
    }

    // ---- Recording ----------------------------------------------------------

    // `qtKey`: the key that pressed the record button, 0 for a click.
    function startRecording(qtKey) {
        if (currentName === "" || recording)
            return
        stepModel.clear()
        selectedRow = -1
        lastPressedUsage = 0
        startingKey.hold(qtKey)
        recording = true
    }

    // The capture may report the stopping key's press before the button
    // sees it: then it was recorded as the last step, and is no step.
    function stopRecording(qtKey) {
        if (!recording)
            return
        var stoppingUsage = startingKey.usageOf(qtKey)
        if (stoppingUsage !== 0 && stoppingUsage === lastPressedUsage)
            stepModel.remove(stepModel.count - 1)
        startingKey.release()
        recording = false
        save()
    }

    // ---- Editing ------------------------------------------------------------

    function selectRow(index) {
        selectedRow = index >= 0 && index < stepModel.count && index !== selectedRow ? index : -1
    }

    // New steps go before the selected row, which stays selected, or at the end.
    function insertSteps(list) {
        if (!editable || list.length === 0)
            return
        var at = selectedRow >= 0 ? selectedRow : stepModel.count
        for (var i = 0; i < list.length; ++i)
            stepModel.insert(at + i, list[i])
        if (selectedRow >= 0)
            selectedRow += list.length
        else
            stepList.positionViewAtEnd()
        save()
    }

    function addKey(code) {
        var name = KeyNames.nameOf(code)
        if (Number(code) === 0 || name === "")
            return
        insertSteps([{value: name, tag: KeyNames.pressTag}, {value: name, tag: KeyNames.releaseTag}])
    }

    function addMouseButton(entry) {
        var codes = mouseButtonCodes
        if (entry >= 0 && entry < codes.length)
            addKey(codes[entry])
    }

    function addDelay(ms) {
        var n = Math.round(Number(ms))
        if (isNaN(n))
            return
        insertSteps([{value: String(Math.max(10, Math.min(65535, n))), tag: KeyNames.delayTag}])
    }

    function deleteStep() {
        if (!editable || selectedRow < 0)
            return
        stepModel.remove(selectedRow)
        if (selectedRow >= stepModel.count)
            selectedRow = -1
        save()
    }

    function copyStep() {
        if (!editable || selectedRow < 0)
            return
        var step = stepModel.get(selectedRow)
        clipboard = {value: step.value, tag: step.tag}
        clipboardFromCut = false
    }

    function cutStep() {
        if (!editable || selectedRow < 0)
            return
        copyStep()
        clipboardFromCut = true
        deleteStep()
    }

    function pasteStep() {
        if (!editable || clipboard === null)
            return
        var step = clipboard
        if (clipboardFromCut)
            clipboard = null
        insertSteps([{value: step.value, tag: step.tag}])
    }

    // ---- Layout -------------------------------------------------------------

    FileList {
        id: fileList
        objectName: "mcFileList"
        x: 24; y: 14
        width: 240; height: 310
        names: page_Macro.names
        enabled: !page_Macro.recording
        onItemClicked: function (index, name) { page_Macro.selectMacro(index) }
        onMenuClicked: function (menuIndex, index, name) { page_Macro.rowMenu(menuIndex, index, name) }
        onRenamed: function (index, oldName, newName) { page_Macro.renameMacro(index, oldName, newName) }
    }

    Row {
        x: 24 + (240 - width) / 2; y: 338
        spacing: 18
        Button_2state {
            objectName: "mcImport"
            picture: "common/import"
            toolTip: Texts.shown("tip/importMacro")
            enabled: !page_Macro.recording
            onClicked: page_Macro.importMacro()
        }
        Button_2state {
            objectName: "mcNew"
            picture: "common/add"
            toolTip: Texts.shown("tip/newMacro")
            enabled: !page_Macro.recording
            onClicked: page_Macro.newMacro()
        }
        Button_2state {
            objectName: "mcDelete"
            picture: "common/delete"
            toolTip: Texts.shown("tip/deleteMacro")
            enabled: !page_Macro.recording && page_Macro.currentName !== ""
            onClicked: page_Macro.deleteMacro()
        }
    }

    BorderImage {
        x: 280; y: 14
        width: 454; height: 368
        border { left: 14; right: 14; top: 14; bottom: 14 }
        source: Theme.img("list_center/panel.png")
    }

    Label {
        objectName: "mcTitle"
        x: 298; y: 26
        width: 200
        text: page_Macro.currentName !== "" ? page_Macro.currentName : Texts.str(44)
        color: page_Macro.currentName !== "" ? Theme.highlightColor : Theme.textColor
    }

    Label {
        x: 298; y: 26
        width: 240
        horizontalAlignment: Text.AlignRight
        text: stepModel.count > 0 ? String(stepModel.count) : ""
        color: Theme.disabledTextColor
    }

    // The steps.
    Item {
        x: 292; y: 46
        width: 252; height: 276

        BorderImage {
            anchors.fill: parent
            border { left: 12; right: 12; top: 12; bottom: 12 }
            source: Theme.img("common/fileListFrame.png")
        }

        ListView {
            id: stepList
            objectName: "mcStepList"
            x: 8; y: 8
            width: parent.width - 22
            height: parent.height - 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: stepModel
            delegate: Item {
                id: stepRow
                required property int index
                required property var value
                required property var tag
                objectName: "mcStep" + stepRow.index
                width: stepList.width
                height: 24
                readonly property bool isSelected: stepRow.index === page_Macro.selectedRow
                readonly property bool isDelay: stepRow.tag === KeyNames.delayTag

                BorderImage {
                    anchors.fill: parent
                    border { left: 6; right: 6; top: 6; bottom: 6 }
                    source: Theme.img("common/fileListItem_1.png")
                    visible: stepRow.isSelected || stepArea.containsMouse
                    opacity: stepRow.isSelected ? 1.0 : 0.45
                }
                Text {
                    x: 6
                    width: 26; height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: stepRow.index + 1
                    color: Theme.disabledTextColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize - 1
                }
                Text {
                    x: 42
                    width: parent.width - 42 - 72; height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: stepRow.isDelay ? stepRow.value + " ms" : stepRow.value
                    color: stepRow.isSelected ? Theme.highlightColor : Theme.textColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize
                    font.bold: !stepRow.isDelay
                }
                Text {
                    objectName: "mcStepTag" + stepRow.index
                    x: parent.width - 72
                    width: 66; height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: Texts.shownTag(stepRow.tag)
                    color: stepRow.isDelay ? Theme.disabledTextColor
                                           : (stepRow.isSelected ? Theme.highlightColor : Theme.textColor)
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize - 1
                }
                MouseArea {
                    id: stepArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: !page_Macro.recording
                    onClicked: page_Macro.selectRow(stepRow.index)
                }
            }
        }

        Image {
            x: parent.width - 12
            y: 8
            height: parent.height - 16
            visible: stepList.contentHeight > stepList.height
            fillMode: Image.Stretch
            source: Theme.img("common/scrollTrack.png")
            Image {
                y: stepList.visibleArea.yPosition * parent.height
                height: Math.max(16, stepList.visibleArea.heightRatio * parent.height)
                fillMode: Image.Stretch
                source: Theme.img("common/scrollHandle.png")
            }
        }
    }

    // Record / stop, and the row tools.
    Button_2state {
        id: recordButton
        objectName: "mcRecord"
        x: 292; y: 336
        picture: page_Macro.recording ? "common/stop" : "common/record"
        toolTip: Texts.shown(page_Macro.recording ? "tip/stopRecording" : "tip/record")
        checked: page_Macro.recording
        enabled: page_Macro.currentName !== ""
        onClicked: page_Macro.recording ? page_Macro.stopRecording(recordButton.clickKey)
                                        : page_Macro.startRecording(recordButton.clickKey)
    }

    // A ring that pulses around the button while recording.
    Rectangle {
        objectName: "mcRecordingMark"
        x: recordButton.x - 3; y: recordButton.y - 3
        width: recordButton.width + 6; height: recordButton.height + 6
        radius: width / 2
        color: "transparent"
        border.color: "#FFFF4040"
        border.width: 2
        visible: page_Macro.recording
        SequentialAnimation on opacity {
            running: page_Macro.recording
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 0.2; duration: 500; easing.type: Easing.InOutSine }
            NumberAnimation { from: 0.2; to: 1.0; duration: 500; easing.type: Easing.InOutSine }
        }
    }

    Row {
        x: 544 - width; y: 338
        spacing: 8
        Repeater {
            // Strings 80 to 83: delete, cut, paste, copy.
            model: [["mcDeleteStep", "common/del"], ["mcCut", "common/cut"], ["mcPaste", "common/paste"], ["mcCopy", "common/copy"]]
            Button_2state {
                id: editButton
                required property int index
                required property var modelData
                objectName: editButton.modelData[0]
                picture: editButton.modelData[1]
                toolTip: Texts.str(80 + editButton.index)
                enabled: page_Macro.editable && (editButton.index === 2 ? page_Macro.clipboard !== null : page_Macro.selectedRow >= 0)
                onClicked: {
                    if (editButton.index === 0)
                        page_Macro.deleteStep()
                    else if (editButton.index === 1)
                        page_Macro.cutStep()
                    else if (editButton.index === 2)
                        page_Macro.pasteStep()
                    else
                        page_Macro.copyStep()
                }
                Text {
                    anchors.top: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: parent.hovered
                    text: Texts.str(80 + editButton.index)
                    color: Theme.highlightColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize - 2
                    font.bold: true
                }
            }
        }
    }

    // Inserting single steps.
    Item {
        x: 556; y: 46
        width: 166; height: 276
        enabled: page_Macro.editable
        opacity: enabled ? 1.0 : 0.5

        Label { text: Texts.str(74) }
        KeyInput {
            id: keyField
            objectName: "mcKeyInput"
            y: 22
            width: 126
            // Under the "KEY" label: the prompt without it, to fit the field.
            placeholder: Texts.shown("shown/pressAKey")
        }
        Button_2state {
            objectName: "mcAddKey"
            x: 134; y: 20
            picture: "common/add"
            toolTip: Texts.shown("tip/addKey")
            enabled: keyField.keyName !== ""
            onClicked: page_Macro.addKey(keyField.keyCode)
        }
        // Only keys typed into this window reach the capture in this session.
        Text {
            objectName: "mcWindowKeysOnly"
            y: 50
            width: parent.width
            visible: Backend.ctl.windowKeysOnly === true
            wrapMode: Text.WordWrap
            text: Texts.shown("shown/windowKeysOnly")
            color: Theme.disabledTextColor
            font.family: Theme.fontFamily
            font.pixelSize: 10
        }

        Label { y: 72; text: Texts.str(47) }
        DropdownList {
            id: mouseList
            objectName: "mcMouseList"
            y: 94
            width: 126
            currentIndex: 0
            textX: page_Macro.mouseButtonMenuTexts
        }
        Button_2state {
            objectName: "mcAddMouse"
            x: 134; y: 92
            picture: "common/add"
            toolTip: Texts.shown("tip/addMouse")
            onClicked: page_Macro.addMouseButton(mouseList.currentIndex)
        }

        Label { y: 144; text: Texts.shown("shown/delayTag") }
        ValueInput {
            id: delayField
            objectName: "mcDelay"
            y: 166
            width: 90
            minimum: 10
            maximum: 65535
            value: 1000
        }
        Label {
            x: 96; y: 166
            height: 26
            verticalAlignment: Text.AlignVCenter
            text: "ms"
        }
        Button_2state {
            objectName: "mcAddDelay"
            x: 134; y: 163
            picture: "common/add"
            toolTip: Texts.shown("tip/addDelay")
            onClicked: {
                delayField.commit()
                page_Macro.addDelay(delayField.value)
            }
        }
    }
}
