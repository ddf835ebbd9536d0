import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Wallet
import Zorvane.Airtime

// The route /root/airtime-listing: root's public listing policy of the
// airtime cash points.
RootScaffold {
    id: root
    objectName: "root-airtime-listing-screen"
    readonly property RootAirtimeListingScreenState screenState: RootAirtimeListingScreenState { id: policy }
    readonly property bool occupied: policy.busy || policy.loading

    title: policy.allowed ? "Mode public et tarif de visibilité" : "Visibilité des cabines"
    eyebrow: "ROOT"
    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-airtime-listing-refresh"
                visible: policy.allowed
                enabled: !root.occupied
                iconName: "refresh"
                toolTipText: "Actualiser la politique de visibilité"
                onClicked: policy.reload()
            }
        }
    ]

    Connections {
        target: policy
        function onChanged() {
            if (policy.notice.length > 0) {
                OperationFeedbackScope.show(policy.notice, OperationFeedbackTone.Info)
                policy.dismissNotice()
            }
            if (policy.dialogOpen && !dialog.visible)
                dialog.open()
            else if (!policy.dialogOpen && dialog.visible)
                dialog.close()
            if (policy.formOpen && !form.visible)
                form.open()
            else if (!policy.formOpen && form.visible)
                form.close()
        }
    }

    AirtimeGuardedDialog {
        id: dialog
        objectName: "root-airtime-listing-dialog"
        parent: Overlay.overlay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        dialogTitle: policy.dialogTitle
        lines: policy.dialogLines
        confirmLabel: policy.dialogConfirmLabel
        flowCurrent: policy.dialogCurrent
        onAnswered: (confirmed) => policy.answerDialog(confirmed)
        onClosed: if (policy.dialogOpen) Later.invoke(dialog, "open")
    }

    AirtimeListingPolicyDialog {
        id: form
        objectName: "root-airtime-listing-form"
        parent: Overlay.overlay
        policy: policy
        onClosed: if (policy.formOpen) Later.invoke(form, "open")
    }

    ColumnLayout {
        width: parent.width
        spacing: 14

        Item { implicitHeight: 4 }

        Label {
            visible: !policy.allowed
            text: "Cet espace est réservé à root."
            horizontalAlignment: Text.AlignHCenter
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
            Layout.topMargin: 40
        }

        ColumnLayout {
            visible: policy.allowed
            spacing: 14
            Layout.fillWidth: true

            FinancialIntentBanner {
                visible: policy.intentsPresent
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: policy.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: policy.failure.length > 0
                tone: OperationFeedbackTone.Error
                title: "Configuration non confirmée"
                message: policy.failure
                Layout.fillWidth: true
            }
            AirtimeListingPolicyCard {
                lines: policy.policyLines
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "root-airtime-listing-configure"
                text: "Configurer le mode, les tarifs et la durée"
                iconName: "tune"
                variant: ZorvaneButton.Filled
                busy: policy.busy
                enabled: policy.configureEnabled
                Layout.fillWidth: true
                onClicked: policy.configure()
            }
            ZorvaneButton {
                objectName: "root-airtime-listing-catalog"
                text: "Classification et autorisations des cabines"
                variant: ZorvaneButton.Outlined
                enabled: !root.occupied
                Layout.fillWidth: true
                Layout.topMargin: 12
                onClicked: WidgetNavigator.push("/root/airtime-catalog")
            }
            Label {
                text: "Seules les cabines Zorvane explicitement classées et valides sont exemptées d’abonnement. La visibilité payée ne remplace jamais l’autorisation de vendre ni les disponibilités des offres."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        Item { implicitHeight: 24 }
    }
}
