import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root

// The one row of the root review lists: the title that opens the item, its
// date text, its importance label, "Détails" and an optional trailing
// control; a narrow form below 620 wide or with enlarged text.
Item {
    id: root
    objectName: "root-review-row"
    property string title: ""
    property string dateText: ""
    // The importance word (risk level or priority), any value.
    property var level
    // Whether pressing the row opens anything.
    property bool openable: true
    property Component trailing: null
    signal opened()

    readonly property bool narrow: RootRecords.reviewRowNarrow(width, WidgetStyle.textScale)
    readonly property string label: RootRecords.importance(level)
    readonly property color labelColor: {
        const role = RootRecords.importanceRole(level)
        return role === "danger" ? ZorvaneTheme.palette.danger
             : role === "warning" ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.textSecondary
    }

    implicitWidth: 320
    implicitHeight: narrow ? narrowLayout.implicitHeight + 6 : wideLayout.implicitHeight

    function open() {
        if (root.openable)
            root.opened()
    }

    // Its press and hover shade is its own rectangle (the style's row drew
    // a band that the software renderer could leave behind after a press).
    component TitlePart: ZorvaneTile {
        id: titlePart
        objectName: "root-review-title"
        padding: 4
        enabled: root.openable
        radius: 8
        tileColor: titlePart.down ? WidgetStyle.tint(ZorvaneTheme.palette.textPrimary, 0.10, ZorvaneTheme.palette.surface)
                 : titlePart.hovered || titlePart.visualFocus ? ZorvaneTheme.palette.surfaceAlt : "transparent"
        text: root.title
        // Its size is its title's, as a styled control's.
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        // As tall as its row: a title that wraps to the width the row gives
        // it grows its height, and a row whose own size that leaves as it
        // was (as tall as its buttons) would not place it again.
        Layout.fillHeight: true
        // The whole title, on as many as three lines: a decision names
        // what it decides.
        contentItem: Label {
            objectName: "root-review-title-text"
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        onClicked: root.open()
    }

    component MetaPart: Flow {
        spacing: 10
        Label {
            objectName: "root-review-date"
            text: root.dateText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 12
        }
        Label {
            objectName: "root-review-importance"
            visible: root.label.length > 0
            textFormat: Text.PlainText
            text: root.label
            color: root.labelColor
            font.pixelSize: 12
            font.weight: Font.Bold
        }
    }

    RowLayout {
        id: wideLayout
        visible: !root.narrow
        width: root.width
        spacing: 0
        TitlePart { Layout.fillWidth: true }
        Item { implicitWidth: 12 }
        MetaPart { Layout.preferredWidth: implicitWidth; Layout.maximumWidth: root.width / 2 }
        Item { implicitWidth: 4 }
        ZorvaneButton {
            objectName: "root-review-details"
            variant: ZorvaneButton.Text
            text: "Détails"
            // Says which item it opens.
            Accessible.name: "Détails : " + root.title
            enabled: root.openable
            onClicked: root.open()
        }
        Loader { active: root.trailing !== null; visible: active; sourceComponent: root.trailing }
    }

    ColumnLayout {
        id: narrowLayout
        visible: root.narrow
        width: root.width
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            TitlePart { Layout.fillWidth: true }
            ZorvaneIconButton {
                objectName: "root-review-chevron"
                iconName: "chevron_right"
                toolTipText: "Détails"
                Accessible.name: "Détails : " + root.title
                enabled: root.openable
                onClicked: root.open()
            }
            Loader { active: root.trailing !== null; visible: active; sourceComponent: root.trailing }
        }
        MetaPart { Layout.fillWidth: true; Layout.leftMargin: 4 }
    }
}
