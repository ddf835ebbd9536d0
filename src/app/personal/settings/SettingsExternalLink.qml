import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings

// A row that opens a web page or writes an e-mail outside Zorvane; when
// that fails, a notice under it offers to copy the address.
ColumnLayout {
    id: root
    property string iconName: "open_in_new"
    property string label: ""
    property string uri: ""
    readonly property SettingsExternalLinkState linkState: SettingsExternalLinkState { uri: root.uri }

    spacing: 0
    Layout.fillWidth: true

    SettingsLink {
        objectName: "settings-external-link"
        iconName: root.iconName
        title: root.label
        subtitle: root.linkState.subtitle
        enabled: !root.linkState.opening
        onClicked: root.linkState.open()
    }
    Rectangle {
        objectName: "settings-external-link-notice"
        visible: root.linkState.noticeText.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        implicitHeight: noticeRow.implicitHeight + 16
        radius: 12
        color: WidgetStyle.tint(ZorvaneTheme.palette.warning, 0.12, ZorvaneTheme.palette.surface)
        border.color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g,
                              ZorvaneTheme.palette.warning.b, 0.4)
        RowLayout {
            id: noticeRow
            anchors.fill: parent
            anchors.margins: 8
            spacing: 6
            Label {
                text: root.linkState.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 4
            }
            ZorvaneButton {
                objectName: "settings-external-link-copy"
                text: root.linkState.noticeActionLabel
                variant: ZorvaneButton.Text
                onClicked: root.linkState.copyAddress()
            }
            ZorvaneToolButton {
                objectName: "settings-external-link-dismiss"
                contentItem: ZorvaneIcon { name: "close"; size: 16; color: ZorvaneTheme.palette.textSecondary }
                Accessible.name: "Fermer"
                onClicked: root.linkState.dismissNotice()
            }
        }
    }
}
