import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner

// The account a bank deposit will credit, as the service confirmed it:
// a progress bar while the resolution runs, the holder's card and the kind
// of account once it is known, else a hint to verify the number first.
//     BankCashTargetPreview { identity: d.targetIdentity; typeLabel: d.targetTypeLabel
//                             hasTarget: d.hasTarget; resolving: d.resolving }
Rectangle {
    id: root
    objectName: "bank-cash-target-preview"
    property zorvaneQrIdentity identity
    property string typeLabel: ""
    property bool hasTarget: false
    property bool resolving: false

    radius: 14
    color: Qt.alpha(ZorvaneTheme.palette.primary, ZorvaneTheme.dark ? 0.16 : 0.08)
    implicitHeight: body.implicitHeight + 24

    ColumnLayout {
        id: body
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        ProgressBar {
            visible: root.resolving
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: !root.hasTarget
            text: "Vérifiez le numéro pour afficher le titulaire et le type exact du compte avant le dépôt."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneQrIdentityCard {
            visible: root.hasTarget
            identity: root.identity
            Layout.fillWidth: true
        }
        Label {
            objectName: "bank-cash-target-type"
            visible: root.hasTarget
            text: "Type : " + root.typeLabel
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: root.hasTarget
            text: "Les fonds seront crédités au registre de ce titulaire."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
}
