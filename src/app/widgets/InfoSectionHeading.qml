import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A section heading: the title (a heading for assistive technologies), an
// information button showing the explanatory text when there is one, then
// an optional trailing component 6 after it.
//     InfoSectionHeading { title: "Lots récents"; text: "Les 20 derniers lots."; trailing: refreshButton }
RowLayout {
    id: root
    property string title: ""
    property string text: ""
    property string textStyle: "h3"
    property string colorRole: "textPrimary"
    property color infoColor: ZorvaneTheme.palette.primary
    property Component trailing: null

    spacing: 4
    Layout.fillWidth: true

    ZorvaneLabel {
        text: root.title
        textFormat: Text.PlainText
        textStyle: root.textStyle
        colorRole: root.colorRole
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
        Layout.fillWidth: true
    }
    ContextualInfoButton {
        title: root.title
        message: root.text
        color: root.infoColor
        size: 18
    }
    Loader {
        active: root.trailing !== null
        visible: active
        sourceComponent: root.trailing
        Layout.leftMargin: 2
        Layout.alignment: Qt.AlignVCenter
    }
}
