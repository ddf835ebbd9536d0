import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The full-width main button of a flow: the filled shared button that, while
// busy, cannot be pressed and shows its spinner and its busy label. It stays
// enabled meanwhile, so that it keeps the keyboard: a disabled button drops
// the focus to the page, where keys do nothing once the work ends.
//
// A flow whose one button takes the next action once the first is done
// ("Valider" becomes "Confirmer") handles `activated()` rather than
// `clicked()`: a press that began within a double click of the press that
// acted, once the label changed in between, belongs to the gesture that
// pressed the former action (the second click of a double click) and does
// nothing. A screen reader's "Press" comes with no pointer press and always
// acts.
ZorvaneButton {
    id: root
    property string label: ""
    property string busyLabel: "Traitement..."
    signal activated()

    // When the label last changed, when the press being made began and when
    // the last press that acted began (ms since the epoch; 0: none).
    property real labelChangedAt: 0
    property real pressedAt: 0
    property real actedAt: 0
    readonly property int settleInterval: Qt.styleHints.mouseDoubleClickInterval

    implicitHeight: 52
    text: busy ? busyLabel : label
    // A screen reader's "Press" while the work runs does nothing, as the
    // pointer's and the keys' do.
    Accessible.onPressAction: {
        if (!root.busy)
            root.clicked()
    }

    onLabelChanged: labelChangedAt = Date.now()
    onPressed: pressedAt = Date.now()
    onCanceled: pressedAt = 0
    onClicked: {
        const began = pressedAt
        pressedAt = 0
        if (began > 0 && actedAt > 0 && labelChangedAt > actedAt && began < actedAt + settleInterval)
            return
        actedAt = began > 0 ? began : Date.now()
        root.activated()
    }
}
