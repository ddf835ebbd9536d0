import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell

// The page shown when the user's role may not open a location.
FeedbackScaffold {
    id: root
    objectName: "access-denied-screen"
    // The refused location, from the query `from`.
    property string from: ""
    property string userType: WalletApp.auth ? WalletApp.auth.userType : ""
    readonly property AccessDeniedScreenState screenState: AccessDeniedScreenState {
        from: root.from
        userType: root.userType
    }

    header: ToolBar {
        objectName: "access-denied-header"
        background: Rectangle { color: ZorvaneTheme.palette.appBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            Label {
                text: "Accès refusé"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Accessible.role: Accessible.Heading
            }
            HeaderActionButtons {}
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight + 48)
        clip: true

        Rectangle {
            id: card
            objectName: "access-denied-card"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 460)
            implicitHeight: column.implicitHeight + 48
            height: implicitHeight
            radius: 18
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 24
                spacing: 12

                ZorvaneIcon {
                    objectName: "access-denied-lock"
                    name: "lock"
                    size: 48
                    color: ZorvaneTheme.palette.danger
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "access-denied-message"
                    text: "Vous n’avez pas l’autorisation d’accéder à cette page."
                    color: ZorvaneTheme.palette.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "access-denied-route"
                    visible: root.screenState.routeLine.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.routeLine
                    color: ZorvaneTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    Layout.fillWidth: true
                }
                OperationPrimaryButton {
                    objectName: "access-denied-back"
                    label: "Retour à un espace autorisé"
                    iconName: "arrow_back"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    onClicked: root.screenState.goBack()
                }
            }
        }
    }
}
