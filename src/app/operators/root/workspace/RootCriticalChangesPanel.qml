import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// The critical security changes of user accounts, ten at a time; a row
// opens its change in the details dialog. A host may name one change to
// open once, after the panel's first frame (`initialChangeId`); it hears
// `initialChangeOpened` just before, so that a rebuilt panel does not open
// it again.
RootPanel {
    id: root
    objectName: "root-critical-changes"
    property string initialChangeId: ""
    signal initialChangeOpened()

    readonly property RootCriticalChangesPanelState panelState: RootCriticalChangesPanelState {}

    implicitHeight: body.implicitHeight + 2 * padding

    function open(changeId, title) {
        if (!root.panelState.canOpen(changeId))
            return
        const opening = root.panelState.openingContext()
        const dialog = detailsDialog.createObject(root, {
            changeId: changeId,
            title: title,
            viewerUserId: opening.userId,
            rootEpoch: opening.epoch
        })
        if (dialog)
            dialog.shown = true
    }

    function openInitial() {
        if (!root.visible)
            return
        root.initialChangeOpened()
        root.open(root.initialChangeId, "Alerte critique")
    }

    Component.onCompleted: root.panelState.reload()

    // The linked change, once, after the first frame.
    Timer {
        interval: 0
        running: root.panelState.linkable(root.initialChangeId)
        onTriggered: root.openInitial()
    }

    Component {
        id: detailsDialog
        RootCriticalChangeDetails {
            parent: Overlay.overlay
            onFinished: reviewed => {
                if (reviewed && root.visible)
                    root.panelState.reload()
                destroy()
            }
        }
    }

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 8

        RootLoadingBox {
            visible: root.panelState.loading
            implicitHeight: 96
            Layout.fillWidth: true
        }

        ColumnLayout {
            objectName: "root-critical-changes-failed"
            visible: !root.panelState.loading && root.panelState.failed
            spacing: 8
            Layout.fillWidth: true
            Label {
                text: "Les alertes critiques sont indisponibles."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "root-critical-changes-retry"
                text: "Réessayer"
                variant: ZorvaneButton.Tonal
                onClicked: root.panelState.reload()
            }
        }

        Label {
            objectName: "root-critical-changes-empty"
            visible: !root.panelState.loading && !root.panelState.failed && root.panelState.total === 0
            text: "Aucune alerte critique."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        Repeater {
            model: root.panelState.loading || root.panelState.failed ? [] : root.panelState.rows
            delegate: RootReviewRow {
                required property var modelData
                objectName: "root-critical-change-" + modelData.id
                title: modelData.title
                dateText: modelData.dateText
                level: modelData.level
                Layout.fillWidth: true
                onOpened: root.open(modelData.id, modelData.title)
            }
        }

        ZorvaneButton {
            objectName: "root-critical-changes-more"
            visible: !root.panelState.loading && !root.panelState.failed && root.panelState.hasMore
            text: "Afficher la suite"
            variant: ZorvaneButton.Text
            onClicked: root.panelState.showMore()
        }
    }
}
