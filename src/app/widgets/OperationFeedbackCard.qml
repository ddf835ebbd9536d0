import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Zorvane.Theme
import Zorvane.Widgets

// One notice: icon, title and message in the tone's colour, the optional
// action and a close button.
Rectangle {
    id: root
    objectName: "operation-feedback-banner"
    // Null for the moment between a notice's removal and its card's: the
    // controller may drop a notice (a settled operation's) under a card.
    required property OperationFeedbackNotice notice
    property real maxHeight: 300
    // The queue the notice belongs to: told while the person is on the card.
    property OperationFeedbackController controller: null
    signal dismissed()
    signal actionPressed()
    // Gives the keyboard to the action ("Reçu").
    function focusAction() {
        if (!action.visible)
            return
        // Where the keys were (the control that started the step): the
        // receipt it opens gives them back there once the notice has gone.
        const win = root.Window.window
        KeyboardUse.handedOn(win ? win.activeFocusItem : null, action)
        action.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    readonly property color toneColor: {
        switch (notice ? notice.tone : -1) {
        case OperationFeedbackTone.Info: return ZorvaneTheme.palette.info
        case OperationFeedbackTone.Pending: return ZorvaneTheme.palette.warning
        case OperationFeedbackTone.Success: return ZorvaneTheme.palette.success
        case OperationFeedbackTone.Error: return ZorvaneTheme.palette.danger
        default: return ZorvaneTheme.palette.warning
        }
    }
    readonly property string iconName: {
        switch (notice ? notice.tone : -1) {
        case OperationFeedbackTone.Info: return "info"
        case OperationFeedbackTone.Pending: return "schedule"
        case OperationFeedbackTone.Success: return "check_circle"
        case OperationFeedbackTone.Error: return "error"
        default: return "help"
        }
    }

    // The person is on the card: the pointer over it (its buttons too) or
    // the keyboard in it. The notice's display time holds meanwhile, so
    // that it never goes from under the pointer on its way to the action,
    // nor while the keys are on its buttons; it starts afresh once she
    // leaves. A card shows another notice at times (the one above went):
    // the hold follows what the card shows.
    readonly property bool focusInside: {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === root)
                return true
        }
        return false
    }
    readonly property bool personOn: hover.hovered || focusInside
    property OperationFeedbackNotice heldNotice: null
    function syncHold() {
        const wanted = root.personOn ? root.notice : null
        if (root.heldNotice === wanted)
            return
        if (root.heldNotice && root.controller)
            root.controller.hold(root.heldNotice, false)
        root.heldNotice = wanted
        if (wanted && root.controller)
            root.controller.hold(wanted, true)
    }
    onPersonOnChanged: syncHold()
    onNoticeChanged: syncHold()
    onControllerChanged: syncHold()
    Component.onDestruction: {
        if (root.heldNotice && root.controller)
            root.controller.hold(root.heldNotice, false)
    }
    HoverHandler { id: hover }

    radius: 14
    color: WidgetStyle.tint(toneColor, 0.10, ZorvaneTheme.palette.surface)
    border.color: Qt.rgba(toneColor.r, toneColor.g, toneColor.b, 0.35)
    implicitHeight: Math.min(maxHeight, row.implicitHeight + 20)
    clip: true
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice ? notice.title + " : " + notice.message : ""

    // The card is solid: a press anywhere on it (a click a moment late, a
    // tap) stays here and never reaches what lies beneath, the page behind.
    // Its buttons lie above and keep their own presses.
    MouseArea {
        objectName: "operation-feedback-body"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        ZorvaneIcon { name: root.iconName; color: root.toneColor; size: 22; Layout.alignment: Qt.AlignTop }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: texts.implicitHeight
            contentHeight: texts.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Column {
                id: texts
                width: parent.width
                spacing: 2
                Label { objectName: "operation-feedback-title"; text: (root.notice ? root.notice.title : ""); textFormat: Text.PlainText; color: root.toneColor; font.bold: true; width: parent.width; wrapMode: Text.Wrap }
                Label { objectName: "operation-feedback-message"; text: (root.notice ? root.notice.message : ""); textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary; width: parent.width; wrapMode: Text.Wrap }
            }
        }
        ZorvaneButton {
            id: action
            variant: ZorvaneButton.Text
            objectName: "operation-feedback-action"
            visible: (root.notice ? root.notice.hasAction : false)
            text: (root.notice ? root.notice.actionLabel : "")
            Layout.alignment: Qt.AlignVCenter
            onClicked: root.actionPressed()
        }
        ToolButton {
            objectName: "operation-feedback-close"
            contentItem: ZorvaneIcon { name: "close"; size: 16 }
            ToolTip.visible: hovered
            ToolTip.text: "Fermer le message"
            Accessible.name: "Fermer le message"
            Layout.alignment: Qt.AlignTop
            onClicked: root.dismissed()
        }
    }
}
