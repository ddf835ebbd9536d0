import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.History

// One row of the history: the direction arrow, the title and the day, the
// signed amount. Inert unless `tappable`, else a Tab stop that Return,
// Enter, Space and a click open, read by a screen reader as a button named
// by what the row shows; fades and slides in after a delay that grows with
// its position in the list.
ZorvaneTile {
    id: root
    property var transaction
    // The live status a detail view fetched, replacing the entry's own.
    property string operationStatus: ""
    // Its place in the list, for the delay of its entrance (set by the
    // list's delegate from its own `index`).
    property int position: 0
    // The reference the detail of this row shows: what the crawler compares
    // with the sheet a press opens.
    readonly property string opensDetailOf: root.transaction ? (root.transaction.reference || "") : ""
    property bool tappable: false
    signal tapped()

    readonly property var shown: TransactionDisplay.describe(root.transaction, root.operationStatus)
    readonly property color entryColor: root.shown.credit === true ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger

    implicitHeight: 68
    implicitWidth: 360
    radius: 16
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    text: [root.shown.label || "", root.shown.detailText || "", root.shown.dateText || "", root.shown.amountText || ""]
          .filter(t => t.length > 0).join(", ")
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    onClicked: if (root.tappable) root.tapped()

    Rectangle {
        id: card
        objectName: "transaction-row"
        width: parent.width
        height: parent.height
        radius: 16
        color: ZorvaneTheme.palette.surface
        opacity: 0

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 12
            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 9
                color: Qt.rgba(root.entryColor.r, root.entryColor.g, root.entryColor.b, 0.12)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: root.shown.credit === true ? "south_west" : "north_east"
                    color: root.entryColor
                    size: 16
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "transaction-row-label"
                    text: root.shown.label || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.ExtraBold
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "transaction-row-detail"
                    // The description comes from the service: never markup.
                    textFormat: Text.PlainText
                    text: [root.shown.detailText || "", root.shown.dateText || ""].filter(t => t.length > 0).join(" · ")
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "transaction-row-amount"
                text: root.shown.amountText || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Black
                color: root.entryColor
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                horizontalAlignment: Text.AlignRight
                Layout.maximumWidth: root.width * 0.45
                Layout.preferredWidth: Math.min(implicitWidth, root.width * 0.45)
            }
        }

        transform: Translate { id: slide; x: root.width * 0.04 }
    }

    SequentialAnimation {
        running: true
        // The first rows come in one after the other; a row far down a long
        // list (reached by scrolling) must not wait its position times 50 ms.
        PauseAnimation { duration: 50 * Math.min(Math.max(0, root.position), 10) }
        ParallelAnimation {
            NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 360; easing.type: Easing.OutCubic }
            NumberAnimation { target: slide; property: "x"; to: 0; duration: 360; easing.type: Easing.OutCubic }
        }
    }
}
