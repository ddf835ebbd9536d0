import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.AgencyDesk

// The route /agency/intl-transfer: an international transfer sent at the
// counter for a scanned customer.
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-intl-screen"
    readonly property AgencyIntlScreenState screenState: AgencyIntlScreenState { id: intl }

    title: "Transfert International"
    maxContentWidth: 760

    KycInsufficientSheetHost { id: kycSheet }

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) { intl.takeSender(payload) })
        }
        scannerSheet.title = "Scanner l'expéditeur"
        scannerSheet.instruction = "Le client expéditeur affiche son QR ZORVANE"
        scannerSheet.open()
    }

    Connections {
        target: intl
        function onNotice(text) { OperationFeedbackScope.show(text, OperationFeedbackTone.Error) }
        function onKycRefused(kycData) { kycSheet.showKycInsufficientSheet(kycData) }
        function onSucceeded(message) { success.copiedText = ""; success.open() }
        function onCopied(text) { success.copiedText = text }
        function onDone() { WidgetNavigator.back("/agency") }
    }

    // The funded transfer: the reference the payout asks for, copied as any
    // reference; the pick-up code, which no selection can take and which is
    // copied only through the secret clipboard; what the beneficiary is to
    // receive.
    Dialog {
        id: success
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: success; name: "Transfert international créé avec succès !" }
        focus: true
        objectName: "agency-intl-success"
        property string copiedText: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        width: Math.min(440, parent ? parent.width - 32 : 440)
        padding: 20
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
        // The receipt first, when there is one: the agent hands it over.
        onOpened: (receiptOffer.visible ? receiptOffer : finishButton).forceActiveFocus()
        contentItem: ColumnLayout {
            spacing: 12
            ZorvaneIcon { name: "public"; size: 64; color: ZorvaneTheme.palette.success; Layout.alignment: Qt.AlignHCenter }
            Label {
                objectName: "agency-intl-success-text"
                text: "Transfert international créé avec succès !"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textPrimary
                font: ZorvaneTheme.text.subtitle.font
                Layout.fillWidth: true
            }
            ReferenceRow {
                objectName: "agency-intl-success-reference"
                visible: intl.successReference.length > 0
                label: "Référence"
                value: intl.successReference
                Layout.fillWidth: true
            }
            Rectangle {
                radius: 8
                color: ZorvaneTheme.palette.surfaceAlt
                border.color: ZorvaneTheme.palette.border
                implicitHeight: codeColumn.implicitHeight + 20
                Layout.fillWidth: true
                ColumnLayout {
                    id: codeColumn
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 2
                    Label {
                        text: "Code de retrait, à transmettre au bénéficiaire en privé"
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneSecretText {
                        objectName: "agency-intl-success-code"
                        caption: "Code de retrait"
                        text: intl.successPickupCode
                        color: ZorvaneTheme.palette.primary
                        Layout.fillWidth: true
                        onCopyRequested: intl.copyPickupCode()
                    }
                }
            }
            Label {
                objectName: "agency-intl-success-handover"
                visible: intl.successHandOver.length > 0
                text: "À remettre : " + intl.successHandOver + "."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: "Communiquez la référence et le code au bénéficiaire."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ReceiptOfferButton {
                    id: receiptOffer
                    objectName: "agency-intl-receipt"
                    offered: intl.outcome.hasReceipt
                    about: "Ouvrir le reçu du transfert international"
                    onClicked: intl.outcome.openReceipt()
                }
                ZorvaneButton {
                    objectName: "agency-intl-copy-reference"
                    visible: intl.successReference.length > 0
                    variant: ZorvaneButton.Outlined
                    text: "Copier la référence"
                    iconName: "content_copy"
                    onClicked: intl.copyReference()
                }
                ZorvaneButton {
                    objectName: "agency-intl-copy-code"
                    variant: ZorvaneButton.Outlined
                    text: "Copier le code"
                    iconName: "content_copy"
                    onClicked: intl.copyPickupCode()
                }
            }
            Label {
                objectName: "agency-intl-copied"
                visible: success.copiedText.length > 0
                text: success.copiedText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: ZorvaneTheme.text.caption.font
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
            }
            ZorvaneButton {
                id: finishButton
                objectName: "agency-intl-finish"
                text: "Terminer"
                Layout.alignment: Qt.AlignHCenter
                onClicked: { success.close(); intl.finish() }
            }
        }
    }

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.subtitle.font
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
        Layout.topMargin: 8
    }

    ColumnLayout {
        x: 16
        width: parent ? parent.width - 32 : 0
        spacing: 12

        SectionTitle { visible: !intl.hasSender; text: "1. Identifier l'expéditeur" }
        Label {
            visible: !intl.hasSender
            text: "Présentez le QR actuel du compte Zorvane à débiter. Pour un compte d’entreprise, son mandataire autorisé confirme avec son propre PIN."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "agency-intl-scan"
            visible: !intl.hasSender
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: scanRow.implicitHeight + 28
            Layout.fillWidth: true
            RowLayout {
                id: scanRow
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 12
                ZorvaneIcon { name: "qr_code_scanner"; size: 28; color: ZorvaneTheme.palette.primary }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { text: "Scanner le QR expéditeur"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    Label { text: "Appuyez pour scanner"; color: ZorvaneTheme.palette.textSecondary }
                }
            }
            ZorvaneTile {
                anchors.fill: parent
                radius: parent.radius
                enabled: !intl.busy
                text: "Scanner le QR expéditeur"
                onClicked: root.openScanner()
            }
        }
        SectionTitle { visible: intl.hasSender; text: "Expéditeur identifié" }
        ZorvaneQrIdentityCard {
            visible: intl.hasSender && intl.sender.hasIdentity
            identity: intl.sender.identity
            Layout.fillWidth: true
        }
        Label {
            visible: intl.hasSender && !intl.sender.hasIdentity
            text: intl.sender.displayLabel
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "agency-intl-rescan"
            visible: intl.hasSender
            variant: ZorvaneButton.Text
            text: "Changer l’expéditeur"
            enabled: !intl.busy
            onClicked: root.openScanner()
        }

        ZorvaneTextField {
            objectName: "agency-intl-mandatary"
            label: "E-mail du mandataire (compte d’entreprise)"
            helperText: "Pour un compte d’entreprise, indiquez le mandataire présent qui autorise le débit avec son PIN. Pour un compte personnel, laissez vide."
            text: intl.mandataryEmail
            inputMethodHints: Qt.ImhEmailCharactersOnly
            Layout.fillWidth: true
            onTextEdited: intl.mandataryEmail = text
        }

        SectionTitle { text: "2. Informations Destinataire" }
        ZorvaneTextField {
            objectName: "agency-intl-recipient"
            label: "Nom du destinataire"
            text: intl.recipientName
            errorText: intl.fieldErrors.recipientName || ""
            Layout.fillWidth: true
            onTextEdited: intl.recipientName = text
        }
        ZorvaneTextField {
            objectName: "agency-intl-phone"
            label: "Téléphone destinataire"
            text: intl.recipientPhone
            errorText: intl.fieldErrors.recipientPhone || ""
            inputMethodHints: Qt.ImhDialableCharactersOnly
            Layout.fillWidth: true
            onTextEdited: intl.recipientPhone = text
        }
        ZorvaneTextField {
            objectName: "agency-intl-document"
            label: "Numéro document (Optionnel)"
            text: intl.recipientDocument
            Layout.fillWidth: true
            onTextEdited: intl.recipientDocument = text
        }

        SectionTitle { text: "3. Informations Destination" }
        ZorvaneTextField {
            objectName: "agency-intl-origin"
            label: "Ville de départ"
            text: intl.originCity
            errorText: intl.fieldErrors.originCity || ""
            Layout.fillWidth: true
            onTextEdited: intl.originCity = text
        }
        ZorvaneTextField {
            objectName: "agency-intl-destination"
            label: "Ville de destination"
            text: intl.destinationCity
            errorText: intl.fieldErrors.destinationCity || ""
            Layout.fillWidth: true
            onTextEdited: intl.destinationCity = text
        }
        ZorvaneTextField {
            objectName: "agency-intl-country"
            label: "Pays de destination"
            helperText: "Code pays à deux lettres, par exemple UG ou KE."
            maximumLength: 2
            text: intl.destinationCountry
            errorText: intl.fieldErrors.destinationCountry || ""
            Layout.fillWidth: true
            onTextEdited: intl.destinationCountry = text
        }

        SectionTitle { text: "4. Montant" }
        ZorvaneTextField {
            id: amountField
            objectName: "agency-intl-amount"
            label: "Montant (USD)"
            prefixText: "$ "
            amount: true
            text: intl.amount
            errorText: intl.fieldErrors.amount || ""
            // A refusal of the amount is seen where it is said, clear of the
            // navigation bar over the page's foot.
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: amountField
                shown: amountField.errorText.length > 0 && amountField.visible
                margin: 96
            }
            Layout.fillWidth: true
            onTextEdited: intl.amount = text
        }

        OperationPrimaryButton {
            objectName: "agency-intl-submit"
            label: "Valider le transfert international"
            busy: intl.busy
            Layout.fillWidth: true
            Layout.topMargin: 8
            onClicked: intl.submit()
        }
        // What the quote or the transfer answered to this press, when it is
        // not about the amount (said at its field): under the button.
        Label {
            id: actionError
            objectName: "agency-intl-action-error"
            visible: intl.actionError.length > 0
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: actionError
                shown: actionError.visible
                margin: 96
            }
            text: intl.actionError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // A result to verify is no refusal.
            color: intl.actionUnsettled ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.danger
            font: ZorvaneTheme.text.caption.font
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
        }
    }
}
