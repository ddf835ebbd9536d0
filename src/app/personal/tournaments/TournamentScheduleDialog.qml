import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Ticketing

// "Programmer un match": two teams of the standings and a start in
// Kinshasa time; the choices stay after an error.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "tournament-schedule-dialog"
    property var screenState: null
    property var teams: []
    property string startsAt: ""
    property string errorText: ""
    property date pickedDay: new Date()
    signal scheduled(string teamA, string teamB, string startsAt)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    title: "Programmer un match"
    modal: true
    width: Math.min(440, (Overlay.overlay ? Overlay.overlay.width : 440) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    function teamAt(index) { return index >= 0 && index < root.teams.length ? root.teams[index].teamId : "" }
    function submit() {
        const a = root.teamAt(firstTeam.currentIndex)
        const b = root.teamAt(secondTeam.currentIndex)
        root.errorText = root.screenState.matchError(a, b, root.startsAt)
        if (root.errorText.length > 0)
            return
        root.scheduled(a, b, root.startsAt)
        root.close()
    }

    // Both choices start empty each time the dialog opens.
    onAboutToShow: {
        firstTeam.currentIndex = -1
        secondTeam.currentIndex = -1
    }

    contentItem: ColumnLayout {
        spacing: 12
        ZorvaneComboBox {
            id: firstTeam
            objectName: "tournament-schedule-first"
            label: "Première équipe"
            placeholderText: "Choisir une équipe"
            model: root.teams
            textRole: "name"
            currentIndex: -1
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            id: secondTeam
            objectName: "tournament-schedule-second"
            label: "Deuxième équipe"
            placeholderText: "Choisir une équipe"
            model: root.teams
            textRole: "name"
            currentIndex: -1
            Layout.fillWidth: true
        }
        Label {
            text: "Début · Heure de Kinshasa"
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "tournament-schedule-start"
            text: root.screenState ? root.screenState.formatInstant(root.startsAt) : ""
            iconName: "calendar_month"
            variant: ZorvaneButton.Outlined
            onClicked: dayPicker.open()
            Layout.fillWidth: true
        }
        Label {
            objectName: "tournament-schedule-error"
            visible: root.errorText.length > 0
            textFormat: Text.PlainText
            text: root.errorText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "tournament-schedule-submit"
                text: "Programmer"
                onClicked: root.submit()
            }
        }
    }

    ZorvaneDatePicker {
        id: dayPicker
        parent: Overlay.overlay
        firstDay: new Date()
        initialDay: new Date()
        selectedDay: new Date(NaN)
        lastDay: new Date(new Date().getFullYear() + 5, 11, 31)
        onChosen: (day) => {
            root.pickedDay = day
            timePicker.open()
        }
    }
    ZorvaneTimePicker {
        id: timePicker
        parent: Overlay.overlay
        hour: 15
        onChosen: (hour, minute) => {
            if (root.opened)
                root.startsAt = root.screenState.kinshasaInstant(root.pickedDay, hour, minute)
        }
    }
}
