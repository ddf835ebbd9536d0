import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.Cagnottes

// One collection pot: its card, presentation, beneficiary and terms, the
// user's own contributions and the payouts he may see. Opened by id or by
// an invitation token (signed out: the public preview).
FocusedFlowScaffold {
    id: root
    objectName: "cagnotte-detail-screen"
    property string campaignId: ""
    property string token: ""
    readonly property CagnotteDetailScreenState screenState: CagnotteDetailScreenState {
        campaignId: root.campaignId
        token: root.token
    }
    readonly property var guard: screenState.guard

    // The last money step's outcome and its receipt, told once, beside the
    // control that started it.
    component ToldOutcome: MoneyStepToldOutcome {
        outcome: root.screenState.outcome
        bannerName: "cagnotte-detail-outcome"
        receiptName: "cagnotte-detail-receipt"
    }
    readonly property var view: screenState.view

    title: root.screenState.hasCampaign && root.view.card.title.length > 0 ? root.view.card.title : "Cagnotte"

    actions: [
        ZorvaneToolButton {
            objectName: "cagnotte-detail-refresh"
            enabled: !root.guard.loading && !root.guard.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            FinancialIntentBanner {
                mobileMoneyOnly: false
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "cagnotte-detail-error"
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.hasCampaign
                spacing: 14
                Layout.fillWidth: true

                CagnotteCard {
                    card: root.view.card || ({})
                    tappable: false
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.view.description || ""
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        Label {
                            text: root.view.beneficiaryLine || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textPrimary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: root.view.beneficiaryMasked || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: root.view.beneficiaryLabel || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.view.modeText || ""
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: root.view.termsText || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: "Frais Zorvane : 0. Les versements peuvent dépasser l’objectif annoncé. Les règles, le bénéficiaire et la date de clôture sont fixés dès la création."
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "cagnotte-detail-share"
                        text: "Partager"
                        iconName: "share"
                        variant: ZorvaneButton.Tonal
                        onClicked: {
                            const token = root.screenState.shareToken()
                            if (token.length === 0)
                                return
                            const dialog = shareDialog.createObject(root, { potTitle: root.view.card.title, token: token })
                            dialog.open()
                        }
                    }
                    ZorvaneButton {
                        objectName: "cagnotte-detail-sign-in"
                        visible: !root.guard.signedIn
                        text: "Se connecter pour participer"
                        iconName: "login"
                        onClicked: WidgetNavigator.go("/login")
                    }
                    ZorvaneButton {
                        objectName: "cagnotte-detail-contribute"
                        visible: root.guard.signedIn
                        text: "Contribuer"
                        iconName: "add"
                        enabled: root.screenState.canAct && root.view.open === true
                        onClicked: root.screenState.contribute()
                    }
                }
                ToldOutcome {
                    here: root.screenState.toldAt === CagnotteDetailScreenState.AtContribute
                }

                ColumnLayout {
                    objectName: "cagnotte-detail-organiser"
                    visible: root.view.isOwner === true
                    spacing: 6
                    Layout.fillWidth: true
                    Label {
                        text: "Gérer ma collecte"
                        font.bold: true
                        font.pixelSize: 16
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneSwitch {
                        id: directorySwitch
                        visible: root.view.showDirectory === true
                        objectName: "cagnotte-detail-directory"
                        text: "Afficher dans Découvrir"
                        checked: root.view.directoryListed === true
                        enabled: !root.guard.loading && !root.guard.busy
                        Layout.fillWidth: true
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(function () { return root.view.directoryListed === true })
                            const generation = root.screenState.generation
                            if (wanted) {
                                publishDialog.generation = generation
                                publishDialog.actor = root.guard.actorId
                                publishDialog.open()
                            } else {
                                root.screenState.setDirectoryListing(false, generation, root.guard.actorId)
                            }
                        }
                    }
                    Label {
                        visible: root.view.showDirectory === true
                        textFormat: Text.PlainText
                        text: root.view.directorySubtitle || ""
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Flow {
                        id: potActions
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "cagnotte-detail-close"
                            fitWithin: potActions
                            visible: root.view.showClose === true
                            text: "Clôturer la collecte"
                            iconName: "lock"
                            variant: ZorvaneButton.Outlined
                            enabled: root.screenState.canAct
                            onClicked: root.screenState.changeStatus(false)
                        }
                        ZorvaneButton {
                            objectName: "cagnotte-detail-cancel"
                            fitWithin: potActions
                            visible: root.view.showCancel === true
                            text: "Annuler et ouvrir les remboursements"
                            iconName: "undo"
                            variant: ZorvaneButton.Outlined
                            danger: true
                            enabled: root.screenState.canAct
                            onClicked: root.screenState.changeStatus(true)
                        }
                        ZorvaneButton {
                            objectName: "cagnotte-detail-payout"
                            fitWithin: potActions
                            visible: root.view.showPayout === true
                            text: "Verser les participations disponibles"
                            iconName: "payments"
                            enabled: root.screenState.canAct && root.view.payoutPossible === true
                            onClicked: root.screenState.payout()
                        }
                    }
                    ToldOutcome {
                        here: root.screenState.toldAt === CagnotteDetailScreenState.AtPayout
                    }
                }

                Label {
                    visible: root.guard.signedIn
                    text: "Mes participations et reçus"
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.guard.signedIn && root.screenState.contributions.length === 0
                    text: "Vous n’avez pas encore participé à cette cagnotte."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.guard.signedIn ? root.screenState.contributionRows : null
                    delegate: OperationSectionCard {
                        id: contribution
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 4
                            Label {
                                textFormat: Text.PlainText
                                text: contribution.modelData.amountText
                                font.bold: true
                                font.pixelSize: 18
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: contribution.modelData.dateText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                            Label {
                                text: contribution.modelData.sourceText
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                text: contribution.modelData.referenceText
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: contribution.modelData.needsConsent
                                text: "Vos fonds restent réservés. Après la protection ou la récupération de votre compte, reconfirmez cette participation avant son versement au bénéficiaire."
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            ZorvaneButton {
                                objectName: "cagnotte-detail-reauthorize-" + contribution.modelData.contributionId
                                visible: contribution.modelData.needsConsent
                                text: "Reconfirmer ma participation"
                                variant: ZorvaneButton.Text
                                enabled: root.screenState.canAct
                                onClicked: root.screenState.reauthorize(contribution.modelData.contributionId)
                            }
                            Label {
                                visible: text.length > 0
                                text: contribution.modelData.outcomeText
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            MoneyStepButton {
                                objectName: "cagnotte-detail-refund-" + contribution.modelData.contributionId
                                visible: contribution.modelData.refundable
                                text: "Demander mon remboursement"
                                variant: ZorvaneButton.Filled
                                allowed: root.screenState.canAct
                                keepsKeys: contribution.modelData.refundKeepsKeys === true
                                onClicked: root.screenState.refund(contribution.modelData.contributionId)
                            }
                            ToldOutcome {
                                here: contribution.modelData.toldHere === true
                            }
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "cagnotte-detail-more-contributions"
                    visible: root.guard.signedIn && root.view.hasMoreContributions === true
                    text: root.screenState.loadingContributions ? "Chargement…" : "Charger plus de participations"
                    variant: ZorvaneButton.Text
                    enabled: !root.guard.loading && !root.guard.busy && !root.screenState.loadingContributions
                    onClicked: root.screenState.moreContributions()
                    Layout.alignment: Qt.AlignHCenter
                }

                ReservedPayoutPanel {
                    objectName: "cagnotte-detail-payouts"
                    visible: root.view.canViewPayouts === true
                    currency: root.view.currency || ""
                    paidAmount: root.view.paidAmount
                    payableAmount: root.view.payableAmount
                    protectedAmount: root.view.protectedAmount
                    payouts: root.screenState.payouts
                    hasMore: root.screenState.payoutsHaveMore
                    loadingMore: root.screenState.loadingPayouts
                    current: root.guard.signedIn
                    onLoadMoreRequested: root.screenState.morePayouts()
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    visible: root.view.confirmedPayout === true
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        Label {
                            text: "Versement au bénéficiaire confirmé"
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            text: root.view.confirmedReference || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: root.view.confirmedAmount || ""
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                }

                Label {
                    text: "La fiche partagée n’affiche pas les identités des donateurs. Chaque participant retrouve uniquement ses propres versements et reçus."
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "cagnotte-detail-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item { implicitHeight: 16 }
        }
    }

    Component {
        id: shareDialog
        CagnotteShareDialog {
            id: dialog
            onClosed: dialog.destroy()
        }
    }

    CagnotteReviewDialog { review: root.screenState.review }
    CagnotteContributionDialog { form: root.screenState.contributionForm }
    CagnotteReceiptDialog { outcome: root.screenState.receiptDialog }

    CagnottePublishDialog {
        id: publishDialog
        onConfirmed: root.screenState.setDirectoryListing(true, publishDialog.generation, publishDialog.actor)
    }
}
