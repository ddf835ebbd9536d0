import QtQuick
import QtQuick.Controls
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

    // A status is told as it appears, and told again, once, when it
    // changes its words while shown (a refusal after another one).
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.length > 0 ? title + " : " + message : title
    readonly property ZorvaneAlertTeller teller: ZorvaneAlertTeller { item: root; text: root.Accessible.name }

    // A status that appears, or changes its words, is brought into view in
    // the area that scrolls it: a refusal told at the foot of a long form
    // is seen without scrolling. A banner made with its row (a list's
    // delegate coming into view) moves nothing, nor does one shown only
    // for a moment, gone before the turn ends (a holder's error that the
    // page tells in its own place instead): the page would scroll to a
    // banner never seen, away from the control under the pointer.
    property bool told: false
    Component.onCompleted: told = true
    function bringIntoView() {
        if (told && visible)
            Later.invoke(root, "revealIfStillShown")
    }
    function revealIfStillShown() {
        if (typeof root === "undefined" || !root)
            return
        if (root.visible)
            ScrollReveal.revealWhenPlaced(root, 16)
    }
    onVisibleChanged: bringIntoView()
    onMessageChanged: bringIntoView()
    onTitleChanged: bringIntoView()

    // Placed by hand, not by layouts: a wrapped text inside nested layouts
    // sent them into a polish loop while its width settled.
    Item {
        id: row
        x: 12
        y: 12
        width: root.width - 24
        height: implicitHeight
        implicitHeight: Math.max(22, texts.implicitHeight, retry.visible ? retry.implicitHeight : 0)
        ZorvaneIcon { id: icon; name: root.iconName; color: root.toneColor; size: 22 }
        Column {
            id: texts
            x: icon.width + 10
            width: Math.max(0, row.width - x - (retry.visible ? retry.width + 10 : 0))
            spacing: 2
            Label { width: parent.width; text: root.title; textFormat: Text.PlainText; color: root.toneColor; font.bold: true; wrapMode: Text.Wrap }
            Label { width: parent.width; text: TextWrap.whole(root.message); textFormat: Text.PlainText; visible: text.length > 0; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap }
        }
        ToolButton {
            id: retry
            objectName: "operation-status-retry"
            anchors.right: parent.right
            visible: root.retryable
            contentItem: ZorvaneIcon { name: "refresh"; color: root.toneColor }
            Accessible.name: "Réessayer"
            onClicked: root.retry()
        }
    }
}
