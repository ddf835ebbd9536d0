import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Receipts
import Zorvane.GroupFinance
import Zorvane.Family

// One household for its owner or a member: card and terms, the month's
// budget lines, the members (owner), the funds requests and the receipts.
FocusedFlowScaffold {
    id: root
    objectName: "family-detail-screen"
    property string familyId: ""
    property var contact: null
    readonly property FamilyDetailScreenState screenState: FamilyDetailScreenState {
        familyId: root.familyId
        contact: root.contact
    }
    readonly property var guard: screenState.guard

    title: screenState.title

    Connections {
        target: root.screenState
        function onLeft() { WidgetNavigator.back("/family") }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "family-detail-refresh"
            enabled: !root.guard.busy && !root.guard.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 17
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    component Lines: ColumnLayout {
        property var lines: []
        spacing: 3
        Repeater {
            model: parent.lines
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 12

            Item { implicitHeight: 4 }
            FinancialIntentBanner { Layout.fillWidth: true }
            OperationStatusBanner {
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.guard.loading && root.guard.signedIn
                indeterminate: true
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.hasDetail
                spacing: 12
                Layout.fillWidth: true

                FamilyCard { card: root.screenState.card; Layout.fillWidth: true }
                Label {
                    text: root.screenState.termsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "family-detail-invite"
                        visible: root.screenState.owner
                        text: root.screenState.contactReference.length > 0 ? "Inviter ce contact" : "Inviter un membre"
                        enabled: root.screenState.mayAct
                        onClicked: root.screenState.invite()
                    }
                    ZorvaneButton {
                        objectName: "family-detail-budgets"
                        visible: root.screenState.owner
                        text: "Modifier les plafonds du mois"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.mayAct
                        onClicked: root.screenState.editBudgets()
                    }
                    ZorvaneButton {
                        objectName: "family-detail-request"
                        visible: !root.screenState.owner
                        text: "Demander des fonds"
                        enabled: root.screenState.mayAct
                        onClicked: root.screenState.requestFunds()
                    }
                    ZorvaneButton {
                        objectName: "family-detail-leave"
                        visible: !root.screenState.owner
                        text: "Quitter le foyer"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.mayAct
                        onClicked: root.screenState.leave()
                    }
                }

                SectionTitle { text: root.screenState.budgetTitle }
                Label {
                    text: "Suivi du service Famille uniquement. Les montants versés ne décrivent pas les achats réels."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.budgetLines
                    delegate: Rectangle {
                        id: budgetLine
                        required property var modelData
                        radius: 14
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: budgetColumn.implicitHeight + 24
                        Layout.fillWidth: true
                        ColumnLayout {
                            id: budgetColumn
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 3
                            Label {
                                text: budgetLine.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Lines { lines: [budgetLine.modelData.amounts, budgetLine.modelData.remaining]; Layout.fillWidth: true }
                        }
                    }
                }

                SectionTitle { visible: root.screenState.owner; text: "Membres et invitations" }
                Repeater {
                    model: root.screenState.owner ? root.screenState.members : []
                    delegate: Rectangle {
                        id: member
                        required property var modelData
                        required property int index
                        radius: 14
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: memberColumn.implicitHeight + 24
                        Layout.fillWidth: true
                        ColumnLayout {
                            id: memberColumn
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 4
                            Label {
                                text: member.modelData.lines[0]
                                textFormat: Text.PlainText
                                font.bold: true
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Lines { lines: member.modelData.lines.slice(1); Layout.fillWidth: true }
                            Flow {
                                visible: member.modelData.canRenew || member.modelData.canRevoke
                                spacing: 8
                                Layout.fillWidth: true
                                ZorvaneButton {
                                    objectName: "family-member-renew"
                                    visible: member.modelData.canRenew
                                    text: "Renouveler l’invitation"
                                    variant: ZorvaneButton.Text
                                    enabled: root.screenState.mayAct
                                    onClicked: root.screenState.decideMember(member.index, "renew_invitation")
                                }
                                ZorvaneButton {
                                    objectName: "family-member-revoke"
                                    visible: member.modelData.canRevoke
                                    text: "Révoquer l’accès"
                                    variant: ZorvaneButton.Text
                                    danger: true
                                    enabled: root.screenState.mayAct
                                    onClicked: root.screenState.decideMember(member.index, "revoke")
                                }
                            }
                        }
                    }
                }

                SectionTitle { text: root.screenState.owner ? "Demandes des membres" : "Mes demandes de fonds" }
                Label {
                    visible: root.screenState.requests.length === 0
                    text: "Aucune demande de fonds pour le moment."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.requests
                    delegate: Rectangle {
                        id: request
                        required property var modelData
                        required property int index
                        radius: 14
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: requestColumn.implicitHeight + 24
                        Layout.fillWidth: true
                        ColumnLayout {
                            id: requestColumn
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 4
                            Label {
                                text: request.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 16
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Lines { lines: request.modelData.lines; Layout.fillWidth: true }
                            Flow {
                                visible: request.modelData.canPay || request.modelData.canDecline
                                         || request.modelData.canReauthorize || request.modelData.canCancel
                                spacing: 8
                                Layout.fillWidth: true
                                ZorvaneButton {
                                    objectName: "family-request-pay"
                                    visible: request.modelData.canPay
                                    text: "Vérifier et verser"
                                    iconName: "payments"
                                    enabled: root.screenState.mayAct && request.modelData.payEnabled
                                    onClicked: root.screenState.pay(request.index)
                                }
                                ZorvaneButton {
                                    objectName: "family-request-decline"
                                    visible: request.modelData.canDecline
                                    text: "Refuser la demande"
                                    variant: ZorvaneButton.Text
                                    enabled: root.screenState.mayAct
                                    onClicked: root.screenState.decideRequest(request.index, "decline_request")
                                }
                                ZorvaneButton {
                                    objectName: "family-request-reauthorize"
                                    visible: request.modelData.canReauthorize
                                    text: "Reconfirmer ma demande"
                                    enabled: root.screenState.mayAct
                                    onClicked: root.screenState.decideRequest(request.index, "reauthorize_request")
                                }
                                ZorvaneButton {
                                    objectName: "family-request-cancel"
                                    visible: request.modelData.canCancel
                                    text: "Annuler ma demande"
                                    variant: ZorvaneButton.Text
                                    enabled: root.screenState.mayAct
                                    onClicked: root.screenState.decideRequest(request.index, "cancel_request")
                                }
                            }
                        }
                    }
                }
                // The page's writes (a request paid, a decision, a request
                // for funds), told once under the requests, and the
                // receipt of a payment.
                OperationStatusBanner {
                    objectName: "family-detail-outcome"
                    visible: root.screenState.outcome.shown && !root.screenState.fundsRequest.open
                             && !root.screenState.budgetForm.open && !root.screenState.invitation.open
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "family-detail-receipt"
                    offered: root.screenState.outcome.hasReceipt
                    about: "Ouvrir le reçu du versement"
                    onClicked: root.screenState.outcome.openReceipt()
                }
                ZorvaneButton {
                    objectName: "family-more-requests"
                    visible: root.screenState.moreRequests
                    text: "Charger plus de demandes"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.loadingMore && !root.guard.busy
                    onClicked: root.screenState.loadMore(false)
                    Layout.alignment: Qt.AlignHCenter
                }

                SectionTitle { text: "Reçus de versements" }
                Repeater {
                    model: root.screenState.receipts
                    delegate: FamilyReceiptCard {
                        required property var modelData
                        card: modelData
                        current: root.guard.signedIn
                        Layout.fillWidth: true
                    }
                }
                ZorvaneButton {
                    objectName: "family-more-receipts"
                    visible: root.screenState.moreReceipts
                    text: "Charger plus de reçus"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.loadingMore && !root.guard.busy
                    onClicked: root.screenState.loadMore(true)
                    Layout.alignment: Qt.AlignHCenter
                }
            }

            ZorvaneButton {
                objectName: "family-detail-open-receipts"
                visible: !root.screenState.hasDetail && !root.guard.loading
                text: "Ouvrir Mes reçus Famille"
                variant: ZorvaneButton.Text
                onClicked: WidgetNavigator.go("/family")
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "family-detail-notice"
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

    FamilyRequestDialog { form: root.screenState.fundsRequest }
    FamilyBudgetDialog { form: root.screenState.budgetForm }
    FamilyInviteDialog { form: root.screenState.invitation }
}
