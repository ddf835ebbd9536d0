import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The card of one airtime order: its status line, its lines as the state
// wrote them (the references selectable, the technical follow-up id in small
// print) and its action buttons.
OperationSectionCard {
    id: root
    property var order: ({})
    property bool actionsEnabled: false
    signal actionRequested(string action)

    ColumnLayout {
        width: parent ? parent.width : implicitWidth
        spacing: 6
        Label {
            text: root.order.status || ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.order.lines || []
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var modelData
                property bool technicalValue: modelData.secondary === true
                text: modelData.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: modelData.selectable
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                color: ZorvaneTheme.palette.textSecondary
                // The technical follow-up id in small print.
                font.pixelSize: modelData.secondary === true ? 11 : 14
                Layout.fillWidth: true
            }
        }
        Flow {
            visible: (root.order.actions || []).length > 0
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.order.actions || []
                ZorvaneButton {
                    required property var modelData
                    text: modelData.label
                    variant: ZorvaneButton.Outlined
                    danger: modelData.action === "cancel"
                    enabled: root.actionsEnabled
                    onClicked: root.actionRequested(modelData.action)
                }
            }
        }
    }
}
