import QtQuick
import Zorvane.Widgets

// The buttons of a dialog's footer, from its right edge inwards: the main
// action first, then the others; on a dialog too narrow for them all they
// wrap onto further rows, and a button whose label alone is wider than the
// dialog takes the dialog's width with its label on two lines or more: no
// button ever runs past the dialog's edges.
//     footer: ZorvaneDialogButtons {
//         ZorvaneButton { text: "Continuer puis saisir mon PIN"; … }
//         ZorvaneButton { variant: ZorvaneButton.Text; text: "Retour"; … }
//     }
Item {
    id: root
    objectName: "zorvane-dialog-buttons"
    default property alias buttons: row.data
    // The dialog's own side padding, kept on both sides.
    property real sidePadding: 20

    implicitHeight: row.implicitHeight + 8 + 20

    // Each button as wide as it asks, within the row; its label wraps
    // when the row is narrower than it. Done once the buttons are made: a
    // button's size read while it is being made has it build its content
    // inside the binding being set, which Qt takes for a binding loop.
    function fitButtons() {
        if (!row)
            return
        for (let i = 0; i < row.children.length; ++i) {
            const button = row.children[i]
            button.width = Qt.binding(function() { return Math.min(button.implicitWidth, row.width) })
            if (button.wrapsLabel !== undefined)
                button.wrapsLabel = true
        }
    }

    Flow {
        id: row
        x: root.sidePadding
        y: 8
        width: Math.max(0, root.width - 2 * root.sidePadding)
        spacing: 8
        layoutDirection: Qt.RightToLeft
        onChildrenChanged: Later.invoke(root, "fitButtons")
    }
}
