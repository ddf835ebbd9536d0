import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme

// A tab of a page's TabBar: its label as written (the style's forced
// capitals off); when the tabs share a narrow window a long label takes a
// second line and a smaller size before it is cut.
TabButton {
    id: root
    font.capitalization: Font.MixedCase
    font.pixelSize: 14
    font.weight: Font.DemiBold
    contentItem: Label {
        text: root.text
        font: root.font
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        fontSizeMode: Text.Fit
        minimumPixelSize: 11
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !root.enabled ? root.Material.hintTextColor
             : root.down || root.checked ? root.Material.accentColor : root.Material.foreground
    }
}
