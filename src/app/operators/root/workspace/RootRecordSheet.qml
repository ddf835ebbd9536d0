import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root

// The overview of one record, readable only in the root session that
// opened it; "Ouvrir le dossier" goes to its route.
Drawer {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "root-record-sheet"
    property var record: ({})
    property string title: ""
    property string route: ""
    property RootProvider holder: RootSession.holder
    property int openedEpoch: -1

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 400
    height: Math.min(view.implicitHeight + 40, (parent ? parent.height : 700) * 0.8)
    background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 20 }

    function show(record, title, route) {
        root.record = record
        root.title = title
        root.route = route
        root.openedEpoch = root.holder ? root.holder.sessionEpoch : -1
        root.open()
    }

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
            // Its width is the sheet's, its height its column's: never the
            // size of what it holds, which follows that size.
            implicitWidth: 0
            implicitHeight: current ? sheetColumn.implicitHeight : 72
            holder: root.holder
            openedEpoch: root.openedEpoch
            ColumnLayout {
                id: sheetColumn
                width: view.width
                spacing: 12
                Rectangle {
                    objectName: "sheet-drag-handle"
                    implicitWidth: 40
                    implicitHeight: 4
                    radius: 2
                    color: ZorvaneTheme.palette.borderStrong
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 10
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Consulter"
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 22
                        font.weight: Font.Bold
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        objectName: "root-record-sheet-close"
                        iconName: "close"
                        toolTipText: "Fermer"
                        onClicked: root.close()
                    }
                }
                RootDetailsSection { title: root.title; values: root.record; Layout.fillWidth: true }
                ZorvaneButton {
                    objectName: "root-record-open-dossier"
                    visible: root.route.length > 0
                    text: "Ouvrir le dossier"
                    Layout.fillWidth: true
                    onClicked: {
                        const target = root.route
                        root.close()
                        WidgetNavigator.push(target)
                    }
                }
            }
        }
    }
}
