import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootFinance

// The fee rule, rate and limit editors: the fields of the kind, in their
// sections, the collapsible group, the fee mode and the active switch; a
// save closes it with its report, a refusal stays with its text, a change
// of root session closes it silently.
FinanceDialogFrame {
    id: root
    objectName: "finance-editor"
    readonly property RootFinanceEditorState editorState: RootFinanceEditorState {
        onSaved: message => { root.shown = false; root.saved(message) }
        onCloseRequested: root.shown = false
    }
    readonly property bool fee: editorState.kind === "fee"
    readonly property bool rate: editorState.kind === "rate"
    property bool groupOpen: false
    signal saved(string message)

    title: editorState.title
    busy: editorState.saving
    closeOutside: true
    onShownChanged: if (shown) groupOpen = false
    onDismissed: { root.shown = false; editorState.dismiss() }

    actions: [
        ZorvaneButton {
            objectName: "finance-editor-save"
            text: root.editorState.saveLabel
            enabled: !root.editorState.saving
            onClicked: root.editorState.save()
        },
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: !root.editorState.saving
            onClicked: { root.shown = false; root.editorState.dismiss() }
        }
    ]

    Label {
        visible: root.rate
        width: parent.width
        text: "Les deux cours sont exprimés en FC pour 1 USD. USD vers FC utilise le cours du jour ; FC vers USD utilise ce cours majoré de la marge. Validité : 24 heures."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    Label {
        objectName: "finance-editor-error"
        visible: !root.rate && text.length > 0
        width: parent.width
        text: root.editorState.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
    Repeater {
        model: root.shown ? root.editorState.fields : []
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            readonly property var previous: index > 0 ? root.editorState.fields[index - 1] : null
            readonly property bool firstOfSection: modelData.section.length > 0
                                                   && (!previous || previous.section !== modelData.section)
            readonly property bool firstOfGroup: modelData.grouped && (!previous || !previous.grouped)
            width: parent ? parent.width : 0
            spacing: 8
            Label {
                visible: entry.firstOfSection
                text: entry.modelData.section
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                topPadding: 6
            }
            // The fee mode stands before the rate.
            ZorvaneComboBox {
                objectName: "finance-fee-mode"
                visible: root.fee && entry.modelData.key === "percentage_rate"
                width: entry.width
                label: "Mode frais"
                model: [{ text: "Pourcentage", value: "percentage" }, { text: "Fixe", value: "fixed" },
                        { text: "Mixte", value: "mixed" }]
                textRole: "text"
                valueRole: "value"
                currentIndex: root.editorState.feeModeIndex
                enabled: !root.editorState.saving
                onActivated: root.editorState.feeMode = currentValue
            }
            CollapsibleEntry {
                visible: entry.firstOfGroup
                width: entry.width
                title: root.fee ? "Bornes et répartition" : "Conditions supplémentaires"
                subtitle: root.fee ? "Minimum, maximum et parts de revenus" : "Nombre d’opérations et niveau KYC"
                external: true
                expanded: root.groupOpen
                onToggled: root.groupOpen = !root.groupOpen
            }
            ZorvaneComboBox {
                objectName: "finance-choice-" + entry.modelData.key
                visible: entry.modelData.choices.length > 0
                width: entry.width
                label: entry.modelData.label
                model: entry.modelData.choices
                textRole: "text"
                valueRole: "value"
                currentIndex: entry.modelData.choiceIndex
                enabled: !root.editorState.saving
                onActivated: root.editorState.setText(entry.modelData.key, currentValue)
            }
            ZorvaneTextField {
                objectName: "finance-field-" + entry.modelData.key
                visible: entry.modelData.choices.length === 0 && (!entry.modelData.grouped || root.groupOpen)
                width: entry.width
                label: entry.modelData.label
                amount: entry.modelData.amount
                text: entry.modelData.text
                enabled: !root.editorState.saving
                onTextEdited: root.editorState.setText(entry.modelData.key, text)
            }
        }
    }
    RowLayout {
        visible: root.fee
        width: parent.width
        Label {
            text: "Règle active"
            textFormat: Text.PlainText
            color: root.editorState.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneSwitch {
            objectName: "finance-fee-active"
            checked: root.editorState.active
            enabled: !root.editorState.saving
            onToggled: root.editorState.active = checked
        }
    }
    Label {
        objectName: "finance-rate-error"
        visible: root.rate && text.length > 0
        width: parent.width
        text: root.editorState.error
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
    }
}
