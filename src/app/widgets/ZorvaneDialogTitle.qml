import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material

// A dialog's title shown as written, drawn as the style draws its own
// (which reads markup): `header: ZorvaneDialogTitle { dialog: root }`.
Label {
    id: title
    property Dialog dialog
    text: dialog ? dialog.title : ""
    textFormat: Text.PlainText
    visible: text.length > 0
    elide: Text.ElideRight
    padding: 24
    bottomPadding: 0
    font.bold: true
    font.pixelSize: 16
    background: PaddedRectangle {
        radius: 2
        color: title.Material.dialogColor
        bottomPadding: -2
        clip: true
    }
}
