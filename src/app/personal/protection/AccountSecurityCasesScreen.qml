import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Protection

// /account-security/cases: the operators' account-protection cases and the
// actions on them.
RootScaffold {
    id: root
    objectName: "account-security-cases-screen"
    property string userId: ""
    property string email: ""
    property bool pinRequests: false
    property AuthProvider authProvider: WalletApp.auth
    readonly property AccountSecurityCasesScreenState screenState: AccountSecurityCasesScreenState {
        auth: root.authProvider
        userId: root.userId
        email: root.email
        pinRequests: root.pinRequests
    }

    eyebrow: "SÉCURITÉ"
    title: screenState.title
    actions: [
        Component {
            ZorvaneButton {
                objectName: "cases-refresh"
                variant: ZorvaneButton.Outlined
                text: "Actualiser"
                enabled: !root.screenState.acting
                onClicked: root.screenState.reload()
            }
        }
    ]

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 14

        Label {
            objectName: "cases-denied"
            visible: !root.screenState.allowed
            text: "Accès réservé aux responsables autorisés."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: root.screenState.allowed
            spacing: 14
            Layout.fillWidth: true

            ZorvaneButton {
                objectName: "cases-pin-reset"
                variant: ZorvaneButton.Outlined
                visible: root.screenState.offersPinReset
                text: "Réinitialiser un PIN oublié"
                enabled: !root.screenState.acting && !root.screenState.loading
                onClicked: root.screenState.act("pinRecovery", -1)
            }
            OperationStatusBanner {
                visible: !root.screenState.pinRequests
                title: "Perte ou vol de téléphone"
                message: "Geler conserve les soldes et ferme les sessions. Vérifier l’identité exige une preuve indépendante déjà établie. Un autre superadmin ou root pourra libérer les dépenses, au moins 24 heures après le renouvellement des codes."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cases-freeze"
                variant: ZorvaneButton.Outlined
                visible: !root.screenState.pinRequests
                text: "Geler un compte à risque"
                enabled: !root.screenState.acting
                onClicked: root.screenState.act("freeze", -1)
            }
            ProgressBar {
                visible: root.screenState.loading || root.screenState.acting
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "cases-error"
                visible: root.screenState.errorText.length > 0
                title: "Action non confirmée"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }
            Label {
                objectName: "cases-empty"
                visible: text.length > 0
                text: root.screenState.emptyText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.screenState.cards
                delegate: SecurityCaseCard {
                    required property var modelData
                    card: modelData
                    acting: root.screenState.acting
                    Layout.fillWidth: true
                    onActionChosen: (action) => root.screenState.act(action, modelData.index)
                }
            }
        }
    }

    Loader {
        active: root.screenState.step === AccountSecurityCasesScreenState.DocumentReview
        sourceComponent: PinDocumentReview {
            parent: Overlay.overlay
            auth: root.authProvider
            viewer: root.screenState.viewerIdentity
            email: root.screenState.dialogEmail
            screen: root.screenState
            Component.onCompleted: open()
            onFinished: (documentsMatch) => Later.call(root, () => root.screenState.reviewFinished(documentsMatch))
        }
    }
    Loader {
        active: root.screenState.step === AccountSecurityCasesScreenState.CaseDialog
        sourceComponent: CaseActionDialog {
            parent: Overlay.overlay
            auth: root.authProvider
            viewer: root.screenState.viewerIdentity
            action: root.screenState.dialogAction
            pinOnly: root.screenState.dialogPinCase
            documentsConfirmed: root.screenState.dialogDocumentsConfirmed
            userId: root.screenState.dialogUserId
            email: root.screenState.dialogEmail
            Component.onCompleted: open()
            onFinished: (answer) => Later.call(root, () => root.screenState.caseDialogFinished(answer))
        }
    }
    Loader {
        active: root.screenState.step === AccountSecurityCasesScreenState.Token
        sourceComponent: CaseTokenDialog {
            parent: Overlay.overlay
            auth: root.authProvider
            viewer: root.screenState.viewerIdentity
            screen: root.screenState
            Component.onCompleted: open()
            onFinished: Later.call(root, () => root.screenState.tokenDialogClosed())
        }
    }
}
