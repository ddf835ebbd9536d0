import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A confirmation of the manual requests: its texts come from the screen's
// state; once the step it belongs to is no longer current it reads
// "Session modifiée" and offers only "Retour".
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.dialogTitle }
    focus: true
    property string dialogTitle: ""
    property var lines: []
    property string confirmLabel: ""
    property bool flowCurrent: false
    signal answered(bool confirmed)

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(450, (parent ? parent.width : 450) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.appBackground
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
    }
    header: Label {
        text: root.dialogTitle
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 4
    }

    property bool answering: false
    function answer(confirmed) {
        answering = true
        close()
        answering = false
        root.answered(confirmed)
    }
    onRejected: if (!answering) root.answered(false)

    // Its scroll bar runs beside the lines, never over their right edge.
    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(column.implicitHeight, 420)
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 8
            Repeater {
                model: root.lines
                Label {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
    }

    // From the right, wrapping on a narrow window.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "manual-dialog-confirm"
            visible: root.flowCurrent && root.confirmLabel.length > 0
            text: root.confirmLabel
            variant: ZorvaneButton.Filled
            onClicked: root.answer(true)
        }
        ZorvaneButton {
            objectName: "manual-dialog-back"
            text: "Retour"
            variant: ZorvaneButton.Text
            onClicked: root.answer(false)
        }
    }
}
