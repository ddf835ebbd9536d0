import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Payroll

// "Espace collecte": what an organization collects from the public, read
// only: its identity, its institution QR, the totals per currency, its
// payment requests, payers, payments and reports.
ZorvaneSliverScaffold {
    id: root
    objectName: "organization-collection-space-screen"
    property string orgId: ""
    readonly property OrganizationCollectionSpaceScreenState screenState: OrganizationCollectionSpaceScreenState {
        orgId: root.orgId
        pageCurrent: root.current
    }

    title: "Espace collecte"
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.load()
    actions: [
        ZorvaneToolButton {
            objectName: "collection-space-refresh"
            enabled: !root.screenState.loading
            contentItem: ZorvaneIcon {
                name: "refresh"
                color: parent.enabled ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
            }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: root.screenState.load()
        }
    ]

    component Panel: Rectangle {
        default property alias content: holder.data
        radius: 16
        color: ZorvaneTheme.palette.surface
        Layout.fillWidth: true
        implicitHeight: holder.implicitHeight + 32
        ColumnLayout {
            id: holder
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
        }
    }
    component SectionTitle: RowLayout {
        property string iconName: ""
        property string colorRole: "primary"
        property string text: ""
        spacing: 8
        Layout.fillWidth: true
        ZorvaneIcon { name: parent.iconName; color: ZorvaneTheme.palette[parent.colorRole]; size: 20 }
        ZorvaneLabel {
            text: parent.text
            textStyle: "subtitle"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.fillWidth: true
        }
    }
    component TileList: ColumnLayout {
        id: tileList
        property var rows: []
        property string emptyText: ""
        property string namePrefix: ""
        spacing: 0
        Layout.fillWidth: true
        Repeater {
            model: tileList.rows
            DenseTile {
                objectName: tileList.namePrefix + "-" + index
                required property var modelData
                required property int index
                bordered: false
                title: modelData.title
                subtitle: modelData.subtitle
                trailing: modelData.amount
                Layout.fillWidth: true
            }
        }
        ZorvaneLabel {
            visible: tileList.rows.length === 0
            text: tileList.emptyText
            textStyle: "bodySmall"
            colorRole: "textSecondary"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        objectName: "collection-space-body"
        width: Math.min(parent.width - 32, 900)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        BusyIndicator {
            objectName: "collection-space-spinner"
            visible: root.screenState.spinnerOnly
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
        }
        Panel {
            objectName: "collection-space-error"
            visible: !root.screenState.spinnerOnly && root.screenState.errorText.length > 0
            ZorvaneLabel {
                text: root.screenState.errorText
                textFormat: Text.PlainText
                colorRole: "danger"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Layout.fillWidth: true
            }
        }
        Panel {
            objectName: "collection-space-empty"
            visible: !root.screenState.spinnerOnly && !root.screenState.hasDashboard
            ZorvaneLabel {
                text: "Aucun espace de collecte disponible."
                colorRole: "textSecondary"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            objectName: "collection-space-panels"
            visible: root.screenState.hasDashboard
            spacing: 12
            Layout.fillWidth: true

            // The organization.
            Panel {
                objectName: "collection-space-header"
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    ZorvaneIcon { name: "business"; size: 32; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        ZorvaneLabel {
                            text: root.screenState.organizationName
                            textFormat: Text.PlainText
                            textStyle: "h3"
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            text: root.screenState.organizationLine
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            colorRole: "textSecondary"
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            // The institution QR.
            Panel {
                objectName: "collection-space-qr"
                RowLayout {
                    spacing: 14
                    Layout.fillWidth: true
                    Rectangle {
                        implicitWidth: 112
                        implicitHeight: 112
                        radius: 8
                        color: "#FFFFFF"
                        ZorvaneQrCodeView {
                            objectName: "collection-space-qr-code"
                            visible: root.screenState.qrPayload.length > 0
                            anchors.fill: parent
                            anchors.margins: 6
                            text: root.screenState.qrPayload
                            Accessible.ignored: true
                        }
                        ZorvaneIcon {
                            objectName: "collection-space-qr-icon"
                            visible: root.screenState.qrPayload.length === 0
                            anchors.centerIn: parent
                            name: "qr_code_2"
                            size: 56
                            color: "#5F6B7A"
                        }
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        ZorvaneLabel { text: "QR institution"; textStyle: "subtitle"; Layout.fillWidth: true }
                        ZorvaneLabel {
                            objectName: "collection-space-qr-account"
                            text: root.screenState.qrAccount
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.fillWidth: true
                        }
                        ZorvaneLabel {
                            text: root.screenState.qrPayload
                            textFormat: Text.PlainText
                            textStyle: "caption"
                            colorRole: "textSecondary"
                            wrapMode: Text.WrapAnywhere
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            // The totals per currency.
            Panel {
                objectName: "collection-space-summary"
                ZorvaneLabel {
                    visible: root.screenState.summary.length === 0
                    text: "Aucun paiement recu pour le moment."
                    textStyle: "bodySmall"
                    colorRole: "textSecondary"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Flow {
                    id: metrics
                    visible: root.screenState.summary.length > 0
                    spacing: 10
                    Layout.fillWidth: true
                    Repeater {
                        model: root.screenState.summary
                        Rectangle {
                            required property var modelData
                            width: Math.max(150, metricValue.implicitWidth + 24)
                            height: metricColumn.implicitHeight + 20
                            radius: 12
                            color: ZorvaneTheme.palette.appBackgroundSecondary
                            border.color: ZorvaneTheme.palette.border
                            Column {
                                id: metricColumn
                                x: 12
                                y: 10
                                spacing: 2
                                ZorvaneLabel { text: modelData.label; textFormat: Text.PlainText; textStyle: "caption"; colorRole: "textSecondary" }
                                ZorvaneLabel {
                                    id: metricValue
                                    text: modelData.value
                                    textFormat: Text.PlainText
                                    textStyle: "bodySmall"
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }
            }

            Panel {
                objectName: "collection-space-definitions"
                SectionTitle { iconName: "request_quote"; colorRole: "primary"; text: "Demandes de paiement" }
                TileList { namePrefix: "collection-definition"; rows: root.screenState.definitions; emptyText: "Aucune demande configuree." }
            }
            Panel {
                objectName: "collection-space-payers"
                SectionTitle { iconName: "groups"; colorRole: "info"; text: "Payeurs" }
                TileList { namePrefix: "collection-payer"; rows: root.screenState.payers; emptyText: "Aucun payeur recent." }
            }
            Panel {
                objectName: "collection-space-payments"
                SectionTitle { iconName: "receipt_long"; colorRole: "success"; text: "Paiements et recus" }
                TileList { namePrefix: "collection-payment"; rows: root.screenState.payments; emptyText: "Aucun paiement recent." }
            }
            Panel {
                objectName: "collection-space-reports"
                SectionTitle { iconName: "bar_chart"; colorRole: "warning"; text: "Rapports" }
                TileList { namePrefix: "collection-report"; rows: root.screenState.reports; emptyText: "Aucun rapport disponible." }
            }
        }

        Item { implicitHeight: 24 }
    }
}
