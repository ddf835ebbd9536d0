import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// "Guide de l’espace root": nine topics with links to the pages they
// concern, filtered by a search that ignores case and accents. A link to a
// page that has no screen yet stays greyed.
RootScaffold {
    id: root
    objectName: "root-workspace-guide-screen"
    title: "Guide de l’espace root"
    eyebrow: "ROOT"

    readonly property RootWorkspaceGuideScreenState screenState: RootWorkspaceGuideScreenState {}

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        Label {
            text: "Comprendre une information, retrouver un dossier et savoir quoi faire ensuite."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        ZorvaneSearchField {
            objectName: "root-guide-search"
            placeholderText: "Solde, validation, banque, anomalie…"
            Accessible.name: "Rechercher dans le guide"
            Layout.fillWidth: true
            onEdited: value => root.screenState.query = value
            onSearchRequested: focus = false
            onClearRequested: root.screenState.query = ""
        }

        Label {
            objectName: "root-guide-empty"
            visible: root.screenState.topics.length === 0
            text: "Aucune rubrique ne correspond. Essayez un autre mot ou effacez la recherche."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        Flow {
            id: cards
            spacing: 12
            Layout.fillWidth: true
            // Fixed cells from the width: two columns from 720 wide.
            readonly property real cell: width >= 720 ? Math.floor((width - spacing) / 2) : width

            Repeater {
                model: root.screenState.topics
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    width: cards.cell
                    implicitHeight: cardColumn.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: cardColumn
                        width: parent.width
                        spacing: 8
                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneIcon {
                                name: card.modelData.icon
                                color: ZorvaneTheme.palette.primary
                                size: 22
                            }
                            Label {
                                text: card.modelData.title
                                font.bold: true
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                        }
                        Label {
                            text: card.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 4
                            Layout.fillWidth: true
                            Repeater {
                                model: card.modelData.links
                                delegate: ZorvaneButton {
                                    required property var modelData
                                    objectName: "guide-link-" + card.modelData.title + "-" + modelData.route
                                    text: modelData.label
                                    iconName: "arrow_forward"
                                    variant: ZorvaneButton.Text
                                    enabled: modelData.available
                                    onClicked: WidgetNavigator.push(modelData.route)
                                }
                            }
                        }
                    }
                }
            }
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                text: "Guide de formation complet"
                variant: ZorvaneButton.Outlined
                enabled: root.screenState.opens("/help-manual")
                onClicked: WidgetNavigator.push("/help-manual")
            }
            ZorvaneButton {
                text: "Nouveautés de la version"
                variant: ZorvaneButton.Outlined
                enabled: root.screenState.opens("/release-notes")
                onClicked: WidgetNavigator.push("/release-notes")
            }
        }

        Item { implicitHeight: 12 }
    }
}
