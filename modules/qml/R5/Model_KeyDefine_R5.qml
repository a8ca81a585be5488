import QtQuick
import modules.qml

// The button page's data: the 16 button records (4 bytes each: function type
// and three arguments, as the device takes them), their defaults, the
// function tables the menus offer, and the conversions between a record and
// the menu entries that produce it. No calls into the program here; the page
// does those.
QtObject {
    id: model

    readonly property int buttonCount: 16
    readonly property int macroSlots: 12

    // Function types (byte 0 of a record).
    readonly property int typeKey: 0x00
    readonly property int typeMouse: 0x01
    readonly property int typeMedia: 0x03
    readonly property int typeWheel: 0x04
    readonly property int typeDpi: 0x07
    readonly property int typeGun: 0x08
    readonly property int typeMacro: 0x09
    readonly property int typeFire: 0x0A
    readonly property int typeLight: 0x0B

    // First-level menu.
    readonly property int menuKeyboard: 0
    readonly property int menuMouse: 1
    readonly property int menuMedia: 2
    readonly property int menuCombo: 3
    readonly property int menuMacro: 4
    readonly property int menuFire: 5
    readonly property int menuGun: 6
    readonly property var menuStrings: [[46, "KEYBOARD"], [47, "MOUSE"], [48, "MEDIA"], [49, "COMBO KEY"],
                                        [50, "MACRO"], [93, "FIRE KEY"], [117, Texts.shown("shown/gunKey")]]

    // Mouse entries: record and string (with its fallback) of each.
    readonly property var leftButton: [0x01, 0x00, 0xF0, 0x00]
    readonly property var tripleClick: [0x0A, 0xF0, 0x21, 0x03]
    readonly property var mouseRecords: [
        [0x01, 0x00, 0xF0, 0x00],   // left
        [0x01, 0x00, 0xF1, 0x00],   // right
        [0x01, 0x00, 0xF2, 0x00],   // middle
        [0x01, 0x00, 0xF3, 0x00],   // back
        [0x01, 0x00, 0xF4, 0x00],   // forward
        [0x0A, 0xF0, 0x21, 0x03],   // triple click
        [0x07, 0x00, 0x01, 0x00],   // DPI +
        [0x07, 0x00, 0x02, 0x00],   // DPI -
        [0x07, 0x00, 0x03, 0x00],   // DPI switch
        [0x04, 0x00, 0x01, 0x00],   // wheel up
        [0x04, 0x00, 0x02, 0x00]    // wheel down
    ]
    readonly property var mouseStrings: [[51, "LEFT"], [52, "RIGHT"], [53, "MIDDLE"], [54, "BACKWARD"],
                                         [55, "FORWARD"], [94, "TRIPLE CLICK"], [115, "DPI +"], [116, "DPI -"],
                                         [95, "DPI SWITCH"], [109, "SCROLL UP"], [110, "SCROLL DOWN"]]

    // Consumer-page usages offered as media keys; names are strings 56 to 73.
    readonly property var mediaUsages: [0x00B5, 0x00B6, 0x00B7, 0x00CD, 0x00E2, 0x00E9, 0x00EA, 0x0183, 0x018A,
                                        0x0192, 0x0194, 0x0221, 0x0223, 0x0224, 0x0225, 0x0226, 0x0227, 0x022A]
    readonly property int mediaFirstString: 56

    // Fire key sources offered as mouse buttons (strings 51 to 55).
    readonly property var fireSources: [0xF0, 0xF1, 0xF2, 0xF3, 0xF4]
    readonly property int fireSpeedDefault: 7
    readonly property int fireCountDefault: 10

    readonly property var gunStrings: [[132, "LOOP SWITCH"], [133, "TWO GUN LOOP"], [134, "THREE GUN LOOP"]]

    // What the buttons do until the default profile says otherwise: left,
    // right, middle, forward, back, DPI switch, light control, DPI switch,
    // [05 00 03 00], mail, web home, my computer, none, none, wheel up, wheel down.
    readonly property var builtInDefaults: [
        0x01, 0x00, 0xF0, 0x00,  0x01, 0x00, 0xF1, 0x00,  0x01, 0x00, 0xF2, 0x00,  0x01, 0x00, 0xF4, 0x00,
        0x01, 0x00, 0xF3, 0x00,  0x07, 0x00, 0x03, 0x00,  0x0B, 0x00, 0x00, 0x00,  0x07, 0x00, 0x03, 0x00,
        0x05, 0x00, 0x03, 0x00,  0x03, 0x00, 0x8A, 0x01,  0x03, 0x00, 0x23, 0x02,  0x03, 0x00, 0x94, 0x01,
        0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x04, 0x00, 0x01, 0x00,  0x04, 0x00, 0x02, 0x00
    ]

    property var defaults: builtInDefaults.slice()
    // 16 records of 4 numbers each.
    property var records: recordsFrom(builtInDefaults)

    function byteOf(value) {
        var n = parseInt(value, 10)
        return isNaN(n) ? 0 : (n & 0xFF)
    }

    function recordFrom(list) {
        return [byteOf(list[0]), byteOf(list[1]), byteOf(list[2]), byteOf(list[3])]
    }

    function recordsFrom(flat) {
        var out = []
        for (var k = 0; k < buttonCount; ++k)
            out.push(recordFrom(flat.slice(4 * k, 4 * k + 4)))
        return out
    }

    // 64 values from the default profile; a list that is not complete leaves
    // the built-in defaults in place.
    function setDefaults(list) {
        if (!list || list.length < 4 * buttonCount) {
            defaults = builtInDefaults.slice()
            return
        }
        var out = []
        for (var i = 0; i < 4 * buttonCount; ++i)
            out.push(byteOf(list[i]))
        defaults = out
    }

    function defaultOf(id) {
        return defaults.slice(4 * id, 4 * id + 4)
    }

    function recordOf(id) {
        return records[id].slice()
    }

    function setRecord(id, record) {
        var next = records.slice()
        next[id] = recordFrom(record)
        records = next
    }

    function setAll(list) {
        records = list
    }

    function flat() {
        var out = []
        for (var k = 0; k < buttonCount; ++k)
            out = out.concat(records[k])
        return out
    }

    function same(a, b) {
        return a.length === 4 && b.length === 4 && a[0] === b[0] && a[1] === b[1] && a[2] === b[2] && a[3] === b[3]
    }

    function isLeftButton(record) {
        return same(record, leftButton)
    }

    // The fire key's repeat gap: index 7 (fastest) gives 10, index 0 gives 255.
    function fireSpeedByte(index) {
        return (7 - index) * 35 + 10
    }

    function fireSpeedIndex(speed) {
        var i = 7 - Math.round((Math.max(speed, 10) - 10) / 35)
        return Math.max(0, Math.min(7, i))
    }

    function fireRecord(source, speedIndex, count) {
        return [typeFire, source & 0xFF, fireSpeedByte(speedIndex), count & 0xFF]
    }

    function comboRecord(modifierBits, key2, key3) {
        return [typeKey, modifierBits & 0xFF, key2 & 0xFF, key3 & 0xFF]
    }

    function mediaRecord(entry) {
        var usage = mediaUsages[entry]
        return [typeMedia, 0x00, usage & 0xFF, (usage >> 8) & 0xFF]
    }

    function gunRecord(entry) {
        return [typeGun, 0x00, 0x01, 4 + entry]
    }

    function macroRecord(mode, slot) {
        return [typeMacro, mode & 0xFF, slot + 1, 0x00]
    }

    // Slots (0 to 11) taken by buttons holding a macro.
    function usedSlots() {
        var used = []
        for (var k = 0; k < buttonCount; ++k) {
            var r = records[k]
            if (r[0] === typeMacro && r[3] === 0 && r[2] >= 1 && r[2] <= macroSlots)
                used[r[2] - 1] = true
        }
        return used
    }

    // The menu entries that produce `record`: {menu, entry, ...} with menu -1
    // when no menu offers it. Key codes and the macro slot are passed through
    // for the page to show.
    function decode(record) {
        var r = record
        var d = {menu: -1, entry: -1, key: 0, modifier: 0, key2: 0, key3: 0,
                 mode: 0, slot: -1, source: 0, speed: fireSpeedDefault, count: fireCountDefault}
        switch (r[0]) {
        case typeKey:
            if (r[1] === 0 && r[3] === 0 && r[2] !== 0) {
                d.menu = menuKeyboard
                d.key = r[2]
            } else {
                d.menu = menuCombo
                d.modifier = r[1]
                d.key2 = r[2]
                d.key3 = r[3]
            }
            break
        case typeMouse:
        case typeWheel:
        case typeDpi:
            d.menu = menuMouse
            d.entry = mouseEntryOf(r)
            break
        case typeMedia:
            d.menu = menuMedia
            for (var i = 0; i < mediaUsages.length; ++i)
                if (same(r, mediaRecord(i)))
                    d.entry = i
            break
        case typeGun:
            d.menu = menuGun
            if (r[3] > 3 && r[3] - 4 < gunStrings.length)
                d.entry = r[3] - 4
            break
        case typeMacro:
            d.menu = menuMacro
            d.mode = r[1] <= 2 ? r[1] : 0
            d.slot = r[2] - 1
            break
        case typeFire:
            if (same(r, tripleClick)) {
                d.menu = menuMouse
                d.entry = mouseEntryOf(r)
            } else {
                d.menu = menuFire
                d.source = r[1]
                d.speed = fireSpeedIndex(r[2])
                d.count = r[3]
            }
            break
        }
        return d
    }

    function mouseEntryOf(record) {
        for (var i = 0; i < mouseRecords.length; ++i)
            if (same(record, mouseRecords[i]))
                return i
        return -1
    }
}
