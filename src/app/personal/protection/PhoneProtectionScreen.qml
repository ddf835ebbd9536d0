import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Protection

// /settings/phone-protection: recovery codes, the self freeze, and the
// account's hold or suspension.
FocusedFlowScaffold {
    id: root
    objectName: "phone-protection-screen"
    title: "Protection du téléphone"
    showContextBanners: true
    property AuthProvider auth: WalletApp.auth
    readonly property PhoneProtectionScreenState screenState: PhoneProtectionScreenState { auth: root.auth }

    function openAction(freeze) {
        actionLoader.freeze = freeze
        actionLoader.active = true
    }

    Label {
        objectName: "phone-protection-locked"
        visible: !root.screenState.allowed
        anchors.fill: parent
        anchors.margins: 24
        text: "Déverrouillez Zorvane pour consulter la protection de votre compte."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: ZorvaneTheme.palette.textSecondary
    }

    Flickable {
        id: scroller
        visible: root.screenState.allowed
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -80) root.screenState.reload()

        ColumnLayout {
            id: column
            x: 20
            y: 24
            width: scroller.width - 40
            spacing: 14

            ZorvaneIcon {
                name: "phone_locked"
                size: 40
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: "Gardez le contrôle de votre compte"
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ProtectionNote {
                text: "Préparez un code de secours avant de perdre votre téléphone. Il permettra de geler vos dépenses depuis un autre appareil."
            }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "phone-protection-error"
                visible: root.screenState.errorText.length > 0
                title: "Statut non disponible"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Warning
                retryable: true
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "phone-protection-suspended"
                visible: root.screenState.suspended
                title: "Compte temporairement suspendu"
                message: root.screenState.suspensionText
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "phone-protection-support"
                variant: ZorvaneButton.Text
                visible: root.screenState.suspended
                text: "Contacter l’assistance"
                onClicked: root.screenState.openSupport()
            }
            OperationStatusBanner {
                objectName: "phone-protection-hold"
                visible: root.screenState.showHoldBanner
                title: "Dépenses gelées"
                message: root.screenState.holdText
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "phone-protection-available"
                visible: root.screenState.showAvailableBanner
                title: "Protection disponible"
                message: "Le gel conserve vos soldes et révoque les accès compromis. Les anciens tickets ne redeviennent pas payables après le rétablissement."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            ProtectionCard {
                title: "1. Préparer mes codes de secours"
                text: "Les codes sont affichés une seule fois. Conservez-les hors de ce téléphone, dans un endroit privé. En créer de nouveaux invalide les précédents."
                ZorvaneButton {
                    objectName: "phone-protection-codes"
                    text: "Créer mes codes de secours"
                    Layout.fillWidth: true
                    iconName: "key"
                    enabled: root.screenState.canCreateCodes
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.openAction(false)
                }
            }
            ProtectionCard {
                title: "2. Signaler une perte ou un vol"
                text: "En cas de risque, gelez immédiatement les dépenses. Vous serez déconnecté de tous vos appareils. Un responsable distinct validera la reprise après contrôle d’identité et renouvellement de vos codes."
                ZorvaneButton {
                    objectName: "phone-protection-freeze"
                    text: "Geler mes dépenses maintenant"
                    Layout.fillWidth: true
                    iconName: "lock"
                    enabled: root.screenState.canFreeze
                    opacity: enabled ? 1 : 0.5
                    onClicked: root.openAction(true)
                }
                // As wide as the card and no wider: a label longer than the
                // card goes on a second line (at its own width it pushed the
                // card's buttons past a narrow window's edge).
                ZorvaneButton {
                    objectName: "phone-protection-recover"
                    variant: ZorvaneButton.Text
                    text: "Récupérer mon accès avec l’assistance"
                    wrapsLabel: true
                    Layout.fillWidth: true
                    onClicked: root.screenState.openRecovery()
                }
            }
            ProtectionNote {
                text: "Sans code de secours, faites vérifier votre identité par l’assistance Zorvane. Un numéro de compte, un nouveau numéro de téléphone ou un SMS ne suffisent pas à libérer les fonds."
            }
        }
    }

    // A fresh dialog for every action: it belongs to the session it opens in.
    Loader {
        id: actionLoader
        property bool freeze: false
        active: false
        sourceComponent: StrongActionDialog {
            parent: Overlay.overlay
            auth: root.auth
            screen: root.screenState
            freeze: actionLoader.freeze
            Component.onCompleted: open()
            onDone: (freeze, actor, confirmed) => {
                // The timer is armed first: a freeze ends the session, and
                // the page (its timer with it) may go inside finishAction.
                actionRelease.restart()
                root.screenState.finishAction(freeze, actor, confirmed)
            }
        }
    }
    // The closed dialog goes once its own handler has ended; the timer goes
    // with the page, so nothing runs after a sign-out took the page away.
    Timer {
        id: actionRelease
        interval: 0
        onTriggered: actionLoader.active = false
    }
}
