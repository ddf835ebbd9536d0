import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Transfers
import Zorvane.RootControl

// One four-eyes approval: its title and date, the details and, while it is
// pending, "Valider" (another root, review-ready, never mobile money) and
// "Rejeter" (with a note).
ColumnLayout {
    id: root
    objectName: "sensitive-approval-tile"
    property var record: ({})
    signal decided()
    signal openRoute(string route)
    // Set by a page that tells the decisions itself (decisionTold), where
    // a notice over its list would hide the rows it is about.
    property bool pageTellsDecisions: false
    signal decisionTold(string text, int tone)
    property bool expanded: false
    readonly property SensitiveApprovalTileState tile: tileState
    spacing: 4

    SensitiveApprovalTileState {
        id: tileState
        approval: root.record
        onNoteRequested: noteDialog.ask()
        onNotice: text => OperationFeedbackScope.present(text, OperationFeedbackTone.Info)
        onDecisionNotice: (text, tone, key) => {
            if (root.pageTellsDecisions)
                root.decisionTold(text, tone)
            else if (!OperationFeedbackScope.show(text, tone, true, key))
                OperationFeedbackScope.transientMessageRequested(text)
        }
        onDecided: root.decided()
    }

    Label {
        text: tileState.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    Label {
        text: tileState.dateText
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    // What the change moves, read before any decision.
    Repeater {
        model: tileState.movement
        delegate: Label {
            required property string modelData
            objectName: "approval-movement"
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "approval-details"
            text: root.expanded ? "Masquer les détails" : "Détails"
            // One row of many: each of its buttons names the request.
            Accessible.name: text + " " + tileState.title
            variant: ZorvaneButton.Outlined
            onClicked: root.expanded = !root.expanded
        }
        ZorvaneButton {
            objectName: "approval-approve"
            visible: tileState.pending
            text: "Valider"
            Accessible.name: text + " " + tileState.title
            enabled: tileState.canApprove
            onClicked: tileState.approve()
        }
        ZorvaneButton {
            objectName: "approval-reject"
            visible: tileState.pending
            text: "Rejeter"
            Accessible.name: text + " " + tileState.title
            variant: ZorvaneButton.Text
            enabled: !tileState.busy
            onClicked: tileState.beginReject()
        }
    }
    ColumnLayout {
        visible: root.expanded
        spacing: 6
        Layout.fillWidth: true
        Layout.topMargin: 10
        Label {
            visible: text.length > 0
            text: tileState.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: tileState.statusText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        CompanyFeePolicyReviewPanel {
            visible: tileState.companyFeePolicy && readable
            payload: root.record && root.record.payload_parsed ? root.record.payload_parsed : ({})
            Layout.fillWidth: true
        }
        RootChangeReview {
            visible: !tileState.companyFeePolicy && shown
            payload: root.record && root.record.payload_parsed ? root.record.payload_parsed : ({})
            Layout.fillWidth: true
        }
        Repeater {
            model: tileState.notes
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
        Flow {
            visible: tileState.documents.length > 0
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: tileState.documents
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: "approval-document-" + modelData.key
                    text: modelData.label
                    iconName: "image"
                    variant: ZorvaneButton.Outlined
                    enabled: !tileState.busy
                    onClicked: tileState.viewDocument(modelData.key, modelData.label)
                }
            }
        }
        ZorvaneButton {
            visible: tileState.route.length > 0
            text: "Ouvrir le dossier"
            variant: ZorvaneButton.Text
            onClicked: root.openRoute(tileState.route)
        }
    }

    // The identity document, held in memory while this preview is open,
    // fitted to its width and enlarged with the wheel or a pinch.
    ZorvaneDialogSheet {
        id: preview
        objectName: "approval-document-preview"
        parent: Overlay.overlay
        title: tileState.previewLabel
        shown: tileState.previewOpen
        width: shown && parent ? Math.min(600, parent.width - 32) : 600
        onDismissed: tileState.closePreview()
        onShownChanged: picture.scale = 1

        Flickable {
            id: pan
            visible: tileState.previewText.length === 0
            clip: true
            implicitHeight: Math.min(420, picture.height * picture.scale)
            contentWidth: Math.max(width, picture.width * picture.scale)
            contentHeight: Math.max(height, picture.height * picture.scale)
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            ZorvaneMemoryImage {
                id: picture
                objectName: "approval-document-image"
                width: pan.width
                height: pan.width * tileState.previewAspect
                transformOrigin: Item.TopLeft
                image: tileState.previewImage
            }
            WheelHandler {
                onWheel: event => picture.scale = Math.max(1, Math.min(5, picture.scale * (event.angleDelta.y > 0 ? 1.2 : 1 / 1.2)))
            }
            PinchHandler {
                target: null
                onActiveScaleChanged: picture.scale = Math.max(1, Math.min(5, activeScale))
            }
        }
        Label {
            visible: tileState.previewText.length > 0
            text: tileState.previewText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "approval-document-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: tileState.closePreview()
            Layout.alignment: Qt.AlignRight
        }
    }

    RootTextDialog {
        id: noteDialog
        title: "Rejeter cette demande"
        description: "La demande sera rejetée sans appliquer sa modification."
        acceptLabel: "Rejeter"
        onAccepted: text => tileState.reject(text)
        onCancelled: tileState.cancelReject()
    }
}
