import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// The administrators' queue of identity dossiers: the status filter, one
// expandable tile per dossier with its identity data, documents and the
// three decisions, each confirmed first.
Item {
    id: root
    objectName: "admin-kyc-screen"
    readonly property AdminKycScreenState screenState: AdminKycScreenState {}

    Component.onCompleted: root.screenState.load()

    AdminWorkspaceScaffold {
        anchors.fill: parent
        // The message's strip below the body, never over it.
        anchors.bottomMargin: snack.reserved
        title: "Vérification KYC"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "admin-kyc-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser"
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            Flow {
                objectName: "admin-kyc-filters"
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.filters
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "admin-kyc-filter-" + modelData.word
                        text: modelData.label
                        selected: root.screenState.statusFilter === modelData.word
                        onClicked: root.screenState.chooseFilter(modelData.word)
                    }
                }
            }
            OperationStatusBanner {
                objectName: "admin-kyc-error"
                visible: root.screenState.list.error.length > 0
                title: "Erreur KYC"
                message: root.screenState.list.error
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.list.isLoading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "admin-kyc-empty"
                visible: root.screenState.emptyShown
                title: "Aucun dossier KYC"
                message: "Aucun dossier disponible pour ce filtre."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            Repeater {
                model: root.screenState.rows
                delegate: RootPanel {
                    id: tile
                    required property var modelData
                    objectName: modelData.key
                    enabled: !modelData.busy
                    padding: 12
                    Layout.fillWidth: true
                    readonly property color tone: ZorvaneTheme.color(modelData.statusTone)
                    Column {
                        width: parent.width
                        spacing: 10
                        ZorvaneTile {
                            // Its press and hover shade is its own rectangle.
                            radius: 10
                            tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                               ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                            objectName: "admin-kyc-toggle"
                            width: parent.width
                            padding: 4
                            onClicked: root.screenState.toggle(tile.modelData.userId)
                            Accessible.name: tile.modelData.title
                            Accessible.description: tile.modelData.expanded ? "Développé" : "Réduit"
                            contentItem: RowLayout {
                                spacing: 10
                                ColumnLayout {
                                    spacing: 4
                                    Layout.fillWidth: true
                                    Label {
                                        text: tile.modelData.title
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
                                            text: tile.modelData.subtitle
                                            textFormat: Text.PlainText
                                            font.pixelSize: 12
                                            color: ZorvaneTheme.palette.textSecondary
                                            elide: Text.ElideRight
                                            Layout.maximumWidth: 260
                                        }
                                        Rectangle {
                                            objectName: "admin-kyc-status"
                                            radius: 8
                                            color: Qt.rgba(tile.tone.r, tile.tone.g, tile.tone.b, 0.10)
                                            implicitWidth: pill.implicitWidth + 16
                                            implicitHeight: pill.implicitHeight + 6
                                            Label {
                                                id: pill
                                                anchors.centerIn: parent
                                                text: tile.modelData.statusLabel
                                                textFormat: Text.PlainText
                                                font.pixelSize: 11
                                                font.bold: true
                                                color: tile.tone
                                            }
                                        }
                                    }
                                }
                                ZorvaneIcon {
                                    name: tile.modelData.expanded ? "expand_less" : "expand_more"
                                    size: 22
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                        Column {
                            visible: tile.modelData.expanded
                            spacing: 10
                            width: parent.width
                            Flow {
                                spacing: 6
                                width: parent.width
                                Repeater {
                                    model: tile.modelData.chips
                                    delegate: Rectangle {
                                        required property string modelData
                                        radius: 8
                                        color: ZorvaneTheme.palette.surfaceAlt
                                        implicitWidth: chipText.implicitWidth + 16
                                        implicitHeight: chipText.implicitHeight + 8
                                        Label {
                                            id: chipText
                                            anchors.centerIn: parent
                                            text: modelData
                                            textFormat: Text.PlainText
                                            font.pixelSize: 12
                                            color: ZorvaneTheme.palette.textPrimary
                                        }
                                    }
                                }
                            }
                            AdminAdaptiveGrid {
                                visible: tile.modelData.documents.length > 0
                                minTileWidth: 200
                                maxColumns: 2
                                spacing: 8
                                width: parent.width
                                Repeater {
                                    model: tile.modelData.documents
                                    delegate: ZorvaneButton {
                                        required property var modelData
                                        objectName: "admin-kyc-document"
                                        variant: ZorvaneButton.Outlined
                                        iconName: "description"
                                        text: modelData.label
                                        onClicked: root.screenState.openDocument(modelData.path, modelData.label)
                                    }
                                }
                            }
                            AdminAdaptiveGrid {
                                minTileWidth: 140
                                maxColumns: 3
                                spacing: 8
                                width: parent.width
                                ZorvaneButton {
                                    objectName: "admin-kyc-review"
                                    visible: tile.modelData.canReview
                                    variant: ZorvaneButton.Outlined
                                    text: "Revue"
                                    onClicked: root.screenState.decide(tile.modelData.userId, "under_review")
                                }
                                ZorvaneButton {
                                    objectName: "admin-kyc-reject"
                                    variant: ZorvaneButton.Outlined
                                    text: "Rejeter"
                                    onClicked: root.screenState.decide(tile.modelData.userId, "rejected")
                                }
                                ZorvaneButton {
                                    objectName: "admin-kyc-approve"
                                    visible: tile.modelData.canApprove
                                    variant: ZorvaneButton.Filled
                                    text: "Valider"
                                    onClicked: root.screenState.decide(tile.modelData.userId, "approved")
                                }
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

    AdminDialog {
        id: reasonDialog
        objectName: "admin-kyc-reason-dialog"
        readonly property AdminPrompt prompt: root.screenState.reasonDialog
        PopupFollower { popup: reasonDialog; shown: reasonDialog.prompt.open }
        width: parent ? Math.min(440, parent.width - 32) : 440
        title: "Motif de rejet"
        onVisibleChanged: if (visible) reasonField.text = ""
        onClosed: if (prompt.open) prompt.dismiss()
        ZorvaneTextArea {
            id: reasonField
            objectName: "admin-kyc-reason"
            anchors.left: parent.left
            anchors.right: parent.right
            label: "Motif du rejet"
            placeholderText: "Document illisible, information incohérente…"
            errorText: reasonDialog.prompt.error
            minimumLines: 3
            maximumLines: 5
            onTextChanged: reasonDialog.prompt.clearError()
        }
        footer: ZorvaneDialogButtons {
            ZorvaneButton {
                objectName: "admin-kyc-reason-reject"
                variant: ZorvaneButton.Filled
                danger: true
                text: "Rejeter"
                onClicked: reasonDialog.prompt.accept(reasonField.text.trim())
            }
            ZorvaneButton {
                objectName: "admin-kyc-reason-cancel"
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: reasonDialog.prompt.dismiss()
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

    // A scanned document shown here, read from the service.
    AdminPictureViewer {
        namePrefix: "admin-kyc-document"
        heading: root.screenState.documentTitle
        closeTip: "Fermer le document"
        shown: root.screenState.documentOpen
        loading: root.screenState.documentLoading
        image: root.screenState.documentImage
        onCloseRequested: root.screenState.closeDocument()
    }
}
