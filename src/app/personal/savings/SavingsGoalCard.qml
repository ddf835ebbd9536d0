import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One savings goal: its project icon, name, saved amount against the target,
// a progress bar and the status line. Tappable when `tappable`.
ZorvaneItemDelegate {
    id: root
    property var card: ({})
    property bool tappable: false

    hoverEnabled: tappable
    enabled: true
    padding: 16
    background: Rectangle {
        radius: 16
        color: root.tappable && root.hovered ? ZorvaneTheme.palette.surfaceAlt : ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.14, ZorvaneTheme.palette.surface)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: root.card.icon || "savings"
                    color: ZorvaneTheme.palette.primary
                }
            }
            Label {
                text: root.card.name || ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon {
                visible: root.tappable
                name: "chevron_right"
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        Label {
            text: root.card.current || ""
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.Black
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            text: root.card.target || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
        ProgressBar {
            from: 0
            to: 1
            value: root.card.progress || 0
            Layout.fillWidth: true
        }
        Label {
            text: root.card.statusLine || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 13
        }
    }
}
