import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Ticketing

// "Créer un événement" or "Publier une offre de transport": the form over
// its state. Opened by `start` (actor, transport flag); `created` carries
// the new record. While a sent request is open the form stays locked and
// the main button sends the same request again.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "ticket-create-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    readonly property TicketEventCreateState form: TicketEventCreateState {}
    readonly property bool transport: root.form.transport
    property int picking: TicketEventCreateState.Start
    property date pickedDay: new Date()
    signal created(var event)

    function start(actorId, transport) {
        root.form.begin(actorId, transport)
        root.open()
    }
    function pickMoment(which) {
        root.picking = which
        const value = root.form.moment(which)
        dayPicker.firstDay = root.form.firstDay
        dayPicker.lastDay = root.form.lastDay
        dayPicker.initialDay = value
        dayPicker.openOn()
    }

    title: root.form.dialogTitle
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(540, (parent ? parent.width : 540) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 20
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 24
        bottomPadding: 8
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    onClosed: root.form.close()

    Connections {
        target: root.form
        function onCreated(event) {
            root.created(event)
            root.close()
        }
    }

    contentItem: Item {
        implicitHeight: root.form.current ? column.implicitHeight : staleText.implicitHeight
        implicitWidth: 500

        Label {
            id: staleText
            visible: !root.form.current
            width: parent.width
            text: "Rouvrez la billetterie depuis votre session."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
        }

        ScrollView {
            id: scroll
            visible: root.form.current
            anchors.fill: parent
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: column
                width: scroll.availableWidth
                spacing: 12

                ZorvaneComboBox {
                    objectName: "ticket-create-mode"
                    visible: root.transport
                    label: "Type d’offre"
                    textRole: "text"
                    valueRole: "value"
                    model: [{ "text": "Titre à l’unité", "value": "single" },
                            { "text": "Abonnement", "value": "subscription" }]
                    currentIndex: indexOfValue(root.form.transportMode)
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onActivated: (index) => root.form.transportMode = valueAt(index)
                }
                ZorvaneTextField {
                    objectName: "ticket-create-title"
                    label: root.transport ? "Trajet (origine et destination)" : "Titre de l’événement"
                    text: root.form.title
                    maximumLength: 120
                    errorText: root.form.titleError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.title = text
                }
                ZorvaneTextArea {
                    objectName: "ticket-create-description"
                    label: "Description"
                    text: root.form.description
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    Layout.preferredHeight: 96
                    onTextChanged: root.form.description = text
                }
                ZorvaneTextField {
                    objectName: "ticket-create-venue"
                    label: root.transport ? "Point d’embarquement" : "Lieu"
                    text: root.form.venue
                    maximumLength: 180
                    errorText: root.form.venueError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.venue = text
                }
                ZorvaneTextField {
                    objectName: "ticket-create-city"
                    label: "Ville"
                    text: root.form.city
                    maximumLength: 100
                    errorText: root.form.cityError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.city = text
                }
                ZorvaneComboBox {
                    objectName: "ticket-create-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: root.form.currency === "CDF" ? 1 : 0
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onActivated: (index) => root.form.currency = index === 1 ? "CDF" : "USD"
                }
                ZorvaneComboBox {
                    objectName: "ticket-create-account"
                    label: root.transport ? "Compte Money de versement" : "Compte Money organisateur"
                    textRole: "text"
                    valueRole: "value"
                    model: root.form.accounts
                    currentIndex: root.form.accountIndex
                    errorText: root.form.accountError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onActivated: (index) => root.form.accountId = valueAt(index)
                }
                ZorvaneButton {
                    objectName: "ticket-create-start"
                    text: root.form.startText
                    iconName: "event"
                    variant: ZorvaneButton.Outlined
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onClicked: root.pickMoment(TicketEventCreateState.Start)
                }
                ZorvaneButton {
                    objectName: "ticket-create-end"
                    text: root.form.endText
                    iconName: "event"
                    variant: ZorvaneButton.Outlined
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onClicked: root.pickMoment(TicketEventCreateState.End)
                }
                ZorvaneButton {
                    objectName: "ticket-create-opening"
                    visible: !root.transport
                    text: root.form.opensText
                    iconName: "qr_code_scanner"
                    variant: ZorvaneButton.Outlined
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onClicked: root.pickMoment(TicketEventCreateState.Opening)
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.transport
                          ? "Période de validité à l’heure de Kinshasa. Le contrôle ouvre au début indiqué."
                          : "Heures de Kinshasa. Le contrôle est possible de son ouverture à la fin de l’événement."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.transport ? "Tarifs et quantités disponibles" : "Catégories de places"
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                // Rows changed in place: the field typed in keeps its row.
                Repeater {
                    model: root.form.categoryRows
                    delegate: OperationSectionCard {
                        id: categoryCard
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 8
                            ZorvaneTextField {
                                objectName: "ticket-create-category-name-" + categoryCard.index
                                label: categoryCard.modelData.label
                                text: categoryCard.modelData.name
                                maximumLength: 80
                                errorText: categoryCard.modelData.nameError
                                enabled: root.form.fieldsEnabled
                                Layout.fillWidth: true
                                onTextEdited: root.form.setCategoryField(categoryCard.index, "name", text)
                            }
                            ZorvaneTextField {
                                objectName: "ticket-create-category-price-" + categoryCard.index
                                label: root.transport ? "Prix du titre ou de l’abonnement" : "Prix du billet"
                                text: categoryCard.modelData.price
                                amount: true
                                suffixText: root.form.currency
                                errorText: categoryCard.modelData.priceError
                                enabled: root.form.fieldsEnabled
                                Layout.fillWidth: true
                                onTextEdited: root.form.setCategoryField(categoryCard.index, "price", text)
                            }
                            ZorvaneTextField {
                                objectName: "ticket-create-category-capacity-" + categoryCard.index
                                label: "Capacité"
                                text: categoryCard.modelData.capacity
                                inputMethodHints: Qt.ImhDigitsOnly
                                errorText: categoryCard.modelData.capacityError
                                enabled: root.form.fieldsEnabled
                                Layout.fillWidth: true
                                onTextEdited: root.form.setCategoryField(categoryCard.index, "capacity", text)
                            }
                            ZorvaneButton {
                                visible: root.form.categoryRows.count > 1
                                text: "Supprimer la catégorie"
                                iconName: "delete"
                                variant: ZorvaneButton.Text
                                enabled: root.form.fieldsEnabled
                                onClicked: root.form.removeCategory(categoryCard.index)
                            }
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "ticket-create-add-category"
                    visible: root.form.canAddCategory
                    text: "Ajouter une catégorie"
                    iconName: "add"
                    variant: ZorvaneButton.Tonal
                    enabled: root.form.fieldsEnabled
                    onClicked: root.form.addCategory()
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.transport
                          ? "Le trajet, le compte de versement, les tarifs, les quantités et les dates sont fixés à la publication. Les recettes restent réservées jusqu’à la fin de la période. Une annulation avant le début ouvre les remboursements."
                          : "Frais Zorvane : 0. Compte organisateur, tarifs, capacités et dates fixés à la création. Les recettes restent réservées jusqu’à la fin. Une annulation avant le début ouvre les remboursements individuels, même pour un billet déjà contrôlé avant le début."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "ticket-create-confirm"
                    text: "Je confirme les informations et les conditions de cet événement."
                    checked: root.form.confirmed
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onToggled: root.form.confirmed = checked
                }
                Label {
                    objectName: "ticket-create-pending"
                    visible: root.form.pending && !root.form.submitting
                    text: "La demande garde la même référence. En cas de connexion interrompue, vérifiez Mes événements avant de réessayer ; ne créez pas un second événement."
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    id: failure
                    objectName: "ticket-create-failure"
                    visible: root.form.failureText.length > 0
                    text: root.form.failureText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: failure; shown: failure.visible }
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        ZorvaneButton {
            objectName: "ticket-create-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !root.form.submitting
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "ticket-create-submit"
            visible: root.form.current
            text: root.form.submitText
            busy: root.form.submitting
            enabled: root.form.canSubmit
            onClicked: root.form.submit()
        }
    }

    ZorvaneDatePicker {
        id: dayPicker
        onChosen: (day) => {
            root.pickedDay = day
            const value = root.form.moment(root.picking)
            timePicker.hour = value.getUTCHours()
            timePicker.minute = value.getUTCMinutes()
            timePicker.open()
        }
    }
    ZorvaneTimePicker {
        id: timePicker
        onChosen: (hour, minute) => root.form.pick(root.picking, root.pickedDay, hour, minute)
    }
}
