import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One issued statement: its period, when it was issued, its entries and the
// fee paid, and the button that saves its PDF.
RowLayout {
    id: root
    property string title: ""
    property string subtitle: ""
    property bool saveEnabled: true
    signal save()

    spacing: 12
    ZorvaneIcon { name: "picture_as_pdf"; color: ZorvaneTheme.palette.danger; size: 26; Layout.alignment: Qt.AlignTop }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Label {
            text: root.title
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            font.bold: true
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: root.subtitle
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    ZorvaneToolButton {
        objectName: "statement-save"
        enabled: root.saveEnabled
        contentItem: ZorvaneIcon { name: "download"; color: ZorvaneTheme.palette.primary; opacity: parent.enabled ? 1 : 0.4 }
        ToolTip.visible: hovered
        ToolTip.text: "Enregistrer le PDF"
        Accessible.name: "Enregistrer le PDF"
        onClicked: root.save()
    }
}
