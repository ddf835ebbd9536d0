import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Support

// One built-in document, the training manual or the release notes, read
// and searched by section without network.
FocusedFlowScaffold {
    id: root
    objectName: "app-documentation-screen"
    property bool releaseNotes: false
    readonly property AppDocumentationScreenState screenState: AppDocumentationScreenState {
        releaseNotes: root.releaseNotes
    }

    title: screenState.pageTitle
    maxWidth: 760

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.screenState.loading
        running: visible
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: root.screenState.failed
        spacing: 12
        Label {
            text: "Ce document ne peut pas être chargé."
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "documentation-retry"
            text: "Réessayer"
            variant: ZorvaneButton.Tonal
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.screenState.reload()
        }
    }

    Flickable {
        anchors.fill: parent
        visible: !root.screenState.loading && !root.screenState.failed
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Label {
                objectName: "documentation-title"
                text: root.screenState.documentTitle
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.weight: Font.ExtraBold
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "documentation-build"
                text: root.screenState.buildLine
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            DocumentationMarkdown {
                visible: root.screenState.intro.length > 0
                text: root.screenState.intro
            }
            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    id: search
                    objectName: "documentation-search"
                    label: root.screenState.searchLabel
                    iconName: "search"
                    text: root.screenState.query
                    onTextEdited: root.screenState.query = text
                    Layout.fillWidth: true
                }
                ZorvaneToolButton {
                    objectName: "documentation-search-clear"
                    visible: root.screenState.searching
                    contentItem: ZorvaneIcon { name: "clear"; color: ZorvaneTheme.palette.textSecondary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Effacer la recherche"
                    Accessible.name: "Effacer la recherche"
                    Layout.alignment: Qt.AlignBottom
                    onClicked: {
                        search.text = ""
                        root.screenState.clearQuery()
                    }
                }
            }
            Label {
                objectName: "documentation-count"
                textFormat: Text.PlainText
                text: root.screenState.countText
                color: ZorvaneTheme.palette.textSecondary
            }
            Label {
                visible: root.screenState.sections.length === 0
                text: "Aucun résultat. Essayez un autre mot ou un numéro de version."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.sections
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    objectName: "documentation-section-" + modelData.title
                    Layout.fillWidth: true
                    implicitHeight: tileColumn.implicitHeight
                    radius: 16
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                    ColumnLayout {
                        id: tileColumn
                        width: parent.width
                        spacing: 0
                        ZorvaneItemDelegate {
                            objectName: "documentation-toggle"
                            Layout.fillWidth: true
                            leftPadding: 16
                            rightPadding: 12
                            background: null
                            text: tile.modelData.title
                            Accessible.name: tile.modelData.title
                            onClicked: root.screenState.setExpanded(tile.modelData.key, !tile.modelData.expanded)
                            contentItem: RowLayout {
                                spacing: 8
                                Label {
                                    text: tile.modelData.title
                                    textFormat: Text.PlainText
                                    font.weight: Font.Bold
                                    font.pixelSize: 16
                                    color: ZorvaneTheme.palette.textPrimary
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                                ZorvaneIcon {
                                    name: tile.modelData.expanded ? "expand_less" : "expand_more"
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                        DocumentationMarkdown {
                            visible: tile.modelData.expanded
                            text: tile.modelData.expanded ? tile.modelData.body : ""
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.bottomMargin: 16
                        }
                    }
                }
            }
            ZorvaneButton {
                objectName: "documentation-help"
                visible: !root.releaseNotes
                text: "Questions fréquentes et assistance"
                variant: ZorvaneButton.Tonal
                iconName: "help"
                Layout.fillWidth: true
                Layout.topMargin: 8
                onClicked: WidgetNavigator.push("/help-support")
            }
            ZorvaneButton {
                objectName: "documentation-other"
                text: root.screenState.otherLinkText
                variant: ZorvaneButton.Text
                Layout.alignment: Qt.AlignHCenter
                onClicked: WidgetNavigator.push(root.screenState.otherRoute)
            }
        }
    }
}
