import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// The administrators' list of agencies and cash points: status and type
// filters, the summary of the rows loaded so far, one expandable card per
// structure with its facts and the status change.
Item {
    id: root
    objectName: "admin-agencies-screen"
    readonly property AdminAgenciesScreenState screenState: AdminAgenciesScreenState {}

    Component.onCompleted: root.screenState.load()

    AdminWorkspaceScaffold {
        anchors.fill: parent
        // The message's strip below the body, never over it.
        anchors.bottomMargin: snack.reserved
        title: "Agences et cabines"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "admin-agencies-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser la liste"
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.statusFilters
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "admin-agencies-status-" + modelData.word
                        text: modelData.label
                        selected: root.screenState.statusFilter === modelData.word
                        onClicked: root.screenState.chooseStatus(modelData.word)
                    }
                }
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.typeFilters
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "admin-agencies-type-" + modelData.word
                        text: modelData.label
                        selected: root.screenState.typeFilter === modelData.word
                        onClicked: root.screenState.chooseType(modelData.word)
                    }
                }
            }
            RootPanel {
                objectName: "admin-agencies-summary"
                Layout.fillWidth: true
                Column {
                    width: parent.width
                    spacing: 10
                    Label {
                        text: "Résumé des structures"
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        text: root.screenState.shownText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    AdminAdaptiveGrid {
                        width: parent.width
                        minTileWidth: 115
                        maxColumns: 4
                        spacing: 10
                        Repeater {
                            model: root.screenState.overview
                            delegate: Rectangle {
                                required property var modelData
                                readonly property color tone: ZorvaneTheme.color(modelData.tone)
                                radius: 14
                                color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                                height: tileColumn.implicitHeight + 20
                                Column {
                                    id: tileColumn
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    spacing: 4
                                    Row {
                                        spacing: 6
                                        ZorvaneIcon { name: modelData.icon; size: 18; color: tone }
                                        Label {
                                            text: modelData.value
                                            textFormat: Text.PlainText
                                            font.bold: true
                                            font.pixelSize: 16
                                            color: tone
                                        }
                                    }
                                    Label {
                                        text: modelData.label
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                }
                            }
                        }
                    }
                }
            }

            OperationStatusBanner {
                objectName: "admin-agencies-error"
                visible: root.screenState.list.error.length > 0
                title: "Erreur agences"
                message: root.screenState.list.error
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.progressShown
                indeterminate: true
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: root.screenState.spinnerShown
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                objectName: "admin-agencies-empty"
                visible: root.screenState.emptyShown
                title: "Aucune agence trouvée"
                message: "Aucune agence ne correspond au filtre sélectionné."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            Repeater {
                model: root.screenState.rows
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    objectName: modelData.key
                    padding: 12
                    Layout.fillWidth: true
                    Column {
                        width: parent.width
                        spacing: 10
                        ZorvaneTile {
                            // Its press and hover shade is its own rectangle.
                            radius: 10
                            tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                               ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                            width: parent.width
                            padding: 4
                            onClicked: root.screenState.toggle(card.modelData.agencyId)
                            Accessible.name: card.modelData.title
                            Accessible.description: card.modelData.expanded ? "Développé" : "Réduit"
                            contentItem: RowLayout {
                                spacing: 10
                                ColumnLayout {
                                    spacing: 4
                                    Layout.fillWidth: true
                                    Label {
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        font.bold: true
                                        color: ZorvaneTheme.palette.textPrimary
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    RowLayout {
                                        spacing: 8
                                        Label {
                                            visible: text.length > 0
                                            text: card.modelData.subtitle
                                            textFormat: Text.PlainText
                                            font.pixelSize: 12
                                            color: ZorvaneTheme.palette.textSecondary
                                            elide: Text.ElideRight
                                            Layout.maximumWidth: 240
                                        }
                                        RootChip {
                                            objectName: "admin-agency-status"
                                            label: card.modelData.statusLabel
                                            color: ZorvaneTheme.color(card.modelData.statusTone)
                                        }
                                    }
                                }
                                ZorvaneIcon {
                                    name: card.modelData.expanded ? "expand_less" : "expand_more"
                                    size: 22
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                        Column {
                            visible: card.modelData.expanded
                            width: parent.width
                            spacing: 10
                            Flow {
                                width: parent.width
                                spacing: 6
                                Repeater {
                                    model: card.modelData.pills
                                    delegate: Rectangle {
                                        required property var modelData
                                        radius: 8
                                        color: ZorvaneTheme.palette.surfaceAlt
                                        implicitWidth: pillRow.implicitWidth + 16
                                        implicitHeight: pillRow.implicitHeight + 8
                                        Row {
                                            id: pillRow
                                            anchors.centerIn: parent
                                            spacing: 4
                                            ZorvaneIcon { name: modelData.icon; size: 14; color: ZorvaneTheme.palette.icon }
                                            Label {
                                                text: modelData.text
                                                textFormat: Text.PlainText
                                                font.pixelSize: 12
                                                color: ZorvaneTheme.palette.textPrimary
                                            }
                                        }
                                    }
                                }
                            }
                            ZorvaneButton {
                                objectName: "admin-agency-change-status"
                                variant: ZorvaneButton.Outlined
                                text: "Modifier le statut"
                                onClicked: root.screenState.changeStatus(card.modelData.agencyId)
                            }
                        }
                    }
                }
            }

            AdminPageFooter {
                controller: root.screenState.list
                Layout.fillWidth: true
            }
        }
    }

    BottomSheet {
        id: statusSheet
        objectName: "admin-agency-status-sheet"
        heading: "Statut agence"
        PopupFollower { popup: statusSheet; shown: root.screenState.statusSheet.open }
        onClosed: if (root.screenState.statusSheet.open) root.screenState.statusSheet.dismiss()
        Repeater {
            model: root.screenState.sheetRows
            delegate: SheetEntry {
                required property var modelData
                objectName: "admin-agency-status-" + modelData.word
                text: modelData.label
                iconName: "circle"
                iconColor: ZorvaneTheme.color(modelData.tone)
                selectedEntry: modelData.current
                trailing: modelData.current ? "check" : ""
                onClicked: root.screenState.statusSheet.accept(modelData.word)
            }
        }
    }

    AdminConfirmDialog {
        prompt: root.screenState.confirmation
    }

    AdminSnack {
        id: snack
        text: root.screenState.snackText
    }
}
