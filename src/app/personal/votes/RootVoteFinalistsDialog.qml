import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The finalists of a national final: the closed provincial rounds to
// include, then their winners to confirm before the import.
ZorvaneDialogSheet {
    id: root
    objectName: "root-vote-finalists-dialog"
    property RootVoteFinalistsState finalists: null
    signal imported()
    parent: Overlay.overlay
    shown: finalists !== null
    title: finalists && finalists.reviewing ? "Vérifier les finalistes" : "Choisir les scrutins provinciaux"
    width: shown && parent ? Math.min(480, parent.width - 32) : 480
    closePolicy: Popup.NoAutoClose

    function openFor(state) {
        if (!state)
            return
        finalists = state
    }

    Connections {
        target: root.finalists
        function onFinished(done) {
            root.finalists = null
            if (done)
                root.imported()
        }
    }

    Label {
        visible: root.finalists !== null && !root.finalists.reviewing
        text: root.finalists && root.finalists.enoughRounds
              ? "Sélectionnez les scrutins clôturés à inclure dans la finale."
              : "Clôturez au moins deux scrutins provinciaux de ce concours."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Repeater {
        model: root.finalists && !root.finalists.reviewing ? root.finalists.rounds : []
        delegate: ZorvaneCheckBox {
            required property var modelData
            required property int index
            objectName: "root-vote-finalists-round-" + index
            text: modelData.title + (modelData.province.length > 0 ? "\n" + modelData.province : "")
            checked: modelData.checked
            enabled: !root.finalists.busy
            onToggled: root.finalists.toggle(modelData.voteId, checked)
            Layout.fillWidth: true
        }
    }
    Label {
        visible: root.finalists !== null && root.finalists.reviewing
        text: "Vérifiez les gagnants et leurs scores avant de confirmer. La liste sera définitive après l’import. Les finalistes démarrent à zéro point."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Repeater {
        model: root.finalists && root.finalists.reviewing ? root.finalists.finalists : []
        delegate: ColumnLayout {
            required property var modelData
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: modelData.name
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: modelData.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
    }
    Label {
        objectName: "root-vote-finalists-error"
        visible: text.length > 0
        text: root.finalists ? root.finalists.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ProgressBar {
        visible: root.finalists !== null && root.finalists.busy
        indeterminate: true
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            text: "Annuler"
            variant: ZorvaneButton.Text
            enabled: root.finalists !== null && !root.finalists.busy
            onClicked: root.finalists.cancel()
        }
        ZorvaneButton {
            objectName: "root-vote-finalists-edit"
            visible: root.finalists !== null && root.finalists.reviewing
            text: "Modifier la sélection"
            variant: ZorvaneButton.Outlined
            enabled: root.finalists !== null && !root.finalists.busy
            onClicked: root.finalists.editSelection()
        }
        ZorvaneButton {
            objectName: "root-vote-finalists-preview"
            visible: root.finalists !== null && !root.finalists.reviewing
            text: "Vérifier les gagnants"
            enabled: root.finalists !== null && root.finalists.canPreview
            onClicked: root.finalists.preview()
        }
        ZorvaneButton {
            objectName: "root-vote-finalists-confirm"
            visible: root.finalists !== null && root.finalists.reviewing
            text: "Confirmer l’import"
            iconName: "check"
            enabled: root.finalists !== null && !root.finalists.busy
            onClicked: root.finalists.confirm()
        }
    }
}
