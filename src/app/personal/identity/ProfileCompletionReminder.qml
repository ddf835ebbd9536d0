import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The completion card above the profile: title, percentage, the bar and,
// while no review waits, the next item to fill with the button that opens
// the place where it is filled.
Rectangle {
    id: root
    objectName: "profile-completion-reminder"
    // The holder's completion summary: {done, total, percent, showProgress,
    // nextLabel, nextRoute}.
    property var completion: ({})
    property bool reviewPending: false
    signal open(string route)

    readonly property int done: completion && completion.done ? completion.done : 0
    readonly property int total: completion && completion.total ? completion.total : 0
    readonly property string nextLabel: completion && completion.nextLabel ? completion.nextLabel : ""
    readonly property string nextRoute: completion && completion.nextRoute ? completion.nextRoute : ""
    readonly property bool promptShown: nextRoute.length > 0 && !reviewPending
    readonly property string promptText: "À renseigner : " + nextLabel
    readonly property string actionText: nextRoute === "/profile/contact" ? "Consulter" : "Compléter"

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 32

    TextMetrics { id: buttonMetrics; font.pixelSize: 14; font.bold: true; text: root.actionText }
    FontMetrics { id: promptMetrics; font.pixelSize: 14 }

    // Side by side only when the button and every word of the prompt fit
    // in half the width.
    readonly property bool sideBySide: {
        const half = (column.width - 8) / 2
        if (buttonMetrics.advanceWidth + 20 > half)
            return false
        const words = promptText.split(" ")
        for (let i = 0; i < words.length; ++i) {
            if (promptMetrics.advanceWidth(words[i]) > half)
                return false
        }
        return true
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.done < root.total ? "Profil renseigné" : "Informations du profil complètes"
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "profile-completion-percent"
                textFormat: Text.PlainText
                text: (root.completion && root.completion.percent !== undefined ? root.completion.percent : 0) + " %"
                color: ZorvaneTheme.palette.textPrimary
                font.bold: true
            }
        }

        ProfileProgressBar {
            objectName: "profile-completion-progress"
            Layout.fillWidth: true
            Layout.preferredHeight: 5
            radius: 5
            value: root.total === 0 ? 0 : root.done / root.total
        }

        // Text then button: side by side, or the button under the text.
        Item {
            id: prompt
            visible: root.promptShown
            Layout.fillWidth: true
            implicitHeight: root.sideBySide ? Math.max(promptLabel.implicitHeight, promptAction.implicitHeight)
                                            : promptLabel.implicitHeight + 4 + promptAction.implicitHeight
            Label {
                id: promptLabel
                objectName: "profile-completion-prompt"
                width: root.sideBySide ? prompt.width - promptAction.width - 8 : prompt.width
                anchors.verticalCenter: root.sideBySide ? parent.verticalCenter : undefined
                text: root.promptText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 14
                wrapMode: Text.WordWrap
            }
            ZorvaneButton {
                id: promptAction
                objectName: "profile-completion-action"
                x: root.sideBySide ? prompt.width - width : 0
                y: root.sideBySide ? (prompt.height - height) / 2 : promptLabel.implicitHeight + 4
                variant: ZorvaneButton.Text
                text: root.actionText
                onClicked: root.open(root.nextRoute)
            }
        }
    }
}
