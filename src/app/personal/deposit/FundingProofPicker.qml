import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// One proof image (JPEG or PNG, 5 Mo at most) for a form: the owner keeps
// the file and gives it back as `file`; every change reaches it through
// `picked` and `removed`.
ColumnLayout {
    id: root
    property string title: ""
    property string description: ""
    property alias file: pickerState.file
    property alias pickerEnabled: pickerState.enabled
    readonly property FundingProofPickerState pickerState: FundingProofPickerState { id: pickerState }
    signal picked(fundingProofFile file)
    signal removed()
    spacing: 8

    Connections {
        target: pickerState
        function onPicked(file) { root.picked(file) }
        function onRemoved() { root.removed() }
    }

    Label {
        textFormat: Text.PlainText
        text: root.title
        visible: text !== ""
        font: ZorvaneTheme.text.subtitle.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        textFormat: Text.PlainText
        text: root.description
        visible: text !== ""
        font: ZorvaneTheme.text.bodySmall.font
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "funding-proof-file"
        visible: pickerState.hasFile
        radius: 12
        color: ZorvaneTheme.palette.surfaceAlt
        implicitHeight: fileRow.implicitHeight + 20
        Layout.fillWidth: true
        RowLayout {
            id: fileRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            ZorvaneIcon { name: "receipt"; color: ZorvaneTheme.palette.primary }
            Label {
                textFormat: Text.PlainText
                text: pickerState.file.name
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "funding-proof-remove"
                enabled: pickerState.enabled
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textSecondary }
                ToolTip.visible: hovered
                ToolTip.text: "Retirer le justificatif"
                Accessible.name: "Retirer le justificatif"
                onClicked: pickerState.remove()
            }
        }
    }
    ZorvaneButton {
        objectName: "funding-proof-attach"
        variant: ZorvaneButton.Outlined
        enabled: pickerState.canPick
        iconName: "attach_file"
        busy: pickerState.busy
        text: pickerState.hasFile ? "Changer le justificatif" : "Joindre le justificatif"
        Layout.fillWidth: true
        onClicked: pickerState.pick()
    }
    Label {
        objectName: "funding-proof-error"
        visible: pickerState.errorText !== ""
        textFormat: Text.PlainText
        text: pickerState.errorText
        color: ZorvaneTheme.palette.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
