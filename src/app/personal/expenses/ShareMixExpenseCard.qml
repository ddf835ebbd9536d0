import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One shared expense: title, declared advance, creator and his account,
// status, and the paid and pending shares when the service gives them.
ZorvanePressableCard {
    id: root
    property var card: ({})

    implicitHeight: column.implicitHeight + 28
    title: root.card.title || ""

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 6
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneIcon { name: "receipt_long"; color: ZorvaneTheme.palette.primary; size: 22 }
            Label {
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon {
                visible: root.tappable
                name: "chevron_right"
                color: ZorvaneTheme.palette.textSecondary
                size: 20
            }
        }
        ZorvaneRows {
            spacing: 6
            model: [root.card.totalText, root.card.creatorText, root.card.statusText,
                    root.card.paidText, root.card.pendingText]
            delegate: Label {
                required property var modelData
                visible: modelData !== undefined && String(modelData).length > 0
                text: modelData !== undefined ? String(modelData) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
    }
}
