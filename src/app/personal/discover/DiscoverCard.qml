import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One publication: kind icon, a line of kind, status and place, the title,
// the description and the dates. A tappable card cuts the description to
// two lines and shows a chevron.
Rectangle {
    id: root
    property var card: ({})
    property bool tappable: false
    signal tapped()

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: press.hovered && root.tappable ? ZorvaneTheme.palette.surfaceAlt : ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        DiscoverKindIcon {
            kind: root.card.icon || ""
            size: 24
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 32
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                textFormat: Text.PlainText
                text: root.card.headline || ""
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 12
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.card.title || ""
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.card.description || ""
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: root.tappable ? 2 : 1000
                elide: root.tappable ? Text.ElideRight : Text.ElideNone
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.card.startText || ""
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 12
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.card.endText || ""
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 12
                Layout.fillWidth: true
            }
        }
        ZorvaneIcon {
            visible: root.tappable
            name: "chevron_right"
            Layout.alignment: Qt.AlignVCenter
        }
    }

    ZorvaneTile {
        id: press
        anchors.fill: parent
        visible: root.tappable
        radius: root.radius
        text: root.card.title || ""
        onClicked: root.tapped()
    }
}
