import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The frame of every tontine sheet: its title, a close icon, and its body,
// which a session change since the sheet opened replaces for good by the
// stale view (nothing of the body can be seen or sent any more).
BottomSheet {
    id: root
    property Component body: null
    readonly property TontineSheetState sheetState: TontineSheetState {}
    readonly property bool stale: sheetState.stale
    maxHeightRatio: 0.94
    // The page's ask this opening answers, and the one a closing ends: a
    // sheet asked again while it closes is the next ask's, its closing
    // still the last one's.
    property int askSerial: -1
    property int closingSerial: -1
    // The body shown (null while closed).
    readonly property Item bodyItem: bodyLoader.item
    property bool openOnceClosed: false
    onAboutToShow: sheetState.arm()
    onAboutToHide: closingSerial = askSerial
    // Opened again while it still closes, the sheet opens once it has
    // closed: opened over its own closing it would lose its dim and then
    // close under the person's next click.
    function openAgain() {
        if (visible) openOnceClosed = true
        else open()
    }
    onClosed: if (openOnceClosed) { openOnceClosed = false; open() }

    ZorvaneToolButton {
        objectName: "tontine-sheet-close"
        parent: root.scrollContent
        x: root.width - width - 8
        y: 10
        contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textSecondary }
        Accessible.name: "Fermer"
        onClicked: root.close()
    }

    Rectangle {
        objectName: "tontine-sheet-stale"
        visible: root.stale
        width: parent ? parent.width - 32 : 0
        x: 16
        height: staleColumn.implicitHeight + 32
        radius: 14
        color: ZorvaneTheme.palette.appBackgroundSecondary
        ColumnLayout {
            id: staleColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            Label {
                text: "Session modifiée. Fermez cette fenêtre et recommencez."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-sheet-stale-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                onClicked: root.close()
            }
        }
    }
    Loader {
        id: bodyLoader
        objectName: "tontine-sheet-body"
        width: parent ? parent.width - 32 : 0
        x: 16
        active: root.visible && !root.stale
        visible: active
        sourceComponent: root.body
    }
}
