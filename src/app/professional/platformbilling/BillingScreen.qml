import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Billing

// "Factures & abonnements": the contracts and invoices of the active money
// account, its scheduled tier change, the request awaiting verification,
// and root's billing controls.
FocusedFlowScaffold {
    id: root
    objectName: "billing-screen"
    readonly property BillingScreenState screenState: BillingScreenState {
        onNoticeRequested: text => OperationFeedbackScope.present(text, OperationFeedbackTone.Info)
    }

    title: "Factures & abonnements"
    showContextBanners: true
    actions: [
        ZorvaneToolButton {
            objectName: "billing-refresh"
            enabled: !root.screenState.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 32, 760)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

            Item { implicitHeight: 4 }
            OperationSectionCard {
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: 12
                    ZorvaneIcon { name: "receipt_long"; size: 28; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: root.screenState.accountLabel
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        TextEdit {
                            text: root.screenState.accountNumber
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                    ContextualInfoButton {
                        title: "Paiement des services"
                        message: "Consultez les échéances et choisissez comment régler vos services. Vos fonds ne sont jamais prélevés sans paiement ou mandat accepté."
                    }
                }
            }

            // Root's controls.
            ColumnLayout {
                visible: root.screenState.isRoot
                spacing: 6
                Layout.fillWidth: true
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        text: "Abonnement"
                        iconName: "event_repeat"
                        variant: ZorvaneButton.Tonal
                        enabled: !root.screenState.busy && !root.screenState.hasPending
                        onClicked: root.screenState.create(true)
                    }
                    ZorvaneButton {
                        text: "Facture"
                        iconName: "receipt"
                        variant: ZorvaneButton.Tonal
                        enabled: !root.screenState.busy && !root.screenState.hasPending
                        onClicked: root.screenState.create(false)
                    }
                    ZorvaneButton {
                        text: "Échéances"
                        iconName: "playlist_add"
                        variant: ZorvaneButton.Outlined
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.generate()
                    }
                }
                ZorvaneSwitch {
                    text: "Tous les comptes · Vue de supervision root"
                    checked: root.screenState.allAccounts
                    enabled: !root.screenState.busy
                    onToggled: root.screenState.allAccounts = checked
                }
            }

            OperationSectionCard {
                objectName: "billing-pending"
                visible: root.screenState.hasPending
                color: ZorvaneTheme.palette.warning50
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 6
                    Label { text: "Demande à vérifier"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label {
                        text: root.screenState.pendingSummary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Une réponse manquante ne signifie pas un échec. Vérifiez avant de recommencer."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            text: "Vérifier"
                            enabled: !root.screenState.busy
                            onClicked: root.screenState.verifyPending()
                        }
                        ZorvaneButton {
                            text: "Reprendre la même demande"
                            variant: ZorvaneButton.Outlined
                            enabled: !root.screenState.busy
                            onClicked: root.screenState.retryPending()
                        }
                    }
                }
            }

            Label {
                objectName: "billing-error"
                visible: text.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }

            OperationSectionCard {
                visible: root.screenState.hasTierChange
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 6
                    Label { textFormat: Text.PlainText; text: root.screenState.tierTitle; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Repeater {
                        model: root.screenState.tierLines
                        delegate: Label {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            visible: root.screenState.tierLegacy
                            text: "Changer de niveau"
                            variant: ZorvaneButton.Tonal
                            onClicked: WidgetNavigator.push("/account-rules?section=migration")
                        }
                        ZorvaneButton {
                            text: "Annuler la programmation"
                            variant: ZorvaneButton.Outlined
                            enabled: !root.screenState.busy
                            onClicked: root.screenState.cancelTierChange()
                        }
                    }
                }
            }

            ZorvaneSectionTabs {
                values: [0, 1]
                selected: root.screenState.tab
                labelOf: value => value === 0 ? "Contrats" : "Factures"
                onTabSelected: value => root.screenState.tab = value
                Layout.fillWidth: true
            }

            BusyIndicator {
                visible: root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                visible: !root.screenState.loading && (root.screenState.tab === 0 ? root.screenState.contracts.length === 0
                                                                                  : root.screenState.invoices.length === 0)
                title: root.screenState.tab === 0 ? "Aucun contrat pour ce compte" : "Aucune facture pour ce compte"
                message: root.screenState.tab === 0 ? "Un contrat proposé apparaîtra ici avant votre accord."
                                                    : "Les échéances et leur règlement seront regroupés ici."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.loading ? [] : (root.screenState.tab === 0 ? root.screenState.contracts : root.screenState.invoices)
                delegate: BillingRowCard {
                    required property var modelData
                    required property int index
                    row: modelData
                    screenState: root.screenState
                    invoice: root.screenState.tab === 1
                    rowIndex: index
                    Layout.fillWidth: true
                }
            }
            ProgressBar {
                visible: root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            Item { implicitHeight: 24 }
        }
    }

    BillingDialogs { screenState: root.screenState }
}
