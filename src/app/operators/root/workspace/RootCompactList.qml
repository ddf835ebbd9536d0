import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// A titled panel of records: their count, an optional link to the full
// module, the first four in order of importance and buttons to show eight
// more or fewer. `delegate` draws one record: its root item declares
// `property var record`.
RootPanel {
    id: root
    objectName: "root-compact-list"
    property string title: ""
    property string emptyText: ""
    property var items: []
    property string route: ""
    property Component delegate: null
    property Component trailing: null
    property int visibleCount: RootRecords.initialCount()

    readonly property var ordered: RootRecords.orderedRecords(items)
    readonly property string moreLabel: RootRecords.moreLabel(ordered.length, visibleCount)

    padding: 12
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "root-compact-title"
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 15
                font.weight: Font.ExtraBold
                Layout.fillWidth: true
            }
            RootChip { objectName: "root-compact-count"; label: String(root.ordered.length); color: ZorvaneTheme.palette.primary }
            Loader { active: root.trailing !== null; visible: active; sourceComponent: root.trailing }
            ZorvaneIconButton {
                objectName: "root-compact-open-module"
                visible: root.route.length > 0
                iconName: "open_in_new"
                toolTipText: "Ouvrir le module"
                // Every panel has one: it names the panel's module.
                Accessible.name: "Ouvrir le module " + root.title
                onClicked: WidgetNavigator.go(root.route)
            }
        }
        Label {
            objectName: "root-compact-empty"
            visible: root.ordered.length === 0
            text: root.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            topPadding: 14
            bottomPadding: 14
            Layout.fillWidth: true
        }
        // Over every record, each shown once asked: a repeater over the
        // shown ones alone built every row anew at each "Afficher la suite".
        ZorvaneRows {
            spacing: 0
            model: root.ordered.length
            delegate: ZorvaneLazyRow {
                id: slot
                required property int index
                readonly property var record: root.ordered[index] ?? ({})
                visible: index < root.visibleCount
                placeholderHeight: 80
                width: parent ? parent.width : 0
                row: Component {
                    ColumnLayout {
                        spacing: 0
                        Item {
                            visible: slot.index > 0
                            implicitHeight: 14
                            Layout.fillWidth: true
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 1
                                color: ZorvaneTheme.palette.border
                                opacity: 0.55
                            }
                        }
                        Loader {
                            Layout.fillWidth: true
                            sourceComponent: root.delegate
                            // The delegate's root declares `record`.
                            onLoaded: item.record = Qt.binding(() => slot.record)
                        }
                    }
                }
            }
        }
        Flow {
            objectName: "root-compact-buttons"
            visible: root.ordered.length > RootRecords.initialCount()
            spacing: 8
            Layout.fillWidth: true
            Layout.topMargin: 6
            ZorvaneButton {
                objectName: "root-compact-more"
                visible: root.moreLabel.length > 0
                variant: ZorvaneButton.Text
                iconName: "expand_more"
                text: root.moreLabel
                onClicked: root.visibleCount += RootRecords.step()
            }
            ZorvaneButton {
                objectName: "root-compact-less"
                visible: root.visibleCount > RootRecords.initialCount()
                variant: ZorvaneButton.Text
                text: "Réduire la liste"
                onClicked: root.visibleCount = RootRecords.initialCount()
            }
        }
    }
}
