import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootTiers

// "Demandes des titulaires": the premium tiers holders asked for
// themselves; "Examiner" reads the request again and opens the dialog.
RootPanel {
    id: panel
    readonly property RootPremiumTierRequestsState tab: RootPremiumTierRequestsState {
        onApprovalDialogRequested: approval => panel.reviewRequested(approval)
        onAccountRefreshRequested: accountId => panel.accountRefreshRequested(accountId)
    }
    signal reviewRequested(var approval)
    signal accountRefreshRequested(string accountId)
    implicitHeight: column.implicitHeight + 2 * padding
    Component.onCompleted: Later.invoke(panel.tab, "reload")

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            InfoSectionHeading {
                title: "Demandes des titulaires"
                text: "Lisez le motif et vérifiez le compte avant de décider."
                Layout.fillWidth: true
            }
            ZorvaneIconButton {
                iconName: "refresh"
                toolTipText: "Actualiser les demandes des titulaires"
                enabled: !panel.tab.loading && !panel.tab.reviewing
                onClicked: panel.tab.reload()
            }
        }
        ProgressBar {
            visible: panel.tab.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "tier-premium-message"
            visible: text.length > 0
            text: panel.tab.message
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: panel.tab.errorText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: panel.tab.errorText.length > 0
            text: "Réessayer"
            variant: ZorvaneButton.Outlined
            onClicked: panel.tab.reload()
        }
        Label {
            visible: panel.tab.empty
            text: "Aucune demande de titulaire en attente."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: panel.tab.rows
            delegate: ColumnLayout {
                id: request
                required property var modelData
                spacing: 4
                Layout.fillWidth: true
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: [request.modelData.title, request.modelData.requester, request.modelData.account].join("\n")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 13
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "review-premium-tier-" + request.modelData.approvalId
                    text: "Examiner"
                    variant: ZorvaneButton.Outlined
                    enabled: !panel.tab.reviewing && !panel.tab.loading
                    onClicked: panel.tab.review(request.modelData.approvalId)
                }
                Rectangle {
                    height: 1
                    color: ZorvaneTheme.palette.border
                    Layout.fillWidth: true
                }
            }
        }
        ZorvaneButton {
            visible: panel.tab.hasMore
            text: "Charger plus de demandes"
            variant: ZorvaneButton.Outlined
            enabled: !panel.tab.loading && !panel.tab.reviewing
            onClicked: panel.tab.loadMore()
        }
    }
}
