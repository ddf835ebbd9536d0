import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Support

// How an obligation is computed: its explanation, base, rule, link with
// the platform's revenue, due rule and legal sources.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.helpTitle }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "legal-help-dialog"
    property bool shown: false
    property string helpTitle: ""
    property string markdown: ""

    function openWith(help) {
        root.helpTitle = help.title || ""
        root.markdown = help.markdown || ""
        root.shown = true
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    visible: shown
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: shown && parent ? Math.min(parent.width - 32, 550) : 550
    height: shown && parent ? Math.min(content.implicitHeight + 48, parent.height - 32) : 400
    padding: 20
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    onClosed: root.shown = false

    contentItem: Flickable {
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            Label {
                text: root.helpTitle
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            DocumentationMarkdown {
                text: root.markdown
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "legal-help-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.shown = false
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
