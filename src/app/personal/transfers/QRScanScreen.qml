import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner

// "Scanner un QR": present any code of the system, check it, then continue
// to the page of its kind. The page never moves money.
ZorvaneSliverScaffold {
    id: root
    objectName: "qr-scan-screen"
    property string routePath: WidgetNavigator.location
    readonly property QRScanScreenState screenState: QRScanScreenState {
        location: root.routePath
        pageVisible: root.visible
        onLeave: (route, extra, push) => push ? WidgetNavigator.pushWith(route, extra) : WidgetNavigator.goWith(route, extra)
    }

    title: "Scanner un QR"
    location: routePath

    ColumnLayout {
        id: column
        width: Math.min(parent.width - 32, 520)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        QrIntroCard {
            visible: !root.screenState.confirmed
            title: "Scannez, puis vérifiez"
            helpText: "Identifiez le destinataire avec son QR Zorvane. Vous confirmerez ensuite votre opération."
            iconName: "qr_code_scanner"
            Layout.fillWidth: true
        }

        ZorvaneButton {
            objectName: "qr-scan-enter-code"
            variant: ZorvaneButton.Outlined
            visible: !root.screenState.confirmed
            text: "Saisir un code de paiement"
            enabled: !root.screenState.verifying && root.screenState.actorKnown
            Layout.fillWidth: true
            onClicked: codeDialog.open()
        }

        Rectangle {
            objectName: "qr-scan-camera-card"
            visible: !root.screenState.confirmed
            color: ZorvaneTheme.palette.surface
            radius: 24
            clip: true
            Layout.fillWidth: true
            Layout.preferredHeight: cameraLoader.item ? cameraLoader.item.implicitHeight : width
            Loader {
                id: cameraLoader
                width: parent.width
                height: item ? item.implicitHeight : 0
                active: root.screenState.pageVisible
                property int generation: root.screenState.cameraGeneration
                onGenerationChanged: { active = false; active = Qt.binding(() => root.screenState.pageVisible) }
                sourceComponent: ZorvaneQrCamera {
                    pageVisible: root.screenState.pageVisible
                    onCaptured: (capture) => root.screenState.detect(capture)
                }
            }
        }

        QrNotice {
            objectName: "qr-scan-notice"
            visible: root.screenState.failed || root.screenState.confirmed || root.screenState.verifying
                     || !(cameraLoader.item && cameraLoader.item.cameraUnavailable)
            title: root.screenState.statusTitle
            message: root.screenState.statusMessage
            error: root.screenState.failed
            success: root.screenState.confirmed
            Layout.fillWidth: true
        }

        ZorvaneQrIdentityCard {
            objectName: "qr-scan-identity"
            visible: root.screenState.confirmed && root.screenState.hasIdentity
            identity: root.screenState.identity
            framed: true
            Layout.alignment: Qt.AlignHCenter
        }

        QrWhiteCard {
            white: false
            visible: root.screenState.confirmed && !root.screenState.hasIdentity
                     && root.screenState.confirmedName.length > 0
            Layout.fillWidth: true
            Label {
                id: nameLabel
                objectName: "qr-scan-confirmed-name"
                width: parent.width
                textFormat: Text.PlainText
                text: root.screenState.confirmedName
                font.pixelSize: 22
                font.weight: Font.Bold
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        BusyIndicator {
            visible: root.screenState.verifying
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        QrActionPair {
            objectName: "qr-scan-actions"
            visible: !root.screenState.hasServicePoint
            primaryText: root.screenState.primaryText
            secondaryText: root.screenState.secondaryText
            primaryEnabled: !root.screenState.verifying
            secondaryEnabled: !root.screenState.verifying
            Layout.fillWidth: true
            onPrimaryClicked: root.screenState.primaryAction()
            onSecondaryClicked: root.screenState.secondaryAction()
        }

        QrActionPair {
            objectName: "qr-scan-cash-actions"
            visible: root.screenState.hasServicePoint
            primaryText: "Déposer"
            secondaryText: "Retirer"
            Layout.fillWidth: true
            onPrimaryClicked: root.screenState.openCashPoint(true)
            onSecondaryClicked: root.screenState.openCashPoint(false)
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            visible: root.screenState.hasServicePoint
            text: "Scanner à nouveau"
            Layout.fillWidth: true
            onClicked: root.screenState.reset()
        }

        Item { implicitHeight: 16 }
    }

    Dialog {
        id: codeDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: codeDialog; name: codeDialog.title }
        focus: true
        objectName: "qr-scan-code-dialog"
        title: "Saisir un code de paiement"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 360, 400)
        // A card of its own, in the colour of its title and buttons: the
        // style's card is drawn through an effect that the software renderer
        // leaves out, so that only the title and the buttons, which bring
        // their own, were opaque.
        background: Rectangle {
            radius: 4
            color: codeDialog.Material.dialogColor
            border.color: ZorvaneTheme.palette.border
        }
        property bool tried: false
        onAboutToShow: { codeField.text = ""; tried = false; codeField.forceActiveFocus() }
        // "Vérifier", by its button or by Return in the field.
        function verify() {
            codeDialog.tried = true
            if (root.screenState.paymentCodeRoute(codeField.text).length > 0) {
                codeDialog.close()
                root.screenState.enterPaymentCode(codeField.text)
            }
        }
        ColumnLayout {
            anchors.fill: parent
            ZorvaneTextField {
                id: codeField
                objectName: "qr-scan-code-field"
                placeholderText: "Code Zorvane"
                Accessible.name: "Code Zorvane"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhUppercaseOnly
                Layout.fillWidth: true
                onAccepted: codeDialog.verify()
            }
            Label {
                visible: codeDialog.tried && root.screenState.paymentCodeRoute(codeField.text).length === 0
                text: "Vérifiez le code fourni par le marchand."
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        footer: ZorvaneDialogButtonBox {
            ZorvaneButton { variant: ZorvaneButton.Text; text: "Annuler"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            ZorvaneButton {
                variant: ZorvaneButton.Outlined
                text: "Vérifier"
                onClicked: codeDialog.verify()
            }
        }
    }
}
