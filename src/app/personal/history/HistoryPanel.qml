import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A centred panel of the history body: an icon, a title, a text and the
// buttons given as children.
ColumnLayout {
    id: root
    property string icon: "receipt"
    property color iconColor: ZorvaneTheme.palette.textSecondary
    property string title: ""
    property string message: ""
    default property alias buttons: actions.data

    spacing: 8

    Item { implicitHeight: 24 }
    ZorvaneIcon { name: root.icon; size: 44; color: root.iconColor; Layout.alignment: Qt.AlignHCenter }
    Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        textFormat: Text.PlainText
        text: root.message
        color: ZorvaneTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Flow {
        id: actions
        spacing: 8
        Layout.alignment: Qt.AlignHCenter
    }
}
