import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Airtime

// Root's form of one central offer: its name, operator, product type and
// currency, its price (or the bounds of a free amount), its real content and
// validity, and whether it is published. Once the session moved on it reads
// "Session modifiée" and only closes.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.catalog.formTitle }
    focus: true
    property RootAirtimeCatalogScreenState catalog
    readonly property var errors: catalog.formErrors

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(500, (parent ? parent.width : 500) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    onRejected: if (root.catalog.formOpen) root.catalog.cancelForm()

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.appBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.catalog.formTitle
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 4
    }

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(form.implicitHeight, 480)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 10
            Label {
                visible: !root.catalog.formCurrent
                text: "Fermez ce formulaire et reconnectez-vous."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.catalog.formCurrent
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "airtime-offer-name"
                    label: "Nom précis de l’offre"
                    maximumLength: 120
                    text: root.catalog.formName
                    errorText: root.errors.name || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formName = text
                }
                ZorvaneComboBox {
                    objectName: "airtime-offer-provider"
                    label: "Opérateur"
                    model: root.catalog.providerChoices
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.catalog.formProvider)
                    errorText: root.errors.provider || ""
                    Layout.fillWidth: true
                    onActivated: (index) => root.catalog.formProvider = valueAt(index)
                }
                ZorvaneComboBox {
                    objectName: "airtime-offer-type"
                    label: "Type de produit"
                    model: root.catalog.typeChoices
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.catalog.formType)
                    errorText: root.errors.type || ""
                    Layout.fillWidth: true
                    onActivated: (index) => root.catalog.formType = valueAt(index)
                }
                ZorvaneComboBox {
                    objectName: "airtime-offer-currency"
                    label: "Devise du prix"
                    model: root.catalog.currencyChoices
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.catalog.formCurrency)
                    errorText: root.errors.currency || ""
                    Layout.fillWidth: true
                    onActivated: (index) => root.catalog.formCurrency = valueAt(index)
                }
                ZorvaneTextField {
                    objectName: "airtime-offer-min"
                    visible: root.catalog.formType === "free_credit"
                    label: "Montant minimal"
                    amount: true
                    text: root.catalog.formMin
                    errorText: root.errors.min || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formMin = text
                }
                ZorvaneTextField {
                    objectName: "airtime-offer-max"
                    visible: root.catalog.formType === "free_credit"
                    label: "Montant maximal"
                    amount: true
                    text: root.catalog.formMax
                    errorText: root.errors.max || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formMax = text
                }
                ZorvaneTextField {
                    objectName: "airtime-offer-price"
                    visible: root.catalog.formType !== "free_credit"
                    label: "Prix fixé par Zorvane"
                    amount: true
                    text: root.catalog.formPrice
                    errorText: root.errors.price || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formPrice = text
                }
                ZorvaneTextField {
                    objectName: "airtime-offer-content"
                    label: "Contenu réel du crédit ou du forfait"
                    maximumLength: 2000
                    text: root.catalog.formContent
                    errorText: root.errors.content || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formContent = text
                }
                ZorvaneTextField {
                    objectName: "airtime-offer-validity"
                    label: "Validité réelle"
                    maximumLength: 160
                    text: root.catalog.formValidity
                    errorText: root.errors.validity || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.formValidity = text
                }
                ZorvaneSwitch {
                    objectName: "airtime-offer-active"
                    text: "Publier cette offre centrale"
                    checked: root.catalog.formActive
                    Layout.fillWidth: true
                    onToggled: root.catalog.formActive = checked
                }
                Label {
                    text: "Les prix ne seront pas modifiables par les cabines. Une modification exige un nouveau devis pour les achats suivants."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.catalog.formError
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }
        }
    }

    // From the right, wrapping on a narrow window: the long confirmation
    // ran past the card's right edge.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "airtime-offer-submit"
            visible: root.catalog.formCurrent
            text: "Continuer puis saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.catalog.submitForm()
        }
        ZorvaneButton {
            text: root.catalog.formCurrent ? "Retour" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.catalog.cancelForm()
        }
    }
}
