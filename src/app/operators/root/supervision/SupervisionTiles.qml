import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// Figures as tiles: the label in small secondary text above the value in
// large bold text, in the admin grid.
AdminAdaptiveGrid {
    id: grid
    // Not named `tiles`: that is the grid's own default property, which the
    // tiles below go into.
    property var figures: []
    minTileWidth: 145
    maxColumns: 4
    spacing: 8
    Layout.fillWidth: true
    Repeater {
        model: grid.figures
        delegate: RootPanel {
            required property var modelData
            padding: 12
            implicitHeight: tileColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: tileColumn
                width: parent.width
                spacing: 4
                Label {
                    textFormat: Text.PlainText
                    text: modelData.label
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: modelData.value
                    font.pixelSize: 22
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
    }
}
