import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The professional badge buttons: "Mon badge professionnel" for the staff
// roles and, for root and superadmin, the check of a scanned badge. Compact
// (icon buttons with tooltips, the profile header) or full (labelled
// buttons, the agent profile). Nothing for any other role.
Flow {
    id: root
    property bool compact: false

    visible: actions.available
    spacing: 8

    ProfessionalBadgeActionsState { id: actions }

    function showBadge() {
        root.openSheet("")
    }
    function openSheet(scanned) {
        const sheet = sheetComponent.createObject(root, { scannedQr: scanned })
        sheet.open()
    }
    function scan() {
        const scopeKey = actions.scopeKey
        const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
        if (component.status !== Component.Ready) {
            console.error("[ZORVANE][Identity] " + component.errorString())
            return
        }
        const scanner = component.createObject(root, {
            title: "Vérifier un badge professionnel",
            instruction: "Placez le badge de l’agent dans le cadre",
            footerText: "Ce contrôle affiche les fonctions et affectations de l’agent.",
            resolveIdentity: false,
            professionalBadgeOnly: true
        })
        scanner.payloadChosen.connect(function (payload) {
            if (actions.acceptsScan(scopeKey, payload.raw))
                root.openSheet(payload.raw)
        })
        scanner.dismissed.connect(function () { scanner.destroy() })
        scanner.open()
    }

    ZorvaneToolButton {
        objectName: "badge-show"
        visible: root.compact
        contentItem: ZorvaneIcon { name: "badge"; color: ZorvaneTheme.palette.textPrimary }
        ToolTip.visible: hovered
        ToolTip.text: "Mon badge professionnel"
        Accessible.name: "Mon badge professionnel"
        onClicked: root.showBadge()
    }
    ZorvaneToolButton {
        objectName: "badge-verify"
        visible: root.compact && actions.canVerify
        contentItem: ZorvaneIcon { name: "qr_code_scanner"; color: ZorvaneTheme.palette.textPrimary }
        ToolTip.visible: hovered
        ToolTip.text: "Vérifier un badge professionnel"
        Accessible.name: "Vérifier un badge professionnel"
        onClicked: root.scan()
    }
    ZorvaneButton {
        objectName: "badge-show-full"
        visible: !root.compact
        variant: ZorvaneButton.Outlined
        iconName: "badge"
        text: "Mon badge professionnel"
        onClicked: root.showBadge()
    }
    ZorvaneButton {
        objectName: "badge-verify-full"
        visible: !root.compact && actions.canVerify
        variant: ZorvaneButton.Outlined
        iconName: "qr_code_scanner"
        text: "Vérifier un badge"
        onClicked: root.scan()
    }

    Component {
        id: sheetComponent
        ProfessionalBadgeSheet {
            onClosed: destroy()
        }
    }
}
