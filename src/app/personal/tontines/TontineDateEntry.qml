import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// A date of a tontine form on the shared day field: the day is chosen on
// the month grid, shown as 07/03/2025 and kept as the service reads it
// (2025-03-07, `dayPicked`) when the sheet's state takes it; a cancelled
// grid changes nothing.
ZorvaneDateField {
    id: root
    property TontineSheetState sheetState: null
    signal dayPicked(string text)
    onPicked: (year, month, day) => {
        const text = root.sheetState ? root.sheetState.dateText(year, month, day) : ""
        if (text.length > 0)
            root.dayPicked(text)
    }
}
