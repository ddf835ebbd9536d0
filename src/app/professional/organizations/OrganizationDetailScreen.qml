import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// The workspace of one organization: its header actions and menu, the six
// tabs, the information tab, the editing and the closing.
ZorvaneSliverScaffold {
    id: root
    objectName: "organization-detail-screen"
    property string orgId: ""
    property int tab: 0
    readonly property OrganizationDetailScreenState screenState: OrganizationDetailScreenState {
        orgId: root.orgId
        pageCurrent: root.current
        onNavigate: route => WidgetNavigator.push(route)
        onBack: WidgetNavigator.back("/organizations")
        onNotice: (text, failure) => root.showNotice(text, failure)
        onEditRequested: editDialog.openWith(root.screenState.editFields())
        onCloseRequested: closeDialog.open()
        onPublicationRequested: publicationDialog.open()
        onFeeRequested: feeDialog.open()
        onOpenExternally: url => Qt.openUrlExternally(url)
    }

    function showNotice(text, failure) {
        if (!OperationFeedbackScope.show(text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success))
            OperationFeedbackScope.transientMessageRequested(text)
    }

    title: screenState.title
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "organization-collection-space"
            contentItem: ZorvaneIcon { name: "qr_code_2"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Espace collecte"
            Accessible.name: "Espace collecte"
            onClicked: root.screenState.act("collection-space")
        },
        ZorvaneToolButton {
            objectName: "organization-add-staff"
            contentItem: ZorvaneIcon { name: "person_add"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Ajouter staff"
            Accessible.name: "Ajouter staff"
            onClicked: staffDialog.open()
        },
        ZorvaneToolButton {
            objectName: "organization-add-fee"
            contentItem: ZorvaneIcon { name: "post_add"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Ajouter frais"
            Accessible.name: "Ajouter frais"
            onClicked: root.screenState.act("fee")
        },
        AppOverflowActionsIconButton {
            objectName: "organization-actions"
            title: "Actions organisation"
            actions: [
                AppOverflowAction { label: "Modifier"; icon: "edit"; onTriggered: root.screenState.act("edit") },
                AppOverflowAction { label: "Publication"; icon: "public"; onTriggered: root.screenState.act("publication") },
                AppOverflowAction { label: "Paie groupée"; icon: "groups"; onTriggered: root.screenState.act("payroll") },
                AppOverflowAction {
                    label: "Factures à régler en cabine"; icon: "receipt_long"
                    onTriggered: root.screenState.act("cabine-invoices")
                },
                AppOverflowAction {
                    label: "Espace collecte"; icon: "qr_code_2"
                    onTriggered: root.screenState.act("collection-space")
                },
                AppOverflowAction { label: "Bons ciblés"; icon: "card_giftcard"; onTriggered: root.screenState.act("targeted-vouchers") },
                AppOverflowAction { label: "Fermer"; icon: "close"; onTriggered: root.screenState.act("close") }
            ]
        }
    ]
    tabBar: TabBar {
        id: tabs
        objectName: "organization-tabs"
        currentIndex: root.tab
        onCurrentIndexChanged: root.tab = currentIndex
        // Drawn on the header's own colour: the style's box of its own
        // covered what stands above the tabs.
        background: Item {}
        ZorvaneTabButton { text: "Infos"; width: implicitWidth }
        ZorvaneTabButton { text: "Staff"; width: implicitWidth }
        ZorvaneTabButton { text: "Transactions"; width: implicitWidth }
        ZorvaneTabButton { text: "Factures"; width: implicitWidth }
        ZorvaneTabButton { text: "Guichet"; width: implicitWidth }
        ZorvaneTabButton { text: "Docs"; width: implicitWidth }
    }

    ColumnLayout {
        width: Math.min((parent ? parent.width : 792) - 32, 760)
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 12

        // Infos
        ColumnLayout {
            visible: root.tab === 0
            spacing: 10
            Layout.fillWidth: true

            BusyIndicator {
                visible: !root.screenState.hasOrganization && !root.screenState.showInfoError
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
            }
            ColumnLayout {
                objectName: "organization-detail-error"
                visible: root.screenState.showInfoError
                spacing: 10
                Layout.fillWidth: true
                Layout.topMargin: 32
                ZorvaneIcon { name: "error_outline"; size: 40; color: ZorvaneTheme.palette.danger; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: "Chargement impossible"
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: root.screenState.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "organization-detail-retry"
                    text: "Reessayer"
                    onClicked: root.screenState.reload()
                    Layout.alignment: Qt.AlignHCenter
                }
            }

            Repeater {
                model: root.screenState.infoRows
                delegate: InfoRow {}
            }
            Label {
                visible: root.screenState.hasOrganization && root.screenState.profileRows.length > 0
                text: "Profil specifique"
                font.bold: true
                font.pixelSize: 16
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 6
            }
            Repeater {
                model: root.screenState.hasOrganization ? root.screenState.profileRows : []
                delegate: InfoRow {}
            }
            RowLayout {
                visible: root.screenState.hasOrganization
                spacing: 10
                Layout.fillWidth: true
                BalanceCard { objectName: "organization-balance-usd"; label: "Solde USD"; amount: root.screenState.balanceUsd; tint: "#2563EB" }
                BalanceCard { objectName: "organization-balance-cdf"; label: "Solde CDF"; amount: root.screenState.balanceCdf; tint: "#059669" }
            }
        }

        OrganizationStaffTab {
            visible: root.tab === 1
            screenState: root.screenState
            Layout.fillWidth: true
            onAddRequested: staffDialog.open()
            onRoleRequested: (staffId, role) => roleDialog.openFor(staffId, role)
            onPermissionsRequested: (staffId, keys) => permissionsDialog.openFor(staffId, keys)
        }
        OrganizationMovementsTab {
            visible: root.tab === 2
            screenState: root.screenState
            Layout.fillWidth: true
            onReceiveRequested: if (!root.screenState.movementBusy) receiveDialog.open()
            onWithdrawRequested: {
                root.screenState.beginWithdrawal()
                if (root.screenState.movementBusy)
                    withdrawalDialog.open()
            }
        }
        OrganizationDefinitionsTab {
            visible: root.tab === 3
            screenState: root.screenState
            Layout.fillWidth: true
        }
        OrganizationCounterTab {
            visible: root.tab === 4
            screenState: root.screenState
            Layout.fillWidth: true
        }
        OrganizationDocumentsTab {
            visible: root.tab === 5
            screenState: root.screenState
            Layout.fillWidth: true
            onAddRequested: documentDialog.open()
            onRejectRequested: documentId => reasonDialog.openFor(documentId)
        }
        Item { implicitHeight: 16 }
    }

    component InfoRow: Rectangle {
        required property var modelData
        radius: 10
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: infoLine.implicitHeight + 20
        Layout.fillWidth: true
        RowLayout {
            id: infoLine
            anchors.fill: parent
            anchors.margins: 10
            spacing: 12
            Label {
                textFormat: Text.PlainText
                text: modelData.label
                color: ZorvaneTheme.palette.textSecondary
                Layout.preferredWidth: 140
            }
            Label {
                text: modelData.value
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
    }

    component BalanceCard: Rectangle {
        property string label: ""
        property string amount: ""
        property color tint: ZorvaneTheme.palette.primary
        radius: 14
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.4)
        implicitHeight: 84
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Column {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 6
            Label { textFormat: Text.PlainText; text: parent.parent.label; color: parent.parent.tint; font.bold: true }
            Label {
                text: parent.parent.amount
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
        }
    }

    OrganizationStaffDialog {
        id: staffDialog
        parent: Overlay.overlay
        screenState: root.screenState
    }

    OrganizationRoleDialog {
        id: roleDialog
        parent: Overlay.overlay
        screenState: root.screenState
        onChosen: (staffId, role) => root.screenState.changeStaffRole(staffId, role)
    }
    OrganizationPermissionsDialog {
        id: permissionsDialog
        parent: Overlay.overlay
        screenState: root.screenState
        onChosen: (staffId, keys) => root.screenState.changeStaffPermissions(staffId, keys)
    }
    OrganizationFeeDialog { id: feeDialog; parent: Overlay.overlay; screenState: root.screenState }
    OrganizationReceiveDialog { id: receiveDialog; parent: Overlay.overlay; screenState: root.screenState }
    OrganizationWithdrawalDialog { id: withdrawalDialog; parent: Overlay.overlay; screenState: root.screenState }
    OrganizationDocumentDialog { id: documentDialog; parent: Overlay.overlay; screenState: root.screenState }
    OrganizationReasonDialog { id: reasonDialog; parent: Overlay.overlay; screenState: root.screenState }
    OrganizationPublicationDialog { id: publicationDialog; parent: Overlay.overlay; screenState: root.screenState }

    OrganizationEditDialog {
        id: editDialog
        parent: Overlay.overlay
        onSaved: fields => root.screenState.saveEdit(fields)
    }

    Popup {
        id: closeDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: closeDialog; name: "Fermer organisation" }
        focus: true
        objectName: "organization-close-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 360
        padding: 20
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        contentItem: ColumnLayout {
            spacing: 12
            Label {
                text: "Fermer organisation"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                text: "Cette action ferme l espace organisation. Continuer ?"
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.preferredWidth: 320
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: closeDialog.close() }
                ZorvaneButton {
                    objectName: "organization-close-confirm"
                    text: "Fermer"
                    danger: true
                    onClicked: { closeDialog.close(); root.screenState.confirmClose() }
                }
            }
        }
    }
}
