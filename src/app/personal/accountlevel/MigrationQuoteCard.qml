import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The quote of the selected tier: what it costs, what is missing, the
// monthly-billing consent and the confirm button, all read from the state.
ColumnLayout {
    id: root
    required property AccountRulesScreenState screenState
    readonly property var card: screenState.quoteCard
    spacing: 6

    function toneColor(tone) {
        if (tone === "danger")
            return ZorvaneTheme.palette.danger
        if (tone === "warning")
            return ZorvaneTheme.palette.warning
        return ZorvaneTheme.palette.primary
    }

    Repeater {
        model: root.card.lines || []
        delegate: ColumnLayout {
            required property var modelData
            spacing: 0
            Layout.fillWidth: true
            RuleRow {
                visible: modelData.kind !== "status"
                label: modelData.label
                value: modelData.value || ""
                Layout.fillWidth: true
            }
            StatusLine {
                visible: modelData.kind === "status"
                text: modelData.label
                tone: root.toneColor(modelData.tone)
                Layout.fillWidth: true
            }
        }
    }
    ZorvaneCheckBox {
        objectName: "migration-consent"
        visible: root.card.consentVisible === true
        text: root.card.consentTitle || ""
        checked: root.screenState.consent
        enabled: !root.screenState.migrating
        Layout.fillWidth: true
        onToggled: root.screenState.consent = checked
    }
    Label {
        visible: root.card.consentVisible === true
        text: root.card.consentSubtitle || ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.leftMargin: 38
    }
    ZorvaneButton {
        objectName: "migration-confirm"
        text: root.card.confirmLabel || ""
        iconName: "check"
        busy: root.screenState.migrating
        enabled: root.card.canConfirm === true && !root.screenState.migrating
        Layout.fillWidth: true
        onClicked: root.screenState.confirm()
    }
}
