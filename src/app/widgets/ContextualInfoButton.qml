import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// An information button opening the contextual help; nothing when the
// message is blank.
ToolButton {
    id: root
    property string title: ""
    property string message: ""
    property color color: ZorvaneTheme.palette.textSecondary
    property real size: 18

    visible: !FlowRules.isBlank(message)
    implicitWidth: visible ? size + 12 : 0
    implicitHeight: size + 12
    contentItem: ZorvaneIcon { name: "info"; color: root.color; size: root.size }
    ToolTip.visible: hovered
    ToolTip.text: "Informations sur " + title
    Accessible.name: ToolTip.text
    onClicked: {
        const overlay = root.Overlay.overlay
        const dialog = dialogComponent.createObject(overlay)
        if (!dialog.show(root.message, root.title))
            dialog.destroy()
    }

    Component {
        id: dialogComponent
        ContextualInfoDialog { onClosed: destroy() }
    }
}
