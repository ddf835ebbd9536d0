import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Expenses

// The declaration of a shared expense: title, total, the creator's fixed
// account, the people who share it and their shares, the confirmation.
ShareMixDialog {
    id: root
    objectName: "sharemix-create-dialog"
    property ShareMixCreateState form: null
    readonly property bool live: form !== null && form.current

    wanted: form !== null && form.open
    width: Math.min(560, parent ? parent.width - 24 : 560)
    title: form ? form.dialogTitle : ""
    closePolicy: Popup.NoAutoClose
    onDismissed: if (form) form.close()

    contentItem: ZorvaneDialogScroll {
        id: scroll
        implicitHeight: Math.min(body.implicitHeight, Math.max(320, (root.parent ? root.parent.height : 780) - 220))
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 12
            enabled: root.form !== null && !root.form.busy

            Label {
                visible: !root.live
                text: "Rouvrez Sharemix depuis le compte actif."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.live
                spacing: 12
                Layout.fillWidth: true

                FinancialIntentBanner { Layout.fillWidth: true }

                ZorvaneTextField {
                    objectName: "sharemix-create-title"
                    label: "Titre de la dépense"
                    maximumLength: 120
                    text: root.form ? root.form.title : ""
                    errorText: root.form ? root.form.titleError : ""
                    onTextEdited: root.form.title = text
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    objectName: "sharemix-create-description"
                    label: "Description (facultative)"
                    minimumLines: 1
                    maximumLines: 3
                    maximumLength: 2000
                    text: root.form ? root.form.description : ""
                    onTextEdited: root.form.description = text
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "sharemix-create-destination"
                    label: "Votre compte Money destinataire fixe"
                    model: root.form ? root.form.destinations : []
                    textRole: "text"
                    valueRole: "accountId"
                    currentIndex: root.form ? root.form.destinationIndex : -1
                    onActivated: (index) => root.form.chooseDestination(root.form.destinations[index].accountId)
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "sharemix-create-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: root.form && root.form.currency === "CDF" ? 1 : 0
                    onActivated: (index) => root.form.currency = index === 1 ? "CDF" : "USD"
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "sharemix-create-total"
                    label: "Total de la dépense avancée"
                    amount: true
                    suffixText: root.form ? root.form.currency : ""
                    text: root.form ? root.form.total : ""
                    errorText: root.form ? root.form.totalError : ""
                    onTextEdited: root.form.total = text
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "sharemix-create-mode"
                    label: "Répartition"
                    model: ["Parts égales", "Parts personnalisées"]
                    currentIndex: root.form && root.form.custom ? 1 : 0
                    onActivated: (index) => root.form.custom = index === 1
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "sharemix-create-heading"
                    textFormat: Text.PlainText
                    text: root.form ? root.form.peopleHeading : ""
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.form !== null && !root.form.custom
                    text: "Les centimes restants vont aux premières personnes dans l’ordre affiché. Chaque part doit être au moins 0,01."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.form ? root.form.peopleCount : 0
                    delegate: Rectangle {
                        id: personCard
                        required property int index
                        readonly property var person: root.form && index < root.form.people.length
                                                      ? root.form.people[index] : ({})
                        radius: 12
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: personColumn.implicitHeight + 20
                        Layout.fillWidth: true
                        ColumnLayout {
                            id: personColumn
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 4
                            RowLayout {
                                spacing: 8
                                Layout.fillWidth: true
                                Label {
                                    text: personCard.person.nameLine || ""
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                                ZorvaneButton {
                                    objectName: "sharemix-create-remove-" + personCard.index
                                    visible: personCard.person.removable === true
                                    text: "Retirer ce participant"
                                    variant: ZorvaneButton.Text
                                    onClicked: root.form.removePerson(personCard.index)
                                }
                            }
                            Label {
                                text: personCard.person.aliasText || ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: root.form !== null && !root.form.custom
                                text: personCard.person.shareLine || ""
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            ZorvaneTextField {
                                objectName: "sharemix-create-share-" + personCard.index
                                visible: root.form !== null && root.form.custom
                                label: personCard.person.shareLabel || ""
                                amount: true
                                suffixText: root.form ? root.form.currency : ""
                                text: personCard.person.share || ""
                                errorText: personCard.person.shareError || ""
                                onTextEdited: root.form.setShare(personCard.index, text)
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
                ColumnLayout {
                    visible: root.form !== null && root.form.canAddPeople
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "sharemix-create-reference"
                        label: "Compte Zorvane du participant à ajouter"
                        maximumLength: 15
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: root.form ? root.form.reference : ""
                        onTextEdited: root.form.reference = text
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "sharemix-create-add"
                        text: "Identifier et ajouter le participant"
                        iconName: "person_add"
                        variant: ZorvaneButton.Outlined
                        // Within the dialog: a label wider than it wraps.
                        wrapsLabel: true
                        Layout.maximumWidth: implicitWidth
                        Layout.fillWidth: true
                        onClicked: root.form.addPerson()
                    }
                }
                Label {
                    text: "Le créateur déclare avoir avancé cette dépense. Zorvane ne vérifie pas l’achat ni l’existence d’une dette et ne garantit pas le remboursement. Chaque participant décide de régler ou refuser sa part sur son propre appareil. Aucun débit automatique ni fonds réservés. Les personnes, parts et le compte destinataire sont fixés à la création. La clôture des parts restantes ne change pas les paiements déjà effectués. Frais de service : 0."
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "sharemix-create-confirm"
                    text: "Je confirme mon avance déclarée, les personnes, les parts et le compte destinataire."
                    checked: root.form !== null && root.form.confirmed
                    onToggled: root.form.confirmed = checked
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "sharemix-create-notice"
                    visible: text.length > 0
                    text: root.form ? root.form.noticeText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "sharemix-create-error"
                    visible: text.length > 0
                    text: root.form ? root.form.errorText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "sharemix-create-submit"
            visible: root.live
            text: root.form && root.form.busy ? "Vérification…" : "Vérifier les parts et confirmer"
            enabled: root.form !== null && root.form.canSubmit
            onClicked: root.form.submit()
        }
        ZorvaneButton {
            objectName: "sharemix-create-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: root.form !== null && !root.form.busy
            onClicked: root.form.close()
        }
    }
}
