import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The reason of a premium request: at most 500 characters on one line,
// without chevrons; "Envoyer la demande" hands back the trimmed text.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "premium-request-dialog"
    property string tierCode: ""
    property string tierName: ""
    signal sent(string tierCode, string reason)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    width: Math.min(parent ? parent.width - 48 : 440, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    title: "Activer " + tierName
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.WordWrap
    }
    onAboutToShow: reasonField.text = ""

    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12
            Label {
                text: "Le niveau changera après validation par un Root."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: reasonField
                objectName: "premium-reason"
                label: "Motif (facultatif)"
                maximumLength: 500
                validator: RegularExpressionValidator { regularExpression: /[^\x00-\x1F\x7F<>]*/ }
                Layout.fillWidth: true
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Annuler"
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "premium-request-send"
            text: "Envoyer la demande"
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            onClicked: {
                const reason = reasonField.text.trim()
                root.close()
                root.sent(root.tierCode, reason)
            }
        }
    }
}
