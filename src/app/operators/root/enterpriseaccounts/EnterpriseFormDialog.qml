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
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "enterprise-form-dialog"
    required property EnterpriseRevenueScreenState screenState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    PopupFollower { popup: root; shown: root.screenState.formOpen }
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
        // Columns, not layouts: a Repeater inside a popup's layout crashes.
        Column {
            id: form
            width: parent.width
            spacing: 12
            Label {
                visible: text.length > 0
                width: parent.width
                text: root.screenState.formDescription
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.fieldsOfForm
                delegate: Column {
                    id: entry
                    required property var modelData
                    width: form.width
                    ZorvaneComboBox {
                        objectName: "enterprise-field-" + entry.modelData.key
                        visible: entry.modelData.choice
                        label: entry.modelData.label
                        model: entry.modelData.choice ? entry.modelData.items : []
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: entry.modelData.currentIndex
                        width: entry.width
                        onActivated: index => root.screenState.setFormValue(entry.modelData.key,
                                                                            entry.modelData.items[index].value)
                    }
                    ZorvaneTextField {
                        objectName: "enterprise-field-" + entry.modelData.key
                        visible: !entry.modelData.choice
                        label: entry.modelData.label
                        placeholderText: entry.modelData.hint
                        password: entry.modelData.pin
                        amount: entry.modelData.numeric && !entry.modelData.pin
                        maximumLength: entry.modelData.maxLength
                        helperText: entry.modelData.counter ? text.length + " / " + entry.modelData.maxLength : ""
                        errorText: root.errors[entry.modelData.key] || ""
                        inputMethodHints: entry.modelData.pin
                                          ? (Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                                             | Qt.ImhNoAutoUppercase)
                                          : (entry.modelData.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone)
                        validator: entry.modelData.pin ? pinValidator : null
                        width: entry.width
                        onTextEdited: root.screenState.setFormValue(entry.modelData.key, text)
                        onAccepted: root.screenState.acceptForm()
                        RegularExpressionValidator { id: pinValidator; regularExpression: /[0-9]{0,4}/ }
                    }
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
