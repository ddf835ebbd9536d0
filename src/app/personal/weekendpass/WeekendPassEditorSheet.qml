import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.WeekendPass

// "Créer un pass": the pass's name, city, places, currency and period,
// and two to six parts with their partner merchants; the partner search
// opens over it.
ZorvaneDialogSheet {
    id: root
    objectName: "weekend-pass-editor"
    property WeekendPassEditorState editor: null
    readonly property bool current: editor !== null && editor.current
    // The first day chosen while the last one is asked.
    property date pendingFirst: new Date()
    property bool pickingLast: false

    shown: editor !== null && editor.open
    title: current ? "Créer un pass" : "La session a changé."
    onDismissed: if (editor) editor.close()

    ColumnLayout {
        visible: root.current
        spacing: 10
        Layout.fillWidth: true
        Label {
            text: "La vente s’ouvre après l’accord de tous les marchands. Le prix correspond à la somme de leurs parts."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "weekend-pass-title"
            label: "Nom du pass"
            maximumLength: 120
            text: root.editor ? root.editor.title : ""
            errorText: root.editor ? root.editor.titleError : ""
            enabled: root.editor !== null && !root.editor.sending
            onTextEdited: root.editor.title = text
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "weekend-pass-city"
            label: "Ville"
            maximumLength: 100
            text: root.editor ? root.editor.city : ""
            errorText: root.editor ? root.editor.cityError : ""
            enabled: root.editor !== null && !root.editor.sending
            onTextEdited: root.editor.city = text
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            objectName: "weekend-pass-capacity"
            label: "Nombre de places"
            inputMethodHints: Qt.ImhDigitsOnly
            text: root.editor ? root.editor.capacity : ""
            errorText: root.editor ? root.editor.capacityError : ""
            enabled: root.editor !== null && !root.editor.sending
            onTextEdited: root.editor.capacity = text
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "weekend-pass-currency"
            label: "Devise"
            model: ["USD", "CDF"]
            currentIndex: root.editor ? root.editor.currencyIndex : 0
            enabled: root.editor !== null && !root.editor.sending
            onActivated: (index) => root.editor.currencyIndex = index
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "weekend-pass-period"
            text: root.editor ? root.editor.periodText : ""
            iconName: "calendar_today"
            variant: ZorvaneButton.Outlined
            enabled: root.editor !== null && !root.editor.sending
            onClicked: {
                root.pickingLast = false
                dayPicker.firstDay = root.editor.firstDay
                dayPicker.lastDay = root.editor.lastDay
                dayPicker.initialDay = root.editor.firstDay
                dayPicker.selectedDay = new Date(NaN)
                dayPicker.title = "Période du pass · heure de Kinshasa"
                dayPicker.openOn()
            }
        }
        // Rows changed in place: the field typed in keeps its row.
        Repeater {
            model: root.editor ? root.editor.partRows : null
            delegate: ColumnLayout {
                id: part
                required property var modelData
                required property int index
                spacing: 6
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "weekend-pass-part-category-" + part.index
                        model: ["Repas", "Activité", "Transport"]
                        currentIndex: part.modelData.category
                        enabled: !root.editor.sending
                        onActivated: (i) => root.editor.setPartCategory(part.index, i)
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        visible: root.editor.canRemove
                        iconName: "delete"
                        toolTipText: "Retirer la prestation"
                        enabled: !root.editor.sending
                        onClicked: root.editor.removePart(part.index)
                    }
                }
                ZorvaneTextField {
                    objectName: "weekend-pass-part-title-" + part.index
                    label: "Nom de la prestation"
                    maximumLength: 120
                    text: part.modelData.title
                    errorText: part.modelData.titleError
                    enabled: !root.editor.sending
                    onTextEdited: root.editor.setPartTitle(part.index, text)
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "weekend-pass-part-amount-" + part.index
                    label: part.modelData.amountLabel
                    amount: true
                    text: part.modelData.amount
                    errorText: part.modelData.amountError
                    enabled: !root.editor.sending
                    onTextEdited: root.editor.setPartAmount(part.index, text)
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "weekend-pass-part-partner-" + part.index
                    text: part.modelData.partner
                    iconName: "storefront"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.editor.sending
                    onClicked: root.editor.choosePartner(part.index)
                }
            }
        }
        ZorvaneButton {
            objectName: "weekend-pass-add-part"
            visible: root.editor !== null && root.editor.canAdd
            text: "Ajouter une prestation"
            iconName: "add"
            variant: ZorvaneButton.Text
            enabled: root.editor !== null && !root.editor.sending
            onClicked: root.editor.addPart()
        }
        Label {
            objectName: "weekend-pass-editor-error"
            visible: text.length > 0
            text: root.editor ? root.editor.errorText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            objectName: "weekend-pass-editor-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.editor !== null && (!root.editor.sending || !root.current)
            onClicked: root.editor.close()
        }
        ZorvaneButton {
            objectName: "weekend-pass-editor-submit"
            visible: root.current
            text: root.editor ? root.editor.submitText : ""
            variant: ZorvaneButton.Filled
            enabled: root.editor !== null && !root.editor.sending
            onClicked: root.editor.submit()
        }
    }

    ZorvaneDatePicker {
        id: dayPicker
        onChosen: (day) => {
            if (!root.pickingLast) {
                root.pendingFirst = day
                root.pickingLast = true
                dayPicker.firstDay = day
                dayPicker.initialDay = day
                dayPicker.selectedDay = day
                Later.invoke(dayPicker, "openOn")
            } else {
                root.pickingLast = false
                root.editor.setPeriod(root.pendingFirst, day)
            }
        }
    }

    ZorvaneDialogSheet {
        id: picker
        objectName: "weekend-pass-partner-picker"
        shown: root.shown && root.editor !== null && root.editor.pickerOpen
        title: root.current ? "Choisir un marchand" : "La session a changé."
        onDismissed: root.editor.closePicker()
        ZorvaneTextField {
            objectName: "weekend-pass-partner-search"
            visible: root.current
            label: "Nom du marchand"
            text: root.editor ? root.editor.query : ""
            onTextEdited: root.editor.query = text
            onAccepted: root.editor.search()
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "weekend-pass-partner-go"
            visible: root.current
            text: "Rechercher"
            iconName: "search"
            variant: ZorvaneButton.Outlined
            enabled: root.editor !== null && !root.editor.searching
            onClicked: root.editor.search()
        }
        ProgressBar {
            visible: root.editor !== null && root.editor.searching
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: root.current && text.length > 0
            textFormat: Text.PlainText
            text: root.editor ? root.editor.pickerMessage : ""
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.current ? root.editor.partners : []
            delegate: ZorvaneItemDelegate {
                id: partnerRow
                required property var modelData
                required property int index
                Layout.fillWidth: true
                contentItem: ColumnLayout {
                    spacing: 1
                    Label { textFormat: Text.PlainText; text: partnerRow.modelData.name; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label { textFormat: Text.PlainText; text: partnerRow.modelData.city; color: ZorvaneTheme.palette.textSecondary }
                }
                onClicked: root.editor.pickPartner(index)
            }
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.editor.closePicker()
            Layout.alignment: Qt.AlignRight
        }
    }
}
