import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// Contextual help: the title, the message (selectable, scrolling when long)
// and "Fermer". It closes by itself when the session changes under it.
Dialog {
    id: root
    // Named by its title; the focus goes back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    objectName: "contextual-info-dialog"
    property string message: ""
    // The session identity the dialog follows.
    property string sessionIdentity: OperationFeedbackScope.identity

    modal: true
    anchors.centerIn: parent
    standardButtons: Dialog.NoButton

    // Opens the dialog unless the message is blank; answers whether it opened.
    function show(text, heading) {
        if (FlowRules.isBlank(text))
            return false
        message = text
        title = heading
        watch.identity = root.sessionIdentity
        open()
        return true
    }

    SessionWatch {
        id: watch
        onExpired: Later.call(root, function () { if (root.opened || root.visible) root.close() })
    }
    onSessionIdentityChanged: if (visible) watch.identity = sessionIdentity

    contentItem: ScrollView {
        implicitWidth: 480
        implicitHeight: Math.min(text.implicitHeight, 360)
        clip: true
        ZorvaneSelectableText {
            id: text
            width: 480
            text: root.message
            readOnly: true
            textFormat: TextEdit.PlainText
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: ZorvaneTheme.palette.textPrimary
        }
    }
    footer: ZorvaneDialogButtonBox {
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        onRejected: root.close()
    }
}
