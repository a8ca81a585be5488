import QtQuick

// Value menu of one stage button: a list of values, 0 shown as "×".
PopupList {
    id: valueMenu

    property var values: []
    property int stage: -1

    signal valueClicked(int stage, var value)

    itemWidth: 90
    maxVisible: 10
    horizontalAlignment: Text.AlignHCenter
    texts: values.map(function (v) { return Number(v) === 0 ? "×" : String(v) })
    onChosen: function (index) { valueMenu.valueClicked(valueMenu.stage, valueMenu.values[index]) }
}
