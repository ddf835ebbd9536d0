import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Merchant

// One payment API key: its environment, name and short form, its status and
// scopes, its dates and the revocation.
Rectangle {
    id: root
    // name, displayKey, live, environmentText, active, statusText, scopes,
    // created, lastUsed, expires.
    property var row: ({})
    property bool canRevoke: false
    signal revokeRequested()
    readonly property boxDecoration look: (ZorvaneTheme.palette, ZorvaneDecorations.surfaceCard(ZorvaneTheme, 16))

    color: look.color
    radius: look.radius
    border.color: look.borderColor
    border.width: look.borderWidth
    implicitHeight: column.implicitHeight + 28

    ZorvaneShadow { anchors.fill: parent; z: -1; radius: parent.radius; shadows: root.look.shadows }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ZorvaneIcon {
                name: root.row.live ? "public" : "science"
                size: 24
                color: root.row.live ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.info
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.row.name
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    // The key's masked identifier, as the merchant's integration quotes it.
                    property bool technicalValue: true
                    text: root.row.displayKey
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    elide: Text.ElideMiddle
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneMenuButton {
                objectName: "merchant-api-key-actions"
                iconName: "more_vert"
                toolTipText: "Actions"
                menu: ZorvaneMenu {
                    ZorvaneMenuItem {
                        objectName: "merchant-api-key-revoke"
                        text: "Revoquer"
                        enabled: root.canRevoke
                        onTriggered: root.revokeRequested()
                    }
                }
            }
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            MerchantStatusPill {
                text: root.row.environmentText
                iconName: root.row.live ? "public" : "science"
                tint: root.row.live ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.info
            }
            MerchantStatusPill {
                text: root.row.statusText
                iconName: root.row.active ? "check" : "close"
                tint: root.row.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
            }
            Repeater {
                model: root.row.scopes
                delegate: MerchantStatusPill {
                    required property var modelData
                    text: modelData.label
                    iconName: modelData.icon
                    tint: ZorvaneTheme.palette.textSecondary
                }
            }
        }
        Flow {
            spacing: 16
            Layout.fillWidth: true
            Repeater {
                model: [
                    { label: "Creee", value: root.row.created },
                    { label: "Dernier usage", value: root.row.lastUsed },
                    { label: "Expire", value: root.row.expires }
                ]
                delegate: ColumnLayout {
                    required property var modelData
                    visible: modelData.value.length > 0
                    width: 160
                    spacing: 0
                    Label { textFormat: Text.PlainText; text: modelData.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                    Label { textFormat: Text.PlainText; text: modelData.value; color: ZorvaneTheme.palette.textPrimary }
                }
            }
        }
    }
}
