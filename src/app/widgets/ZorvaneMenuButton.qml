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
            // Named by what the button says, unless it names itself.
            if (built.title.length === 0)
                built.title = Qt.binding(function() { return root.toolTipText })
            // (A row that goes while its menu is open has lost its loader
            // by the time the menu says it closed.) A menu whose entry opened
            // a dialog is kept until it has given the focus back to the
            // button.
            let closed = false
            const release = function() {
                if (builder && closed && !(built.access && built.access.pending))
                    builder.wanted = false
            }
            built.aboutToShow.connect(function() { closed = false })
            built.closed.connect(function() { closed = true; release() })
            if (built.access)
                built.access.pendingChanged.connect(release)
            built.open()
        }
    }
}
