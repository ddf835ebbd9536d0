import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One line of the tontine's activity.
RowLayout {
    id: root
    property var row: ({})
    spacing: 10
    ZorvaneIcon { name: "bolt"; size: 18; color: ZorvaneTheme.palette.primary; Layout.alignment: Qt.AlignTop }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Label {
            text: root.row.title || "Activite"
            textFormat: Text.PlainText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.row.message || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
