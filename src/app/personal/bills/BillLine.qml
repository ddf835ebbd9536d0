import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// One labelled, selectable value of a bill receipt.
ColumnLayout {
    id: root
    property string label: ""
    property string value: ""
    // An identifier of the payment, shown as the service keeps it for the
    // payer to quote.
    property bool technical: false
    spacing: 2
    Label {
        text: root.label
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        font.pixelSize: 12
        Layout.fillWidth: true
    }
    TextEdit {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        property bool technicalValue: root.technical
        text: root.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 15
        Layout.fillWidth: true
    }
}
