import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One institution of the public directory; the whole card is tappable.
Rectangle {
    id: root
    property string name: ""
    property string typeLabel: ""
    property string city: ""
    signal tapped()

    radius: 24
    color: ZorvaneTheme.palette.surface
    implicitHeight: row.implicitHeight + 32

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Rectangle {
            implicitWidth: 48
            implicitHeight: 48
            radius: 16
            color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.08)
            ZorvaneIcon { anchors.centerIn: parent; name: "account_balance"; color: ZorvaneTheme.palette.primary; size: 24 }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; text: root.name; color: ZorvaneTheme.palette.textPrimary; font.pixelSize: 16; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { textFormat: Text.PlainText; text: root.typeLabel; color: ZorvaneTheme.palette.primary; font.pixelSize: 12 }
            Label { visible: root.city.length > 0; textFormat: Text.PlainText; text: root.city; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
        }
        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: root.name
        onClicked: root.tapped()
    }
}
