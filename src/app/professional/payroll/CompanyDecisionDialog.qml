import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payroll

// The confirmation of a decision on a treasury request, before the PIN:
// what is decided and its consequence, and for a refusal its reason.
// `decided` answers "approved" or the trimmed reason; `dismissed` tells
// that it was closed without an answer. `current` is the caller's
// still-current test.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.current ? (root.content.title || "") : "Session modifiée" }
    focus: true
    objectName: "company-decision-dialog"
    property bool current: true
    property var content: ({})
    property bool answered: false
    property string reasonError: ""
    readonly property bool refusal: content.refusal === true
    signal decided(string answer)
    signal dismissed()

    function openWith(decision) {
        content = decision
        reason.text = ""
        reasonError = ""
        answered = false
        open()
    }
    function confirm() {
        if (!current)
            return
        if (refusal) {
            reasonError = CompanyTreasuryScreenState.reasonError(reason.text)
            if (reasonError.length > 0)
                return
        }
        answered = true
        const answer = refusal ? reason.text.trim() : "approved"
        reason.text = ""
        close()
        decided(answer)
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    onClosed: {
        reason.text = ""
        if (!answered) {
            answered = true
            dismissed()
        }
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.current ? (root.content.title || "") : "Session modifiée"
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
    }

    contentItem: Flickable {
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentHeight: body.implicitHeight
        contentWidth: width
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10
            visible: root.current
            ZorvaneLabel {
                text: root.content.amount || ""
                textFormat: Text.PlainText
                textStyle: "h3"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Repeater {
                model: root.content.lines || []
                ZorvaneLabel {
                    required property var modelData
                    text: modelData
                    textFormat: Text.PlainText
                    textStyle: "bodySmall"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            ZorvaneLabel {
                text: root.content.consequence || ""
                textFormat: Text.PlainText
                textStyle: "bodySmall"
                colorRole: "textSecondary"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneTextArea {
                id: reason
                objectName: "company-decision-reason"
                visible: root.refusal
                label: "Motif du refus"
                minimumLines: 3
                maximumLines: 3
                maximumLength: 500
                errorText: root.reasonError
                onTextChanged: if (root.reasonError.length > 0) root.reasonError = ""
                Layout.fillWidth: true
            }
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "company-decision-confirm"
            visible: root.current
            text: "Continuer avec mon PIN"
            onClicked: root.confirm()
        }
        ZorvaneButton {
            objectName: "company-decision-cancel"
            text: root.current ? "Annuler" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.close()
        }
    }
}
