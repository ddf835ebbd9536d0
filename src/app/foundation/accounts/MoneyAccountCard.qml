import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One account of the sheet: avatar, name, number and kind, balances; the
// active one highlighted with a check. The name and the number line wrap
// rather than lose their end.
ZorvaneItemDelegate {
    id: root
    property var card: ({})
    signal chosen(string accountId)

    readonly property bool active: root.card.active === true
    enabled: root.card.enabled === true
    padding: 12
    opacity: enabled ? 1 : 0.55
    Accessible.name: root.card.title || ""
    // The account in use is told as the one checked.
    ZorvaneCheckedState { control: root; checked: root.active }

    background: Rectangle {
        radius: 14
        color: root.active ? ZorvaneTheme.palette.primaryContainer : ZorvaneTheme.palette.surfaceAlt
        border.color: root.active ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
        border.width: 1
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: ZorvaneTheme.palette.surface
            ZorvaneIcon {
                anchors.centerIn: parent
                name: root.card.enterprise === true ? "business" : "account_balance_wallet"
                color: ZorvaneTheme.palette.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                textFormat: Text.PlainText
                text: root.card.title || ""
                font.bold: true
                wrapMode: Text.Wrap
                color: root.active ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.card.numberLine || ""
                wrapMode: Text.Wrap
                color: root.active ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.card.balancesLine || ""
                visible: text.length > 0
                elide: Text.ElideRight
                color: root.active ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        ZorvaneIcon {
            name: root.active ? "check_circle" : "chevron_right"
            color: root.active ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon
        }
    }

    onClicked: root.chosen(root.card.accountId)
}
