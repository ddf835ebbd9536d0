import QtQuick
import QtQuick.Layouts

// The labelled values of a page in one panel.
ProfilePanel {
    id: root
    property var rows: []
    Repeater {
        model: root.rows
        ProfileInfoLine {
            required property var modelData
            required property int index
            label: modelData.label
            value: modelData.value
            last: index === root.rows.length - 1
        }
    }
}
