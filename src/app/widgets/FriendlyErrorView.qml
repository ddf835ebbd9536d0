import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Shown instead of a page that failed to render; the way out is home.
Rectangle {
    id: root
    signal goHome()
    color: ZorvaneTheme.palette.appBackground

    Label {
        visible: root.height < 100
        anchors.centerIn: parent
        text: "Affichage indisponible"
        color: ZorvaneTheme.palette.textSecondary
    }

    Flickable {
        visible: root.height >= 100
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 48, 460)
            anchors.centerIn: parent
            spacing: 12
            ZorvaneIcon { name: "error_outline"; color: ZorvaneTheme.palette.danger; size: 48; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: "Cette page ne peut pas s’afficher"
                font.pixelSize: 20
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            Label {
                text: "Revenez à l’accueil puis ouvrez à nouveau cette page."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "friendly-error-home"
                variant: ZorvaneButton.Filled
                text: "Revenir à l’accueil"
                iconName: "home"
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.goHome()
            }
        }
    }
}
