import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Airtime

// Root's explicit classification of a cash point as the platform's own or
// a partner, on a verified reference. It changes neither the owner, nor the
// account, nor the right to sell.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.header.text }
    focus: true
    property RootAirtimeCatalogScreenState catalog
    readonly property var errors: catalog.ownErrors

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(500, (parent ? parent.width : 500) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    onRejected: if (root.catalog.ownOpen) root.catalog.cancelOwn()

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
        text: root.catalog.ownCurrent ? "Classification explicite de la cabine" : "Session modifiée"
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
                visible: !root.catalog.ownCurrent
                text: "Fermez ce formulaire et reconnectez-vous."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.catalog.ownCurrent
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: root.catalog.ownCabineName
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Une cabine Zorvane doit être classée à partir d’une référence vérifiée. Le rôle de son propriétaire ne suffit pas. Cette action ne change ni propriétaire, ni compte, ni autorisation de vendre."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "airtime-own-kind"
                    label: "Classification à enregistrer"
                    model: [
                        { value: "zorvane", text: "Cabine Zorvane" },
                        { value: "partner", text: "Cabine partenaire" }
                    ]
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.catalog.ownKind)
                    errorText: root.errors.kind || ""
                    Layout.fillWidth: true
                    onActivated: (index) => root.catalog.ownKind = valueAt(index)
                }
                ZorvaneTextField {
                    objectName: "airtime-own-reference"
                    label: "Référence vérifiée de classification"
                    maximumLength: 200
                    text: root.catalog.ownReference
                    errorText: root.errors.reference || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.ownReference = text
                }
                ZorvaneTextField {
                    objectName: "airtime-own-reason"
                    label: "Motif de classification"
                    maximumLength: 500
                    text: root.catalog.ownReason
                    errorText: root.errors.reason || ""
                    Layout.fillWidth: true
                    onTextEdited: root.catalog.ownReason = text
                }
                ZorvaneCheckBox {
                    objectName: "airtime-own-confirm"
                    text: "J’ai vérifié la référence et confirme cette classification explicite."
                    checked: root.catalog.ownConfirmed
                    Layout.fillWidth: true
                    onToggled: root.catalog.ownConfirmed = checked
                }
            }
        }
    }

    // From the right, wrapping on a narrow window: the long confirmation
    // ran past the card's right edge.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "airtime-own-submit"
            visible: root.catalog.ownCurrent
            enabled: root.catalog.ownConfirmed
            text: "Continuer puis saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.catalog.submitOwn()
        }
        ZorvaneButton {
            text: root.catalog.ownCurrent ? "Retour" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.catalog.cancelOwn()
        }
    }
}
