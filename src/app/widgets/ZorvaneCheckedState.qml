import QtQuick

// Publishes a choice button's state to a screen reader: the button (a
// chip, a currency tab, a row of a list of choices) is checkable, and
// checked while `checked`. Qt's buttons publish only their own `checked`,
// and write it over `Accessible.checked` once made: this sets it after.
//     Button { id: chip; ZorvaneCheckedState { control: chip; checked: chip.chosen } }
QtObject {
    id: state
    property Item control: null
    property bool checked: false
    Component.onCompleted: {
        if (!control)
            return
        control.Accessible.checkable = true
        control.Accessible.checked = Qt.binding(() => state.checked)
    }
}
