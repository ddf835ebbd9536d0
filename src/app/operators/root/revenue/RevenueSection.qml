import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Appearance

// A root panel with its heading (the description behind the information
// button when there is one), 16 of space, then the section's content.
RootPanel {
    id: root
    property string title: ""
    property string description: ""
    default property alias child: body.data
    implicitHeight: column.implicitHeight + 2 * padding
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 16
        InfoSectionHeading {
            title: root.title
            text: root.description
            Layout.fillWidth: true
        }
        ColumnLayout {
            id: body
            spacing: 6
            Layout.fillWidth: true
        }
    }
}
