import QtQuick
import QtQuick.Controls
import Zorvane.Transfers
import Zorvane.Scanner
import Zorvane.Widgets

// The thumbnail of a confirmed holder's private photo inside the identity
// card: a square with curved corners that opens the full view.
Item {
    id: root
    property zorvaneQrIdentity identity

    implicitWidth: 112
    implicitHeight: width

    QrPhotoView {
        objectName: "qr-identity-photo-frame"
        anchors.fill: parent
        radius: 12
        identity: root.identity
    }
    ZorvaneTile {
        objectName: "qr-identity-photo-open"
        anchors.fill: parent
        radius: 12
        text: "Voir la photo"
        onClicked: {
            const dialog = detailComponent.createObject(root.Overlay.overlay, { "identity": root.identity })
            dialog.open()
        }
    }
    Component {
        id: detailComponent
        QrIdentityPhotoDetail {
            onClosed: destroy()
        }
    }
}
