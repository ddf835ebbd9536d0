import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The page's message: "Message Zorvane" beside an information icon, the
// text, and "Fermer". Open while `text` is not empty. `heading`, `iconName`
// and `tone` give another title, icon and colour; `tinted` sets the icon on
// its colour at 16 %. `dismissed` tells that "Fermer" or a dismissal closed it.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.heading }
    focus: true
    property string text: ""
    property string heading: "Message Zorvane"
    property string iconName: "info"
    property color tone: ZorvaneTheme.palette.primary
    property bool tinted: false
    // A money step's outcome whose receipt the message offers (the step's
    // success it tells), or none.
    property var receiptOutcome: null
    property string receiptAbout: "Ouvrir le reçu"
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: text.length > 0
    onClosed: dismissed()
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    header: RowLayout {
        spacing: 10
        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: root.tinted ? Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.16) : "transparent"
            Layout.leftMargin: 20
            Layout.topMargin: 20
            ZorvaneIcon { anchors.centerIn: parent; name: root.iconName; color: root.tone }
        }
        Label {
            text: root.heading
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 20
            Layout.fillWidth: true
        }
    }
    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "structure-message-text"
            text: root.text
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            ReceiptOfferButton {
                offered: root.receiptOutcome !== null && root.receiptOutcome.hasReceipt
                about: root.receiptAbout
                onClicked: root.receiptOutcome.openReceipt()
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Fermer"
                onClicked: root.close()
            }
        }
    }
}
