import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One section of a dossier: its icon and title, its rows, and what the
// page adds below them.
RootPanel {
    id: root
    property string title: ""
    property string icon: ""
    property var rows: []
    default property alias footer: footerHolder.data
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12
        RowLayout {
            spacing: 8
            ZorvaneIcon { name: root.icon; size: 20; color: ZorvaneTheme.palette.icon }
            Label {
                text: root.title
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        RootDossierFields { rows: root.rows; Layout.fillWidth: true }
        ColumnLayout {
            id: footerHolder
            spacing: 8
            Layout.fillWidth: true
        }
    }
}
