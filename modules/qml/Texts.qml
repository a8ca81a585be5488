pragma Singleton
import QtQuick

// The texts of the current language. The settings panel loads the table
// (main.qml mirrors it here); an entry the language file leaves empty falls
// back to the built-in English text. Texts outside the numbered table (the
// key prompt, the shown step tags, status lines) come from the program's
// window texts, which main.qml hands in as `windowTexts`.
QtObject {
    property var table: []
    property var builtIn: []
    property var windowTexts: null
    // The current language's code; bindings that call shown() follow it.
    property string language: ""

    function has(index) {
        return table && index < table.length && table[index] !== undefined && String(table[index]) !== ""
    }

    function str(index) {
        return has(index) ? String(table[index]) : (builtIn[index] || "")
    }

    function strOr(index, fallback) {
        return has(index) ? String(table[index]) : fallback
    }

    // "section/key" of the language files, in the current language.
    function shown(key) {
        void language // a binding that calls this follows the language
        return windowTexts ? windowTexts.text(key) : ""
    }

    // A macro step tag as stored in the macro files, as this language shows it.
    function shownTag(storedTag) {
        void language // a binding that calls this follows the language
        var tag = String(storedTag)
        return (windowTexts ? windowTexts.shownStep(tag) : tag).trim()
    }

    function setLanguage(code) {
        if (windowTexts)
            windowTexts.language = code
        language = code
    }
}
