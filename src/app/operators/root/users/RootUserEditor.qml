import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootUsers

// "Modifier les informations utilisateur": the dossier's editable fields
// by section; only real changes are proposed to the other root. Stays open
// with everything typed when the proposal is refused.
ZorvaneDialogSheet {
    id: root
    objectName: "root-user-editor"
    property RootUserEditorState editor: null
    parent: Overlay.overlay
    shown: editor !== null
    title: "Modifier les informations utilisateur"
    closePolicy: Popup.NoAutoClose
    width: shown && parent ? Math.min(980, parent.width - 32) : 520
    onDismissed: if (editor) editor.cancel()

    Label {
        text: "Les changements seront proposés à l’autre root. Le dossier actuel reste inchangé jusqu’à sa validation."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        objectName: "root-user-editor-error"
        visible: root.editor !== null && root.editor.error.length > 0
        text: root.editor ? root.editor.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ZorvaneResponsiveColumns {
        minColumnWidth: 280
        maxColumns: 3
        spacing: 20
        runSpacing: 20
        Layout.fillWidth: true
        // Rows changed in place: the field typed in keeps its row.
        Repeater {
            model: root.editor ? root.editor.sectionRows : null
            delegate: RootPanel {
                id: sectionCard
                required property var modelData
                required property int index
                implicitHeight: sectionColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: sectionColumn
                    width: parent.width
                    spacing: 10
                    Label {
                        text: sectionCard.modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Repeater {
                        model: root.editor ? root.editor.sectionRows.childRows(sectionCard.index, "fields", "key") : null
                        delegate: Item {
                            id: fieldItem
                            required property var modelData
                            readonly property bool hasChoices: modelData.choices.length > 0
                            Layout.fillWidth: true
                            implicitHeight: hasChoices ? choiceBox.implicitHeight : textBox.implicitHeight
                            ZorvaneComboBox {
                                id: choiceBox
                                objectName: "root-user-field-" + fieldItem.modelData.key
                                visible: fieldItem.hasChoices
                                width: parent.width
                                label: fieldItem.modelData.label
                                model: fieldItem.hasChoices ? fieldItem.modelData.choices : []
                                textRole: "label"
                                valueRole: "value"
                                enabled: root.editor !== null && !root.editor.submitting
                                Component.onCompleted: currentIndex = indexOfValue(fieldItem.modelData.text)
                                onActivated: root.editor.setText(fieldItem.modelData.key, currentValue)
                            }
                            ZorvaneTextField {
                                id: textBox
                                objectName: fieldItem.hasChoices ? "" : "root-user-field-" + fieldItem.modelData.key
                                visible: !fieldItem.hasChoices
                                width: parent.width
                                label: fieldItem.modelData.label
                                helperText: fieldItem.modelData.hint
                                errorText: fieldItem.modelData.error
                                maximumLength: fieldItem.modelData.maxLength
                                enabled: root.editor !== null && !root.editor.submitting
                                inputMethodHints: fieldItem.modelData.kind === "email" ? Qt.ImhEmailCharactersOnly
                                    : fieldItem.modelData.kind === "phone" ? Qt.ImhDialableCharactersOnly
                                    : fieldItem.modelData.kind === "risk" ? Qt.ImhDigitsOnly : Qt.ImhNoPredictiveText
                                Component.onCompleted: text = fieldItem.modelData.text
                                onTextEdited: root.editor.setText(fieldItem.modelData.key, text)
                            }
                        }
                    }
                }
            }
        }
    }
    ZorvaneTextArea {
        objectName: "root-user-editor-reason"
        placeholderText: "Motif de la modification (facultatif)"
        enabled: root.editor !== null && !root.editor.submitting
        Layout.fillWidth: true
        onTextChanged: if (root.editor) root.editor.reason = text.substring(0, 500)
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: root.editor !== null && !root.editor.submitting
            onClicked: root.editor.cancel()
        }
        ZorvaneButton {
            objectName: "root-user-submit-details"
            text: root.editor && root.editor.submitting ? "Envoi…" : "Soumettre à l’autre root"
            enabled: root.editor !== null && !root.editor.submitting
            onClicked: root.editor.submit()
        }
    }
}
