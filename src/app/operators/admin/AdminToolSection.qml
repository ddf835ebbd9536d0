import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One section of admin tools: its title, then one row per tool (icon,
// title, description, chevron); a row opens its route on top.
RootPanel {
    id: root
    property string title: ""
    // [{title, route, icon, description}]
    property var tools: []

    Column {
        width: parent.width
        spacing: 4
        Label {
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            bottomPadding: 6
            Accessible.role: Accessible.Heading
        }
        Repeater {
            model: root.tools
            delegate: ZorvaneTile {
                // Its press and hover shade is its own rectangle.
                radius: 10
                tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                   ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                id: row
                required property var modelData
                objectName: "admin-tool-" + modelData.route
                width: parent.width
                padding: 8
                onClicked: WidgetNavigator.push(modelData.route)
                Accessible.name: modelData.title
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon { name: row.modelData.icon; size: 22; color: ZorvaneTheme.palette.icon }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: row.modelData.description
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    ZorvaneIcon { name: "chevron_right"; size: 20; color: ZorvaneTheme.palette.textSecondary }
                }
            }
        }
    }
}
