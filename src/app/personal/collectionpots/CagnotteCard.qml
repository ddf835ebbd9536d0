import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One pot of the list: title, collected amount, goal and its bar, status
// and participations, closing time, and the refund line.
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
            ZorvaneIcon { name: "savings"; color: ZorvaneTheme.palette.primary; size: 22 }
            Label {
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneIcon { visible: root.tappable; name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
        }
        Label { text: "Collectés"; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
        Label {
            text: root.card.collectedText || ""
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            visible: root.card.hasGoal === true
            text: root.card.goalText || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
        ProgressBar {
            visible: root.card.hasGoal === true
            value: root.card.progress || 0
            Layout.fillWidth: true
        }
        Label {
            text: root.card.statusLine || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: root.card.closesText || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.card.refundable === true
            text: "Vos contributions disponibles peuvent être remboursées."
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
