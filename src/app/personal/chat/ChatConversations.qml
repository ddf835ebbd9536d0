import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Chat

// The conversation list: a sidebar of tiles on wide pages, a strip of
// cards led by the scan card on narrow ones.
Item {
    id: root
    property ChatScreenState screenState
    property bool wide: true
    signal scanRequested()

    // Sidebar.
    Rectangle {
        anchors.fill: parent
        visible: root.wide
        radius: 22
        color: ZorvaneTheme.palette.surface
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "Contacts Zorvane"
                    font: ZorvaneTheme.text.subtitle.font
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ZorvaneIconButton {
                    objectName: "chat-add-by-qr"
                    iconName: "person_add_alt_1"
                    toolTipText: "Ajouter par QR"
                    onClicked: root.scanRequested()
                }
            }
            BusyIndicator {
                visible: root.screenState.isLoading && root.screenState.conversations.length === 0
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            ListView {
                objectName: "chat-conversation-list"
                visible: root.screenState.conversations.length > 0
                model: root.screenState.conversations
                spacing: 8
                clip: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    implicitHeight: tileRow.implicitHeight + 20
                    radius: 16
                    color: modelData.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surfaceAlt
                    RowLayout {
                        id: tileRow
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        ChatAvatar {
                            initial: modelData.initial
                            onPrimary: modelData.selected
                            userId: modelData.userId
                            photoUrl: modelData.photoUrl
                            thumbnail: modelData.thumbnail
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: ZorvaneTheme.text.subtitle.font
                                color: modelData.selected ? "white" : ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.lastMessage
                                textFormat: Text.PlainText
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                font: ZorvaneTheme.text.caption.font
                                color: modelData.selected ? "white" : ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ChatBadge { text: modelData.badge }
                    }
                    ConversationPress { conversation: modelData; onClicked: root.screenState.select(index) }
                }
            }
            ColumnLayout {
                objectName: "chat-empty-contacts"
                visible: !root.screenState.isLoading && root.screenState.conversations.length === 0
                spacing: 8
                Layout.fillWidth: true
                Layout.fillHeight: true
                Item { Layout.fillHeight: true }
                ZorvaneIcon { name: "people"; size: 40; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: "Aucun contact"
                    font: ZorvaneTheme.text.subtitle.font
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Scannez un QR Zorvane ou effectuez un transfert pour demarrer."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    text: "Scanner un QR"
                    iconName: "qr_code_scanner"
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: root.scanRequested()
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    // Strip.
    ListView {
        objectName: "chat-conversation-strip"
        anchors.fill: parent
        visible: !root.wide
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: root.screenState.conversations
        header: Item {
            implicitWidth: 102
            height: ListView.view ? ListView.view.height : 118
            Rectangle {
                objectName: "chat-scan-card"
                width: 92
                height: parent.height
                radius: 18
                color: ZorvaneTheme.palette.primary
                Column {
                    anchors.centerIn: parent
                    spacing: 6
                    ZorvaneIcon { name: "qr_code_scanner"; size: 28; color: "white"; anchors.horizontalCenter: parent.horizontalCenter }
                    Label { text: "Scanner"; color: "white"; font.bold: true; anchors.horizontalCenter: parent.horizontalCenter }
                }
                ZorvaneTile {
                    anchors.fill: parent
                    radius: parent.radius
                    text: "Scanner un QR"
                    onClicked: root.scanRequested()
                }
            }
        }
        delegate: Rectangle {
            required property var modelData
            required property int index
            width: 92
            height: ListView.view.height
            radius: 18
            color: modelData.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surface
            Column {
                anchors.centerIn: parent
                width: parent.width - 12
                spacing: 6
                Item {
                    width: 42
                    height: 42
                    anchors.horizontalCenter: parent.horizontalCenter
                    ChatAvatar {
                            initial: modelData.initial
                            onPrimary: modelData.selected
                            userId: modelData.userId
                            photoUrl: modelData.photoUrl
                            thumbnail: modelData.thumbnail
                        }
                    ChatBadge { text: modelData.badge; x: 42 - width + 5; y: -5 }
                }
                Label {
                    width: parent.width
                    text: modelData.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: modelData.selected ? "white" : ZorvaneTheme.palette.textPrimary
                }
            }
            ConversationPress { conversation: modelData; onClicked: root.screenState.select(index) }
        }
    }

    // A conversation of the list or the strip: the Tab stop that opens it,
    // named by the person.
    component ConversationPress: ZorvaneTile {
        property var conversation: ({})
        anchors.fill: parent
        radius: parent ? parent.radius : 0
        text: conversation.name || ""
        Accessible.description: conversation.selected ? "Conversation ouverte" : ""
    }
}
