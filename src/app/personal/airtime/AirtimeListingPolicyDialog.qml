import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Airtime

// Root's form of the listing policy: the public mode, the USD and CDF price
// of one period and its length. Once the session moved on it reads
// "Session modifiée" and only closes.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.header.text }
    focus: true
    property RootAirtimeListingScreenState policy

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(500, (parent ? parent.width : 500) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    onRejected: if (root.policy.formOpen) root.policy.cancelForm()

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
        text: root.policy.formCurrent ? "Configurer la visibilité des cabines" : "Session modifiée"
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 4
    }

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(form.implicitHeight, 460)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: form
            visible: root.policy.formCurrent
            width: parent.width
            spacing: 10
            ZorvaneComboBox {
                objectName: "root-airtime-listing-mode"
                label: "Mode public"
                model: [
                    { value: "partners_paid", text: "Zorvane et partenaires abonnés" },
                    { value: "zor_vane_only", text: "Cabines Zorvane uniquement" }
                ]
                textRole: "text"
                valueRole: "value"
                currentIndex: indexOfValue(root.policy.formMode)
                errorText: root.policy.modeError
                Layout.fillWidth: true
                onActivated: (index) => root.policy.formMode = valueAt(index)
            }
            Label {
                text: "Une période vaut pour toute la cabine. Le partenaire choisit USD ou CDF au paiement, sans créer deux abonnements."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "root-airtime-listing-usd"
                label: "Tarif de la période en USD"
                amount: true
                text: root.policy.formUsd
                errorText: root.policy.usdError
                Layout.fillWidth: true
                onTextEdited: root.policy.formUsd = text
            }
            ZorvaneTextField {
                objectName: "root-airtime-listing-cdf"
                label: "Tarif de la période en CDF"
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.policy.formCdf
                errorText: root.policy.cdfError
                Layout.fillWidth: true
                onTextEdited: root.policy.formCdf = text
            }
            ZorvaneTextField {
                objectName: "root-airtime-listing-days"
                label: "Durée de la période en jours"
                inputMethodHints: Qt.ImhDigitsOnly
                maximumLength: 6
                text: root.policy.formDays
                errorText: root.policy.daysError
                Layout.fillWidth: true
                onTextEdited: root.policy.formDays = text
            }
            Label {
                text: "En mode réservé à Zorvane, les trois champs tarifaires peuvent être laissés vides. Aucune période payée n’est écourtée ; aucun prélèvement automatique n’est programmé."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }

    // From the right, wrapping on a narrow window: the long confirmation
    // ran past the card's right edge.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "root-airtime-listing-submit"
            visible: root.policy.formCurrent
            text: "Vérifier les changements"
            variant: ZorvaneButton.Filled
            onClicked: root.policy.submitForm()
        }
        ZorvaneButton {
            text: root.policy.formCurrent ? "Retour" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.policy.cancelForm()
        }
    }
}
