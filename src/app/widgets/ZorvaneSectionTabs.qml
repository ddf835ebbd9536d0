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
    function scrollToStart() { strip.contentX = 0 }

    readonly property var labels: values.map(v => labelOf(v))

    // The tab buttons in their order, of whichever form is shown.
    function tabAt(index) {
        return root.scrolling ? stripTabs.itemAt(index) : gridTabs.itemAt(index)
    }

    // Scrolls a tab of the strip into view.
    function showTab(tab) {
        if (!root.scrolling || !tab)
            return
        const end = Math.max(0, strip.contentWidth - strip.width)
        if (tab.x < strip.contentX)
            strip.contentX = Math.max(0, tab.x)
        else if (tab.x + tab.width > strip.contentX + strip.width)
            strip.contentX = Math.min(end, tab.x + tab.width - strip.width)
    }

    // The selected tab of a scrolling strip is kept in view, also when it is
    // chosen from elsewhere (a new session back to the first tab).
    function showSelected() { showTab(tabAt(root.values.indexOf(root.selected))) }
    onSelectedChanged: showSelected()
    onWidthChanged: showSelected()

    // The arrows move the keyboard to the tab beside (Space or Return then
    // opens it); Tab goes through them all in their order.
    function focusTab(index) {
        const tab = tabAt(index)
        if (tab)
            tab.forceActiveFocus(Qt.TabFocusReason)
    }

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
        // The keyboard's tab is framed.
        ZorvaneFocusRing { control: tab; radius: 14 }
        Accessible.role: Accessible.PageTab
        Accessible.name: root.labelOf(tab.value)
        Accessible.selected: isSelected
        Keys.onPressed: (event) => ButtonKeys.pressAsSpace(tab, event, true)
        Keys.onReleased: (event) => ButtonKeys.pressAsSpace(tab, event, false)
        Keys.onLeftPressed: (event) => {
            event.accepted = index > 0
            root.focusTab(index - 1)
        }
        Keys.onRightPressed: (event) => {
            event.accepted = index + 1 < root.values.length
            root.focusTab(index + 1)
        }
        // The tab the keyboard reaches comes into view.
        onActiveFocusChanged: if (activeFocus) root.showTab(tab)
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
                id: gridTabs
                model: root.scrolling ? [] : root.values
                delegate: TabButton {
                    required property var modelData
                    value: modelData
                    width: (panel.width - 8) / tabsState.columns
                    height: Math.max(48, tabsState.rowHeight)
                }
            }
        }
        // Every tab is built, in its order: a list view builds only those
        // near its view, and the others were no Tab stop (a narrow strip
        // could not be walked by the keyboard).
        Flickable {
            id: strip
            visible: root.scrolling
            anchors.fill: parent
            clip: true
            contentWidth: stripRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            // A bar to drag with the mouse when the tabs overflow the row.
            ScrollBar.horizontal: ScrollBar {
                policy: strip.contentWidth > strip.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }
            Row {
                id: stripRow
                spacing: 8
                height: strip.height
                // The selected tab comes into view once the row is placed.
                onPositioningComplete: root.showSelected()
                Repeater {
                    id: stripTabs
                    model: root.scrolling ? root.values : []
                    delegate: TabButton {
                        required property var modelData
                        value: modelData
                        height: stripRow.height
                    }
                }
            }
        }
    }
}
