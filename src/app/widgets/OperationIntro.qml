import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The opening panel of an operation: icon, heading and its message, shown
// under the heading or behind its information button.
Rectangle {
    id: root
    property string title: ""
    property string message: ""
    property string icon: "info"
    property bool showMessage: true

    radius: 18
    color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.12, ZorvaneTheme.palette.surface)
    border.color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.3)
    implicitWidth: 320
    implicitHeight: layout.implicitHeight + 32

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        ZorvaneIcon { name: root.icon; color: ZorvaneTheme.palette.primary; size: 28; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    textFormat: Text.PlainText
                    text: root.title
                    font.pixelSize: 16
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Layout.fillWidth: true
                }
                ContextualInfoButton {
                    visible: !root.showMessage
                    title: root.title
                    message: root.showMessage ? "" : root.message
                    size: 18
                }
            }
            Label {
                visible: root.showMessage && root.message.length > 0
                textFormat: Text.PlainText
                text: root.message
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
