import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.BankPartners

// "Ajouter un guichetier" (root: "Proposer une affectation bancaire"): the
// future staff member's personal QR, the branch, the role and the desk
// type. Its state lives in the page's state; it cannot be closed while
// it saves.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.dialog && root.dialog.dialogProposal ? "Proposer une affectation bancaire" : "Ajouter un guichetier" }
    focus: true
    objectName: "bank-admin-staff-dialog"
    required property BankAdminScreenState screenState
    readonly property BankAdminScreenState dialog: screenState

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    PopupFollower { popup: root; shown: root.dialog.dialogOpen }
    closePolicy: Popup.NoAutoClose
    width: parent ? Math.min(parent.width - 32, 460) : 460
    padding: 20
    background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
    onClosed: dialog.closeAddStaff()

    function indexIn(list, value) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return i
        }
        return -1
    }

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Banque] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root.parent)
            scannerSheet.payloadChosen.connect(function (payload) {
                if (root.dialog.dialogOpen)
                    root.dialog.acceptScan(payload)
            })
        }
        scannerSheet.title = "Scanner le compte ZORVANE"
        scannerSheet.instruction = "QR personnel du guichetier ou du gérant"
        scannerSheet.footerText = "Le guichetier ou gérant doit avoir un compte ZORVANE actif."
        scannerSheet.resolveIdentity = true
        scannerSheet.open()
    }

    contentItem: Flickable {
        implicitHeight: Math.min(body.implicitHeight, (root.parent ? root.parent.height : 800) - 120)
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10
            Label {
                textFormat: Text.PlainText
                text: root.dialog.dialogProposal ? "Proposer une affectation bancaire" : "Ajouter un guichetier"
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: root.dialog.dialogProposal
                text: "Un autre Root devra valider cette affectation avant l’ouverture de l’accès."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "bank-admin-staff-scan"
                variant: ZorvaneButton.Tonal
                iconName: root.dialog.hasScan ? "verified_user" : "qr_code_scanner"
                text: root.dialog.hasScan ? "Compte identifié"
                      : root.dialog.dialogProposal ? "Scanner le QR de la personne à affecter" : "Scanner le QR du guichetier"
                enabled: !root.dialog.dialogSaving
                onClicked: root.openScanner()
                Layout.fillWidth: true
            }
            ZorvaneQrIdentityCard {
                visible: root.dialog.hasScan
                identity: root.dialog.scannedIdentity
                Layout.fillWidth: true
            }
            Label {
                objectName: "bank-admin-staff-error"
                visible: root.dialog.dialogError.length > 0
                text: root.dialog.dialogError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "bank-admin-staff-branch"
                label: "Guichet / agence bancaire"
                model: root.dialog.branchOptions
                textRole: "label"
                valueRole: "value"
                enabled: !root.dialog.dialogSaving
                currentIndex: root.indexIn(root.dialog.branchOptions, root.dialog.dialogBranch)
                onActivated: index => root.dialog.dialogBranch = root.dialog.branchOptions[index].value
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "bank-admin-staff-role"
                label: "Role"
                model: root.dialog.roleOptions
                textRole: "label"
                valueRole: "value"
                enabled: !root.dialog.dialogSaving
                currentIndex: root.indexIn(root.dialog.roleOptions, root.dialog.dialogRole)
                onActivated: index => root.dialog.dialogRole = root.dialog.roleOptions[index].value
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "bank-admin-staff-desk"
                label: "Type de guichet"
                model: root.dialog.deskOptions
                textRole: "label"
                valueRole: "value"
                enabled: !root.dialog.dialogSaving
                currentIndex: root.indexIn(root.dialog.deskOptions, root.dialog.dialogDesk)
                onActivated: index => root.dialog.dialogDesk = root.dialog.deskOptions[index].value
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                ZorvaneButton {
                    objectName: "bank-admin-staff-cancel"
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    enabled: !root.dialog.dialogSaving
                    onClicked: root.dialog.closeAddStaff()
                }
                ZorvaneButton {
                    objectName: "bank-admin-staff-submit"
                    text: root.dialog.dialogSaving ? "Enregistrement…" : root.dialog.dialogProposal ? "Proposer" : "Ajouter"
                    enabled: !root.dialog.dialogSaving
                    onClicked: root.dialog.submitAddStaff()
                }
            }
        }
    }
}
