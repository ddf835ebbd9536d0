import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One currency position of a revenue account, with its ledger check.
RevenueSection {
    id: root
    property var position: ({})
    objectName: position.key || ""
    title: position.title || ""

    RevenueFact { label: "Solde actuel"; value: root.position.balance || ""; emphasized: true }
    Repeater {
        model: root.position.facts || []
        delegate: RevenueFact {
            required property var modelData
            label: modelData.label
            value: modelData.value
        }
    }
    CollapsibleEntry {
        title: "Vérification du solde"
        Layout.fillWidth: true
        Repeater {
            model: root.position.checks || []
            delegate: RevenueFact {
                required property var modelData
                label: modelData.label
                value: modelData.value
            }
        }
        Label {
            text: root.position.entries || ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
    }
    Label {
        text: root.position.integrity || ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: root.position.ok ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
        Layout.topMargin: 10
        Layout.fillWidth: true
    }
}
