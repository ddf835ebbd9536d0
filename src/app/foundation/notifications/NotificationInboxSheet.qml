import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Notifications
import Zorvane.Theme
import Zorvane.Widgets

// The inbox: "Notifications" with "Tout lire" and "Fermer", the error, then
// the tiles (pull down to refresh) or the empty state.
Drawer {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Notifications" }
    focus: true
    objectName: "notification-inbox-sheet"
    property NotificationInboxState inbox: null
    property real windowWidth: 400
    property real windowHeight: 700

    edge: Qt.BottomEdge
    modal: true
    width: windowWidth
    height: Math.min(body.implicitHeight + header.implicitHeight + 40, windowHeight * 0.78)
    onClosed: if (root.inbox) root.inbox.sheetDismissed()
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        // Anchored rather than laid out: the row is made while the sheet is
        // closed (no width yet) and must stay right once it opens.
        Item {
            id: header
            Layout.fillWidth: true
            implicitHeight: Math.max(closeButton.implicitHeight, readAll.implicitHeight)
            Label {
                anchors.left: parent.left
                anchors.right: readAll.visible ? readAll.left : closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Notifications"
                elide: Text.ElideRight
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
            }
            ZorvaneButton {
                id: readAll
                objectName: "notification-read-all"
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                visible: root.inbox && root.inbox.canReadAll
                variant: ZorvaneButton.Text
                text: "Tout lire"
                onClicked: root.inbox.markAllRead()
            }
            ZorvaneIconButton {
                id: closeButton
                objectName: "notification-sheet-close"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                toolTipText: "Fermer"
                onClicked: root.close()
            }
        }

        Label {
            visible: root.inbox && root.inbox.error.length > 0
            text: root.inbox ? root.inbox.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: root.inbox && root.inbox.tiles.length > 0 ? list.contentHeight
                : (empty.visible ? empty.implicitHeight : 48)

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: root.inbox && root.inbox.isLoading && root.inbox.tiles.length === 0
            }

            ListView {
                id: list
                objectName: "notification-list"
                anchors.fill: parent
                visible: root.inbox && root.inbox.tiles.length > 0
                clip: true
                spacing: 8
                model: root.inbox ? root.inbox.tiles : []
                boundsBehavior: Flickable.DragOverBounds
                // Pulled down past its top: a visible refresh.
                onDragEnded: if (contentY < -64 && root.inbox) root.inbox.refresh()
                delegate: NotificationTile {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    tile: modelData
                    onTapped: root.inbox.tap(index)
                    onDeleteRequested: root.inbox.deleteNotification(modelData.id)
                }
            }

            ColumnLayout {
                id: empty
                objectName: "notification-empty"
                anchors.centerIn: parent
                visible: root.inbox && !root.inbox.isLoading && root.inbox.tiles.length === 0
                spacing: 6
                ZorvaneIcon {
                    name: "notifications"
                    size: 48
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Aucune notification"
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Vos alertes Zorvane apparaitront ici."
                    horizontalAlignment: Text.AlignHCenter
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
