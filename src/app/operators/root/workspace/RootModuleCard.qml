import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One tool of the catalog: its icon, title and, for a tool with an
// indicator, its known counts, or that they are loading, unavailable or the
// last known ones, with the retry of the failed source; its help; its count
// chip; a tap opens the tool over the catalog, which back returns to with
// its search and tab as they were (its cards built so far kept). A tool
// whose screen no module holds yet is greyed and opens nothing.
ColumnLayout {
    id: root
    property var tool: ({})
    signal retryRequested(string source)
    spacing: 0
    objectName: "root-tool-card-" + tool.route

    readonly property bool available: tool.available === true

    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8

        AbstractButton {
            id: open
            objectName: "root-tool-" + root.tool.route
            enabled: root.available
            Accessible.role: Accessible.Button
            Accessible.name: root.tool.label
            implicitHeight: Math.max(36, body.implicitHeight)
            Layout.fillWidth: true
            onClicked: WidgetNavigator.push(root.tool.route)
            ZorvaneFocusRing { control: open; radius: 10 }
            contentItem: RowLayout {
                spacing: 10
                Rectangle {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                   ZorvaneTheme.palette.primary.b, 0.1)
                    opacity: root.available ? 1 : 0.6
                    Layout.alignment: Qt.AlignTop
                    ZorvaneIcon {
                        anchors.centerIn: parent
                        name: root.tool.icon
                        size: 20
                        color: root.available ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                    }
                }
                ColumnLayout {
                    id: body
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: root.available ? root.tool.label : root.tool.label + " · Bientôt disponible"
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14
                        font.bold: true
                        color: root.available ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "root-tool-counts"
                        visible: text.length > 0
                        text: root.tool.countsText
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    // The indicators' state, when there is one to say
                    // (built then only: the catalog holds every tool).
                    Loader {
                        active: root.tool.refreshing === true || root.tool.unavailable === true
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: Label {
                            objectName: root.tool.refreshing === true ? "root-tool-refreshing" : "root-tool-unavailable"
                            text: root.tool.refreshing === true ? "Actualisation des indicateurs…" : "Indicateurs indisponibles"
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: root.tool.refreshing === true ? ZorvaneTheme.palette.textSecondary
                                                                 : ZorvaneTheme.palette.warning
                        }
                    }
                    Loader {
                        active: root.tool.stale === true
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: Label {
                            objectName: "root-tool-stale"
                            text: "Derniers indicateurs connus · actualisation échouée"
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: ZorvaneTheme.palette.warning
                        }
                    }
                }
            }
        }

        // The count, the help and the chevron on the card's one line, at
        // its end: the help and the chevron keep their column whatever the
        // count.
        RootChip {
            objectName: "root-tool-count"
            visible: root.tool.hasIndicators === true && root.tool.unavailable !== true
            label: root.tool.count
            Layout.alignment: Qt.AlignVCenter
        }
        ContextualInfoButton {
            title: root.tool.label
            message: root.tool.description
            Layout.alignment: Qt.AlignVCenter
        }
        // Kept in its place, drawn only for a tool that opens.
        ZorvaneIcon {
            objectName: "root-tool-chevron"
            opacity: root.available ? 1 : 0
            name: "chevron_right"
            size: 20
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Loader {
        active: root.tool.retrySource !== undefined && root.tool.retrySource.length > 0
        visible: active
        Layout.leftMargin: 46
        Layout.bottomMargin: 6
        sourceComponent: ZorvaneButton {
            objectName: "root-tool-retry"
            text: "Réessayer les indicateurs"
            iconName: "refresh"
            variant: ZorvaneButton.Text
            onClicked: root.retryRequested(root.tool.retrySource)
        }
    }

    Rectangle {
        implicitHeight: 1
        color: ZorvaneTheme.palette.border
        opacity: 0.55
        Layout.fillWidth: true
    }
}
