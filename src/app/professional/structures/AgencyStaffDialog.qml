import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Structures

// "Ajouter un agent": the future staff member scans in with his own QR,
// then a counter and a role. The page's state sends it.
AgencyAdminDialog {
    id: root
    objectName: "agency-staff-dialog"
    required property AgencyAdminScreenState screenState
    // The page the dialog opens on: the scanner sheet belongs to it.
    property Item page: null
    property var counters: []
    property var person: null
    property string role: "operator"
    property string locationId: ""
    property string error: ""
    property bool sending: false
    title: "Ajouter un agent"
    // Not while the scanner sheet is over it: the sheet is modal itself, and
    // a modal dialog under it took the wheel from the sheet's page.
    readonly property bool scanning: scannerSheet !== null && scannerSheet.visible
    modal: !scanning
    confirmText: "Ajouter"
    busy: sending
    errorText: error
    onAboutToShow: {
        person = null
        role = "operator"
        locationId = counters.length > 0 ? counters[0].value : ""
        error = ""
        sending = false
    }
    onConfirmed: {
        if (sending)
            return
        error = ""
        if (!person) {
            error = "Scannez le QR ZORVANE du futur agent."
            return
        }
        sending = true
        screenState.addStaff(person.raw, person.value, role, locationId)
    }

    Connections {
        target: root.screenState
        function onStaffAdded() { if (root.opened) { root.sending = false; root.close() } }
        function onStaffAddFailed(text) { root.sending = false; root.error = text }
    }

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Agence] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root.page ? root.page : root.parent)
            scannerSheet.payloadChosen.connect(function (payload) {
                if (!root.opened)
                    return
                if (payload.isTransferTarget) {
                    root.person = payload
                    root.error = ""
                } else {
                    root.error = "Scannez le QR personnel ZORVANE de l agent."
                }
            })
        }
        scannerSheet.title = "Scanner le compte ZORVANE"
        scannerSheet.instruction = "QR personnel du futur agent"
        scannerSheet.footerText = "Seuls les QR ZORVANE utilisateur sont acceptes pour ajouter un agent."
        scannerSheet.open()
    }

    ZorvaneButton {
        objectName: "staff-scan"
        iconName: "qr_code_scanner"
        text: root.person ? "Agent identifie" : "Scanner le QR de l agent"
        Layout.fillWidth: true
        onClicked: root.openScanner()
    }
    // The person as the service confirmed him: his name and account,
    // never the scanned text.
    Loader {
        id: personCard
        active: root.person !== null
        visible: active
        Layout.fillWidth: true
        sourceComponent: ZorvaneQrIdentityCard {
            objectName: "staff-person"
            width: personCard.width
            identity: root.person.identity
            framed: true
        }
    }
    ZorvaneComboBox {
        objectName: "staff-counter"
        label: "Point agence"
        textRole: "text"
        valueRole: "value"
        model: root.counters
        currentIndex: count > 0 ? indexOfValue(root.locationId) : -1
        Layout.fillWidth: true
        onActivated: (index) => root.locationId = valueAt(index)
    }
    ZorvaneComboBox {
        objectName: "staff-role"
        label: "Role"
        textRole: "text"
        valueRole: "value"
        model: [{ value: "operator", text: "Operateur" }, { value: "cashier", text: "Caissier" },
                { value: "manager", text: "Manager" }, { value: "admin", text: "Admin" }]
        // (Read again once the choices are there.)
        currentIndex: count > 0 ? indexOfValue(root.role) : -1
        Layout.fillWidth: true
        onActivated: (index) => root.role = valueAt(index) || "operator"
    }
}
