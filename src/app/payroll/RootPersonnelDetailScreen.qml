import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payroll

// One staff member of the platform for a root operator: for now the page
// holds his payroll panel, for the staff number of the route.
ZorvaneSliverScaffold {
    id: root
    objectName: "root-personnel-detail-screen"
    property var staffNumber: null
    property string userId: ""

    title: staffNumber === null || staffNumber === undefined ? "Personnel" : "Personnel n° " + staffNumber

    ColumnLayout {
        width: Math.min(parent.width - 32, 1100)
        x: (parent.width - width) / 2
        spacing: 12
        Item { implicitHeight: 4 }
        PersonnelSalaryPanel {
            staffNumber: typeof root.staffNumber === "number" ? root.staffNumber : 0
            Layout.fillWidth: true
        }
        Item { implicitHeight: 24 }
    }
}
