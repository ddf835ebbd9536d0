import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Ajouter un membre": the future member shows his personal QR, then a role
// and the permissions. "Ajouter" waits for a personal QR; the page's state
// sends the addition once the dialog is closed.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Ajouter un membre" }
    focus: true
    objectName: "organization-staff-dialog"
    required property OrganizationDetailScreenState screenState
    // The scanned QR (a payload from the shared scanner), its raw text and
    // the refusal of the last scan.
    property var person: null
    property string role: "cashier"
    property var permissions: ["receive_payments"]
    property string scanError: ""
    readonly property bool canAdd: person !== null && root.screenState.staffScanRefusal(person.raw) === ""

    anchors.centerIn: parent
    // Not while the scanner sheet is over it: the sheet is modal itself, and
    // a modal dialog under it took the wheel from the sheet's page.
    modal: !staffScan.scanning
    // A press over the sheet is the sheet's, never a press outside this dialog.
    closePolicy: staffScan.scanning ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    padding: 20
    onAboutToShow: {
        person = null
        role = "cashier"
        permissions = ["receive_payments"]
        scanError = ""
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    // A scanned payload: a personal QR replaces the held one, anything
    // else keeps it and says why.
    function acceptScan(payload) {
        const refusal = root.screenState.staffScanRefusal(payload ? payload.raw : "")
        if (refusal === "") {
            root.person = payload
            root.scanError = ""
        } else {
            root.scanError = refusal
        }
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
                text: "Ajouter un membre"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }

            // The scan tile: the member's identity once scanned.
            OrganizationScanTile {
                id: staffScan
                objectName: "organization-staff-scan-tile"
                payload: root.person
                title: "Scanner le QR du membre"
                hint: "Le staff est ajoute uniquement apres scan QR."
                label: "Membre ZORVANE"
                prompt: "Le futur membre affiche son QR ZORVANE"
                scannerTitle: "Scanner le membre"
                Layout.fillWidth: true
                onScanned: payload => { if (root.opened) root.acceptScan(payload) }
            }
            Label {
                objectName: "organization-staff-scan-error"
                visible: root.scanError !== ""
                text: root.scanError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }

            ZorvaneComboBox {
                objectName: "organization-staff-role"
                label: "Role"
                textRole: "text"
                valueRole: "value"
                model: root.screenState.staffRoleChoices
                currentIndex: {
                    const choices = root.screenState.staffRoleChoices
                    for (let i = 0; i < choices.length; ++i) {
                        if (choices[i].value === root.role)
                            return i
                    }
                    return -1
                }
                Layout.fillWidth: true
                onActivated: index => root.role = valueAt(index) || "cashier"
            }

            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Repeater {
                    // Made again at each opening, so every box starts from the preset.
                    model: root.visible ? root.screenState.staffPermissionChoices : []
                    delegate: ZorvaneCheckBox {
                        required property var modelData
                        objectName: "organization-staff-permission-" + modelData.key
                        text: modelData.label
                        checked: root.permissions.indexOf(modelData.key) >= 0
                        Layout.fillWidth: true
                        onToggled: root.permissions = root.screenState.toggledPermissions(root.permissions, modelData.key, checked)
                    }
                }
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                ZorvaneButton {
                    objectName: "organization-staff-cancel"
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.close()
                }
                ZorvaneButton {
                    objectName: "organization-staff-add"
                    text: "Ajouter"
                    enabled: root.canAdd && !root.screenState.addingStaff
                    onClicked: {
                        const raw = root.person.raw
                        root.close()
                        root.screenState.addStaffMember(raw, root.role, root.permissions)
                    }
                }
            }
        }
    }
}
