import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// A label over its value (selectable); an emphasized value is larger.
ColumnLayout {
    id: root
    property string label: ""
    property string value: ""
    property bool emphasized: false
    // The value is the service's own identifier, shown as sent.
    property bool technicalValue: false
    spacing: 3
    Layout.fillWidth: true

    Label {
        text: root.label
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    TextEdit {
        Accessible.role: Accessible.StaticText
        objectName: "revenue-fact-value"
        text: root.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: ZorvaneTheme.palette.textPrimary
        selectionColor: ZorvaneTheme.palette.primary
        font.pixelSize: root.emphasized ? 21 : 15
        font.weight: root.emphasized ? Font.ExtraBold : Font.DemiBold
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        Accessible.name: root.label + " " + root.value
    }
}
