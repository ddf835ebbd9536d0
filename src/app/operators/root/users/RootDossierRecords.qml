import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// A list of a dossier's records, four at first, ten more at each
// "Afficher la suite"; each record opens to its rows.
RootPanel {
    id: root
    property var panel: ({})
    property int visibleCount: 4
    readonly property var items: panel.items || []
    padding: 12
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        Label {
            text: root.panel.title || ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            visible: root.items.length === 0
            text: root.panel.emptyText || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        // Over every record, each shown once asked: a repeater over the
        // shown count alone built every record anew at each "Afficher la
        // suite".
        ZorvaneRows {
            spacing: 8
            model: root.items.length
            delegate: ZorvaneLazyRow {
                id: slot
                required property int index
                readonly property var record: root.items[index] ?? ({})
                visible: index < root.visibleCount
                placeholderHeight: 56
                width: parent ? parent.width : 0
                row: Component {
                    CollapsibleEntry {
                        // The record as the service gave it.
                        property bool technicalValue: true
                        title: slot.record.title ?? ""
                        subtitle: slot.record.subtitle ?? ""
                        RootDossierFields { rows: slot.record.rows ?? []; width: parent ? parent.width : 0 }
                    }
                }
            }
        }
        ZorvaneButton {
            objectName: "root-dossier-more-" + (root.panel.key || "")
            visible: root.items.length > root.visibleCount
            variant: ZorvaneButton.Text
            iconName: "expand_more"
            text: "Afficher la suite (" + (root.items.length - root.visibleCount) + ")"
            onClicked: root.visibleCount += 10
        }
    }
}
