import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts

// The row of actions under a confirmed receipt: copy the reference, share
// the receipt, print it. Every action is decided by the state; the row only
// shows it and presents its notices.
Item {
    id: root
    objectName: "confirmed-receipt-actions"
    // The receipt acted on (a confirmedReceipt); none shows nothing.
    property var receipt
    // Whether the receipt still belongs to the visible session and page.
    property bool current: true
    // Three icon buttons with tooltips instead of labelled buttons.
    property bool compact: false
    // (Its state, for what is made apart from the row.)
    readonly property alias actionsState: state

    implicitWidth: state.hasReceipt ? flow.implicitWidth : 0
    implicitHeight: state.hasReceipt ? flow.implicitHeight : 0
    visible: state.hasReceipt

    ConfirmedReceiptActionsState {
        id: state
        receipt: root.receipt
        current: root.current
        onNoticeRequested: (text, tone) => OperationFeedbackScope.present(text, tone)
    }

    Flow {
        id: flow
        width: root.width > 0 ? root.width : implicitWidth
        spacing: root.compact ? 4 : 8
        visible: state.hasReceipt

        Repeater {
            model: [
                { key: "copy", icon: "content_copy", label: "Copier la référence", tip: "Copier la référence" },
                { key: "share", icon: "share_outlined", label: "Partager", tip: "Partager le reçu" },
                { key: "print", icon: "print_outlined", label: "Imprimer", tip: "Imprimer le reçu" }
            ]
            delegate: Button {
                required property var modelData
                objectName: "receipt-action-" + modelData.key
                flat: root.compact
                enabled: !state.busy
                text: root.compact ? "" : modelData.label
                Accessible.name: modelData.tip
                ZorvaneToolTip {
                    visible: root.compact && parent.hovered
                    text: modelData.tip
                }
                leftPadding: root.compact ? 8 : 14
                rightPadding: root.compact ? 8 : 14
                bottomInset: root.compact ? 0 : 4
                topInset: root.compact ? 0 : 4
                contentItem: RowLayout {
                    spacing: 6
                    ZorvaneIcon {
                        name: modelData.icon
                        size: 20
                        color: enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        visible: !root.compact
                        textFormat: Text.PlainText
                        text: modelData.label
                        color: enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                        font.weight: Font.Medium
                    }
                }
                background: Rectangle {
                    visible: !root.compact
                    radius: 18
                    color: "transparent"
                    border.width: 1
                    border.color: ZorvaneTheme.palette.border
                }
                onClicked: {
                    if (modelData.key === "copy")
                        state.copyReference()
                    else if (modelData.key === "share")
                        state.share()
                    else
                        state.print()
                }
            }
        }
    }

    // The copy dialog for when sharing fails, made only while it is open:
    // this row sits under every receipt of a list.
    OnDemandLoader {
        wanted: root.actionsState.fallbackOpen
        sourceComponent: Item {
            Dialog {
                id: fallback
                // Named by its title; takes the keyboard and gives it back once closed.
                readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: fallback; name: fallback.title }
                focus: true
                objectName: "receipt-share-fallback"
                parent: Overlay.overlay
                width: 380
                x: parent ? Math.round((parent.width - width) / 2) : 0
                y: parent ? Math.round((parent.height - height) / 2) : 0
                visible: root.actionsState.fallbackOpen
                modal: true
                closePolicy: Popup.CloseOnEscape
                title: "Partager le reçu"
                onClosed: root.actionsState.closeFallback()
                background: Rectangle {
                    radius: 12
                    color: ZorvaneTheme.palette.surface
                    border.width: 1
                    border.color: ZorvaneTheme.palette.border
                }
                header: Label {
                    textFormat: Text.PlainText
                    text: fallback.title
                    elide: Text.ElideRight
                    padding: 12
                    leftPadding: fallback.leftPadding
                    topPadding: 16
                    bottomPadding: 4
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: ZorvaneTheme.palette.textPrimary
                }

                contentItem: Item {
                    implicitWidth: fallback.availableWidth
                    implicitHeight: fallbackText.implicitHeight
                    Label {
                        id: fallbackText
                        width: fallback.availableWidth
                        text: "Le partage système est indisponible. Copiez le reçu pour le coller dans votre messagerie."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                }
                footer: Item {
                    implicitHeight: fallbackButtons.implicitHeight + 16
                    RowLayout {
                        id: fallbackButtons
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.top: parent.top
                        spacing: 8
                        ZorvaneButton {
                            objectName: "receipt-share-fallback-close"
                            variant: ZorvaneButton.Text
                            text: "Fermer"
                            onClicked: root.actionsState.closeFallback()
                        }
                        ZorvaneButton {
                            objectName: "receipt-share-fallback-copy"
                            variant: ZorvaneButton.Filled
                            text: "Copier le reçu"
                            onClicked: root.actionsState.copyShareText()
                        }
                    }
                }
            }
        }
    }
}
