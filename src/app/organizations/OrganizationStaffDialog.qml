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
    modal: true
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

    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Organisation] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root.parent)
            scannerSheet.payloadChosen.connect(function (payload) {
                if (root.opened)
                    root.acceptScan(payload)
            })
        }
        scannerSheet.title = "Scanner le membre"
        scannerSheet.instruction = "Le futur membre affiche son QR ZORVANE"
        scannerSheet.footerText = "Le staff est ajoute uniquement apres scan QR."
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
                text: "Ajouter un membre"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }

            // The scan tile.
            Rectangle {
                objectName: "organization-staff-scan-tile"
                radius: 12
                color: ZorvaneTheme.palette.surfaceAlt
                border.color: root.scanError !== "" ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.border
                implicitHeight: tile.implicitHeight + 24
                Layout.fillWidth: true
                ColumnLayout {
                    id: tile
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 6
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        ZorvaneIcon {
                            name: root.person ? "verified_user" : "qr_code_scanner"
                            size: 28
                            color: root.person ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: "Scanner le QR du membre"
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "organization-staff-person"
                                text: root.person ? "Membre ZORVANE · " + root.person.displayLabel
                                                    + (root.person.hasIdentity || root.person.value === root.person.raw ? "" : " · " + root.person.value)
                                                  : "Le staff est ajoute uniquement apres scan QR."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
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
                    ZorvaneButton {
                        objectName: "organization-staff-scan"
                        variant: ZorvaneButton.Tonal
                        iconName: "qr_code_scanner"
                        text: root.person ? "Scanner une autre personne" : "Scanner"
                        Layout.fillWidth: true
                        onClicked: root.openScanner()
                    }
                }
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
