import QtQuick
import QtQuick.Controls

// A dialog's footer of role buttons (accept, reject…), kept off the dialog's
// rounded edges: the style's own box leaves 8 pixels at the sides and 2 at
// the bottom, so the last button touches the card's corner. A footer that
// sets its own padding keeps it.
DialogButtonBox {
    padding: 20
    topPadding: 8
    bottomPadding: 20
    spacing: 8
    alignment: Qt.AlignRight
    background: null
}
