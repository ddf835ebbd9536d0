import QtQuick

// The buttons of a dialog's footer, from its right edge inwards: the main
// action first, then the others; on a dialog too narrow for them all they
// wrap onto a second row instead of running past the dialog's edges.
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

    Flow {
        id: row
        x: root.sidePadding
        y: 8
        width: Math.max(0, root.width - 2 * root.sidePadding)
        spacing: 8
        layoutDirection: Qt.RightToLeft
    }
}
