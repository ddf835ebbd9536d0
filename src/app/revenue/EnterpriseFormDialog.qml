import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Revenue

// The one form dialog of the enterprise revenue screen: its description,
// one input per field (choice lists and text inputs, the transaction PIN
// among them), "Annuler" and "Continuer" (or "Fermer" with no field).
Dialog {
    id: root
    objectName: "enterprise-form-dialog"
    required property EnterpriseRevenueScreenState screenState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    visible: screenState.formOpen
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: 20
    title: screenState.formTitle
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
    }
    exit: Transition {}
    onClosed: if (root.screenState.formOpen) root.screenState.cancelForm()

    contentItem: Flickable {
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        interactive: contentHeight > height
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12
            Label {
                visible: text.length > 0
                text: root.screenState.formDescription
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.fieldsOfForm
                delegate: Loader {
                    required property var modelData
                    Layout.fillWidth: true
                    sourceComponent: modelData.choice ? choiceField : textField
                    property var field: modelData
                }
            }
        }
    }

    // The fields as the form opened (made again for a new form only, never
    // while one is typed in); their errors follow the state.
    property var fieldsOfForm: []
    readonly property int serial: screenState.formSerial
    onSerialChanged: fieldsOfForm = screenState.formFields
    Component.onCompleted: fieldsOfForm = screenState.formFields
    readonly property var errors: {
        const map = {}
        for (const f of screenState.formFields)
            map[f.key] = f.error
        return map
    }

    Component {
        id: choiceField
        ZorvaneComboBox {
            objectName: "enterprise-field-" + field.key
            label: field.label
            model: field.items
            textRole: "text"
            valueRole: "value"
            currentIndex: field.currentIndex
            onActivated: index => root.screenState.setFormValue(field.key, field.items[index].value)
        }
    }
    Component {
        id: textField
        ZorvaneTextField {
            objectName: "enterprise-field-" + field.key
            label: field.label
            placeholderText: field.hint
            password: field.pin
            amount: field.numeric && !field.pin
            maximumLength: field.maxLength
            helperText: field.counter ? text.length + " / " + field.maxLength : ""
            errorText: root.errors[field.key] || ""
            inputMethodHints: field.pin ? (Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                                           | Qt.ImhNoAutoUppercase)
                                        : (field.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone)
            validator: field.pin ? pinValidator : null
            onTextEdited: root.screenState.setFormValue(field.key, text)
            onAccepted: root.screenState.acceptForm()
            RegularExpressionValidator { id: pinValidator; regularExpression: /[0-9]{0,4}/ }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            objectName: "enterprise-form-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.cancelForm()
        }
        ZorvaneButton {
            objectName: "enterprise-form-accept"
            text: root.screenState.formMainText
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            onClicked: root.screenState.acceptForm()
        }
    }
}
