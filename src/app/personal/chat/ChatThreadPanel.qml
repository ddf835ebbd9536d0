import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Chat

// The open conversation: its header with the transfer button, the messages,
// then the invitation panel or the composer.
Rectangle {
    id: root
    property ChatScreenState screenState
    signal pickImage()
    signal pickDocument()
    readonly property alias messageList: list
    radius: 22
    color: ZorvaneTheme.palette.surface
    clip: true

    ColumnLayout {
        objectName: "chat-empty-thread"
        visible: !root.screenState.hasSelection
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 8
        ZorvaneIcon { name: "chat_bubble_outline"; size: 44; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: "Selectionnez un contact"
            font: ZorvaneTheme.text.subtitle.font
            color: ZorvaneTheme.palette.textPrimary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Vos contacts issus des transferts et du QR apparaissent ici."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        visible: root.screenState.hasSelection
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "chat-thread-header"
            color: ZorvaneTheme.palette.surfaceAlt
            implicitHeight: 64
            Layout.fillWidth: true
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ZorvaneTheme.palette.border }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 8
                spacing: 10
                ChatAvatar {
                    initial: root.screenState.thread.initial || "Z"
                    userId: root.screenState.thread.userId || ""
                    photoUrl: root.screenState.thread.photoUrl || ""
                    thumbnail: root.screenState.thread.thumbnail || ""
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.thread.name || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.thread.subtitle || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                ZorvaneIconButton {
                    objectName: "chat-transfer"
                    iconName: "send_to_mobile"
                    toolTipText: "Transferer"
                    enabled: root.screenState.thread.canTransfer === true
                    onClicked: root.screenState.openTransfer()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.screenState.isLoadingMessages && root.screenState.messages.length === 0
                running: visible
            }
            Label {
                anchors.centerIn: parent
                visible: !root.screenState.isLoadingMessages && root.screenState.messages.length === 0
                text: "Aucun message pour le moment."
                color: ZorvaneTheme.palette.textSecondary
            }
            ListView {
                id: list
                objectName: "chat-messages"
                anchors.fill: parent
                anchors.margins: 14
                spacing: 8
                clip: true
                model: root.screenState.messages
                // To the newest message, eased (after the next frame, once
                // the new rows are laid out).
                NumberAnimation {
                    id: toEnd
                    target: list
                    property: "contentY"
                    duration: 260
                    easing.type: Easing.OutCubic
                    // The rows met on the way are laid out only then, which
                    // moves the end: the list settles on the real one.
                    onFinished: list.keepNewestInView()
                }
                function scrollToNewest() {
                    if (count === 0)
                        return
                    toEnd.stop()
                    const from = contentY
                    positionViewAtEnd()
                    const to = contentY
                    contentY = from
                    toEnd.from = from
                    toEnd.to = to
                    toEnd.start()
                }
                // A message one sends, or a conversation one opens, brings the
                // newest message into view.
                Connections {
                    target: root.screenState
                    function onJumpToBottom() {
                        list.followsNewest = true
                        Later.invoke(list, "scrollToNewest")
                    }
                }
                // A message arriving while the newest is in sight stays in
                // sight; one who scrolled back to read stays where she is.
                // Every change of the thread hands the list its messages
                // again, which would put it back at the top.
                property bool followsNewest: true
                onMovementEnded: followsNewest = atYEnd
                onCountChanged: if (followsNewest) Later.invoke(list, "scrollToNewest")
                onModelChanged: if (followsNewest && !toEnd.running) Later.invoke(list, "keepNewestInView")
                function keepNewestInView() {
                    if (followsNewest && !toEnd.running && count > 0)
                        positionViewAtEnd()
                }

                delegate: ChatMessageBubble {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    message: modelData
                    messageIndex: index
                    screenState: root.screenState
                    maxWidth: Math.max(160, (root.Window.window ? root.Window.window.width : root.width) * 0.74)
                }
            }
            // The wheel over the messages scrolls them, never the page
            // around the thread, even at either end.
            MouseArea {
                objectName: "chat-messages-wheel"
                anchors.fill: list
                acceptedButtons: Qt.NoButton
                onWheel: wheel => {
                    wheel.accepted = true
                    const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 120 * 72
                    const last = Math.max(list.originY, list.originY + list.contentHeight - list.height)
                    toEnd.stop()
                    list.contentY = Math.max(list.originY, Math.min(last, list.contentY - step))
                    list.followsNewest = list.contentY >= last - 1
                }
            }
        }

        // The invitation or link another page prepared.
        Rectangle {
            objectName: "chat-invitation-panel"
            visible: root.screenState.invitationPanel.title !== undefined
            color: ZorvaneTheme.palette.appBackgroundSecondary
            implicitHeight: invitationColumn.implicitHeight + 24
            Layout.fillWidth: true
            ColumnLayout {
                id: invitationColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                Label {
                    text: root.screenState.invitationPanel.title || ""
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.subtitle.font
                    color: ZorvaneTheme.palette.textPrimary
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: root.screenState.invitationPanel.text || ""
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WrapAnywhere
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 8
                    Layout.alignment: Qt.AlignRight
                    ZorvaneButton {
                        variant: ZorvaneButton.Text
                        text: root.screenState.invitationPanel.removeLabel || ""
                        enabled: !root.screenState.isSending
                        onClicked: root.screenState.removeInvitation()
                    }
                    ZorvaneButton {
                        objectName: "chat-send-invitation"
                        text: root.screenState.invitationPanel.sendLabel || ""
                        enabled: !root.screenState.isSending
                        onClicked: root.screenState.sendInvitation()
                    }
                }
            }
        }

        // The composer.
        Rectangle {
            objectName: "chat-composer"
            visible: root.screenState.invitationPanel.title === undefined
            color: ZorvaneTheme.palette.appBackgroundSecondary
            implicitHeight: composerColumn.implicitHeight + 16
            Layout.fillWidth: true
            Rectangle { width: parent.width; height: 1; color: ZorvaneTheme.palette.border }
            ColumnLayout {
                id: composerColumn
                anchors.fill: parent
                anchors.margins: 8
                spacing: 4
                RowLayout {
                    visible: root.screenState.attachmentName.length > 0
                    spacing: 6
                    Layout.fillWidth: true
                    ZorvaneIcon {
                        name: root.screenState.attachmentKind === "image" ? "image" : "description"
                        size: 20
                        color: ZorvaneTheme.palette.iconActive
                    }
                    Label {
                        objectName: "chat-attachment-name"
                        text: root.screenState.attachmentName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        iconName: "close"
                        toolTipText: "Retirer"
                        onClicked: root.screenState.removeAttachment()
                    }
                }
                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    ZorvaneIconButton {
                        objectName: "chat-pick-image"
                        Layout.alignment: Qt.AlignBottom
                        iconName: "image"
                        toolTipText: "Image"
                        enabled: !root.screenState.isSending
                        onClicked: root.pickImage()
                    }
                    ZorvaneIconButton {
                        objectName: "chat-pick-document"
                        Layout.alignment: Qt.AlignBottom
                        iconName: "attach_file"
                        toolTipText: root.screenState.canSendDocuments ? "Document" : "Documents reserves aux comptes non Basic"
                        iconColor: root.screenState.canSendDocuments ? ZorvaneTheme.palette.icon : ZorvaneTheme.palette.textSecondary
                        enabled: !root.screenState.isSending
                        onClicked: root.pickDocument()
                    }
                    ZorvaneTextArea {
                        objectName: "chat-message-field"
                        placeholderText: "Ecrire un message"
                        minimumLines: 1
                        maximumLines: 4
                        // Enter sends, Shift+Enter breaks the line.
                        submitOnEnter: true
                        text: root.screenState.draftText
                        onTextEdited: root.screenState.draftText = text
                        onSubmitted: if (!root.screenState.isSending) root.screenState.send()
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        objectName: "chat-send"
                        Layout.alignment: Qt.AlignBottom
                        iconName: "send"
                        toolTipText: "Envoyer"
                        iconColor: ZorvaneTheme.palette.primary
                        enabled: !root.screenState.isSending
                        onClicked: root.screenState.send()
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            visible: root.screenState.isSending
                            running: visible
                        }
                    }
                }
            }
        }
    }
}
