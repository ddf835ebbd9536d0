import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One row of the platform revenue report: the platform's part and the
// gross fees, with the shares of the fees behind a collapsible part.
RootPanel {
    id: root
    property var card: ({})
    objectName: card.key || ""
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 4
        Label {
            text: root.card.title || ""
            textFormat: Text.PlainText
            font.weight: Font.ExtraBold
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.card.date || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.card.facts || []
            delegate: RevenueFact {
                required property var modelData
                label: modelData.label
                value: modelData.value
                emphasized: modelData.emphasized
            }
        }
        CollapsibleEntry {
            title: "Répartition des frais"
            Layout.fillWidth: true
            Repeater {
                model: root.card.breakdown || []
                delegate: RevenueFact {
                    required property var modelData
                    label: modelData.label
                    value: modelData.value
                }
            }
        }
    }
}
