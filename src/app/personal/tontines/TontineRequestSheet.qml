import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner
import Zorvane.Tontines

// "Demande interne": the type among those the tontine allows, the amount,
// title and reason, for a loan its due date and number of instalments, the
// approval delay, an optional beneficiary scanned from a Zorvane QR, and
// for a manager in manager mode the auto-approval. The result is the body
// the opener sends unchanged.
TontineSheetFrame {
    id: root
    objectName: "tontine-request-sheet"
    heading: "Demande interne"
    property var tontine: ({})
    property string requestType: ""
    property bool scanned: false
    property string scannedValue: ""
    property string scannedText: ""
    property zorvaneQrIdentity scannedIdentity
    readonly property var types: sheetState.requestTypes(tontine)
    signal submitted(var result)
    signal refused(string message)

    onAboutToShow: {
        requestType = types.length > 0 ? types[0].value : "withdrawal"
        scanned = false; scannedValue = ""; scannedText = ""
    }

    function takeScan(payload) {
        if (!payload.isTransferTarget) {
            root.refused(root.sheetState.beneficiaryRefusedNotice())
            return
        }
        scannedValue = payload.value
        scannedText = payload.raw
        scannedIdentity = payload.identity
        scanned = true
    }
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Tontines] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root.parent, {
                title: "Scanner le beneficiaire",
                instruction: "Scannez le QR Zorvane qui recevra le paiement",
                footerText: "Facultatif. Si aucun QR n est scanne, le paiement revient au demandeur."
            })
            scannerSheet.payloadChosen.connect(function (payload) { if (root.visible && !root.stale) root.takeScan(payload) })
        }
        scannerSheet.open()
    }

    body: Component {
        ColumnLayout {
            spacing: 12
            readonly property bool loan: root.requestType === "loan"
            ZorvaneComboBox {
                objectName: "tontine-request-type"
                label: "Type de demande"
                model: root.types
                textRole: "label"
                valueRole: "value"
                currentIndex: Math.max(0, root.types.findIndex(t => t.value === root.requestType))
                onActivated: index => { if (index >= 0) root.requestType = root.types[index].value }
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: amountField
                objectName: "tontine-request-amount"
                label: "Montant"
                iconName: "payments"
                amount: true
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: titleField
                objectName: "tontine-request-title"
                label: "Titre"
                iconName: "title"
                Layout.fillWidth: true
            }
            TontineDateEntry {
                id: dueField
                objectName: "tontine-request-due"
                visible: parent.loan
                label: "Date limite de remboursement"
                iconName: "event"
                sheetState: root.sheetState
                onDayPicked: text => dueField.isoDate = text
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: countField
                objectName: "tontine-request-count"
                visible: parent.loan
                label: "Nombre d echeances"
                iconName: "repeat"
                text: "1"
                inputMethodHints: Qt.ImhDigitsOnly
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: reasonField
                objectName: "tontine-request-reason"
                label: "Motif"
                iconName: "notes"
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                id: hoursField
                objectName: "tontine-request-hours"
                label: "Delai d approbation en heures"
                iconName: "schedule"
                inputMethodHints: Qt.ImhDigitsOnly
                Layout.fillWidth: true
            }
            OperationSectionCard {
                Layout.fillWidth: true
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    ZorvaneIcon {
                        name: root.scanned ? "verified" : "person_search"
                        color: root.scanned ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        visible: !root.scanned
                        text: "Bénéficiaire facultatif : fournisseur, école, marchand ou membre Zorvane."
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneQrIdentityCard {
                        visible: root.scanned
                        identity: root.scannedIdentity
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "tontine-request-scan"
                        variant: ZorvaneButton.Text
                        text: root.scanned ? "Changer" : "Scanner"
                        iconName: "qr_code_scanner"
                        onClicked: root.openScanner()
                    }
                }
            }
            ZorvaneSwitch {
                id: autoSwitch
                objectName: "tontine-request-auto"
                visible: root.sheetState.autoApproveShown(root.tontine)
                text: "Approuver automatiquement si je suis gestionnaire"
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-request-submit"
                text: "Envoyer"
                iconName: "send"
                Layout.fillWidth: true
                onClicked: {
                    const result = root.sheetState.requestResult(root.tontine, root.requestType, amountField.text,
                                                                 titleField.text, reasonField.text, dueField.isoDate,
                                                                 countField.text, hoursField.text,
                                                                 root.scanned ? root.scannedValue : "",
                                                                 root.scanned ? root.scannedText : "",
                                                                 autoSwitch.checked)
                    if (result.error !== undefined) {
                        root.refused(result.error)
                        return
                    }
                    root.close()
                    root.submitted(result)
                }
            }
        }
    }
}
