import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Admin

// The three creation dialogs of the banks page: a bank, a branch of a
// bank, and a staff member identified by his personal QR code. Each opens
// empty; the page's state checks, sends and closes them.
Item {
    id: root
    required property AdminBanksScreenState screenState
    anchors.fill: parent

    component FormDialog: AdminDialog {
        id: form
        property string icon: ""
        property color iconColor: ZorvaneTheme.palette.primary
        property string heading: ""
        property string submitText: "Créer"
        // The state's dialog number this one shows.
        required property int number
        default property alias fields: column.data
        signal submitted()
        title: heading
        visible: root.screenState.dialog === number
        // Only this dialog's own closing closes it in the state: another
        // dialog may have been opened meanwhile.
        onClosed: if (root.screenState.dialog === number) root.screenState.closeDialog()
        header: RowLayout {
            spacing: 10
            ZorvaneIcon { name: form.icon; size: 24; color: form.iconColor; Layout.leftMargin: 20; Layout.topMargin: 20 }
            Label {
                text: form.heading
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 20
                Layout.fillWidth: true
            }
        }
        ZorvaneDialogScroll {
            anchors.fill: parent
            implicitHeight: column.implicitHeight
            ColumnLayout {
                id: column
                width: parent.width
                spacing: 10
            }
        }
        footer: ZorvaneDialogButtons {
            ZorvaneButton {
                objectName: form.objectName + "-submit"
                variant: ZorvaneButton.Filled
                busy: root.screenState.dialogBusy
                text: form.submitText
                onClicked: form.submitted()
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: root.screenState.closeDialog()
            }
        }
    }

    component ErrorLine: Label {
        visible: root.screenState.dialogError.length > 0
        text: root.screenState.dialogError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }

    FormDialog {
        id: bankDialog
        objectName: "admin-bank-dialog"
        number: 0
        icon: "account_balance"
        iconColor: ZorvaneTheme.palette.primary
        heading: "Nouvelle Banque"
        onAboutToShow: { bankName.text = ""; legalName.text = ""; bankPhone.text = ""; bankEmail.text = "" }
        onSubmitted: root.screenState.createBank(bankName.text, legalName.text, bankPhone.text, bankEmail.text)
        ZorvaneTextField { id: bankName; objectName: "admin-bank-name"; label: "Nom de la banque *"; Layout.fillWidth: true }
        ZorvaneTextField { id: legalName; label: "Nom légal"; Layout.fillWidth: true }
        ZorvaneTextField { id: bankPhone; label: "Téléphone"; Layout.fillWidth: true }
        ZorvaneTextField { id: bankEmail; label: "Email"; Layout.fillWidth: true }
        ErrorLine {}
    }

    FormDialog {
        id: branchDialog
        objectName: "admin-branch-dialog"
        property string bankId: ""
        number: 1
        icon: "storefront"
        iconColor: ZorvaneTheme.palette.success
        heading: "Nouvelle Agence"
        onAboutToShow: {
            bankId = ""
            branchBank.currentIndex = -1
            branchName.text = ""; branchCity.text = ""; branchProvince.text = ""; branchAddress.text = ""
        }
        onSubmitted: root.screenState.createBranch(bankId, branchName.text, branchCity.text, branchProvince.text,
                                                   branchAddress.text)
        ZorvaneComboBox {
            id: branchBank
            objectName: "admin-branch-bank"
            label: "Banque *"
            textRole: "text"
            valueRole: "value"
            model: root.screenState.bankChoices
            currentIndex: -1
            onActivated: branchDialog.bankId = currentValue
            Layout.fillWidth: true
        }
        ZorvaneTextField { id: branchName; objectName: "admin-branch-name"; label: "Nom agence *"; Layout.fillWidth: true }
        ZorvaneTextField { id: branchCity; label: "Ville *"; Layout.fillWidth: true }
        ZorvaneTextField { id: branchProvince; label: "Province"; Layout.fillWidth: true }
        ZorvaneTextField { id: branchAddress; label: "Adresse"; Layout.fillWidth: true }
        ErrorLine {}
    }

    FormDialog {
        id: staffDialog
        objectName: "admin-staff-dialog"
        number: 2
        icon: "badge"
        iconColor: ZorvaneTheme.palette.info
        heading: "Nouveau Personnel"
        submitText: "Affecter"
        onSubmitted: root.screenState.assignStaff()

        property var scannerSheet: null
        function openScanner() {
            if (!scannerSheet) {
                const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
                if (component.status !== Component.Ready) {
                    console.error("[ZORVANE][Admin] " + component.errorString())
                    return
                }
                scannerSheet = component.createObject(root)
                scannerSheet.payloadChosen.connect(function (payload) { root.screenState.acceptStaffScan(payload) })
            }
            scannerSheet.title = "Scanner le personnel"
            scannerSheet.instruction = "QR personnel du futur agent banque"
            scannerSheet.footerText = "Seuls les QR ZORVANE utilisateur sont acceptes."
            scannerSheet.resolveIdentity = true
            scannerSheet.open()
        }

        ZorvaneTile {
            objectName: "admin-staff-scan"
            padding: 12
            Layout.fillWidth: true
            text: root.screenState.staffIdentified ? "Utilisateur identifie" : "Scanner le QR utilisateur"
            onClicked: staffDialog.openScanner()
            // Its press and hover shade is its own colour.
            radius: 14
            tileColor: Qt.rgba(ZorvaneTheme.palette.info.r, ZorvaneTheme.palette.info.g, ZorvaneTheme.palette.info.b,
                               down ? 0.22 : hovered || visualFocus ? 0.16 : 0.1)
            contentItem: RowLayout {
                spacing: 10
                Rectangle {
                    width: 40
                    height: 40
                    radius: 20
                    color: ZorvaneTheme.palette.info
                    Layout.alignment: Qt.AlignTop
                    ZorvaneIcon {
                        anchors.centerIn: parent
                        name: root.screenState.staffIdentified ? "verified_user" : "qr_code_scanner"
                        size: 22
                        color: "white"
                    }
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.staffIdentified ? "Utilisateur identifie" : "Scanner le QR utilisateur"
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        visible: !root.screenState.staffIdentified
                        text: "Le QR est obligatoire pour affecter le personnel."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: root.screenState.staffIdentified && !root.screenState.staffPayload.hasIdentity
                        text: root.screenState.staffPayload.displayLabel
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneQrIdentityCard {
                        visible: root.screenState.staffPayload.hasIdentity
                        identity: root.screenState.staffPayload.identity
                        Layout.fillWidth: true
                    }
                }
                ZorvaneIcon { name: "chevron_right"; size: 20; color: ZorvaneTheme.palette.textSecondary }
            }
        }
        ErrorLine { objectName: "admin-staff-error" }
        ZorvaneComboBox {
            objectName: "admin-staff-bank"
            label: "Banque *"
            textRole: "text"
            valueRole: "value"
            model: root.screenState.bankChoices
            currentIndex: indexOfValue(root.screenState.staffBank)
            onActivated: root.screenState.chooseStaffBank(currentValue)
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "admin-staff-branch"
            label: "Agence"
            textRole: "text"
            valueRole: "value"
            model: root.screenState.staffBranchChoices
            currentIndex: indexOfValue(root.screenState.staffBranch)
            onActivated: root.screenState.chooseStaffBranch(currentValue)
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "admin-staff-role"
            label: "Rôle"
            textRole: "text"
            valueRole: "value"
            model: root.screenState.staffRoles
            currentIndex: indexOfValue(root.screenState.staffRole)
            onActivated: root.screenState.chooseStaffRole(currentValue)
            Layout.fillWidth: true
        }
    }
}
