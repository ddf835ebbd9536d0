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
            const built = item
            if (!built)
                return
            built.parent = root
            built.y = Qt.binding(function() { return root.height })
            // (A row that goes while its menu is open has lost its loader
            // by the time the menu says it closed.)
            built.closed.connect(function() {
                if (builder)
                    builder.wanted = false
            })
            built.open()
        }
    }
}
