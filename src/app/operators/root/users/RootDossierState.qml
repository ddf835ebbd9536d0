import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The panel a dossier page shows instead of the dossier: an icon, the
// message, and "Réessayer" where a new load may help.
RootPanel {
    id: root
    property string icon: ""
    property string message: ""
    property bool retryable: false
    signal retry()
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12
        ZorvaneIcon { name: root.icon; size: 28; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "root-dossier-retry"
            visible: root.retryable
            iconName: "refresh"
            text: "Réessayer"
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.retry()
        }
    }
}
