import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.CashPoints

// One transfer the cash point takes part in, with the steps it offers.
OperationSectionCard {
    id: root
    property var transfer: ({})
    property int rowIndex: -1
    property CabineNetworkScreenState screenState

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 6
        Label {
            text: root.transfer.title || ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            text: root.transfer.route || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        TextEdit {
            // The service's own reference, quoted to the other cash point.
            property bool technicalValue: true
            text: root.transfer.reference || ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 12
            Layout.fillWidth: true
        }
        ConfirmedReceiptActions {
            visible: root.transfer.hasReceipt === true
            receipt: root.transfer.hasReceipt === true ? root.transfer.receipt : undefined
            current: root.screenState ? root.screenState.current && root.screenState.rowCurrent(root.rowIndex) : false
            compact: true
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            visible: (root.transfer.actions || []).length > 0
            Layout.fillWidth: true
            Repeater {
                model: root.transfer.actions || []
                delegate: ZorvaneButton {
                    required property var modelData
                    objectName: "cabine-network-action-" + modelData.action + "-" + root.rowIndex
                    variant: modelData.action === "release" ? ZorvaneButton.Outlined : ZorvaneButton.Tonal
                    text: modelData.label
                    enabled: root.screenState && !root.screenState.busy
                    onClicked: root.screenState.transferAction(root.rowIndex, modelData.action)
                }
            }
        }
    }
}
