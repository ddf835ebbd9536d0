import QtQuick
import Zorvane.Theme

// A compact read-only row card: the title with a short subtitle under it on
// the left half, a trailing figure or state on the right half. Bordered (a
// thin frame on a translucent surface) by default; `bordered: false` keeps
// the same layout without the frame, as the collection space's rows do.
// The texts are shown as given: neither trimmed nor formatted.
//     DenseTile { width: parent.width; title: "USD"; subtitle: "3 opérations"; trailing: "+120,00" }
Item {
    id: tile
    property string title: ""
    property string subtitle: ""
    property string trailing: ""
    property bool bordered: true

    readonly property int padding: 12
    readonly property int gap: 10
    // Half of the content width less the gap, for each side.
    readonly property real half: Math.max(0, (width - 2 * padding - gap) / 2)

    implicitWidth: 320
    // 8 of free space under the card, the last tile included.
    implicitHeight: card.height + 8

    Rectangle {
        id: card
        objectName: "dense-tile-card"
        width: parent.width
        height: Math.max(textBlock.height, trailingText.height) + 2 * tile.padding
        radius: 12
        color: Qt.rgba(ZorvaneTheme.palette.surface.r, ZorvaneTheme.palette.surface.g,
                       ZorvaneTheme.palette.surface.b, tile.bordered ? 0.58 : 0)
        border.width: tile.bordered ? 1 : 0
        border.color: ZorvaneTheme.palette.border

        Column {
            id: textBlock
            x: tile.padding
            y: (card.height - height) / 2
            width: tile.half
            spacing: 3
            Text {
                objectName: "dense-tile-title"
                width: parent.width
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ZorvaneTheme.text.bodySmall.font
                color: ZorvaneTheme.palette.textPrimary
            }
            Text {
                objectName: "dense-tile-subtitle"
                width: parent.width
                text: tile.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        Text {
            id: trailingText
            objectName: "dense-tile-trailing"
            x: tile.padding + tile.half + tile.gap
            y: (card.height - height) / 2
            // Its own width when it fits, else the whole half, right-aligned and cut.
            width: Math.min(implicitWidth, tile.half)
            horizontalAlignment: implicitWidth > tile.half ? Text.AlignRight : Text.AlignLeft
            text: tile.trailing
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.primary
        }
    }
}
