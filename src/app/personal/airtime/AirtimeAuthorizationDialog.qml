import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Airtime

// Root's authorisation of a cash point's sales: the real account its sales
// are settled into (fixed by the first authorisation), the operators,
// products and currencies it may sell, and whether new sales are open.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.header.text }
    focus: true
    property RootAirtimeCatalogScreenState catalog

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(500, (parent ? parent.width : 500) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    onRejected: if (root.catalog.authOpen) root.catalog.cancelAuth()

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
        text: root.catalog.authCurrent ? "Autoriser ou suspendre la cabine" : "Session modifiée"
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 4
    }

    component Group: ColumnLayout {
        id: group
        property string title: ""
        property string key: ""
        property var choices: []
        property var chosen: []
        spacing: 4
        Layout.fillWidth: true
        Layout.topMargin: 12
        Label {
            textFormat: Text.PlainText
            text: group.title
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Repeater {
            model: group.choices
            ZorvaneCheckBox {
                required property var modelData
                text: modelData.text
                checked: group.chosen.indexOf(modelData.value) >= 0
                onToggled: root.catalog.toggleAuthValue(group.key, modelData.value, checked)
            }
        }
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
                visible: !root.catalog.authCurrent
                text: "Fermez ce formulaire et reconnectez-vous."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.catalog.authCurrent
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: root.catalog.authCabineName
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "airtime-auth-account"
                    label: "Compte Money réel de la cabine"
                    enabled: !root.catalog.authExisting
                    model: root.catalog.authAccounts
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.catalog.authAccount)
                    Layout.fillWidth: true
                    onActivated: (index) => root.catalog.authAccount = valueAt(index)
                }
                Label {
                    visible: root.catalog.authAccounts.length === 0
                    text: "Aucun compte cabine réel sélectionnable. L’autorisation ne peut pas être créée."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.catalog.authExisting
                    text: "Le compte de règlement fixé à la première autorisation est immuable."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.catalog.authAccountGone
                    text: "Le compte fixé n’est plus sélectionnable. Vérifiez son état avant de réactiver les ventes."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Group {
                    title: "Opérateurs autorisés"
                    key: "providers"
                    choices: root.catalog.providerChoices
                    chosen: root.catalog.authProviders
                }
                Group {
                    title: "Produits autorisés"
                    key: "types"
                    choices: root.catalog.typeChoices
                    chosen: root.catalog.authTypes
                }
                Group {
                    title: "Devises autorisées"
                    key: "currencies"
                    choices: root.catalog.currencyChoices
                    chosen: root.catalog.authCurrencies
                }
                ZorvaneSwitch {
                    objectName: "airtime-auth-active"
                    text: "Autoriser les nouvelles ventes"
                    checked: root.catalog.authActive
                    Layout.fillWidth: true
                    onToggled: root.catalog.authActive = checked
                }
                Label {
                    text: "Une suspension empêche les nouvelles ventes. Elle ne réécrit pas les commandes ni leurs comptes de règlement déjà fixés."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "airtime-auth-reason"
                    label: "Motif de l’autorisation ou suspension"
                    maximumLength: 500
                    text: root.catalog.authReason
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.authReason = text
                }
                Label {
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.catalog.authError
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
            objectName: "airtime-auth-submit"
            visible: root.catalog.authCurrent
            text: "Continuer puis saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.catalog.submitAuth()
        }
        ZorvaneButton {
            text: root.catalog.authCurrent ? "Retour" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.catalog.cancelAuth()
        }
    }
}
