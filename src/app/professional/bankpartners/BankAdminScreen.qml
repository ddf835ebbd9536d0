import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.BankPartners

// The route /bank/admin: the bank and branch of the page, three figures,
// the desk staff, and for a manager the assignment by QR and the ban.
ZorvaneSliverScaffold {
    id: root
    objectName: "bank-admin-screen"
    // From the query `bank_id`.
    property string bankId: ""
    readonly property BankAdminScreenState screenState: BankAdminScreenState {
        id: admin
        bankId: root.bankId
        pageCurrent: root.current
        onRemoveRequested: (staffId, text) => banDialog.ask(staffId, text)
        onNotice: (text, persistent, tone) => root.showNotice(text, persistent, tone)
    }
    Component.onCompleted: Later.invoke(admin, "load")

    // The second-approval notice stays on the page until dismissed; the
    // other notices go through the feedback host.
    function showNotice(text, persistent, tone) {
        if (persistent)
            approvalBar.text = text
        else
            OperationFeedbackScope.present(text, tone)
    }
    function indexIn(list, value) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return i
        }
        return -1
    }

    title: "Admin Banque"
    maxContentWidth: 960
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "bank-admin-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: admin.load()
        }
    ]
    refreshEnabled: true
    refreshing: admin.syncing
    onRefreshRequested: admin.load()

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        OperationStatusBanner {
            objectName: "bank-admin-syncing"
            visible: admin.syncing
            tone: OperationFeedbackTone.Pending
            title: "Synchronisation"
            message: "Mise a jour de l espace banque en cours..."
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-admin-info"
            visible: admin.infoError.length > 0
            tone: OperationFeedbackTone.Warning
            title: "Information"
            message: admin.infoError
            retryable: true
            onRetry: admin.load()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bank-admin-staff-error"
            visible: admin.staffError.length > 0
            tone: OperationFeedbackTone.Warning
            title: "Personnel indisponible"
            message: admin.staffError
            retryable: true
            onRetry: admin.loadStaff()
            Layout.fillWidth: true
        }

        ZorvaneComboBox {
            objectName: "bank-admin-bank-choice"
            visible: admin.bankChoices.length > 0
            label: "Banque a gerer"
            model: admin.bankChoices
            textRole: "label"
            valueRole: "value"
            currentIndex: admin.bankChoiceIndex
            onActivated: index => admin.chooseBank(admin.bankChoices[index].value)
            Layout.fillWidth: true
        }

        BankPanel {
            objectName: "bank-admin-header"
            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Rectangle {
                    width: 48; height: 48; radius: 14
                    color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.14)
                    ZorvaneIcon { anchors.centerIn: parent; name: "account_balance"; size: 26; color: ZorvaneTheme.palette.primary }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { text: admin.headerName; textFormat: Text.PlainText; font.pixelSize: 18; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { text: admin.headerLine; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                }
            }
        }

        RowLayout {
            objectName: "bank-admin-figures"
            spacing: 8
            Layout.fillWidth: true
            BankSummaryTile { icon: "confirmation_number"; role: "warning"; value: admin.ticketsFigure; caption: "Tickets" }
            BankSummaryTile { icon: "south_west"; role: "success"; value: admin.depositsFigure; caption: "Depots" }
            BankSummaryTile { icon: "north_east"; role: "primary"; value: admin.withdrawalsFigure; caption: "Retraits" }
        }

        Flow {
            objectName: "bank-admin-actions"
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "bank-admin-add"
                variant: ZorvaneButton.Outlined
                iconName: "person_add"
                text: admin.addLabel
                enabled: admin.canManage
                onClicked: admin.openAddStaff()
            }
            ZorvaneButton { objectName: "bank-admin-portal"; variant: ZorvaneButton.Outlined; iconName: "hub"; text: "Portail partenaire"; onClicked: WidgetNavigator.push(admin.portalRoute) }
            ZorvaneButton { objectName: "bank-admin-tickets"; variant: ZorvaneButton.Outlined; iconName: "confirmation_number"; text: "Tickets"; onClicked: WidgetNavigator.push("/bank/tickets") }
            ZorvaneButton { objectName: "bank-admin-history"; variant: ZorvaneButton.Outlined; iconName: "receipt_long"; text: "Transactions"; onClicked: WidgetNavigator.push("/bank/history") }
        }

        Label {
            text: "Personnel du guichet"
            font.pixelSize: 17
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 6
        }
        OperationStatusBanner {
            objectName: "bank-admin-no-staff"
            visible: admin.staffRows.length === 0
            tone: OperationFeedbackTone.Info
            title: "Aucune affectation"
            message: "Ajoutez les personnes habilitées à travailler sur ce guichet."
            Layout.fillWidth: true
        }
        Column {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: admin.staffRows
                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "bank-admin-staff-" + index
                    width: parent ? parent.width : 0
                    height: 64
                    radius: 14
                    color: ZorvaneTheme.palette.surface
                    border.width: 1
                    border.color: ZorvaneTheme.palette.border
                    ZorvaneIcon {
                        id: badge
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "badge"
                        color: tile.modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                    }
                    Column {
                        anchors.left: badge.right
                        anchors.leftMargin: 12
                        anchors.right: ban.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Label { width: parent.width; text: tile.modelData.name; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary }
                        Label { width: parent.width; text: tile.modelData.line; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary }
                    }
                    ZorvaneIconButton {
                        id: ban
                        objectName: "bank-admin-ban-" + tile.index
                        visible: tile.modelData.canBan
                        width: visible ? implicitWidth : 0
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "block"
                        iconColor: ZorvaneTheme.palette.danger
                        toolTipText: "Bannir"
                        Accessible.name: "Bannir"
                        onClicked: admin.requestRemove(tile.index)
                    }
                }
            }
        }
        Item { implicitHeight: 24 }
    }

    Rectangle {
        id: approvalBar
        objectName: "bank-admin-approval-notice"
        property string text: ""
        parent: root
        visible: text.length > 0
        z: 10
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 560)
        height: approvalRow.implicitHeight + 20
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.warning
        RowLayout {
            id: approvalRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            ZorvaneIcon { name: "verified_user"; color: ZorvaneTheme.palette.warning }
            Label { text: approvalBar.text; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "bank-admin-approval-open"
                variant: ZorvaneButton.Text
                text: "Double validation"
                onClicked: {
                    approvalBar.text = ""
                    WidgetNavigator.push("/root/sensitive-approvals")
                }
            }
            ZorvaneIconButton {
                objectName: "bank-admin-approval-close"
                iconName: "close"
                toolTipText: "Fermer"
                Accessible.name: "Fermer"
                onClicked: approvalBar.text = ""
            }
        }
    }

    BankStaffDialog {
        id: addDialog
        screenState: admin
    }

    Popup {
        id: banDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: banDialog; name: "Bannir le guichetier" }
        focus: true
        objectName: "bank-admin-ban-confirm"
        property string staffId: ""
        property string message: ""
        function ask(id, text) {
            staffId = id
            message = text
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: parent ? Math.min(parent.width - 32, 420) : 420
        padding: 20
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
        contentItem: ColumnLayout {
            spacing: 12
            Label { text: "Bannir le guichetier"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            Label { text: banDialog.message; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                ZorvaneButton { objectName: "bank-admin-ban-cancel"; text: "Annuler"; variant: ZorvaneButton.Text; onClicked: banDialog.close() }
                ZorvaneButton {
                    objectName: "bank-admin-ban-confirm-button"
                    text: "Bannir"
                    danger: true
                    onClicked: {
                        banDialog.close()
                        admin.confirmRemove(banDialog.staffId)
                    }
                }
            }
        }
    }
}
