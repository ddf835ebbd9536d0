import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk
import Zorvane.RootFinance

// "Nouveau partenaire" / "Modifier le partenaire": the twenty fields of a
// bank's record, checked as they are typed; a new bank is sent as a draft,
// an edit only with the fields changed. A proposal leaves the form read
// only, with the way to the second root's approvals.
FinanceDialogFrame {
    id: root
    objectName: "bank-editor"
    readonly property RootPartnerBankEditorState editorState: RootPartnerBankEditorState {
        onFinished: applied => { root.shown = false; root.finished(applied) }
    }
    signal finished(bool applied)

    title: editorState.title
    frameWidth: 1000
    busy: editorState.saving
    onDismissed: { root.shown = false; editorState.dismiss(); root.finished(false) }

    actions: [
        ZorvaneButton {
            objectName: "bank-save"
            text: root.editorState.isEdit ? "Soumettre à l’autre root" : "Créer la fiche"
            busy: root.editorState.saving
            enabled: !root.editorState.saving && !root.editorState.pending
            onClicked: root.editorState.save()
        },
        ZorvaneButton {
            objectName: "bank-editor-close"
            text: root.editorState.pending ? "Fermer" : "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.editorState.saving
            onClicked: { root.shown = false; root.editorState.dismiss(); root.finished(false) }
        },
        ZorvaneButton {
            objectName: "bank-open-approvals"
            visible: root.editorState.pending
            text: "Ouvrir la double validation"
            iconName: "checklist"
            variant: ZorvaneButton.Outlined
            onClicked: {
                root.shown = false
                root.editorState.dismiss()
                root.finished(false)
                WidgetNavigator.push("/root/sensitive-approvals")
            }
        }
    ]

    PartnerBankProvisionalNotice {
        width: parent.width
        bank: root.shown ? root.editorState.bank : null
        showRootHint: true
    }
    Label {
        objectName: "bank-save-feedback"
        visible: text.length > 0
        width: parent.width
        text: root.editorState.feedback
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.editorState.pending ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.danger
    }
    Label {
        width: parent.width
        text: "Les modifications sont proposées à l’autre root et restent en attente de sa validation. La certification et l’activation suivent leurs contrôles dédiés."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    ZorvaneComboBox {
        objectName: "bank-field-bank_organization_id"
        visible: root.editorState.isEdit
        width: parent.width
        label: "Organisation juridique bancaire"
        model: root.shown ? root.editorState.organizations : []
        textRole: "text"
        valueRole: "value"
        currentIndex: root.editorState.organizationIndex
        enabled: !root.editorState.saving && !root.editorState.pending && !root.editorState.loadingOrganizations
        onActivated: index => root.editorState.chooseOrganization(index)
    }
    Label {
        visible: root.editorState.isEdit
        width: parent.width
        text: root.editorState.organizationHelper
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 4
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
    }
    ZorvaneResponsiveColumns {
        width: parent.width
        minColumnWidth: 300
        maxColumns: 3
        spacing: 20
        runSpacing: 20
        // Rows changed in place: the field typed in keeps its row.
        Repeater {
            model: root.shown ? root.editorState.fieldRows : null
            delegate: ZorvaneTextField {
                required property var modelData
                objectName: "bank-field-" + modelData.key
                label: modelData.label
                text: modelData.text
                helperText: modelData.helper
                errorText: modelData.error
                maximumLength: modelData.max
                enabled: !root.editorState.saving && !root.editorState.pending
                inputMethodHints: modelData.decimal ? Qt.ImhFormattedNumbersOnly
                                : modelData.email ? Qt.ImhEmailCharactersOnly
                                : modelData.phone ? Qt.ImhDialableCharactersOnly : Qt.ImhNone
                onTextEdited: root.editorState.setText(modelData.key, text)
            }
        }
    }
}
