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
        Repeater {
            model: Math.min(root.visibleCount, root.items.length)
            delegate: CollapsibleEntry {
                required property int index
                // The record as the service gave it.
                property bool technicalValue: true
                title: root.items[index].title
                subtitle: root.items[index].subtitle
                Layout.fillWidth: true
                RootDossierFields { rows: root.items[index].rows; width: parent ? parent.width : 0 }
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
