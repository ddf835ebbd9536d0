import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootLegal

// The modal form of a treasury request: one input per field, checked on
// "Continuer" only. A change of viewer turns it into a notice; closing it
// any other way than by "Continuer" gives no values.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.formTitle }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "legal-request-form"
    property bool shown: false
    property string formTitle: ""
    // The values ({} when none) on "Continuer"; dismissed otherwise.
    signal submitted(var values)
    signal dismissed()

    function openWith(title, fields, viewerScope) {
        form.viewerScope = viewerScope
        form.fields = fields
        root.formTitle = title
        root.shown = true
    }
    function finish(values) {
        if (!root.shown)
            return
        root.shown = false
        if (values === null)
            root.dismissed()
        else
            root.submitted(values)
    }
    function typedValues() {
        const typed = {}
        for (let i = 0; i < inputs.count; ++i) {
            const item = inputs.itemAt(i)
            if (item)
                typed[item.fieldKey] = item.value
        }
        return typed
    }
    function proceed() {
        const values = form.accept(root.typedValues())
        if (Object.keys(values).length > 0 || (form.fields.length === 0 && !form.stale))
            root.finish(values)
    }

    TreasuryFormState { id: form }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: shown
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: shown && parent ? Math.min(parent.width - 32, 530) : 530
    height: shown && parent ? Math.min(content.implicitHeight + 48, parent.height - 32) : 400
    padding: 20
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    onClosed: if (root.shown) root.finish(null)

    contentItem: Flickable {
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            Label {
                text: form.stale ? "La session Root a changé." : root.formTitle
                textFormat: Text.PlainText
                font.bold: !form.stale
                font.pixelSize: form.stale ? 15 : 18
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Column {
                visible: !form.stale
                spacing: 10
                Layout.fillWidth: true
                Repeater {
                    id: inputs
                    model: form.stale ? [] : form.fields
                    delegate: Item {
                        id: input
                        required property var modelData
                        required property int index
                        readonly property string fieldKey: modelData.key
                        property string value: modelData.choice ? "" : modelData.initialValue
                        width: parent ? parent.width : 0
                        height: modelData.choice ? choice.implicitHeight : textInput.implicitHeight
                        ZorvaneTextField {
                            id: textInput
                            visible: !input.modelData.choice
                            objectName: "legal-field-" + input.fieldKey
                            width: parent.width
                            label: input.modelData.label
                            text: input.modelData.initialValue
                            errorText: form.errors[input.fieldKey] || ""
                            onTextChanged: if (!input.modelData.choice) input.value = text
                        }
                        ZorvaneComboBox {
                            id: choice
                            visible: input.modelData.choice
                            objectName: "legal-choice-" + input.fieldKey
                            width: parent.width
                            label: input.modelData.label
                            model: input.modelData.optionLabels
                            placeholderText: "Choisissez"
                            errorText: form.errors[input.fieldKey] || ""
                            Component.onCompleted: {
                                if (!input.modelData.choice)
                                    return
                                currentIndex = form.initialIndex(input.index)
                                input.value = currentIndex >= 0 ? input.modelData.optionValues[currentIndex] : ""
                            }
                            onActivated: idx => input.value = input.modelData.optionValues[idx]
                        }
                    }
                }
            }
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignRight
                ZorvaneButton {
                    objectName: "legal-form-cancel"
                    text: form.stale ? "Fermer" : "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.finish(null)
                }
                ZorvaneButton {
                    visible: !form.stale
                    objectName: "legal-form-continue"
                    text: "Continuer"
                    onClicked: root.proceed()
                }
            }
        }
    }
}
