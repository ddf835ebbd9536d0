import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Scanner
import Zorvane.Transfers
import Zorvane.WeekendPass

// The one open dialog of the weekend pass page: the Money account choice,
// an operation's result, an entitlement's QR or the redemption scanner.
// Under another session it shows only "La session a changé.".
ZorvaneDialogSheet {
    id: root
    objectName: "weekend-pass-dialog"
    property WeekendPassDialog dialog: null
    readonly property int kind: dialog ? dialog.kind : WeekendPassDialog.None
    readonly property bool current: dialog !== null && dialog.current

    shown: dialog !== null && dialog.open
    title: dialog ? dialog.title : ""
    onDismissed: if (dialog) dialog.close()

    Label {
        visible: root.current && text.length > 0
        text: root.dialog ? root.dialog.message : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "weekend-pass-account"
        visible: root.current && root.kind === WeekendPassDialog.Account
        label: "Compte Money"
        model: root.dialog ? root.dialog.choices : []
        currentIndex: root.dialog ? root.dialog.choice : 0
        onActivated: (index) => root.dialog.choice = index
        Layout.fillWidth: true
    }
    Rectangle {
        visible: root.current && root.kind === WeekendPassDialog.Code && root.dialog.qrText.length > 0
        color: "white"
        implicitWidth: 190 + 20
        implicitHeight: 190 + 20
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Graphic
        Accessible.name: "QR de la prestation"
        ZorvaneQrCodeView {
            objectName: "weekend-pass-qr"
            anchors.centerIn: parent
            width: 190
            height: 190
            text: root.dialog ? root.dialog.qrText : ""
            Accessible.ignored: true
        }
    }
    Label {
        objectName: "weekend-pass-countdown"
        visible: root.current && root.kind === WeekendPassDialog.Code
        textFormat: Text.PlainText
        text: root.dialog ? root.dialog.countdownText : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Loader {
        active: root.shown && root.current && root.kind === WeekendPassDialog.Scanner
        Layout.fillWidth: true
        Layout.preferredHeight: active ? 300 : 0
        sourceComponent: ZorvaneQrCamera {
            pageVisible: root.visible
            onCaptured: (capture) => root.dialog.detect(capture.texts)
        }
    }
    Label {
        visible: root.current && root.kind === WeekendPassDialog.Scanner && root.dialog.hintShown
        text: "Scannez le QR d’une prestation de pass."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    // Why the purchase of this choice was refused, told beside the button
    // that sends it again.
    OperationStatusBanner {
        id: refusal
        objectName: "weekend-pass-refusal"
        readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
            target: refusal
            shown: refusal.visible
        }
        visible: root.current && root.kind === WeekendPassDialog.Account && root.dialog.refusalText.length > 0
        title: "Achat refusé"
        message: root.dialog ? root.dialog.refusalText : ""
        tone: OperationFeedbackTone.Error
        retryable: false
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.topMargin: 6
        Item { Layout.fillWidth: true }
        ZorvaneButton {
            objectName: "weekend-pass-dialog-close"
            text: root.current && root.kind === WeekendPassDialog.Account ? "Annuler" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.dialog.close()
        }
        ZorvaneButton {
            objectName: "weekend-pass-dialog-confirm"
            visible: root.current && root.kind === WeekendPassDialog.Account
            text: root.dialog ? root.dialog.confirmLabel : ""
            variant: ZorvaneButton.Filled
            onClicked: root.dialog.confirm()
        }
    }
}
