import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GiftCards

// The publication of a gift product.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-product-form-dialog"
    property GiftProductFormState form: null
    readonly property bool idle: form !== null && !form.busy

    shown: form !== null && form.open
    title: "Publier un produit à offrir"
    onDismissed: if (form) form.close()

    ZorvaneComboBox {
        objectName: "gift-product-merchant"
        label: "Commerce"
        model: root.form ? root.form.merchants : []
        currentIndex: root.form ? root.form.merchantIndex : -1
        enabled: root.idle
        onActivated: (index) => root.form.merchantIndex = index
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-product-name"
        label: "Nom du produit"
        maximumLength: 120
        errorText: root.form ? root.form.nameError : ""
        enabled: root.idle
        text: root.form ? root.form.name : ""
        onTextEdited: root.form.name = text
        Layout.fillWidth: true
    }
    ZorvaneTextArea {
        objectName: "gift-product-instructions"
        label: "Lieu et consignes de retrait"
        maximumLength: 500
        maximumLines: 3
        errorText: root.form ? root.form.instructionsError : ""
        enabled: root.idle
        text: root.form ? root.form.instructions : ""
        onTextEdited: root.form.instructions = text
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "gift-product-currency"
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: root.form && root.form.currency === "CDF" ? 1 : 0
        enabled: root.idle
        onActivated: (index) => root.form.currency = index === 1 ? "CDF" : "USD"
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-product-price"
        label: "Prix"
        amount: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        errorText: root.form ? root.form.priceError : ""
        enabled: root.idle
        text: root.form ? root.form.price : ""
        onTextEdited: root.form.price = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "gift-product-quantity"
        label: "Quantité disponible"
        inputMethodHints: Qt.ImhDigitsOnly
        errorText: root.form ? root.form.quantityError : ""
        enabled: root.idle
        text: root.form ? root.form.quantity : ""
        onTextEdited: root.form.quantity = text
        Layout.fillWidth: true
    }
    Label {
        visible: root.form !== null && root.form.errorText.length > 0
        text: root.form ? root.form.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: root.idle
            onClicked: root.form.close()
        }
        ZorvaneButton {
            objectName: "gift-product-publish"
            text: "Publier"
            variant: ZorvaneButton.Filled
            enabled: root.idle
            onClicked: root.form.submit()
        }
    }
}
