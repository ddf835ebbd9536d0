import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The one dialog through which a control-center action asks a reason or a
// note: the confirm button (its label says what it does, "Valider" unless
// told) gives the text trimmed (possibly empty), "Annuler" or a tap outside
// gives nothing.
ZorvaneDialogSheet {
    id: root
    objectName: "root-text-dialog"
    property string description: ""
    property string acceptLabel: "Valider"
    signal accepted(string text)
    signal cancelled()

    parent: Overlay.overlay
    onDismissed: { root.shown = false; root.cancelled() }

    function ask() { note.text = ""; root.shown = true; note.forceActiveFocus() }

    Label {
        visible: root.description.length > 0
        text: root.description
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    ZorvaneTextArea {
        id: note
        objectName: "root-text-dialog-field"
        placeholderText: "Saisir une note"
        minimumLines: 3
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        ZorvaneButton {
            objectName: "root-text-dialog-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: { root.shown = false; root.cancelled() }
        }
        ZorvaneButton {
            objectName: "root-text-dialog-accept"
            text: root.acceptLabel
            onClicked: { root.shown = false; root.accepted(note.text.trim()) }
        }
    }
}
