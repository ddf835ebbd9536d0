import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One account-protection case: its holder, state, details and the actions
// the viewer is offered.
Rectangle {
    id: root
    objectName: "security-case-card"
    property var card: ({})
    property bool acting: false
    property bool expanded: false
    signal actionChosen(string action)

    radius: 16
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        Label {
            text: root.card.title || ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            objectName: "security-case-state"
            text: root.card.stateLabel || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.primary
        }
        Label {
            text: root.card.openedText || ""
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.caption.font
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Détails du dossier"
            checkable: true
            checked: root.expanded
            onToggled: root.expanded = checked
        }
        ZorvaneRows {
            spacing: 8
            model: root.expanded ? root.card.details : []
            delegate: TextEdit {
                required property var modelData
                // The case file as the service keeps it (its references included).
                property bool technicalValue: true
                text: modelData.label + " : " + modelData.value
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                font: ZorvaneTheme.text.bodySmall.font
                width: parent ? parent.width : 0
            }
        }
        ZorvaneRows {
            spacing: 8
            model: root.card.notes || []
            delegate: Label {
                required property var modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent ? parent.width : 0
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.card.actions || []
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: "security-case-action-" + modelData.action
                    variant: ZorvaneButton.Outlined
                    text: modelData.label
                    enabled: !root.acting
                    onClicked: root.actionChosen(modelData.action)
                }
            }
        }
    }
}
