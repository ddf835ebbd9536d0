import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner

// The holder of a scanned QR as the service confirmed it: name, account
// number and phone, selectable, beside the holder's private photo when
// allowed, else beside the holder's initial. An identity confirmed for another session, or none,
// shows only the unconfirmed-identity text. The card is as wide as its
// lines (and, framed, 16 around them), at the left of the width it is
// given: in a layout that would stretch it, it stays at that width, and
// given more anyway, its surface hugs its lines rather than the width.
// Narrower than its lines, the whole card (surface and lines, laid out at
// their own size) is scaled down as one picture to fit that width and 34 %
// of the window's height (never more than 260).
Item {
    id: root
    property zorvaneQrIdentity identity
    property string caption: ""
    property bool framed: false

    readonly property ZorvaneQrIdentityCardState cardState: ZorvaneQrIdentityCardState { identity: root.identity }
    readonly property real windowHeight: Window.window ? Math.max(1, Window.window.height) : 700
    readonly property real maxHeight: Math.min(260, windowHeight * 0.34)
    readonly property real fitScale: Math.min(1, width > 0 ? width / natural.implicitWidth : 1,
                                              maxHeight / natural.implicitHeight)

    implicitWidth: natural.implicitWidth
    implicitHeight: cardState.shown ? natural.implicitHeight * fitScale : unconfirmed.implicitHeight
    // A caller's Layout.fillWidth stretches it no further than its lines.
    Layout.maximumWidth: implicitWidth

    Rectangle {
        id: unconfirmed
        objectName: "qr-identity-unconfirmed"
        visible: !root.cardState.shown
        width: Math.min(root.width, root.implicitWidth)
        implicitHeight: unconfirmedText.implicitHeight + (root.framed ? 32 : 0)
        radius: 18
        color: root.framed ? ZorvaneTheme.palette.surface : "transparent"
        Label {
            id: unconfirmedText
            anchors.fill: parent
            anchors.margins: root.framed ? 16 : 0
            textFormat: Text.PlainText
            text: root.cardState.unconfirmedText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
        }
    }

    // The surface around the lines only, as scaled as they are.
    Rectangle {
        objectName: "qr-identity-frame"
        visible: root.cardState.shown && root.framed
        width: natural.width * root.fitScale
        height: root.height
        radius: 18
        color: ZorvaneTheme.palette.surface
    }

    TextMetrics { id: accountMetrics; text: root.cardState.accountLine; font.pixelSize: 16; font.weight: Font.Bold }
    TextMetrics { id: phoneMetrics; text: root.cardState.phoneLine; font.pixelSize: 15 }

    Rectangle {
        id: natural
        objectName: "qr-identity-proportional-fit"
        visible: root.cardState.shown
        readonly property real rowWidth: root.cardState.rowWidth(accountMetrics.advanceWidth, phoneMetrics.advanceWidth)
        implicitWidth: rowWidth + (root.framed ? 32 : 0)
        implicitHeight: row.implicitHeight + (root.framed ? 32 : 0)
        width: implicitWidth
        height: implicitHeight
        transformOrigin: Item.TopLeft
        scale: root.fitScale
        color: "transparent"

        RowLayout {
            id: row
            objectName: "qr-identity-row"
            x: root.framed ? 16 : 0
            y: root.framed ? 16 : 0
            width: natural.rowWidth
            spacing: 12

            // The holder's initial where no photo may be shown.
            Rectangle {
                objectName: "qr-identity-initial"
                visible: !root.cardState.showPhoto
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.alignment: Qt.AlignTop
                radius: 24
                color: ZorvaneTheme.palette.primary
                Accessible.ignored: true
                Label {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.identity.displayName.length > 0 ? root.identity.displayName.charAt(0).toUpperCase() : "?"
                    color: "#FFFFFF"
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
            }
            PrivateQrPhoto {
                visible: root.cardState.showPhoto
                identity: root.identity
                Layout.preferredWidth: 112
                Layout.preferredHeight: 112
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                objectName: "qr-identity-details"
                spacing: 0
                Layout.fillWidth: true
                ZorvaneSelectableText {
                    visible: root.caption !== ""
                    text: root.caption
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                }
                ZorvaneSelectableText {
                    objectName: "qr-identity-name"
                    text: root.identity.displayName
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 17
                    font.weight: Font.ExtraBold
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
                Label {
                    text: "Compte Zorvane"
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    Layout.topMargin: 7
                }
                ZorvaneSelectableText {
                    objectName: "qr-identity-account"
                    text: root.cardState.accountLine
                    wrapMode: TextEdit.NoWrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
                ZorvaneSelectableText {
                    objectName: "qr-identity-phone"
                    text: root.cardState.phoneLine
                    wrapMode: TextEdit.NoWrap
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    Layout.topMargin: 7
                }
            }
        }
    }
}
