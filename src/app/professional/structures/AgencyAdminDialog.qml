import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The frame of the administration dialogs: modal, never closed by a tap
// outside, locked while `busy` (no key closes it, input ignored, both
// buttons disabled). "Annuler" closes; the confirm button runs `accepted`.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property bool busy: false
    property string errorText: ""
    property string confirmText: "Enregistrer"
    // What the confirm button reads while busy.
    property string busyText: "Enregistrement…"
    default property alias fields: body.data
    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    width: Math.min(parent ? parent.width - 48 : 460, 480)
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.WordWrap
    }
    contentItem: ColumnLayout {
        spacing: 12
        ColumnLayout {
            id: body
            enabled: !root.busy
            spacing: 10
            Layout.fillWidth: true
        }
        Label {
            objectName: "admin-dialog-error"
            visible: text.length > 0
            text: root.errorText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            ZorvaneButton {
                objectName: "admin-dialog-cancel"
                variant: ZorvaneButton.Text
                text: "Annuler"
                enabled: !root.busy
                onClicked: root.close()
            }
            ZorvaneButton {
                objectName: "admin-dialog-confirm"
                text: root.busy ? root.busyText : root.confirmText
                enabled: !root.busy
                onClicked: root.confirmed()
            }
        }
    }
}
