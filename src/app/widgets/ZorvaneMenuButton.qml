import QtQuick
import Zorvane.Widgets

// An icon button ("more_vert" unless told) that opens a menu under itself.
// The menu is built when the button is pressed and let go once it has
// closed: every row of a list carries such a button, and a menu with its
// entries is a hundred objects or more that a row seldom shows.
//     ZorvaneMenuButton { menu: ZorvaneMenu { MenuItem { … } } }
ZorvaneIconButton {
    id: root
    // The menu to build (a ZorvaneMenu), placed under the button.
    property Component menu: null
    // The menu while it is built, or null.
    readonly property var openedMenu: builder.item

    function openMenu() {
        builder.wanted = true
        if (builder.item)
            builder.item.open()
    }

    iconName: "more_vert"
    onClicked: openMenu()

    OnDemandLoader {
        id: builder
        sourceComponent: root.menu
        onLoaded: {
            if (!item)
                return
            item.parent = root
            item.y = Qt.binding(function() { return root.height })
            item.closed.connect(function() { builder.wanted = false })
            item.open()
        }
    }
}
