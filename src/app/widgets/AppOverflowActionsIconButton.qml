import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// Gathers a screen's secondary actions behind one icon button; takes no
// room when none of its actions is visible.
ZorvaneToolButton {
    id: root
    property string title: ""
    property list<AppOverflowAction> actions
    property string iconName: "more_horiz"

    readonly property var visibleActions: {
        const out = []
        for (let i = 0; i < actions.length; ++i)
            if (actions[i].visible)
                out.push(actions[i])
        return out
    }

    visible: visibleActions.length > 0
    implicitWidth: visible ? 40 : 0
    contentItem: ZorvaneIcon { name: root.iconName; color: ZorvaneTheme.palette.icon }
    ZorvaneToolTip {
        visible: parent.hovered
        text: title
    }
    Accessible.name: title
    onClicked: sheet.showItems(visibleActions)

    MoreActionsBottomSheet {
        id: sheet
        parent: root.Overlay.overlay
        heading: root.title
    }
}
