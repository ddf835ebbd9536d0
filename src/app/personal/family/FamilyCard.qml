import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One household: its name, owner, currency, the owner's fixed account and
// the user's role; tappable on the households page.
ZorvanePressableCard {
    id: root
    property var card: ({})
    tappable: false

    implicitHeight: column.implicitHeight + 28
    title: root.card.title || ""

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 4
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneIcon { name: "family_restroom"; color: ZorvaneTheme.palette.primary; size: 22 }
            Label {
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon { visible: root.tappable; name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
        }
        ZorvaneRows {
            spacing: 4
            model: root.card.lines || []
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
        Label {
            text: root.card.roleText || ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.primary
            Layout.fillWidth: true
        }
    }
}
