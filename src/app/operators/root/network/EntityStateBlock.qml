import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The centred message of a registry section: empty, unavailable or no
// result, with an optional action.
RootPanel {
    id: root
    property string iconName: "info"
    property string heading: ""
    property string message: ""
    property string actionText: ""
    property bool actionAvailable: false
    signal actionTriggered()
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        ZorvaneIcon { name: root.iconName; size: 28; color: ZorvaneTheme.palette.accent; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: root.heading
            textFormat: Text.PlainText
            font.weight: Font.Black
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: root.message
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            color: ZorvaneTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: root.actionAvailable && root.actionText.length > 0
            text: root.actionText
            variant: ZorvaneButton.Text
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.actionTriggered()
        }
    }
}
