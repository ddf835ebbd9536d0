import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootControl
import Zorvane.RootAccounts

// "Comptes réservés et cabines": the check of the chosen step's plan, why
// it is blocked if it is, and its submission to a second root with the
// transaction PIN. Nothing is applied from here.
RootScaffold {
    id: root
    objectName: "root-reserved-accounts-screen"
    title: "Comptes réservés et cabines"
    eyebrow: "ROOT"

    readonly property RootReservedAccountsScreenState screenState: RootReservedAccountsScreenState {
        onConfirmationRequested: (title, text) => confirmDialog.ask(title, text)
    }

    Dialog {
        id: confirmDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: confirmDialog; name: confirmDialog.title }
        focus: true
        objectName: "reserved-accounts-confirm"
        property string message: ""
        property bool answered: false
        function ask(heading, text) {
            title = heading
            message = text
            answered = false
            open()
        }
        function reply(yes) {
            if (answered)
                return
            answered = true
            close()
            root.screenState.answerConfirmation(yes)
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        width: parent ? Math.min(parent.width - 32, 480) : 480
        padding: 20
        onRejected: reply(false)
        onClosed: reply(false)
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            text: confirmDialog.title
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            padding: 20
            bottomPadding: 0
            wrapMode: Text.WordWrap
        }
        contentItem: Label {
            text: confirmDialog.message
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "reserved-accounts-confirm-cancel"
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: confirmDialog.reply(false)
            }
            ZorvaneButton {
                objectName: "reserved-accounts-confirm-continue"
                text: "Continuer"
                onClicked: confirmDialog.reply(true)
                Layout.rightMargin: 20
                Layout.bottomMargin: 16
            }
        }
    }

    Label {
        visible: !root.screenState.allowed
        text: "Cet espace est réservé à Root."
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        width: parent.width
    }

    ColumnLayout {
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        Label {
            text: "Préparer les affectations"
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.ExtraBold
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "reserved-accounts-step"
            label: "Étape"
            model: root.screenState.steps
            textRole: "label"
            valueRole: "key"
            currentIndex: root.screenState.stepIndex
            enabled: !root.screenState.loading
            onActivated: root.screenState.selectStep(currentValue)
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: root.screenState.loading && !root.screenState.hasPreview
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "reserved-accounts-error"
            visible: text.length > 0
            text: root.screenState.error
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: root.screenState.hasPreview
            spacing: 10
            Layout.fillWidth: true
            PrelaunchResetReview {
                visible: root.screenState.prelaunch
                payload: root.screenState.prelaunch ? root.screenState.plan : ({})
                Layout.fillWidth: true
            }
            ReservedAccountsReview {
                visible: !root.screenState.prelaunch
                payload: root.screenState.prelaunch ? ({}) : root.screenState.plan
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.blocked
                text: "La proposition est bloquée. Les conditions suivantes doivent être résolues :"
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.blockerLines
                delegate: Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "reserved-accounts-submitted"
                visible: root.screenState.submitted
                text: "Proposition enregistrée. En attente d’un autre Root ; aucune affectation appliquée."
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.success
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "reserved-accounts-submit"
                text: "Soumettre à un autre Root"
                enabled: root.screenState.canSubmit
                onClicked: root.screenState.submit()
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "reserved-accounts-refresh"
                text: "Actualiser le contrôle"
                iconName: "refresh"
                variant: ZorvaneButton.Outlined
                enabled: !root.screenState.loading
                onClicked: root.screenState.reload()
            }
            ZorvaneButton {
                objectName: "reserved-accounts-approvals"
                text: "Ouvrir les validations Root"
                iconName: "verified_user"
                variant: ZorvaneButton.Text
                onClicked: WidgetNavigator.push("/root/sensitive-approvals")
            }
        }
    }
}
