import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Revenue

// The activation of the revenue accounts 21–50: the plan as previewed, its
// blockers, and the proposal only for an eligible plan that passes review.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "revenue-activation-dialog"
    required property EnterpriseRevenueScreenState screenState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    PopupFollower { popup: root; shown: root.screenState.activationOpen }
    width: Math.min(parent ? parent.width - 32 : 720, 720)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: 20
    title: screenState.activationTitle
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    exit: Transition {}
    onClosed: if (root.screenState.activationOpen) root.screenState.closeActivation(false)

    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: body
            width: parent.width
            spacing: 10
            Label {
                text: "Les comptes 21–50 appartiennent à la société Zorvane. Cette activation ne convertit aucun utilisateur et n’attribue aucun mandat à un agent."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                width: body.width
            }
            RevenueActivationReview {
                preview: root.screenState.activationPreview
                width: body.width
            }
            Repeater {
                model: root.screenState.activationBlockers
                delegate: Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.danger
                    width: body.width
                }
            }
            Label {
                visible: root.screenState.activationPending
                text: "La proposition attend un autre Root actif dans Double validation. Les comptes restent réservés jusque-là."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                width: body.width
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            objectName: "revenue-activation-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            Layout.bottomMargin: 16
            Layout.rightMargin: root.screenState.activationCanPropose ? 0 : 20
            onClicked: root.screenState.closeActivation(false)
        }
        ZorvaneButton {
            objectName: "revenue-activation-propose"
            visible: root.screenState.activationCanPropose
            text: "Proposer l’activation"
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            onClicked: root.screenState.closeActivation(true)
        }
    }
}
