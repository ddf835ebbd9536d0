import QtQuick
import QtQuick.Controls
import Zorvane.Widgets

// The button that starts a money step from a row or a card of a list (an
// order's refund, a participation's). While the page is busy with the step
// started here (its review, its PIN, its answer, the list read again after
// it), it stays enabled, spinning and inert: a disabled button drops the
// keyboard to the page, and the person who asked the step from the keys
// would find the focus on the page's first control once the refusal is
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
    // The last step was started here and the page may still be busy with
    // it.
    property bool keepsKeys: false

    variant: ZorvaneButton.Outlined
    busy: keepsKeys && !allowed
    enabled: allowed || keepsKeys
}
