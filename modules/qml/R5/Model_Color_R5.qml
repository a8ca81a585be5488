import QtQuick
import modules.qml

// The lighting page's model: the effects it offers and how their brightness
// and speed become the options of the effect command (the program's own
// rounding, MouseValues.lightingOption1).
QtObject {
    id: model

    readonly property int effectOff: 0
    readonly property int effectStatic: 1
    readonly property int effectBreathing: 2
    readonly property int effectNeon: 3
    readonly property int effectCount: 4
    // Menu labels: string-table entries of effects 0 to 3.
    readonly property var effectStringIds: [87, 13, 14, 20]
    readonly property var effectFallbacks: ["LIGHT OFF", "STATIC", "BREATHING", "NEON"]

    readonly property int sliderMax: MouseValues.lightingSliderMax   // brightness and speed: 0 to sliderMax
    // The firmware takes the same option 2 for every effect.
    readonly property int option2: MouseValues.lightingOption2

    // What the page starts from after a reset: [effect, brightness, speed].
    readonly property var defaultRecord: [effectBreathing, 7, 7]

    function clampIndex(v) {
        var n = Math.round(Number(v))
        if (!isFinite(n))
            return 0
        return Math.max(0, Math.min(sliderMax, n))
    }

    // Option 1 of the effect command, from the page's slider indexes.
    function lightingOption1(effect, brightness, speed) {
        return MouseValues.lightingOption1(Number(effect), clampIndex(brightness), clampIndex(speed))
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
