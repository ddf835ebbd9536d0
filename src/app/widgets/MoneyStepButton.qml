import QtQuick
import QtQuick.Controls
import Zorvane.Widgets

// The button that starts a money step from a row or a card of a list (an
// order's refund, a participation's). Once the last step was started here,
// it is never disabled: while the page is busy (the step's review, its PIN,
// its answer, the list read again after it) it spins and is inert. A
// disabled button drops the keyboard to the page: for an instant is
// enough (the page's actions told free a moment after its rows), and the
// person who asked the step from the keys would find the focus on the
// page's first control, or back without its frame, once the refusal is
// told beside the row. The buttons of the other rows follow `allowed`.
//     MoneyStepButton {
//         text: "Demander mon remboursement"
//         allowed: root.screenState.canAct
//         keepsKeys: row.modelData.stepHere === true
//         onClicked: root.screenState.refund(row.modelData.id)
//     }
ZorvaneButton {
    // The page lets a step start now.
    property bool allowed: true
    // The last step was started here (whether or not the page is still
    // busy with it).
    property bool keepsKeys: false

    variant: ZorvaneButton.Outlined
    busy: keepsKeys && !allowed
    enabled: allowed || keepsKeys
}
