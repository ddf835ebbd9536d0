import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A team name, or the two scores of a match: the fields are checked when
// "Enregistrer" is pressed, and `saved` carries the trimmed texts.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "tournament-text-dialog"
    property var screenState: null
    property var labels: []
    property bool scores: false
    signal saved(var texts)

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    modal: true
    width: Math.min(420, (Overlay.overlay ? Overlay.overlay.width : 420) - 32)
    anchors.centerIn: Overlay.overlay
    padding: 20
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    function errorOf(text) {
        return root.scores ? root.screenState.scoreError(text) : root.screenState.nameError(text)
    }
    function save() {
        first.errorText = root.errorOf(first.text)
        second.errorText = root.labels.length > 1 ? root.errorOf(second.text) : ""
        if (first.errorText.length > 0 || second.errorText.length > 0)
            return
        const texts = [first.text.trim()]
        if (root.labels.length > 1)
            texts.push(second.text.trim())
        root.saved(texts)
        root.close()
    }
    onOpened: {
        first.text = ""
        second.text = ""
        first.errorText = ""
        second.errorText = ""
    }

    contentItem: ColumnLayout {
        spacing: 12
        ZorvaneTextField {
            id: first
            objectName: "tournament-text-first"
            label: root.labels.length > 0 ? root.labels[0] : ""
            maximumLength: root.scores ? 3 : 80
            inputMethodHints: root.scores ? Qt.ImhDigitsOnly : Qt.ImhNone
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: second
            objectName: "tournament-text-second"
            visible: root.labels.length > 1
            label: root.labels.length > 1 ? root.labels[1] : ""
            maximumLength: root.scores ? 3 : 80
            inputMethodHints: root.scores ? Qt.ImhDigitsOnly : Qt.ImhNone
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
                objectName: "tournament-text-save"
                text: "Enregistrer"
                onClicked: root.save()
            }
        }
    }
}
