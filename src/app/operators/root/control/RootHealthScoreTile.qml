import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// One entity's health score: its row with "Détails du score", under it the
// score out of 100 as a bar in the colour of its status, and the score
// sheet (its components and signals), readable only in the root session
// that showed the row.
ColumnLayout {
    id: root
    objectName: "root-health-score-tile"
    property var record: ({})
    readonly property RootHealthScoreState scoreState: RootHealthScoreState { record: root.record }
    readonly property color tone: RootRecords.roleColor(root.scoreState.statusRole, ZorvaneTheme.palette)
    property int builtEpoch: -1
    spacing: 0
    Component.onCompleted: root.builtEpoch = RootSession.holder ? RootSession.holder.sessionEpoch : -1

    RootRecordTile {
        record: root.record
        fallbackRoute: RootRecords.text(root.record ? root.record.route : undefined)
        Layout.fillWidth: true
        trailing: Component {
            ZorvaneIconButton {
                objectName: "root-health-score-details"
                iconName: "bar_chart"
                toolTipText: "Détails du score"
                onClicked: sheet.open()
            }
        }
    }
    Rectangle {
        objectName: "root-health-score-bar"
        implicitHeight: 4
        radius: 2
        color: ZorvaneTheme.palette.surfaceAlt
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        Accessible.name: root.scoreState.accessibleName
        Rectangle {
            width: parent.width * root.scoreState.fraction
            height: parent.height
            radius: 2
            color: root.tone
        }
    }

    Drawer {
        id: sheet
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: sheet; name: root.scoreState.scoreTitle }
        focus: true
        objectName: "root-health-score-sheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        modal: true
        width: parent ? parent.width : 400
        height: Math.min(view.implicitHeight + 40, (parent ? parent.height : 700) * 0.8)
        background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 20 }

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            anchors.bottomMargin: 24
            contentWidth: width
            contentHeight: view.implicitHeight
            clip: true
            RootSessionReadView {
                id: view
                width: flick.width
                implicitWidth: 0
                implicitHeight: current ? sheetColumn.implicitHeight : 72
                holder: RootSession.holder
                openedEpoch: root.builtEpoch
                ColumnLayout {
                    id: sheetColumn
                    width: view.width
                    spacing: 0
                    Rectangle {
                        objectName: "sheet-drag-handle"
                        implicitWidth: 40
                        implicitHeight: 4
                        radius: 2
                        color: ZorvaneTheme.palette.borderStrong
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 10
                        Layout.bottomMargin: 12
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: root.scoreState.scoreTitle
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textPrimary
                            font.pixelSize: 22
                            font.weight: Font.Bold
                            Layout.fillWidth: true
                        }
                        ZorvaneIconButton {
                            objectName: "root-health-score-sheet-close"
                            iconName: "close"
                            toolTipText: "Fermer"
                            onClicked: sheet.close()
                        }
                    }
                    RootDetailsSection {
                        title: "Composantes"
                        values: root.scoreState.components
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                    }
                    Label {
                        visible: root.scoreState.signalLabels.length > 0
                        text: "Signaux"
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        Layout.topMargin: 16
                    }
                    Repeater {
                        model: root.scoreState.signalLabels
                        delegate: Label {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                        }
                    }
                }
            }
        }
    }
}
