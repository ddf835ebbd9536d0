import QtQuick
import QtQuick.Layouts

// The rows of a repeater inside a card's layout, stacked by a positioner of
// their own. A layout anchored in a card is placed by no layout, and Qt 6.4
// may resize it during its parent layout's polish, before it has forgotten
// the rows its repeater just replaced: it then reads deleted rows. Hidden
// while there is no row, so that it adds no gap; each row sets its width
// to the column's (`width: parent ? parent.width : 0`).
//     ZorvaneRows { spacing: 4; model: …; delegate: Label { … } }
Column {
    id: root
    property alias model: rows.model
    property alias delegate: rows.delegate
    readonly property alias count: rows.count

    visible: rows.count > 0
    Layout.fillWidth: true

    Repeater {
        id: rows
    }
}
