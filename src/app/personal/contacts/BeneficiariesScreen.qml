import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts
import Zorvane.Contacts

// /beneficiaries: the user's contacts and contact requests, and the ways to
// add a contact. Embedded (the profile's contacts tab) it is one block of
// the host's scroll view.
Item {
    id: root
    objectName: "beneficiaries-screen"
    property bool embedded: false
    property real bottomInset: 24
    readonly property BeneficiariesScreenState screenState: BeneficiariesScreenState { embedded: root.embedded }

    implicitHeight: embedded ? embeddedBlock.implicitHeight : 0

    Loader {
        anchors.fill: parent
        active: !root.embedded
        sourceComponent: ZorvaneSliverScaffold {
            title: "Contacts"
            refreshEnabled: true
            refreshing: root.screenState.loading
            contextBanner: Component { MoneyAccountContextBanner {} }
            onRefreshRequested: root.screenState.refresh()
            actions: [
                ZorvaneToolButton {
                    objectName: "contacts-refresh"
                    contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Rafraichir"
                    Accessible.name: "Rafraîchir"
                    onClicked: root.screenState.refresh()
                }
            ]
            ContactsBody {
                screenState: root.screenState
                width: Math.min(parent.width - 32, 1280)
                x: (parent.width - width) / 2
                Item { implicitHeight: root.bottomInset }
            }
        }
    }

    ColumnLayout {
        id: embeddedBlock
        visible: root.embedded
        width: Math.min(parent.width, 760)
        x: (parent.width - width) / 2
        spacing: 12
        MoneyAccountContextBanner { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            ZorvaneToolButton {
                objectName: "contacts-embedded-refresh"
                contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Actualiser les contacts"
                Accessible.name: "Actualiser les contacts"
                onClicked: root.screenState.refresh()
            }
        }
        Loader {
            active: root.embedded
            Layout.fillWidth: true
            sourceComponent: ContactsBody { screenState: root.screenState }
        }
        Item { implicitHeight: root.bottomInset }
    }

    // The transient message of the page.
    Rectangle {
        objectName: "contacts-snack"
        visible: root.screenState.snackText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, snackLabel.implicitWidth + 32)
        height: snackLabel.implicitHeight + 24
        radius: 12
        color: ZorvaneTheme.color(root.screenState.snackTone.length > 0 ? root.screenState.snackTone : "primary")
        z: 10
        Label {
            id: snackLabel
            anchors.fill: parent
            anchors.margins: 12
            text: root.screenState.snackText
            textFormat: Text.PlainText
            color: "white"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
        TapHandler { onTapped: root.screenState.dismissSnack() }
    }

    ContactDialog {
        id: deleteDialog
        objectName: "contact-delete-dialog"
        parent: Overlay.overlay
        title: "Supprimer ce contact ?"
        readonly property bool wanted: root.screenState.deleteConfirmOpen
        onWantedChanged: wanted ? open() : close()
        onRejected: root.screenState.answerDelete(false)
        Label {
            text: root.screenState.deleteConfirmName
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: parent.width
            color: ZorvaneTheme.palette.textPrimary
        }
        buttons: [
            ZorvaneButton {
                objectName: "contact-delete-confirm"
                variant: ZorvaneButton.Outlined
                text: "Supprimer"
                contentItem: Label {
                    text: "Supprimer"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: ZorvaneTheme.palette.danger
                }
                onClicked: root.screenState.answerDelete(true)
            },
            ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Annuler"; onClicked: deleteDialog.reject() }
        ]
    }

    InviteCodeShareDialog {
        parent: Overlay.overlay
        screenState: root.screenState
        readonly property bool wanted: root.screenState.inviteShareOpen
        onWantedChanged: wanted ? open() : close()
    }
    Loader {
        active: root.screenState.codeDialogOpen
        sourceComponent: ContactInviteCodeDialog {
            parent: Overlay.overlay
            screenState: root.screenState
            Component.onCompleted: open()
        }
    }
    ContactQrScannerSheet {
        screenState: root.screenState
        readonly property bool wanted: root.screenState.qrSheetOpen
        onWantedChanged: wanted ? open() : close()
    }
    ContactQrConfirmDialog {
        parent: Overlay.overlay
        screenState: root.screenState
        readonly property bool wanted: root.screenState.qrConfirmOpen
        onWantedChanged: wanted ? open() : close()
    }
    ContactActionsSheet {
        screenState: root.screenState
        readonly property bool wanted: root.screenState.actionSheetOpen
        onWantedChanged: wanted ? open() : close()
    }
    ContactChoiceSheet {
        screenState: root.screenState
        readonly property bool wanted: root.screenState.choiceOpen
        onWantedChanged: wanted ? open() : close()
    }
}
