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

    // Notices hang below the strip, never over it.
    NoticeClearance {}

    // Brings a scrolling strip back to its first tab.
    function scrollToStart() { strip.positionViewAtBeginning() }

    readonly property var labels: values.map(v => labelOf(v))

    // The selected tab of a scrolling strip is kept in view, also when it is
    // chosen from elsewhere (a new session back to the first tab).
    function showSelected() {
        const index = root.values.indexOf(root.selected)
        if (root.scrolling && index >= 0 && index < strip.count)
            strip.positionViewAtIndex(index, ListView.Contain)
    }
    onSelectedChanged: showSelected()
    onWidthChanged: showSelected()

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
        Accessible.name: root.labelOf(tab.value)
        Accessible.selected: isSelected
        Keys.onPressed: (event) => ButtonKeys.pressAsSpace(tab, event, true)
        Keys.onReleased: (event) => ButtonKeys.pressAsSpace(tab, event, false)
        contentItem: Label {
            textFormat: Text.PlainText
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

    // The grid is a centred block; the scrolling row starts at the page's
    // start and takes its whole width, so that no tab hides behind a
    // narrower box than the page.
    Item {
        id: panel
        width: root.scrolling ? root.width - 32 : Math.min(root.width - 32, 720)
        height: root.height - 20
        x: root.scrolling ? 16 : (root.width - width) / 2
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
            id: strip
            visible: root.scrolling
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: root.scrolling ? root.values : []
            onCountChanged: root.showSelected()
            // A bar to drag with the mouse when the tabs overflow the row.
            ScrollBar.horizontal: ScrollBar {
                policy: strip.contentWidth > strip.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }
            delegate: TabButton {
                required property var modelData
                value: modelData
                height: ListView.view.height
            }
        }
    }
}
