import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// The administration page of the selected agency: figures, action chips,
// counters, fee routes (international agencies) and staff.
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-admin-screen"
    readonly property AgencyAdminScreenState screenState: AgencyAdminScreenState {}
    Component.onCompleted: Later.invoke(screenState, "load")

    title: "Admin agence"
    backgroundColor: ZorvaneTheme.dark ? ZorvaneTheme.palette.appBackground : ZorvaneTheme.palette.appBackgroundSecondary
    refreshEnabled: true
    refreshing: screenState.syncing
    onRefreshRequested: screenState.load()
    actions: [
        ZorvaneToolButton {
            objectName: "agency-admin-refresh"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    function toneColor(tone) {
        switch (tone) {
        case "success": return ZorvaneTheme.palette.success
        case "warning": return ZorvaneTheme.palette.warning
        case "accent": return ZorvaneTheme.palette.accent
        default: return ZorvaneTheme.palette.primary
        }
    }

    component SectionHeading: RowLayout {
        property string text: ""
        property string icon: "add"
        property bool enabledAction: false
        signal add()
        spacing: 8
        Label { textFormat: Text.PlainText; text: parent.text; font: ZorvaneTheme.text.h3.font; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
        ZorvaneButton {
            variant: ZorvaneButton.Outlined
            iconName: parent.icon
            text: "Ajouter"
            enabled: parent.enabledAction
            onClicked: parent.add()
        }
    }
    component RowCard: Rectangle {
        id: rowCard
        property string icon: "place"
        property color tone: ZorvaneTheme.palette.success
        property string title: ""
        property string subtitle: ""
        default property alias trailing: trailingRow.data
        radius: 8
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: rowLine.implicitHeight + 20
        width: parent ? parent.width : implicitWidth
        RowLayout {
            id: rowLine
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 10
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: Qt.rgba(rowCard.tone.r, rowCard.tone.g, rowCard.tone.b, 0.12)
                ZorvaneIcon { anchors.centerIn: parent; name: rowCard.icon; color: rowCard.tone }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: rowCard.title
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.subtitle.font
                    color: ZorvaneTheme.palette.textPrimary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: rowCard.subtitle
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.caption.font
                    color: ZorvaneTheme.palette.secondary400
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            RowLayout { id: trailingRow; spacing: 4 }
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 960)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        OperationStatusBanner {
            objectName: "agency-admin-syncing"
            visible: root.screenState.syncing
            tone: OperationFeedbackTone.Pending
            title: "Synchronisation"
            message: "Mise a jour de l espace agence en cours..."
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "agency-admin-information"
            visible: root.screenState.walletError.length > 0
            tone: OperationFeedbackTone.Warning
            title: "Information"
            message: root.screenState.walletError
            retryable: true
            Layout.fillWidth: true
            onRetry: root.screenState.load()
        }
        OperationStatusBanner {
            objectName: "agency-admin-staff-error"
            visible: root.screenState.staffError.length > 0
            tone: OperationFeedbackTone.Warning
            title: "Personnel indisponible"
            message: root.screenState.staffError
            retryable: true
            Layout.fillWidth: true
            onRetry: root.screenState.loadStaff()
        }

        Rectangle {
            objectName: "agency-admin-header"
            radius: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.18, ZorvaneTheme.palette.surface) }
                GradientStop { position: 1; color: ZorvaneTheme.palette.surface }
            }
            border.color: ZorvaneTheme.palette.border
            implicitHeight: header.implicitHeight + 32
            Layout.fillWidth: true
            RowLayout {
                id: header
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Rectangle {
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 12
                    color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.12)
                    ZorvaneIcon { anchors.centerIn: parent; name: "public"; color: ZorvaneTheme.palette.primary }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.agencyName
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.h3.font
                        color: ZorvaneTheme.palette.textPrimary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "agency-admin-header-line"
                        text: root.screenState.headerLine
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.bodySmall.font
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        // Four tiles in one row of fixed cells (width to height 1.15).
        Item {
            id: stats
            readonly property real cell: Math.max(0, (width - 30) / 4)
            implicitHeight: cell / 1.15
            Layout.fillWidth: true
            Row {
                spacing: 10
                Repeater {
                    model: root.screenState.stats
                    delegate: StructureStatTile {
                        required property var modelData
                        width: stats.cell
                        height: stats.cell / 1.15
                        label: modelData.label
                        value: modelData.value
                        icon: modelData.icon
                        tone: root.toneColor(modelData.tone)
                    }
                }
            }
        }

        Flow {
            objectName: "agency-admin-actions"
            spacing: 10
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "chip-add-staff"
                variant: ZorvaneButton.Outlined
                iconName: "person_add"
                text: "Ajouter agent"
                enabled: root.screenState.canManage
                onClicked: staffDialog.open()
            }
            ZorvaneButton {
                objectName: "chip-add-location"
                variant: ZorvaneButton.Outlined
                iconName: "add_location_alt"
                text: "Ajouter guichet"
                enabled: root.screenState.canManage
                onClicked: locationDialog.open()
            }
            ZorvaneButton {
                objectName: "chip-intl-transfer"
                visible: root.screenState.international
                variant: ZorvaneButton.Outlined
                iconName: "send"
                text: "Transfert intl"
                onClicked: WidgetNavigator.push("/agency/intl-transfer")
            }
            ZorvaneButton {
                objectName: "chip-intl-payout"
                visible: root.screenState.international
                variant: ZorvaneButton.Outlined
                iconName: "payments"
                text: "Retrait intl"
                onClicked: payoutDialog.open()
            }
            ZorvaneButton {
                objectName: "chip-routes"
                visible: root.screenState.international
                variant: ZorvaneButton.Outlined
                iconName: "public"
                text: "Frais par pays"
                enabled: root.screenState.canManage
                onClicked: routeDialog.open()
            }
            ZorvaneButton {
                objectName: "chip-transactions"
                variant: ZorvaneButton.Outlined
                iconName: "receipt_long"
                text: "Transactions"
                onClicked: WidgetNavigator.push("/transactions")
            }
            ZorvaneButton {
                objectName: "chip-agency-qr"
                variant: ZorvaneButton.Outlined
                iconName: "qr_code_2"
                text: "QR Agence"
                onClicked: WidgetNavigator.push("/agency/receive")
            }
        }

        SectionHeading {
            text: "Guichets"
            icon: "add_location_alt"
            enabledAction: root.screenState.canManage
            Layout.fillWidth: true
            onAdd: locationDialog.open()
        }
        OperationStatusBanner {
            visible: root.screenState.locations.length === 0
            tone: OperationFeedbackTone.Info
            title: "Aucun guichet"
            message: "Ajoutez les guichets par pays et par ville."
            Layout.fillWidth: true
        }
        Column {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.locations
                delegate: RowCard {
                    required property var modelData
                    icon: modelData.active ? "place" : "location_off"
                    tone: modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
                    title: modelData.title
                    subtitle: modelData.subtitle
                }
            }
        }

        SectionHeading {
            visible: root.screenState.international
            text: "Frais par pays"
            icon: "add"
            enabledAction: root.screenState.canManage
            Layout.fillWidth: true
            onAdd: routeDialog.open()
        }
        OperationStatusBanner {
            visible: root.screenState.international && root.screenState.routes.length === 0
            tone: OperationFeedbackTone.Info
            title: "Aucune route configuree"
            message: "Ajoutez les pays de destination et les frais applicables."
            Layout.fillWidth: true
        }
        Column {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.international ? root.screenState.routes : []
                delegate: RowCard {
                    required property var modelData
                    icon: "public"
                    tone: ZorvaneTheme.palette.primary
                    title: modelData.title
                    subtitle: modelData.subtitle
                    ColumnLayout {
                        spacing: 0
                        Label {
                            text: modelData.fee
                            textFormat: Text.PlainText
                            font: ZorvaneTheme.text.subtitle.font
                            color: ZorvaneTheme.palette.accent
                            Layout.alignment: Qt.AlignRight
                        }
                        Label {
                            // The service's share of every route's fee.
                            text: "Zorvane 10%"
                            textFormat: Text.PlainText
                            font: ZorvaneTheme.text.caption.font
                            color: ZorvaneTheme.palette.secondary400
                            Layout.alignment: Qt.AlignRight
                        }
                    }
                }
            }
        }

        Label { text: "Equipe agence"; font: ZorvaneTheme.text.h3.font; color: ZorvaneTheme.palette.textPrimary }
        OperationStatusBanner {
            visible: root.screenState.staff.length === 0
            tone: OperationFeedbackTone.Info
            title: "Aucun agent"
            message: "Ajoutez les operateurs autorises a gerer cette agence."
            Layout.fillWidth: true
        }
        Column {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.staff
                delegate: RowCard {
                    id: staffRow
                    required property var modelData
                    icon: "badge"
                    tone: modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                    title: modelData.name
                    subtitle: modelData.line
                    ZorvaneToolButton {
                        objectName: "staff-ban-" + staffRow.modelData.staffId
                        visible: staffRow.modelData.canBan
                        contentItem: ZorvaneIcon { name: "block"; color: ZorvaneTheme.palette.danger }
                        ToolTip.visible: hovered
                        ToolTip.text: "Bannir"
                        Accessible.name: "Bannir"
                        onClicked: {
                            banDialog.staffId = staffRow.modelData.staffId
                            banDialog.staffName = staffRow.modelData.name
                            banDialog.open()
                        }
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }

    AgencyLocationDialog { id: locationDialog; onSaved: root.screenState.load() }
    AgencyRouteDialog { id: routeDialog; onSaved: root.screenState.load() }
    AgencyPayoutDialog { id: payoutDialog; onSaved: root.screenState.load() }
    AgencyStaffDialog { id: staffDialog; page: root; screenState: root.screenState; counters: root.screenState.counterChoices }
    AgencyAdminDialog {
        id: banDialog
        objectName: "agency-ban-dialog"
        property string staffId: ""
        property string staffName: ""
        title: "Bannir l agent"
        confirmText: "Bannir"
        onConfirmed: {
            close()
            root.screenState.removeStaff(staffId)
        }
        Label {
            text: banDialog.staffName + " ne pourra plus acceder a cette agence."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
