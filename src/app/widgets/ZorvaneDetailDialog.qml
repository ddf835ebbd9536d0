import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The detail of one row of a list: a title, ordered { label, value } lines
// (the value selectable, shown as plain text) and "Fermer".
//     ZorvaneDetailDialog { id: detail }
//     detail.showDetail("Transfert international", row.detailRows)
Dialog {
    id: dialog
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: dialog; name: dialog.title }
    focus: true
    objectName: "detail-dialog"
    property var rows: []

    function showDetail(titleText, detailRows) {
        title = titleText
        rows = detailRows ? Array.prototype.slice.call(detailRows) : []
        open()
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(440, parent ? parent.width - 32 : 440)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 20
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.Bold
        color: ZorvaneTheme.palette.textPrimary
    }
    // A plain Column: a Repeater in a popup's ColumnLayout is not safe here.
    contentItem: Column {
        spacing: 10
        Repeater {
            model: dialog.rows
            delegate: Column {
                required property var modelData
                width: parent ? parent.width : 0
                spacing: 2
                Label {
                    width: parent.width
                    text: modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                }
                ZorvaneSelectableText {
                    width: parent.width
                    text: modelData.value
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 15
                    color: ZorvaneTheme.palette.textPrimary
                    selectionColor: ZorvaneTheme.palette.primary
                }
            }
        }
    }
    footer: Item {
        implicitHeight: close.implicitHeight + 16
        ZorvaneButton {
            id: close
            objectName: "detail-dialog-close"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            variant: ZorvaneButton.Text
            text: "Fermer"
            onClicked: dialog.close()
        }
    }
}
