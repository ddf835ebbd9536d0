import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Chat

// One message: own ones at the right on the primary colour, the others at
// the left with their sender; an image or document attachment; an
// invitation or a public link recognised in its text.
Item {
    id: root
    property var message: ({})
    // Its row in the thread, for the invitation and link it opens.
    property int messageIndex: -1
    property ChatScreenState screenState
    property real maxWidth: 400
    readonly property bool own: message.own === true
    readonly property color ink: own ? "white" : ZorvaneTheme.palette.textPrimary

    readonly property string dayLabel: message.dayLabel || ""
    implicitHeight: (daySeparator.visible ? daySeparator.height + 8 : 0) + bubble.height
    width: parent ? parent.width : maxWidth

    // The first message of a day opens it with the day's name.
    Item {
        id: daySeparator
        objectName: "chat-day-separator"
        visible: root.dayLabel.length > 0
        width: root.width
        height: visible ? dayText.implicitHeight + 8 : 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: ZorvaneTheme.palette.border
        }
        Rectangle {
            anchors.centerIn: parent
            width: dayText.implicitWidth + 20
            height: dayText.implicitHeight + 6
            radius: height / 2
            color: ZorvaneTheme.palette.surfaceAlt
            border.color: ZorvaneTheme.palette.border
            Label {
                id: dayText
                objectName: "chat-day-label"
                anchors.centerIn: parent
                text: root.dayLabel
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
            }
        }
    }

    Rectangle {
        id: bubble
        y: daySeparator.visible ? daySeparator.height + 8 : 0
        anchors.right: root.own ? parent.right : undefined
        anchors.left: root.own ? undefined : parent.left
        width: Math.min(root.maxWidth, Math.max(content.implicitWidth, 60) + 24)
        height: content.implicitHeight + 20
        radius: 16
        color: root.own ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surfaceAlt
        // The square-ish lower corner on the bubble's own side.
        Rectangle {
            width: 16
            height: 16
            radius: 4
            color: parent.color
            anchors.bottom: parent.bottom
            anchors.right: root.own ? parent.right : undefined
            anchors.left: root.own ? undefined : parent.left
        }
        ColumnLayout {
            id: content
            x: 12
            y: 10
            width: bubble.width - 24
            spacing: 0
            Label {
                visible: !root.own
                text: root.message.senderName || ""
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.iconActive
            }
            ChatThumbnail {
                id: thumbnail
                visible: root.message.type === "image" && status !== "unavailable"
                messageId: root.message.type === "image" ? root.message.messageId : ""
                expectedActor: WalletApp.auth && WalletApp.auth.isAuthenticated ? WalletApp.auth.userId : ""
                locked: WalletApp.auth ? WalletApp.auth.isLocked : false
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: implicitHeight
                BusyIndicator { anchors.centerIn: parent; visible: parent.status === "loading"; running: visible }
            }
            Label {
                visible: root.message.type === "image" && thumbnail.status === "unavailable"
                text: "Image indisponible"
                color: root.ink
            }
            Rectangle {
                visible: root.message.type === "document"
                radius: 12
                color: ZorvaneTheme.palette.appBackground
                implicitHeight: docRow.implicitHeight + 16
                Layout.preferredWidth: Math.min(220, root.maxWidth - 24)
                RowLayout {
                    id: docRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    ZorvaneIcon { name: "description"; size: 22; color: ZorvaneTheme.palette.iconActive }
                    Label {
                        text: root.message.attachmentName || "Document"
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.textPrimary
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
            Label {
                visible: !!root.message.invitationLabel
                textFormat: Text.PlainText
                text: root.message.invitationLabel || ""
                font.bold: true
                color: root.ink
                Layout.topMargin: root.message.type !== "text" ? 8 : 0
            }
            ZorvaneButton {
                visible: !!root.message.invitationAction
                variant: ZorvaneButton.Text
                text: root.message.invitationAction || ""
                onClicked: root.screenState.openInvitation(root.messageIndex)
            }
            ZorvaneButton {
                visible: !root.message.invitationLabel && !!root.message.linkLabel
                variant: ZorvaneButton.Text
                text: root.message.linkLabel || ""
                onClicked: root.screenState.openLink(root.messageIndex)
            }
            Label {
                visible: !root.message.invitationLabel && !root.message.linkLabel && (root.message.body || "").length > 0
                text: root.message.body || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.weight: Font.DemiBold
                lineHeight: 1.28
                color: root.ink
                Layout.topMargin: root.message.type !== "text" ? 8 : 0
                Layout.fillWidth: true
                Layout.maximumWidth: root.maxWidth - 24
            }
            Label {
                objectName: "chat-message-time"
                textFormat: Text.PlainText
                text: root.message.time || ""
                font.pixelSize: 10
                font.bold: true
                color: root.own ? Qt.rgba(1, 1, 1, 0.72) : ZorvaneTheme.palette.textSecondary
                Layout.topMargin: 5
            }
        }
    }
}
