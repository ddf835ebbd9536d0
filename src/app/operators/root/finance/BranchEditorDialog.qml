import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootFinance

// "Nouveau guichet" / "Modifier le guichet": the name, the address and the
// active switch of one branch; it closes with true once the change took
// effect, and stays locked while a change waits for the second root.
FinanceDialogFrame {
    id: root
    objectName: "branch-editor"
    readonly property RootBankBranchEditorState editorState: RootBankBranchEditorState {
        onFinished: applied => { root.shown = false; root.finished(applied) }
    }
    signal finished(bool applied)

    title: editorState.title
    busy: editorState.saving
    onDismissed: { root.shown = false; editorState.dismiss(); root.finished(false) }

    actions: [
        ZorvaneButton {
            objectName: "branch-submit"
            text: root.editorState.saving ? "Envoi…" : "Soumettre"
            enabled: !root.editorState.saving && !root.editorState.awaitingApproval
            onClicked: root.editorState.save()
        },
        ZorvaneButton {
            text: root.editorState.awaitingApproval ? "Fermer" : "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.editorState.saving
            onClicked: { root.shown = false; root.editorState.dismiss(); root.finished(false) }
        }
    ]

    Label {
        width: parent.width
        text: "Les changements seront appliqués après validation par l’autre root."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    ZorvaneTextField {
        objectName: "branch-branch_name"
        width: parent.width
        label: "Nom du guichet *"
        text: root.editorState.branchName
        errorText: root.editorState.nameError
        maximumLength: 150
        enabled: !root.editorState.saving && !root.editorState.awaitingApproval
        onTextEdited: root.editorState.setText("branch_name", text)
    }
    ZorvaneTextField {
        objectName: "branch-city"
        width: parent.width
        label: "Ville"
        text: root.editorState.city
        maximumLength: 90
        enabled: !root.editorState.saving && !root.editorState.awaitingApproval
        onTextEdited: root.editorState.setText("city", text)
    }
    ZorvaneTextField {
        objectName: "branch-province"
        width: parent.width
        label: "Province"
        text: root.editorState.province
        maximumLength: 90
        enabled: !root.editorState.saving && !root.editorState.awaitingApproval
        onTextEdited: root.editorState.setText("province", text)
    }
    ZorvaneTextField {
        objectName: "branch-address_line"
        width: parent.width
        label: "Adresse postale"
        text: root.editorState.addressLine
        maximumLength: 180
        enabled: !root.editorState.saving && !root.editorState.awaitingApproval
        onTextEdited: root.editorState.setText("address_line", text)
    }
    RowLayout {
        width: parent.width
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: "Guichet actif"
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                text: root.editorState.bankReady ? "Activer uniquement un guichet prêt à fonctionner."
                                                 : "Activation après certification et activation de la banque."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        ZorvaneSwitch {
            objectName: "branch-active"
            checked: root.editorState.active
            enabled: root.editorState.canToggle
            onToggled: root.editorState.active = checked
        }
    }
    Label {
        objectName: "branch-message"
        visible: text.length > 0
        width: parent.width
        text: root.editorState.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
}
