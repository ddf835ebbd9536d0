import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The state of an operation inside a flow, tinted by its tone, with an
// optional retry button.
Rectangle {
    id: root
    property string title: ""
    property string message: ""
    property int tone: OperationFeedbackTone.Info
    property bool retryable: false
    signal retry()

    readonly property color toneColor: {
        switch (tone) {
        case OperationFeedbackTone.Pending: return ZorvaneTheme.palette.info
        case OperationFeedbackTone.Success: return ZorvaneTheme.palette.success
        case OperationFeedbackTone.Error: return ZorvaneTheme.palette.danger
        case OperationFeedbackTone.Warning: return ZorvaneTheme.palette.warning
        default: return ZorvaneTheme.palette.primary
        }
    }
    readonly property string iconName: {
        switch (tone) {
        case OperationFeedbackTone.Pending: return "timelapse"
        case OperationFeedbackTone.Success: return "check_circle"
        case OperationFeedbackTone.Error: return "error"
        case OperationFeedbackTone.Warning: return "warning"
        default: return "info"
        }
    }

    radius: 14
    color: WidgetStyle.tint(toneColor, 0.12, ZorvaneTheme.palette.surface)
    border.color: Qt.rgba(toneColor.r, toneColor.g, toneColor.b, 0.4)
    implicitWidth: 320
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        ZorvaneIcon { name: root.iconName; color: root.toneColor; size: 22; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: root.title; textFormat: Text.PlainText; color: root.toneColor; font.bold: true; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Label { text: root.message; textFormat: Text.PlainText; visible: text.length > 0; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
        }
        ToolButton {
            objectName: "operation-status-retry"
            visible: root.retryable
            contentItem: ZorvaneIcon { name: "refresh"; color: root.toneColor }
            Accessible.name: "Réessayer"
            onClicked: root.retry()
        }
    }
}
