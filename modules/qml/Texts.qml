pragma Singleton
import QtQuick

// The texts of the current language. The settings panel loads the table
// (main.qml mirrors it here); an entry the language file leaves empty falls
// back to the built-in English text.
QtObject {
    property var table: []
    property var builtIn: []

    function has(index) {
        return table && index < table.length && table[index] !== undefined && String(table[index]) !== ""
    }

    function str(index) {
        return has(index) ? String(table[index]) : (builtIn[index] || "")
    }

    function strOr(index, fallback) {
        return has(index) ? String(table[index]) : fallback
    }
}
