import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One row that leads elsewhere: its symbol in a tinted square, a title, a
// supporting line and a chevron. A disabled row is inert: no chevron, no
// tap. A destructive row (it ends something) draws its symbol in the
// danger colour.
ZorvaneItemDelegate {
    id: root
    // The leading symbol (a ZorvaneIcon name).
    property string iconName: "chevron_right"
    property string title: ""
    property string subtitle: ""
    property bool destructive: false
    readonly property color tone: destructive ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.accent

    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: enabled
    Accessible.name: root.title
    Accessible.description: root.subtitle
    background: Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 14
        color: root.enabled && (root.down || root.hovered) ? ZorvaneTheme.palette.surfaceAlt : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            objectName: "settings-link-icon"
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.12)
            Layout.alignment: Qt.AlignVCenter
            ZorvaneIcon {
                id: glyph
                anchors.centerIn: parent
                name: root.iconName
                size: 20
                color: root.tone
            }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Label {
                text: root.title
                textFormat: Text.PlainText
                font.family: ZorvaneTheme.text.body.font.family
                font.pixelSize: ZorvaneTheme.text.body.font.pixelSize
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneLabel {
                visible: text.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                textStyle: "caption"
                colorRole: "textSecondary"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ZorvaneIcon {
            objectName: "settings-link-chevron"
            visible: root.enabled
            name: "chevron_right"
            color: ZorvaneTheme.palette.textSecondary
        }
    }
}
