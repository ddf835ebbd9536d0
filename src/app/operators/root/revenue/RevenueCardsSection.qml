import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A section of the revenue report: one card per row in columns, or the
// text that there is none.
RevenueSection {
    id: cards
    property var rows: []
    property int columns: 3
    property string emptyText: ""

    Label {
        visible: cards.rows.length === 0
        text: cards.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneResponsiveColumns {
        minColumnWidth: 300
        maxColumns: cards.columns
        runSpacing: 16
        // Bound to the section's own width: a section first laid out while
        // hidden is laid out again once it has one.
        Layout.preferredWidth: cards.width - 2 * cards.padding
        Layout.fillWidth: true
        Repeater {
            model: cards.rows
            delegate: RevenueAmountsCard {
                required property var modelData
                card: modelData
            }
        }
    }
}
