import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootTiers

// "Demandes administratives de niveau": the tier changes one root proposed
// that wait for another; "Examiner" opens the approval dialog.
RootPanel {
    id: panel
    required property RootAccountTiersScreenState screenState
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            InfoSectionHeading {
                title: "Demandes administratives de niveau"
                text: "Examinez le compte, les valeurs avant/après et le motif. L’auteur ne peut pas valider sa propre demande. Retrouvez les paiements confirmés dans Migrations payées."
                Layout.fillWidth: true
            }
            ZorvaneIconButton {
                objectName: "tier-approvals-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser les demandes"
                enabled: !panel.screenState.loadingApprovals && !panel.screenState.reviewing
                onClicked: panel.screenState.reloadApprovals()
            }
        }
        ProgressBar {
            visible: panel.screenState.loadingApprovals
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: panel.screenState.approvalsError
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: panel.screenState.approvalsError.length > 0
            text: "Réessayer"
            variant: ZorvaneButton.Outlined
            onClicked: panel.screenState.reloadApprovals()
        }
        Label {
            visible: panel.screenState.noApprovals
            text: "Aucune demande de niveau en attente."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: panel.screenState.approvalRows
            delegate: ColumnLayout {
                id: block
                required property var modelData
                spacing: 4
                Layout.fillWidth: true
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: [block.modelData.title, block.modelData.label, block.modelData.requester, block.modelData.change]
                        .concat(block.modelData.own ? ["Votre demande · un autre Root doit la valider."] : []).join("\n")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 13
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "review-tier-" + block.modelData.approvalId
                    text: "Examiner"
                    variant: ZorvaneButton.Outlined
                    enabled: !panel.screenState.reviewing && !panel.screenState.openingProposal
                             && panel.screenState.approvalsError.length === 0
                    onClicked: panel.screenState.review(block.modelData.approvalId)
                }
                Rectangle {
                    height: 1
                    color: ZorvaneTheme.palette.border
                    Layout.fillWidth: true
                }
            }
        }
        ZorvaneButton {
            objectName: "tier-open-sensitive-approvals"
            text: "Ouvrir Double validation"
            variant: ZorvaneButton.Text
            onClicked: WidgetNavigator.push("/root/sensitive-approvals")
        }
    }
}
