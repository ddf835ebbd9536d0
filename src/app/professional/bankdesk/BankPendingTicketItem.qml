import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One pending ticket of the desk: title (with "URGENT" when expired), the
// customer and the age, its creator, the amount above "Ouvrir".
AbstractButton {
    id: root
    objectName: "bank-pending-ticket"
    property string title: ""
    property string customer: ""
    property string amount: ""
    property string creator: ""
    property bool urgent: false
    // What names the row's ticket; the one held at the press is the one
    // opened, whatever the list read again before the release.
    property string rowKey: ""
    property string pressedKey: ""
    signal tapped(string key)
    onPressed: pressedKey = rowKey
    onCanceled: pressedKey = ""
    onClicked: {
        const key = pressedKey.length > 0 ? pressedKey : rowKey
        pressedKey = ""
        tapped(key)
    }
    text: title
    Accessible.name: title + " " + customer
    padding: 12

    background: Rectangle {
        radius: 12
        color: root.urgent ? ZorvaneTheme.palette.danger50 : ZorvaneTheme.palette.surfaceAlt
        border.color: root.urgent ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.border
    }
    contentItem: RowLayout {
        spacing: 12
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            RowLayout {
                spacing: 6
                Label {
                    text: root.title
                    textFormat: Text.PlainText
                    font.bold: true
                    color: root.urgent ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textPrimary
                }
                Label {
                    visible: root.urgent
                    text: "URGENT"
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.bold: true
                    color: ZorvaneTheme.palette.danger
                }
            }
            Label {
                text: root.customer
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                visible: root.creator.length > 0
                text: root.creator
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            spacing: 2
            Label {
                text: root.amount
                textFormat: Text.PlainText
                font.bold: true
                color: root.urgent ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textPrimary
                Layout.alignment: Qt.AlignRight
            }
            Label {
                text: "Ouvrir"
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
