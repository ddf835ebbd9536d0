import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// An information button opening the contextual help; nothing when the
// message is blank.
ZorvaneToolButton {
    id: root
    property string title: ""
    property string message: ""
    property color color: ZorvaneTheme.palette.textSecondary
    property real size: 18

    visible: !FlowRules.isBlank(message)
    // From the message, not from `visible`: that follows the parents too,
    // and a row laid out while a parent was hidden kept no room for it.
    implicitWidth: FlowRules.isBlank(message) ? 0 : size + 12
    implicitHeight: size + 12
    contentItem: ZorvaneIcon { name: "info"; color: root.color; size: root.size }
    ZorvaneToolTip {
        id: hoverTip
        visible: parent.hovered
        text: "Informations sur " + title
    }
    Accessible.name: hoverTip.text
    // The dialog it opened: made by this button's component, it goes with
    // the button (a list's row rebuilt under it), never outliving what it
    // was made in.
    property var openDialog: null
    onClicked: {
        const overlay = root.Overlay.overlay
        const dialog = dialogComponent.createObject(overlay)
        if (!dialog.show(root.message, root.title))
            dialog.destroy()
        else
            root.openDialog = dialog
    }
    Component.onDestruction: {
        if (root.openDialog)
            root.openDialog.destroy()
    }

    Component {
        id: dialogComponent
        ContextualInfoDialog { onClosed: destroy() }
    }
}
