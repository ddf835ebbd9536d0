import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The receiving QR of the signed-in person (or of the agency or cash point
// they run) with its account number, and the temporary six-digit code. The
// page identifies an account; it never moves money.
ZorvaneSliverScaffold {
    id: root
    objectName: "qr-receive-screen"
    property string routePath: WidgetNavigator.location
    readonly property QRReceiveScreenState screenState: QRReceiveScreenState { routePath: root.routePath }

    title: screenState.title
    location: routePath
    actions: [
        ZorvaneToolButton {
            objectName: "qr-receive-scan"
            visible: !root.screenState.structurePage
            contentItem: ZorvaneIcon { name: "qr_code_scanner"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Scanner un QR"
            Accessible.name: "Scanner un QR"
            onClicked: WidgetNavigator.push("/scan")
        }
    ]

    ColumnLayout {
        id: column
        width: Math.min(parent.width - 32, 520)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        QrIntroCard {
            compact: true
            title: root.screenState.introTitle
            helpText: root.screenState.introText
            iconName: "qr_code_2"
            Layout.fillWidth: true
        }

        QrReceiveModes {
            visible: !root.screenState.structurePage
            codeMode: root.screenState.codeMode
            Layout.fillWidth: true
            onModeChosen: (codeMode) => root.screenState.chooseMode(codeMode)
        }

        QrNotice {
            objectName: "qr-receive-feedback"
            visible: root.screenState.hasFeedback
            title: root.screenState.feedbackTitle
            message: root.screenState.feedbackMessage
            error: root.screenState.feedbackIsError
            success: !root.screenState.feedbackIsError
            Layout.fillWidth: true
        }

        QrNotice {
            objectName: "qr-receive-no-structure"
            visible: root.screenState.missingStructure
            title: root.screenState.missingStructureTitle
            message: root.screenState.missingStructureText
            Layout.fillWidth: true
        }

        QrWhiteCard {
            objectName: "receive-qr-white-card"
            visible: root.screenState.structurePage || !root.screenState.codeMode
            white: true
            Layout.fillWidth: true

            ColumnLayout {
                width: parent.width
                spacing: 12
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.accountLabel
                    color: "#111827"
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    Layout.alignment: Qt.AlignHCenter
                }
                Item {
                    readonly property real side: Math.min(parent.width, 400)
                    implicitWidth: side
                    implicitHeight: side
                    Layout.alignment: Qt.AlignHCenter
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.screenState.qrAccessibleName

                    ZorvaneQrCodeView {
                        id: code
                        objectName: "qr-receive-code"
                        anchors.fill: parent
                        text: root.screenState.qrText
                        visible: encoded
                        Accessible.ignored: true
                    }
                    ZorvaneIcon {
                        objectName: "qr-receive-placeholder"
                        anchors.centerIn: parent
                        visible: !code.encoded
                        name: "qr_code_2"
                        size: 96
                        color: "#9CA3AF"
                    }
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: TextEdit.PlainText
                    objectName: "qr-receive-account"
                    text: root.screenState.accountNumber !== "" ? root.screenState.accountNumberShown
                                                                : "Numéro de compte indisponible"
                    readOnly: true
                    selectByMouse: true
                    color: "#111827"
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: TextEdit.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Un scan vous identifie. Il ne confirme aucun paiement."
                    color: "#4B5563"
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        QrActionPair {
            objectName: "qr-receive-actions"
            visible: root.screenState.structurePage || !root.screenState.codeMode
            primaryText: "Copier le compte"
            primaryIcon: "account_balance_wallet"
            primaryEnabled: root.screenState.accountNumber !== ""
            secondaryText: "Copier QR"
            secondaryIcon: "content_copy"
            secondaryEnabled: root.screenState.qrText !== ""
            Layout.fillWidth: true
            onPrimaryClicked: root.screenState.copyAccount()
            onSecondaryClicked: root.screenState.copyQr()
        }

        QrWhiteCard {
            objectName: "receive-code-card"
            visible: !root.screenState.structurePage && root.screenState.codeMode
            white: false
            Layout.fillWidth: true

            ColumnLayout {
                width: parent.width
                spacing: 10
                ZorvaneIcon { name: "pin"; size: 28; color: ZorvaneTheme.palette.primary }
                Label {
                    text: "Code à 6 chiffres"
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 18
                    font.weight: Font.ExtraBold
                }
                Label {
                    text: "À partager à distance pour recevoir un paiement ou rejoindre une tontine. Le code est valable 30 minutes."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                BusyIndicator {
                    visible: root.screenState.generating
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    objectName: "qr-receive-code-state"
                    visible: !root.screenState.generating && root.screenState.activeCode === ""
                    textFormat: Text.PlainText
                    text: root.screenState.hasShareCode ? "Ce code a expiré. Générez-en un nouveau."
                                                        : "Votre code apparaîtra ici."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    textFormat: TextEdit.PlainText
                    objectName: "qr-receive-share-code"
                    visible: !root.screenState.generating && root.screenState.activeCode !== ""
                    text: root.screenState.activeCode
                    readOnly: true
                    selectByMouse: true
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 40
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 6
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Accessible.name: root.screenState.activeCodeAccessibleName
                }
                Label {
                    objectName: "qr-receive-expiry"
                    visible: !root.screenState.generating && root.screenState.activeCode !== ""
                    textFormat: Text.PlainText
                    text: root.screenState.expiryText
                    color: ZorvaneTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }
        }
        QrActionPair {
            objectName: "qr-receive-code-actions"
            visible: !root.screenState.structurePage && root.screenState.codeMode
            primaryText: root.screenState.generateLabel
            primaryIcon: "refresh"
            primaryEnabled: !root.screenState.generating && root.screenState.contextReady
            secondaryText: "Copier le code"
            secondaryIcon: "content_copy"
            secondaryEnabled: root.screenState.activeCode !== ""
            Layout.fillWidth: true
            onPrimaryClicked: root.screenState.generateShareCode()
            onSecondaryClicked: root.screenState.copyCode()
        }
        Item { implicitHeight: 24 }
    }
}
