import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root

// One critical change: its details and review history, and the review form
// (a note and the transaction PIN) while the change can still be reviewed.
// Ends once with `finished(true)` after a recorded review, `finished(false)`
// otherwise.
ZorvaneDialogSheet {
    id: root
    objectName: "root-critical-change-details"
    property string changeId: ""
    property string viewerUserId: ""
    property int rootEpoch: -1
    readonly property RootCriticalChangeDetailsState detailsState: RootCriticalChangeDetailsState {
        changeId: root.changeId
        viewerUserId: root.viewerUserId
        rootEpoch: root.rootEpoch
        shown: root.shown
        onReviewed: root.finish(true)
        onCloseRequested: root.finish(false)
    }
    signal finished(bool reviewed)
    property bool ended: false

    function finish(reviewed) {
        if (root.ended)
            return
        root.ended = true
        root.shown = false
        root.finished(reviewed)
    }

    onDismissed: {
        if (root.detailsState.busy)
            root.shown = true
        else
            root.finish(false)
    }
    onShownChanged: if (shown) root.detailsState.start()

    ColumnLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.preferredWidth: 460

        Label {
            objectName: "root-critical-change-stale"
            visible: !root.detailsState.current
            text: "La session a changé. Fermez cette vue."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }

        RootLoadingBox {
            visible: root.detailsState.current && root.detailsState.loading
            implicitHeight: 96
            Layout.fillWidth: true
        }

        Label {
            objectName: "root-critical-change-failed"
            visible: root.detailsState.current && !root.detailsState.loading && root.detailsState.failed
            text: "Détail de l’alerte indisponible."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "root-critical-change-notice"
            visible: root.detailsState.current && root.detailsState.notice.length > 0
            text: root.detailsState.notice
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }

        ColumnLayout {
            objectName: "root-critical-change-content"
            visible: root.detailsState.current && !root.detailsState.loading && !root.detailsState.failed
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: root.detailsState.lines
                delegate: TextEdit {
                    required property var modelData
                    text: modelData.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.bold: modelData.kind === "heading"
                    font.pixelSize: modelData.kind === "heading" ? 15 : 14
                    topPadding: modelData.kind === "heading" ? 8 : 0
                    Layout.fillWidth: true
                }
            }

            ZorvaneButton {
                objectName: "root-critical-change-protection"
                visible: root.detailsState.concernsOther
                enabled: !root.detailsState.busy
                text: "Ouvrir Protection et récupération"
                variant: ZorvaneButton.Outlined
                onClicked: root.detailsState.openProtection()
            }

            ZorvaneTextArea {
                id: note
                objectName: "root-critical-change-note"
                visible: root.detailsState.reviewable && root.detailsState.pinConfigured
                enabled: !root.detailsState.busy
                label: "Note d’examen"
                maximumLength: 500
                minimumLines: 1
                maximumLines: 3
                errorText: root.detailsState.noteError
                Layout.fillWidth: true
            }

            Flow {
                visible: root.detailsState.reviewable && root.detailsState.pinConfigured
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "root-critical-change-take"
                    visible: root.detailsState.canTakeCharge
                    enabled: !root.detailsState.busy && !root.detailsState.held
                    text: "Prendre en charge"
                    variant: ZorvaneButton.Tonal
                    onClicked: root.detailsState.review("in_review", note.text)
                }
                ZorvaneButton {
                    objectName: "root-critical-change-reviewed"
                    enabled: !root.detailsState.busy && !root.detailsState.held
                    text: "Marquer comme examinée"
                    onClicked: root.detailsState.review("reviewed", note.text)
                }
            }

            Label {
                objectName: "root-critical-change-no-pin"
                visible: root.detailsState.reviewable && !root.detailsState.pinConfigured
                text: "Configurez votre PIN pour enregistrer un examen."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        ZorvaneButton {
            objectName: "root-critical-change-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !root.detailsState.busy
            Layout.alignment: Qt.AlignRight
            onClicked: root.finish(false)
        }
    }
}
