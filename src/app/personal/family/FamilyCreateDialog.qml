import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.GroupFinance
import Zorvane.Family

// The creation of a household: its name, the owner's fixed personal Money
// account, its fixed currency and the household rules.
FamilyDialog {
    id: root
    objectName: "family-create-dialog"
    property FamilyCreateState form: null
    readonly property bool live: form !== null && form.current

    wanted: form !== null && form.open
    title: form ? form.title : ""
    width: Math.min(540, (parent ? parent.width : 540) - 24)
    onDismissed: if (form) form.close()

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: !root.live
                text: "Rouvrez Famille depuis le compte actif."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            FinancialIntentBanner {
                visible: root.live
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "family-create-name"
                visible: root.live
                label: "Nom du foyer"
                maximumLength: 120
                enabled: root.form !== null && !root.form.busy
                text: root.form ? root.form.name : ""
                onTextEdited: root.form.name = text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "family-create-source"
                visible: root.live
                label: "Compte Money personnel du responsable"
                textRole: "label"
                valueRole: "accountId"
                model: root.form ? root.form.sources : []
                currentIndex: root.form ? root.form.sourceIndex : -1
                enabled: root.form !== null && !root.form.busy
                onActivated: (index) => root.form.chooseSource(index)
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "family-create-currency"
                visible: root.live
                label: "Devise fixe du foyer"
                model: ["USD", "CDF"]
                currentIndex: root.form && root.form.currency === "CDF" ? 1 : 0
                enabled: root.form !== null && !root.form.busy
                onActivated: (index) => root.form.currency = index === 1 ? "CDF" : "USD"
                Layout.fillWidth: true
            }
            Label {
                visible: root.live
                textFormat: Text.PlainText
                text: root.form ? root.form.rulesText : ""
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneCheckBox {
                objectName: "family-create-rules"
                visible: root.live
                text: "Je confirme le compte responsable fixe, la devise et les règles du foyer."
                checked: root.form !== null && root.form.rulesConfirmed
                enabled: root.form !== null && !root.form.busy
                onToggled: root.form.rulesConfirmed = checked
                Layout.fillWidth: true
            }
            // The creation's outcome, told once under the form, which it
            // keeps as typed.
            OperationStatusBanner {
                objectName: "family-create-outcome"
                visible: root.live && root.form.outcome.shown
                title: root.form ? root.form.outcome.title : ""
                message: root.form ? root.form.outcome.text : ""
                tone: root.form ? root.form.outcome.tone : OperationFeedbackTone.Info
                retryable: false
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "family-create-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.form !== null && !root.form.busy
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "family-create-submit"
            text: "Vérifier et créer le foyer"
            variant: ZorvaneButton.Filled
            busy: root.form !== null && root.form.busy
            enabled: root.form !== null && root.form.canSubmit
            onClicked: root.form.submit()
        }
    }
}
