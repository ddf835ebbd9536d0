import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The summary of an event or a transport offer: title, place, period in
// Kinshasa time, the operator and offer type of a transport offer, the
// state and the currency. Tappable as a whole when `tappable`.
ZorvanePressableCard {
    id: root
    property var card: ({})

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
            model: [root.card.place || "", root.card.period || "", root.card.transportLine || ""]
            delegate: Label {
                required property string modelData
                visible: modelData.length > 0
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
        Label {
            text: root.card.state || ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.primary
            Layout.fillWidth: true
        }
        Label {
            text: root.card.currencyLine || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
