import QtQuick

// Placeholder rows of the history while it loads.
ZorvaneShimmerBase {
    id: root
    property int count: 8
    implicitHeight: rows.implicitHeight
    Column {
        id: rows
        width: root.width
        spacing: 4
        Repeater {
            model: root.count
            delegate: ZorvaneSkeletonTransactionItem { width: rows.width }
        }
    }
}
