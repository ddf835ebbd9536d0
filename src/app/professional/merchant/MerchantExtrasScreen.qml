import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner
import Zorvane.Merchant

// "Bons plans et défis" (the customer's face) and "Offres et défis du
// commerce" (the merchant's face): deals, neighbourhood challenges and
// orders.
FocusedFlowScaffold {
    id: root
    objectName: "merchant-extras-screen"
    property bool manage: false
    property bool challenges: false
    property string reference: ""
    readonly property MerchantExtrasScreenState screenState: MerchantExtrasScreenState {
        manage: root.manage
        challenges: root.challenges
        reference: root.reference
        onNoticeRequested: (text, failure) => OperationFeedbackScope.present(
            text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        onOpenRequested: route => {
            root.reopen = true
            WidgetNavigator.push(route)
        }
    }
    property bool reopen: false

    title: screenState.title
    maxWidth: 760
    actions: [
        ZorvaneIconButton {
            objectName: "merchant-extras-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser"
            visible: root.screenState.signedIn
            enabled: !root.screenState.loading && !root.screenState.busy
            onClicked: root.screenState.reload()
        }
    ]

    Component.onCompleted: Later.invoke(root.screenState, "reload")
    onVisibleChanged: {
        if (!visible)
            return
        if (root.reopen) {
            root.reopen = false
            root.screenState.reload()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            spacing: 12

            Label {
                objectName: "merchant-extras-signed-out"
                visible: !root.screenState.signedIn
                text: "Connectez-vous pour accéder à ce service."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            Flow {
                visible: root.screenState.signedIn
                spacing: 8
                Layout.fillWidth: true
                Layout.topMargin: 8
                Repeater {
                    model: root.screenState.sections
                    delegate: ZorvaneButton {
                        required property var modelData
                        objectName: "merchant-extras-section-" + modelData.value
                        text: modelData.label
                        variant: modelData.selected ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                        iconName: modelData.selected ? "check" : ""
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.selectSection(modelData.value)
                    }
                }
            }
            // The merchant's actions: publish in the deals or challenges
            // section, read a customer's code at the counter.
            Flow {
                visible: root.manage && root.screenState.signedIn
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "merchant-extras-publish"
                    visible: root.screenState.section !== "orders"
                    text: root.screenState.section === "challenges" ? "Créer un défi" : "Publier un bon plan"
                    iconName: "add"
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.openPublication()
                }
                ZorvaneButton {
                    objectName: "merchant-extras-scan"
                    text: "Scanner une remise"
                    variant: ZorvaneButton.Tonal
                    iconName: "qr_code_scanner"
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.openScanner()
                }
                ZorvaneButton {
                    objectName: "merchant-extras-resume-handoff"
                    visible: root.screenState.hasLastPreview
                    text: "Vérifier la dernière remise"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.resumeHandOff()
                }
            }
            // The hand-off at the counter: the customer's code, pasted.
            OperationSectionCard {
                objectName: "merchant-extras-handoff"
                visible: root.manage && root.screenState.signedIn
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    ZorvaneBearerCodeField {
                        id: handoffCode
                        objectName: "merchant-extras-handoff-code"
                        label: "Code de la remise"
                        placeholderText: "Code de retrait ou de récompense"
                        enabled: !root.screenState.busy
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            text: "Valider le code"
                            iconName: "qr_code_scanner"
                            enabled: !root.screenState.busy && handoffCode.text.trim().length > 0
                            onClicked: {
                                if (root.screenState.handOff(handoffCode.text))
                                    handoffCode.text = ""
                                else
                                    OperationFeedbackScope.present("Ce code n’est pas un code de remise Zorvane.",
                                                                   OperationFeedbackTone.Warning)
                            }
                        }
                    }
                }
            }
            Label {
                visible: root.screenState.sectionHint.length > 0
                textFormat: Text.PlainText
                text: root.screenState.sectionHint
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                objectName: "merchant-extras-error"
                visible: root.screenState.errorText.length > 0
                title: "Chargement interrompu"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.signedIn && root.screenState.empty
                text: "Aucun résultat pour le moment."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.items
                delegate: OperationSectionCard {
                    id: item
                    required property var modelData
                    objectName: "merchant-extras-" + modelData.kind
                    border.color: modelData.highlighted ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        Label {
                            text: item.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: item.modelData.lines
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        Flow {
                            id: offerActions
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            ZorvaneButton {
                                visible: item.modelData.canBuy
                                objectName: "merchant-extras-buy"
                                text: "Acheter"
                                iconName: "shopping_cart"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.buy(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canWithdraw
                                objectName: "merchant-extras-withdraw"
                                text: "Retirer de la vente"
                                variant: ZorvaneButton.Outlined
                                danger: true
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.withdraw(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canJoin
                                objectName: "merchant-extras-join"
                                text: "Participer"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.join(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canShowCode
                                objectName: "merchant-extras-show-code"
                                fitWithin: offerActions
                                text: item.modelData.kind === "card" ? "Présenter mon code de récompense"
                                                                     : "Présenter mon code de retrait"
                                iconName: "qr_code_2"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.showCode(item.modelData.index, item.modelData.kind === "card")
                            }
                            ZorvaneButton {
                                visible: item.modelData.canResume
                                text: "Reprendre le paiement"
                                variant: ZorvaneButton.Outlined
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.resumePayment(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canCancel
                                objectName: "merchant-extras-cancel"
                                text: "Annuler"
                                variant: ZorvaneButton.Text
                                danger: true
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.cancelOrder(item.modelData.index)
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 16 }
        }
    }

    ZorvaneDialogSheet {
        objectName: "merchant-extras-code"
        parent: Overlay.overlay
        title: "Code de remise"
        shown: root.screenState.codeOpen
        onDismissed: root.screenState.closeCode()
        Rectangle {
            visible: root.screenState.codePayload.length > 0
            color: "white"
            radius: 12
            implicitWidth: 224
            implicitHeight: 224
            Layout.alignment: Qt.AlignHCenter
            ZorvaneQrCodeView {
                objectName: "merchant-extras-code-qr"
                anchors.centerIn: parent
                width: 200
                height: 200
                text: root.screenState.codePayload
                Accessible.role: Accessible.Graphic
                Accessible.name: "Code de remise"
            }
        }
        Label {
            textFormat: Text.PlainText
            text: root.screenState.codeText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.closeCode()
            Layout.alignment: Qt.AlignHCenter
        }
    }

    ZorvaneDialogSheet {
        objectName: "merchant-extras-confirm"
        parent: Overlay.overlay
        title: root.screenState.confirmTitle
        shown: root.screenState.confirmOpen
        onDismissed: root.screenState.answerConfirm(false)
        Label {
            text: root.screenState.confirmText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "merchant-extras-confirm-continue"
                text: root.screenState.confirmLabel
                onClicked: root.screenState.answerConfirm(true)
            }
            ZorvaneButton {
                text: "Retour"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.answerConfirm(false)
            }
        }
    }

    // "Scanner une remise": the camera, an image of the code or its text;
    // the first pick-up or reward code read closes it.
    ZorvaneDialogSheet {
        id: scanner
        objectName: "merchant-extras-scanner"
        parent: Overlay.overlay
        title: "Scanner une remise"
        shown: root.screenState.scannerOpen
        height: shown && parent ? parent.height * 0.62 : 400
        onDismissed: root.screenState.closeScanner()
        Loader {
            objectName: "merchant-extras-scanner-camera"
            active: scanner.shown
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(240, scanner.availableHeight - 80)
            sourceComponent: ZorvaneQrCamera {
                pageVisible: scanner.visible
                onCaptured: (capture) => root.screenState.detected(capture.texts)
            }
        }
        ZorvaneButton {
            objectName: "merchant-extras-scanner-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.closeScanner()
            Layout.alignment: Qt.AlignRight
        }
    }

    MerchantPublicationDialog {
        screenState: root.screenState
    }
}
