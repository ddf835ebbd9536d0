import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash

// The four-eyes review of a cash withdrawal, for the teller (submission
// with a reference or observation) and the manager (approval or return).
// It only collects the decision: `decided` carries it, the caller then asks
// the PIN and sends it.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cash-withdrawal-review-dialog"
    property alias manager: review.manager
    property alias current: review.current
    property alias ticketCode: review.ticketCode
    property alias amountLabel: review.amountLabel
    property alias tellerNote: review.tellerNote
    readonly property CashWithdrawalReviewState reviewState: review
    signal decided(string action, string note)

    CashWithdrawalReviewState {
        id: review
        onDecided: (action, note) => { root.close(); root.decided(action, note) }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    width: Math.min(parent ? parent.width - 48 : 440, 460)
    title: review.title
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: review.title
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    onAboutToShow: { review.note = ""; noteField.text = "" }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            textFormat: Text.PlainText
            text: review.heading
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: TextEdit.PlainText
            visible: review.manager
            objectName: "cash-review-teller-note"
            text: review.tellerNote
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: !review.manager
            spacing: 2
            Layout.fillWidth: true
            ZorvaneTextField {
                id: noteField
                objectName: "cash-review-note"
                placeholderText: "Référence ou observation"
                maximumLength: 240
                Layout.fillWidth: true
                onTextEdited: review.note = text
            }
            Label {
                textFormat: Text.PlainText
                text: noteField.length + "/240"
                color: ZorvaneTheme.palette.textSecondary
                font.pixelSize: 11
                Layout.alignment: Qt.AlignRight
            }
        }
        Label {
            text: "Attendez la décision du gérant avant la remise."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "cash-review-decide"
            variant: ZorvaneButton.Filled
            text: review.manager ? "Approuver le complément" : "Soumettre"
            enabled: review.canSubmit
            onClicked: review.decide()
        }
        ZorvaneButton {
            objectName: "cash-review-send-back"
            variant: ZorvaneButton.Text
            visible: review.manager
            text: "Renvoyer au guichetier"
            onClicked: review.sendBack()
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Fermer"; onClicked: root.close() }
    }
}
