import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// Rows of a dossier: each label above its selectable value; "Non
// disponible" when no row has a value.
ColumnLayout {
    id: root
    property var rows: []
    spacing: 8

    Label {
        visible: root.rows.length === 0
        text: "Non disponible"
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
    }
    Repeater {
        model: root.rows
        delegate: ColumnLayout {
            required property var modelData
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: modelData.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                // The record's value as the service gave it.
                property bool technicalValue: true
                text: modelData.value
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.weight: Font.Medium
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
    }
}
