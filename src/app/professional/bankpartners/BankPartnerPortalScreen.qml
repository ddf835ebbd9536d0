import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankPartners

// The route /bank/partner-portal: the read-only portal of one partner bank,
// as the wallet holder last loaded it.
FeedbackScaffold {
    id: root
    objectName: "bank-partner-portal-screen"
    // From the query `bank_id`.
    property string bankId: ""
    readonly property BankPartnerPortalScreenState screenState: BankPartnerPortalScreenState {
        id: portal
        bankId: root.bankId
        pageCurrent: root.current
    }
    Component.onCompleted: Later.invoke(portal, "load")

    header: ToolBar {
        objectName: "bank-partner-portal-header"
        background: Rectangle { color: ZorvaneTheme.palette.appBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            HeaderBackButton {}
            Label {
                text: "Portail banque"
                elide: Text.ElideRight
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            HeaderActionButtons {}
            ZorvaneToolButton {
                objectName: "bank-partner-portal-refresh"
                enabled: !portal.loading
                contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Rafraichir"
                Accessible.name: "Rafraîchir"
                onClicked: portal.load()
            }
        }
    }

    component SectionTitle: RowLayout {
        id: sectionTitle
        property string icon: ""
        property string title: ""
        property string role: "primary"
        spacing: 8
        Layout.fillWidth: true
        ZorvaneIcon {
            name: sectionTitle.icon
            color: ZorvaneTheme.palette[sectionTitle.role] !== undefined ? ZorvaneTheme.palette[sectionTitle.role] : ZorvaneTheme.palette.primary
        }
        Label {
            textFormat: Text.PlainText
            text: sectionTitle.title
            font.pixelSize: 16
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
    }
    BusyIndicator {
        objectName: "bank-partner-portal-loading"
        anchors.centerIn: parent
        visible: portal.loading && !portal.hasPortal
        running: visible
    }

    Flickable {
        id: flick
        objectName: "bank-partner-portal-scroll"
        anchors.fill: parent
        visible: !(portal.loading && !portal.hasPortal)
        contentHeight: Math.max(column.implicitHeight + 32, height + 1)
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: if (contentY < -64) portal.load()

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 960)
            x: (parent.width - width) / 2
            y: 16
            spacing: 12

            BankPanel {
                objectName: "bank-partner-portal-error"
                visible: portal.errorText.length > 0
                Label { text: portal.errorText; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.danger; Layout.fillWidth: true }
            }
            BankPanel {
                objectName: "bank-partner-portal-none"
                visible: !portal.hasPortal
                Label { text: "Aucune banque partenaire disponible."; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
            }

            ColumnLayout {
                visible: portal.hasPortal
                spacing: 12
                Layout.fillWidth: true

                BankPanel {
                    objectName: "bank-partner-portal-header-card"
                    radius: 18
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
                            Label { text: portal.bankName; textFormat: Text.PlainText; font.pixelSize: 18; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                            Label { text: portal.bankLine; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        }
                    }
                }

                BankPanel {
                    objectName: "bank-partner-portal-summary"
                    Flow {
                        spacing: 10
                        Layout.fillWidth: true
                        Repeater {
                            model: portal.metrics
                            delegate: Rectangle {
                                required property var modelData
                                width: 128
                                height: metric.implicitHeight + 16
                                radius: 10
                                color: ZorvaneTheme.palette.surfaceAlt
                                ColumnLayout {
                                    id: metric
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    spacing: 2
                                    Label { textFormat: Text.PlainText; text: modelData.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                                    Label { text: modelData.value; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                                }
                            }
                        }
                    }
                }

                BankPanel {
                    objectName: "bank-partner-portal-api"
                    SectionTitle { icon: "api"; title: "API, webhook et reglement"; role: portal.apiOperational ? "success" : "warning" }
                    Column {
                        spacing: 6
                        Layout.fillWidth: true
                        Repeater {
                            model: portal.apiRows
                            delegate: Item {
                                id: keyValue
                                required property var modelData
                                width: parent ? parent.width : 0
                                height: keyLabel.implicitHeight
                                Label { id: keyLabel; textFormat: Text.PlainText; text: keyValue.modelData.label; color: ZorvaneTheme.palette.textSecondary }
                                Label {
                                    anchors.right: parent.right
                                    width: parent.width - keyLabel.implicitWidth - 12
                                    text: keyValue.modelData.value
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignRight
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                            }
                        }
                    }
                }

                Flow {
                    objectName: "bank-partner-portal-actions"
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton { objectName: "bank-partner-portal-tickets"; text: "Tickets"; variant: ZorvaneButton.Outlined; onClicked: WidgetNavigator.push("/bank/tickets") }
                    ZorvaneButton { objectName: "bank-partner-portal-treasury"; text: "Apports Zorvane"; variant: ZorvaneButton.Outlined; onClicked: WidgetNavigator.push("/company-treasury") }
                    ZorvaneButton { objectName: "bank-partner-portal-history"; text: "Historique"; onClicked: WidgetNavigator.push("/bank/history") }
                }

                // Positioners, not layouts, for the rows the answer decides.
                Column {
                    spacing: 12
                    Layout.fillWidth: true
                    Repeater {
                        model: portal.sections
                        delegate: Rectangle {
                            id: sectionPanel
                            required property var modelData
                            required property int index
                            objectName: "bank-partner-portal-section-" + index
                            width: parent ? parent.width : 0
                            height: sectionColumn.implicitHeight + 28
                            radius: 14
                            color: ZorvaneTheme.palette.surface
                            border.width: 1
                            border.color: ZorvaneTheme.palette.border
                            Column {
                                id: sectionColumn
                                x: 14
                                y: 14
                                width: parent.width - 28
                                spacing: 10
                                Row {
                                    spacing: 8
                                    ZorvaneIcon {
                                        name: sectionPanel.modelData.icon
                                        color: ZorvaneTheme.palette[sectionPanel.modelData.role] !== undefined
                                               ? ZorvaneTheme.palette[sectionPanel.modelData.role] : ZorvaneTheme.palette.primary
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: sectionPanel.modelData.title
                                        font.pixelSize: 16
                                        font.bold: true
                                        color: ZorvaneTheme.palette.textPrimary
                                    }
                                }
                                Repeater {
                                    model: sectionPanel.modelData.rows
                                    delegate: DenseTile {
                                        required property var modelData
                                        width: sectionColumn.width
                                        title: modelData.title
                                        subtitle: modelData.subtitle
                                        trailing: modelData.right
                                    }
                                }
                                Label {
                                    visible: sectionPanel.modelData.rows.length === 0
                                    textFormat: Text.PlainText
                                    text: sectionPanel.modelData.empty
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 24 }
        }
    }
}
