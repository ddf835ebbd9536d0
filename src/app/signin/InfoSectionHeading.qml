import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A section heading: the title, and an information button showing the
// explanatory text when there is one.
RowLayout {
    id: root
    property string title: ""
    property string text: ""
    property string textStyle: "h3"
    property string colorRole: "textPrimary"

    spacing: 4
    Layout.fillWidth: true

    ZorvaneLabel {
        text: root.title
        textFormat: Text.PlainText
        textStyle: root.textStyle
        colorRole: root.colorRole
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Layout.fillWidth: true
    }
    ContextualInfoButton {
        title: root.title
        message: root.text
    }
}
