import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The violet introduction card of the QR pages: the title, its help behind
// an information button, and the page's icon.
Rectangle {
    id: root
    property string title: ""
    property string helpText: ""
    property string iconName: "qr_code_2"
    property bool compact: false

    implicitWidth: row.implicitWidth + 2 * padding
    implicitHeight: row.implicitHeight + 2 * padding
    readonly property real padding: compact ? 16 : 22
    radius: 24
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#6D28D9" }
        GradientStop { position: 1.0; color: "#7C3AED" }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: 8
        Label {
            objectName: "qr-intro-title"
            textFormat: Text.PlainText
            text: root.title
            color: "white"
            font.pixelSize: root.compact ? 22 : 24
            font.weight: Font.ExtraBold
            lineHeight: 1.15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        ContextualInfoButton {
            objectName: "qr-intro-help"
            title: root.title
            message: root.helpText
            color: "white"
        }
        ZorvaneIcon {
            name: root.iconName
            size: 28
            color: "white"
        }
    }
}
