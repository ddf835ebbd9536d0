import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The place of a vote (its stage before it when it is not standalone);
// takes no space without a place.
RowLayout {
    id: root
    property string text: ""
    visible: text.length > 0
    spacing: 6
    ZorvaneIcon { name: "place"; size: 18; color: ZorvaneTheme.palette.textSecondary }
    Label {
        textFormat: Text.PlainText
        text: root.text
        font.pixelSize: 13
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
