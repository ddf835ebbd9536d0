import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin
import Zorvane.Transfers
import Zorvane.Manual

// The earlier Mobile Money requests, read only: filters, the summary by
// status, one expandable card per request and its capture in a bounded
// viewer. No decision and no delivery leaves from here.
Item {
    id: root
    objectName: "legacy-mobile-money-history"
    readonly property LegacyMobileMoneyHistoryState screenState: LegacyMobileMoneyHistoryState {}

    Component.onCompleted: root.screenState.load()

    component Filter: ZorvaneComboBox {
        id: filter
        property string word: ""
        signal chosen(string word)
        textRole: "label"
        valueRole: "word"
        onModelChanged: currentIndex = indexOfValue(word)
        onWordChanged: currentIndex = indexOfValue(word)
        Component.onCompleted: currentIndex = indexOfValue(word)
        onActivated: filter.chosen(currentValue)
    }

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: "Mobile Money"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "legacy-mobile-money-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser les demandes"
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            RootPanel {
                Layout.fillWidth: true
                Column {
                    width: parent.width
                    spacing: 4
                    Label {
                        text: "Ancien historique Mobile Money"
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.warning
                    }
                    Label {
                        width: parent.width
                        text: "Historique antérieur en lecture seule. Aucune décision ni livraison ne peut reprendre ces anciennes demandes."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
            }
            RootPanel {
                Layout.fillWidth: true
                AdminAdaptiveGrid {
                    width: parent.width
                    minTileWidth: 125
                    maxColumns: 3
                    spacing: 12
                    Filter {
                        objectName: "legacy-mobile-money-type"
                        label: "Opération"
                        model: root.screenState.operationTypes
                        word: root.screenState.operationType
                        onChosen: (value) => root.screenState.operationType = value
                    }
                    Filter {
                        objectName: "legacy-mobile-money-status"
                        label: "Statut"
                        model: root.screenState.statuses
                        word: root.screenState.status
                        onChosen: (value) => root.screenState.status = value
                    }
                }
            }
            RootPanel {
                id: summaryPanel
                objectName: "legacy-mobile-money-summary"
                visible: root.screenState.summary.length > 0
                Layout.fillWidth: true
                property bool open: false
                Column {
                    width: parent.width
                    spacing: 8
                    ZorvaneTile {
                        // Its press and hover shade is its own rectangle.
                        radius: 10
                        tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                           ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                        width: parent.width
                        padding: 4
                        text: "Synthèse des demandes"
                        Accessible.description: summaryPanel.open ? "Développé" : "Réduit"
                        onClicked: summaryPanel.open = !summaryPanel.open
                        contentItem: RowLayout {
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label {
                                    text: "Synthèse des demandes"
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                                Label {
                                    text: "Montants et frais par statut"
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                            ZorvaneIcon {
                                name: summaryPanel.open ? "expand_less" : "expand_more"
                                size: 22
                                color: ZorvaneTheme.palette.textSecondary
                            }
                        }
                    }
                    Repeater {
                        model: summaryPanel.open ? root.screenState.summary : []
                        delegate: Column {
                            required property var modelData
                            spacing: 2
                            Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            Label { text: modelData.amount; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary }
                            Label { text: modelData.fees; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                        }
                    }
                }
            }
            OperationStatusBanner {
                objectName: "legacy-mobile-money-error"
                visible: root.screenState.list.error.length > 0
                title: "Erreur Mobile Money"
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
                objectName: "legacy-mobile-money-empty"
                visible: root.screenState.emptyShown
                title: "Aucune demande"
                message: "Aucune demande Mobile Money pour ce filtre."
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
                        spacing: 8
                        ZorvaneTile {
                            // Its press and hover shade is its own rectangle.
                            radius: 10
                            tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                               ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                            width: parent.width
                            padding: 4
                            onClicked: root.screenState.toggle(card.modelData.key)
                            Accessible.name: card.modelData.title + " " + card.modelData.amount
                            contentItem: RowLayout {
                                spacing: 10
                                ColumnLayout {
                                    spacing: 3
                                    Layout.fillWidth: true
                                    Label {
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                    Label {
                                        text: card.modelData.amount
                                        textFormat: Text.PlainText
                                        font.bold: true
                                        font.pixelSize: 16
                                        color: ZorvaneTheme.palette.textPrimary
                                    }
                                    RootChip {
                                        label: card.modelData.statusLabel
                                        color: ZorvaneTheme.color(card.modelData.statusTone)
                                    }
                                    Label {
                                        text: card.modelData.user
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }
                                ZorvaneIcon {
                                    name: card.modelData.expanded ? "expand_less" : "expand_more"
                                    size: 22
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                        Repeater {
                            model: card.modelData.expanded ? card.modelData.details : []
                            delegate: Column {
                                required property var modelData
                                width: parent.width
                                spacing: 2
                                Label {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                                TextEdit {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: modelData.value
                                    readOnly: true
                                    selectByMouse: true
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.Wrap
                                    width: parent.width
                                    color: ZorvaneTheme.palette.textPrimary
                                    font.pixelSize: 14
                                }
                            }
                        }
                        ZorvaneButton {
                            objectName: "legacy-mobile-money-capture"
                            variant: ZorvaneButton.Outlined
                            iconName: "image"
                            text: "Capture"
                            enabled: card.modelData.proofShown
                            onClicked: root.screenState.showProof(card.modelData.key)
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

    // The capture, read from the service and decoded within a bound of
    // pixels.
    AdminPictureViewer {
        namePrefix: "legacy-mobile-money-capture"
        heading: "Capture Mobile Money"
        closeTip: "Fermer la capture"
        shown: root.screenState.proofOpen
        loading: root.screenState.proofLoading
        failed: root.screenState.proofFailed
        failedMessage: "Impossible de charger la capture."
        image: root.screenState.proofImage
        onCloseRequested: root.screenState.closeProof()
    }
}
