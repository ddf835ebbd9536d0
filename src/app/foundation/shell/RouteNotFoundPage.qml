import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell

// A location that no page answers (or whose page is not available in this
// version).
FeedbackScaffold {
    id: root
    objectName: "route-not-found"
    property string location: ""

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12

        ZorvaneIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "explore"
            size: 48
            color: ZorvaneTheme.palette.textSecondary
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "Page introuvable"
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "Cette page n’existe pas ou n’est pas disponible dans cette version."
            color: ZorvaneTheme.palette.textSecondary
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            visible: root.location.length > 0
            text: root.location
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneButton {
            variant: ZorvaneButton.Outlined
            Layout.alignment: Qt.AlignHCenter
            objectName: "route-not-found-home"
            text: "Retour à l’accueil"
            onClicked: WalletApp.goHome()
        }
    }
}
