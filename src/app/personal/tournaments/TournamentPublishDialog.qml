import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Ticketing
import Zorvane.Tournaments

// "Publier un tournoi": the form over its state; while a body waits for its
// outcome the form is frozen and "Vérifier la publication" sends it again.
// A tap outside never closes it.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "tournament-publish-dialog"
    property TournamentScreenState page: null
    readonly property TournamentPublishState form: TournamentPublishState { page: root.page }
    readonly property var errors: form.errors
    readonly property bool editable: !form.frozen && !form.submitting
    property bool choosingStart: true
    property date pickedDay: new Date()
    signal published(string eventId)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    title: "Publier un tournoi"
    modal: true
    closePolicy: root.form.submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
    width: Math.min(520, (Overlay.overlay ? Overlay.overlay.width : 520) - 32)
    height: Math.min(implicitHeight, (Overlay.overlay ? Overlay.overlay.height : 800) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    Connections {
        target: root.form
        function onPublished(eventId) {
            root.close()
            root.published(eventId)
        }
    }

    function choose(start) {
        if (!root.editable || !root.page)
            return
        root.choosingStart = start
        const from = root.page.pickerStart(root.form.proposal(start))
        dayPicker.firstDay = from.today
        dayPicker.initialDay = from.day
        dayPicker.lastDay = from.lastDay
        timePicker.hour = from.hour
        timePicker.minute = from.minute
        dayPicker.open()
    }

    component DateLine: ColumnLayout {
        id: line
        property string heading: ""
        property string value: ""
        signal picked()
        spacing: 4
        Layout.fillWidth: true
        Label {
            textFormat: Text.PlainText
            text: line.heading
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            text: line.value
            iconName: "calendar_month"
            variant: ZorvaneButton.Outlined
            enabled: root.editable
            onClicked: line.picked()
            Layout.fillWidth: true
        }
    }

    contentItem: ZorvaneDialogScroll {
        id: scroll
        contentWidth: availableWidth
        clip: true
        implicitHeight: fields.implicitHeight

        ColumnLayout {
            id: fields
            width: scroll.availableWidth
            spacing: 12

            ZorvaneTextField {
                objectName: "tournament-publish-title"
                label: "Nom du tournoi"
                maximumLength: 120
                enabled: !root.form.frozen
                text: root.form.title
                onTextEdited: root.form.title = text
                errorText: root.errors.title || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                label: "Discipline ou jeu"
                maximumLength: 80
                enabled: !root.form.frozen
                text: root.form.discipline
                onTextEdited: root.form.discipline = text
                errorText: root.errors.discipline || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                label: "Lieu"
                maximumLength: 180
                enabled: !root.form.frozen
                text: root.form.venue
                onTextEdited: root.form.venue = text
                errorText: root.errors.venue || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                label: "Ville"
                maximumLength: 100
                enabled: !root.form.frozen
                text: root.form.city
                onTextEdited: root.form.city = text
                errorText: root.errors.city || ""
                Layout.fillWidth: true
            }
            ZorvaneTextArea {
                label: "Description"
                maximumLength: 2000
                minimumLines: 2
                enabled: !root.form.frozen
                text: root.form.description
                onTextChanged: if (text !== root.form.description) root.form.description = text
                errorText: root.errors.description || ""
                Layout.fillWidth: true
            }
            DateLine {
                objectName: "tournament-publish-start"
                heading: "Début · Heure de Kinshasa"
                value: root.form.startText
                onPicked: root.choose(true)
            }
            DateLine {
                objectName: "tournament-publish-end"
                heading: "Fin · Heure de Kinshasa"
                value: root.form.endText
                onPicked: root.choose(false)
            }
            ZorvaneComboBox {
                objectName: "tournament-publish-account"
                label: "Compte Money bénéficiaire"
                placeholderText: "Choisissez votre compte Money."
                model: root.form.accountChoices
                currentIndex: root.form.accountIndex
                enabled: !root.form.frozen
                errorText: root.errors.account || ""
                onActivated: (index) => root.form.accountIndex = index
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                label: "Devise"
                model: ["USD", "CDF"]
                currentIndex: root.form.currencyIndex
                enabled: !root.form.frozen
                onActivated: (index) => root.form.currencyIndex = index
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "tournament-publish-price"
                label: "Prix par équipe"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                enabled: !root.form.frozen
                text: root.form.price
                onTextEdited: root.form.price = text
                errorText: root.errors.price || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                label: "Nombre maximal d’équipes"
                inputMethodHints: Qt.ImhDigitsOnly
                enabled: !root.form.frozen
                text: root.form.teamCapacity
                onTextEdited: root.form.teamCapacity = text
                errorText: root.errors.teamCapacity || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                label: "Joueurs minimum par équipe"
                inputMethodHints: Qt.ImhDigitsOnly
                enabled: !root.form.frozen
                text: root.form.minPlayers
                onTextEdited: root.form.minPlayers = text
                errorText: root.errors.minPlayers || ""
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "tournament-publish-max"
                label: "Joueurs maximum par équipe"
                inputMethodHints: Qt.ImhDigitsOnly
                enabled: !root.form.frozen
                text: root.form.maxPlayers
                onTextEdited: root.form.maxPlayers = text
                errorText: root.errors.maxPlayers || ""
                Layout.fillWidth: true
            }
            Label {
                objectName: "tournament-publish-error"
                visible: text.length > 0
                text: root.form.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.form.submitting
                indeterminate: true
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "tournament-publish-submit"
                    text: root.form.frozen ? "Vérifier la publication" : "Publier"
                    enabled: !root.form.submitting
                    onClicked: root.form.submit()
                }
                ZorvaneButton {
                    objectName: "tournament-publish-close"
                    text: root.form.frozen ? "Fermer" : "Annuler"
                    variant: ZorvaneButton.Text
                    enabled: !root.form.submitting
                    onClicked: root.close()
                }
            }
        }
    }

    ZorvaneDatePicker {
        id: dayPicker
        parent: Overlay.overlay
        onChosen: (day) => {
            root.pickedDay = day
            timePicker.open()
        }
    }
    ZorvaneTimePicker {
        id: timePicker
        parent: Overlay.overlay
        onChosen: (hour, minute) => {
            if (root.opened && root.page)
                root.form.choose(root.choosingStart, root.page.kinshasaInstant(root.pickedDay, hour, minute))
        }
    }
}
