import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One internal request: its heading and status, type and amount, what a
// loan has repaid, the votes and proofs, and the actions the page gives it.
OperationSectionCard {
    id: root
    property var row: ({})
    signal decided(string status)
    signal voted(string decision)
    signal payRequested()
    signal repayRequested()
    signal uploadRequested()
    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.row.heading || "Demande"
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            TontineStatusChip { status: root.row.status || "pending" }
        }
        Label {
            text: root.row.caption || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            elide: Text.ElideRight
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: root.row.loanLine || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ZorvaneTheme.palette.warning
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            TontineCountChip { iconName: "thumb_up"; text: root.row.approvals || "0" }
            TontineCountChip { iconName: "thumb_down"; text: root.row.rejections || "0" }
            TontineCountChip {
                visible: (root.row.attachments || 0) > 0
                iconName: "attach_file"; text: String(root.row.attachments || 0)
            }
            ZorvaneButton {
                objectName: "tontine-request-vote-yes"
                visible: root.row.canVote === true
                variant: ZorvaneButton.Text; text: "Voter oui"; iconName: "thumb_up"
                onClicked: root.voted("approve")
            }
            ZorvaneButton {
                objectName: "tontine-request-vote-no"
                visible: root.row.canVote === true
                variant: ZorvaneButton.Text; text: "Non"; iconName: "thumb_down"
                onClicked: root.voted("reject")
            }
            ZorvaneButton {
                objectName: "tontine-request-approve"
                visible: root.row.canDecide === true
                variant: ZorvaneButton.Text; text: "Approuver"; iconName: "verified"
                onClicked: root.decided("approved")
            }
            ZorvaneButton {
                objectName: "tontine-request-reject"
                visible: root.row.canDecide === true
                variant: ZorvaneButton.Text; text: "Rejeter"; iconName: "cancel"
                onClicked: root.decided("rejected")
            }
            ZorvaneButton {
                objectName: "tontine-request-pay"
                visible: root.row.canPay === true
                text: "Payer"; iconName: "outbound"
                onClicked: root.payRequested()
            }
            ZorvaneButton {
                objectName: "tontine-request-repay"
                visible: root.row.canRepay === true
                text: "Rembourser"; iconName: "payments"
                onClicked: root.repayRequested()
            }
            ZorvaneButton {
                objectName: "tontine-request-upload"
                visible: root.row.canUpload === true
                variant: ZorvaneButton.Text; text: "Justificatif"; iconName: "upload_file"
                onClicked: root.uploadRequested()
            }
        }
    }
}
