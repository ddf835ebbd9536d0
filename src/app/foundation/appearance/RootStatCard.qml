import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// A figure of the root workspace: icon and value, then the label, read to
// assistive technologies as one phrase.
RootPanel {
    id: root
    objectName: "root-stat-card"
    property string label: ""
    property string value: ""
    property string icon: "assessment"
    property color color: ZorvaneTheme.palette.primary
    // A card of bounded height caps its lines and ends them with an ellipsis.
    property bool bounded: false
    readonly property color foreground: RootChrome.readableAccent(root.color, ZorvaneTheme.dark, ZorvaneTheme.palette)

    padding: 12
    implicitWidth: 180
    implicitHeight: column.implicitHeight + 2 * padding
    Accessible.role: Accessible.StaticText
    Accessible.name: RootChrome.statCardSpeech(label, value)

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneIcon {
                name: root.icon
                size: 18
                color: root.foreground
                Accessible.ignored: true
            }
            Label {
                objectName: "root-stat-value"
                textFormat: Text.PlainText
                text: root.value
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 19
                font.weight: Font.ExtraBold
                lineHeight: 1.1
                wrapMode: Text.Wrap
                maximumLineCount: root.bounded ? 2 : 1000
                elide: root.bounded ? Text.ElideRight : Text.ElideNone
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
        Label {
            objectName: "root-stat-label"
            textFormat: Text.PlainText
            text: root.label
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 12
            font.weight: Font.DemiBold
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: root.bounded ? 4 : 1000
            elide: root.bounded ? Text.ElideRight : Text.ElideNone
            fontSizeMode: root.bounded ? Text.Fit : Text.FixedSize
            minimumPixelSize: 9
            Layout.fillWidth: true
            Accessible.ignored: true
        }
    }
}
