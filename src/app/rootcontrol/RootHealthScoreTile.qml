import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Root

// One entity's health score: its row and, under it, the score out of 100
// as a bar in the colour of its status.
ColumnLayout {
    id: root
    objectName: "root-health-score-tile"
    property var record: ({})
    readonly property real score: {
        const value = record ? record.score : undefined
        const number = typeof value === "number" ? value : parseFloat(RootRecords.text(value))
        return isFinite(number) ? number : 0
    }
    readonly property color tone: RootRecords.roleColor(RootRecords.statusRole(RootRecords.text(record ? record.status : undefined)),
                                                        ZorvaneTheme.palette)
    spacing: 0

    RootRecordTile {
        record: root.record
        fallbackRoute: RootRecords.text(root.record ? root.record.route : undefined)
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "root-health-score-bar"
        implicitHeight: 4
        radius: 2
        color: ZorvaneTheme.palette.surfaceAlt
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        Accessible.name: "Score de santé " + Math.round(root.score) + " sur 100"
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, root.score / 100))
            height: parent.height
            radius: 2
            color: root.tone
        }
    }
}
