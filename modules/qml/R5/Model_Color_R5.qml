import QtQuick

// The lighting page's model: the effects it offers and how their brightness
// and speed become the options of the effect command. r5ctl keeps the same
// table in C++ (controller/mouse_values.h); a change here belongs there too.
QtObject {
    id: model

    readonly property int effectOff: 0
    readonly property int effectStatic: 1
    readonly property int effectBreathing: 2
    readonly property int effectNeon: 3
    readonly property int effectCount: 4
    // Menu labels: string-table entries of effects 0 to 3.
    readonly property var effectStringIds: [87, 13, 14, 20]
    readonly property var effectFallbacks: ["LED POWER ON", "STATIC", "BREATHING", "NEON"]

    readonly property int sliderMax: 7          // brightness and speed: 0 to 7
    // The firmware takes 2 for every effect.
    readonly property int option2: 2

    // What the page starts from after a reset: [effect, brightness, speed].
    readonly property var defaultRecord: [effectBreathing, 7, 7]

    function clampIndex(v) {
        var n = Math.round(Number(v))
        if (!isFinite(n))
            return 0
        return Math.max(0, Math.min(sliderMax, n))
    }

    // Nearest whole number, halves up (the firmware's own rounding).
    function roundHalfUp(x) {
        return Math.floor(x + 0.5)
    }

    // lightingOption1: option 1 of the effect command.
    //   static     1 + round(brightness × 9 / 7)   1 to 10
    //   breathing  1 + round((7 − speed) × 4 / 7)  1 to 5   (faster = smaller)
    //   neon       1 + round(speed × 29 / 7)       1 to 30
    //   off        brightness                      0 to 7
    function lightingOption1(effect, brightness, speed) {
        var b = clampIndex(brightness)
        var s = clampIndex(speed)
        switch (Number(effect)) {
        case effectStatic:    return 1 + roundHalfUp(b * 9 / 7)
        case effectBreathing: return 1 + roundHalfUp((7 - s) * 4 / 7)
        case effectNeon:      return 1 + roundHalfUp(s * 29 / 7)
        default:              return b
        }
    }

    function usesBrightness(effect) {
        return Number(effect) === effectStatic
    }

    function usesSpeed(effect) {
        var e = Number(effect)
        return e === effectBreathing || e === effectNeon
    }

    // The record the profile keeps: [effect, brightness index, speed index].
    function record(effect, brightness, speed) {
        return [Number(effect), clampIndex(brightness), clampIndex(speed)]
    }

    // A stored record as three numbers, or null when it isn't one.
    function parseRecord(list) {
        if (!list || list.length !== 3)
            return null
        var e = Number(list[0])
        if (!isFinite(e) || e < 0 || e >= effectCount)
            return null
        return [Math.round(e), clampIndex(list[1]), clampIndex(list[2])]
    }
}
