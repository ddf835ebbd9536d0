import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A notice of the QR pages in one of three tones: error (wins), success,
// or information.
Rectangle {
    id: root
    property string title: ""
    property string message: ""
    property bool error: false
    property bool success: false

    readonly property color tone: error ? ZorvaneTheme.palette.danger
                                        : success ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
    readonly property string iconName: error ? "error_outline" : success ? "check_circle" : "info"

    implicitHeight: column.implicitHeight + 32
    implicitWidth: 300
    radius: 16
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.10)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title + ". " + message

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 0
        ZorvaneIcon {
            objectName: "qr-notice-icon"
            name: root.iconName
            size: 22
            color: root.tone
        }
        Label {
            objectName: "qr-notice-title"
            textFormat: Text.PlainText
            text: root.title
            color: root.tone
            font.pixelSize: 15
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        Label {
            objectName: "qr-notice-message"
            textFormat: Text.PlainText
            text: root.message
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 14
            lineHeight: 1.4
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 5
        }
    }
}
