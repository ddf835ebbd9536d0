import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The confirmation of an airtime flow. Its texts come from the flow's state:
// once the flow is no longer current it reads "Session modifiée" and offers
// only "Retour".
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property string dialogTitle: ""
    property var lines: []
    property string confirmLabel: ""
    property bool flowCurrent: false
    // A paid period's receipt card shown under the lines (empty: none).
    property var invoice: ({})
    signal answered(bool confirmed)

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    padding: 20
    // Shown whole at once: a fading card lets the page show through its text.
    enter: Transition {}
    exit: Transition {}
    title: root.dialogTitle

    // The page's own background under the surface: a translucent surface
    // (the dark theme's) never lets the page show through.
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

    contentItem: ZorvaneDialogScroll {
        implicitHeight: Math.min(column.implicitHeight, 420)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 8
            AirtimeListingInvoiceCard {
                visible: root.flowCurrent && (root.invoice.lines || []).length > 0
                invoice: root.invoice
                Layout.fillWidth: true
            }
            Repeater {
                model: root.lines
                Label {
                    required property string modelData
                    visible: modelData.length > 0
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
    }

    // From the right, wrapping on a narrow window: the long confirmation
    // ran past the card's right edge.
    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "airtime-dialog-confirm"
            visible: root.flowCurrent && root.confirmLabel.length > 0
            text: root.confirmLabel
            variant: ZorvaneButton.Filled
            onClicked: root.answer(true)
        }
        ZorvaneButton {
            objectName: "airtime-dialog-back"
            text: "Retour"
            variant: ZorvaneButton.Text
            onClicked: root.answer(false)
        }
    }
}
