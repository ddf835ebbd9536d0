import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner

// The full view of a holder's private photo, shown only to the session the
// identity was confirmed for.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess popupAccess: ZorvanePopupAccess { popup: root; name: root.identity.displayName }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    property zorvaneQrIdentity identity
    readonly property PrivateQrPhotoState access: PrivateQrPhotoState { identity: root.identity; detail: false }

    modal: true
    padding: 0
    anchors.centerIn: parent
    width: access.allowed ? Math.min(720, parent ? parent.width - 24 : 720) : implicitWidth
    height: access.allowed ? (parent ? parent.height * 0.8 : 480) : implicitHeight
    background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 18 }

    contentItem: Loader {
        sourceComponent: root.access.allowed ? panel : refusal
    }

    Component {
        id: refusal
        Label {
            objectName: "qr-photo-unavailable"
            padding: 24
            text: "Photo indisponible pour cette session."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: panel
        ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                Label {
                    textFormat: Text.PlainText
                    text: root.identity.displayName
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                ZorvaneToolButton {
                    objectName: "qr-photo-close"
                    contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Fermer la photo"
                    Accessible.name: "Fermer la photo"
                    onClicked: root.close()
                }
            }
            QrPhotoView {
                objectName: "qr-identity-photo-full"
                identity: root.identity
                detail: true
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
