import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The frame of the workspace's dialogs: a title, a scrolling body and a
// row of buttons on the right.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property string title: ""
    default property alias content: body.data
    property alias buttons: buttonRow.data

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 460) : 460
    height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
    padding: 20
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            textFormat: Text.PlainText
            text: root.title
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ScrollView {
            id: scroller
            clip: true
            contentWidth: availableWidth
            implicitHeight: Math.min(body.implicitHeight, 520)
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                id: body
                width: scroller.availableWidth
                spacing: 10
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            RowLayout {
                id: buttonRow
                spacing: 8
            }
        }
    }
}
