import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A tab strip pinned under the page header: a grid of equal cells, or one
// scrolling row when `scrolling` is set.
Rectangle {
    id: root
    property var values: []
    property var selected: null
    property var labelOf: function (value) { return String(value) }
    property var keyOf: function (value) { return "section-tab-" + String(value) }
    property bool scrolling: false
    // Content lies under the strip.
    property bool scrolledUnder: false
    signal tabSelected(var value)

    readonly property var labels: values.map(v => labelOf(v))

    SectionTabsState {
        id: tabsState
        labels: root.labels
        screenWidth: root.width
        textScale: WidgetStyle.textScale
    }

    color: scrolledUnder ? ZorvaneTheme.palette.appBackground : "transparent"
    implicitWidth: 400
    implicitHeight: (scrolling ? tabsState.scrollHeight : tabsState.rowHeight * tabsState.rows) + 20

    component TabButton: Button {
        id: tab
        required property var value
        required property int index
        readonly property bool isSelected: root.selected === value
        objectName: root.keyOf(value)
        flat: true
        checkable: false
        // Drawn here, so the selected tab reads the same in either mode and
        // style.
        background: Rectangle {
            radius: 12
            color: tab.isSelected ? ZorvaneTheme.palette.primaryContainer : "transparent"
            border.width: tab.isSelected ? 1 : 0
            border.color: ZorvaneTheme.palette.border
        }
        Accessible.role: Accessible.PageTab
        Accessible.selected: isSelected
        contentItem: Label {
            text: root.labelOf(tab.value)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: root.scrolling ? Text.NoWrap : Text.Wrap
            font.pixelSize: 14
            font.weight: Font.Bold
            lineHeight: 1.2
            color: tab.isSelected ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textSecondary
        }
        onClicked: root.tabSelected(value)
    }

    Item {
        id: panel
        width: Math.min(root.width - 32, 720)
        height: root.height - 20
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 10

        Grid {
            visible: !root.scrolling
            anchors.fill: parent
            anchors.margins: 4
            columns: tabsState.columns
            Repeater {
                model: root.scrolling ? [] : root.values
                delegate: TabButton {
                    required property var modelData
                    value: modelData
                    width: (panel.width - 8) / tabsState.columns
                    height: Math.max(48, tabsState.rowHeight)
                }
            }
        }
        ListView {
            visible: root.scrolling
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: root.scrolling ? root.values : []
            delegate: TabButton {
                required property var modelData
                value: modelData
                height: ListView.view.height
            }
        }
    }
}
