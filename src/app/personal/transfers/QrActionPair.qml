import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A primary filled button and a secondary outlined one: side by side on 330
// pixels or more at normal text size, stacked otherwise.
Item {
    id: root
    property string primaryText: ""
    property string primaryIcon: ""
    property bool primaryEnabled: true
    property string secondaryText: ""
    property string secondaryIcon: ""
    property bool secondaryEnabled: true
    signal primaryClicked()
    signal secondaryClicked()

    // How much the application's font enlarges a 14-point text.
    readonly property real textScale: Application.font.pixelSize > 0 ? Application.font.pixelSize / 14 : 1
    readonly property bool sideBySide: width >= 330 && 14 * textScale <= 19

    implicitHeight: grid.implicitHeight
    implicitWidth: 330

    component PairButton: Button {
        id: button
        property string iconName: ""
        property bool filled: false
        readonly property color foreground: filled ? "white"
                                                   : enabled ? ZorvaneTheme.palette.primary
                                                             : ZorvaneTheme.palette.textSecondary
        implicitHeight: 48
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        opacity: enabled ? 1 : 0.55
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            ZorvaneIcon {
                name: button.iconName
                visible: button.iconName !== ""
                size: 18
                color: button.foreground
            }
            Label {
                textFormat: Text.PlainText
                text: button.text
                color: button.foreground
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                Layout.maximumWidth: button.availableWidth - 30
            }
            Item { Layout.fillWidth: true }
        }
        background: Rectangle {
            radius: 14
            color: button.filled ? "#6D28D9" : "transparent"
            border.width: button.filled ? 0 : 1.5
            border.color: ZorvaneTheme.palette.primary
        }
    }

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: root.sideBySide ? 2 : 1
        columnSpacing: 12
        rowSpacing: 10

        PairButton {
            objectName: "qr-action-primary"
            text: root.primaryText
            iconName: root.primaryIcon
            filled: true
            enabled: root.primaryEnabled
            onClicked: root.primaryClicked()
        }
        PairButton {
            objectName: "qr-action-secondary"
            text: root.secondaryText
            iconName: root.secondaryIcon
            enabled: root.secondaryEnabled
            onClicked: root.secondaryClicked()
        }
    }
}
