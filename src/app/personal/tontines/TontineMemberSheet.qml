import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner
import Zorvane.Tontines

// "Ajouter un membre": the member's personal QR scanned, or a code or
// account number typed (a typed code wins), and the role. The result is
// the body the opener sends unchanged.
TontineSheetFrame {
    id: root
    objectName: "tontine-member-sheet"
    heading: "Ajouter un membre"
    property bool scanned: false
    property string scannedValue: ""
    property string scannedText: ""
    property zorvaneQrIdentity scannedIdentity
    signal submitted(var result)
    signal refused(string message)

    readonly property var roleOptions: [ { label: "Membre", value: "member" }, { label: "Gestionnaire", value: "manager" } ]

    onAboutToShow: { scanned = false; scannedValue = ""; scannedText = "" }

    // A payload of the shared scanner: only a person's code is kept.
    function takeScan(payload) {
        if (!payload.isTransferTarget) {
            root.refused(root.sheetState.memberRefusedNotice())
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
                title: "Scanner le QR du membre",
                footerText: "Seuls les QR utilisateur ZORVANE sont acceptes."
            })
            scannerSheet.payloadChosen.connect(function (payload) { if (root.visible && !root.stale) root.takeScan(payload) })
        }
        scannerSheet.open()
    }

    body: Component {
        ColumnLayout {
            spacing: 12
            OperationSectionCard {
                Layout.fillWidth: true
                RowLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    ZorvaneIcon {
                        name: root.scanned ? "verified_user" : "qr_code_scanner"
                        color: root.scanned ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
                    }
                    Label {
                        visible: !root.scanned
                        text: "Scannez le QR ZORVANE ou saisissez le code reçu."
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
                        objectName: "tontine-member-scan"
                        variant: ZorvaneButton.Text
                        text: root.scanned ? "Changer" : "Scanner"
                        iconName: "qr_code_scanner"
                        onClicked: root.openScanner()
                    }
                }
            }
            ZorvaneTextField {
                id: codeField
                objectName: "tontine-member-code"
                label: "Code recu ou compte Zorvane"
                placeholderText: "Ex: 123456 ou 001 000000001001"
                iconName: "pin"
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                id: roleChoice
                objectName: "tontine-member-role"
                label: "Role"
                model: root.roleOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: 0
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-member-submit"
                text: "Ajouter"
                iconName: "person_add"
                Layout.fillWidth: true
                onClicked: {
                    const result = root.sheetState.memberResult(codeField.text, root.scannedValue,
                                                                root.scanned ? root.scannedText : "",
                                                                roleChoice.currentValue)
                    if (Object.keys(result).length === 0) {
                        root.refused(root.sheetState.memberMissingNotice())
                        return
                    }
                    root.close()
                    root.submitted(result)
                }
            }
        }
    }
}
