import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootRevenue

// The moment of the figures, with whether the last synchronisation failed.
RowLayout {
    id: root
    property var generatedAt
    property bool failed: false
    spacing: 8
    Layout.fillWidth: true

    Item {
        implicitWidth: 24
        implicitHeight: 24
        ZorvaneIcon {
            objectName: root.failed ? "revenue-snapshot-failed" : "revenue-snapshot-loaded"
            anchors.centerIn: parent
            name: root.failed ? "cloud_off" : "cloud_done"
            size: 20
            color: root.failed ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.success
        }
        HoverHandler { id: hover }
        ToolTip.visible: hover.hovered
        ToolTip.text: root.failed ? "Dernière synchronisation échouée. Les données précédentes restent affichées."
                                  : "Les données ont été chargées depuis la comptabilité."
        Accessible.name: ToolTip.text
    }
    Label {
        text: RevenueFormat.snapshot(root.generatedAt)
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
}
