import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Merchant

// "Publier un bon plan" or "Créer un défi de quartier": the merchant's form,
// its dates in Kinshasa time. A tap outside does not close it; while it
// sends, nothing in it can be changed.
ZorvaneDialogSheet {
    id: root
    objectName: "merchant-publication"
    property MerchantExtrasScreenState screenState: null
    readonly property MerchantPublicationForm form: screenState ? screenState.publication : null
    readonly property bool editable: form !== null && !form.busy
    // Which date the pickers are choosing.
    property bool editingStart: false
    property date pickedDay: new Date()

    parent: Overlay.overlay
    shown: form !== null && form.open
    title: form ? form.dialogTitle : ""
    closePolicy: Popup.NoAutoClose
    width: shown && parent ? Math.min(480, parent.width - 32) : 480

    function textOf(field) { return form && form.texts[field] !== undefined ? form.texts[field] : "" }
    function errorOf(field) { return form && form.errors[field] !== undefined ? form.errors[field] : "" }
    function chooseDate(start) {
        if (!root.editable)
            return
        root.editingStart = start
        dayPicker.firstDay = form.firstDay
        dayPicker.lastDay = form.lastDay
        dayPicker.initialDay = form.initialDayValue(start)
        dayPicker.openOn()
    }

    Label {
        textFormat: Text.PlainText
        text: root.form ? root.form.intro : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "merchant-publication-title"
        label: "Titre"
        text: root.textOf("title")
        errorText: root.errorOf("title")
        maximumLength: 120
        enabled: root.editable
        onTextEdited: root.form.setText("title", text)
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "merchant-publication-details"
        readonly property string field: root.form && root.form.challenge ? "reward" : "details"
        label: root.form && root.form.challenge ? "Récompense offerte" : "Détails du produit"
        text: root.textOf(field)
        errorText: root.errorOf(field)
        maximumLength: root.form && root.form.challenge ? 180
                                                        : 600
        enabled: root.editable
        onTextEdited: root.form.setText(field, text)
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "merchant-publication-location"
        visible: root.form !== null && !root.form.challenge
        label: "Adresse de retrait"
        text: root.textOf("location")
        errorText: root.errorOf("location")
        maximumLength: 255
        enabled: root.editable
        onTextEdited: root.form.setText("location", text)
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            objectName: "merchant-publication-amount"
            label: root.form && root.form.challenge ? "Montant minimal par achat" : "Prix par unité"
            amount: true
            text: root.textOf("amount")
            errorText: root.errorOf("amount")
            enabled: root.editable
            onTextEdited: root.form.setText("amount", text)
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "merchant-publication-currency"
            label: "Devise"
            model: ["CDF", "USD"]
            currentIndex: root.form && root.form.currency === "USD" ? 1 : 0
            enabled: root.editable
            onActivated: (index) => root.form.currency = index === 1 ? "USD" : "CDF"
            Layout.preferredWidth: 120
        }
    }
    ZorvaneTextField {
        objectName: "merchant-publication-count"
        label: root.form && root.form.challenge ? "Nombre de récompenses" : "Unités en stock"
        inputMethodHints: Qt.ImhDigitsOnly
        text: root.textOf("count")
        errorText: root.errorOf("count")
        enabled: root.editable
        onTextEdited: root.form.setText("count", text)
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "merchant-publication-days"
        visible: root.form !== null && root.form.challenge
        label: "Nombre de jours d’achat"
        inputMethodHints: Qt.ImhDigitsOnly
        text: root.textOf("days")
        errorText: root.errorOf("days")
        enabled: root.editable
        onTextEdited: root.form.setText("days", text)
        Layout.fillWidth: true
    }
    Label {
        text: "Heure de Kinshasa"
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Repeater {
        model: root.form && root.form.challenge ? [false] : [true, false]
        delegate: ZorvaneItemDelegate {
            id: timeRow
            required property bool modelData
            objectName: modelData ? "merchant-publication-start" : "merchant-publication-end"
            enabled: root.editable
            Layout.fillWidth: true
            onClicked: root.chooseDate(modelData)
            contentItem: RowLayout {
                spacing: 12
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: timeRow.modelData ? "Début du retrait" : (root.form && root.form.challenge ? "Fin du défi" : "Fin du retrait")
                        color: ZorvaneTheme.palette.textSecondary
                        font.pixelSize: 12
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.form ? (timeRow.modelData ? root.form.startText : root.form.endText) : ""
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 15
                        Layout.fillWidth: true
                    }
                }
                ZorvaneIcon {
                    name: "calendar_today"
                    size: 20
                    color: ZorvaneTheme.palette.primary
                }
            }
        }
    }
    Label {
        objectName: "merchant-publication-error"
        visible: text.length > 0
        textFormat: Text.PlainText
        text: root.form ? root.form.dateError : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        Layout.fillWidth: true
        Layout.topMargin: 6
        ZorvaneButton {
            objectName: "merchant-publication-continue"
            text: "Continuer"
            busy: root.form !== null && root.form.busy
            enabled: root.editable
            onClicked: root.screenState.submitPublication()
        }
        ZorvaneButton {
            objectName: "merchant-publication-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.editable
            onClicked: root.screenState.closePublication()
        }
    }

    ZorvaneDatePicker {
        id: dayPicker
        objectName: "merchant-publication-day-picker"
        parent: Overlay.overlay
        onChosen: (day) => {
            if (!root.shown)
                return
            root.pickedDay = day
            timePicker.hour = root.form.hourOf(root.editingStart)
            timePicker.minute = root.form.minuteOf(root.editingStart)
            timePicker.open()
        }
    }
    ZorvaneTimePicker {
        id: timePicker
        parent: Overlay.overlay
        onChosen: (hour, minute) => {
            if (root.shown)
                root.form.chooseDay(root.editingStart, root.pickedDay, hour, minute)
        }
    }
}
