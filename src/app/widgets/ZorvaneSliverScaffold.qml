import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A page with a collapsing header (back button with fallback, title, header
// actions, optional tab bar), scrolling content limited to maxContentWidth,
// pull-to-refresh and operation feedback that follows the header.
Page {
    id: root
    // A control reached with Tab scrolls into view.
    readonly property ZorvaneFocusFollower focusFollower: ZorvaneFocusFollower { area: flick }
    property Item leading: null
    property Item tabBar: null
    property list<Item> actions
    property real expandedHeight: 72
    property real maxContentWidth: 1280
    property bool fillRemaining: false
    property color backgroundColor: ZorvaneTheme.palette.appBackground
    // Transparent page in the workspace audience with a transparent page background.
    property bool transparentBackground: false
    property bool refreshEnabled: false
    property bool refreshing: false
    property string location: WidgetNavigator.location
    property bool current: true
    // The money-account banner above the content: the page's own, else the
    // one a module gave the shell.
    property Component contextBanner: null
    property Item floatingActionButton: null
    // The height the floating action takes at the page's foot while it
    // shows: a band of its own, where no content is drawn, so that it never
    // covers a row, whether the page rests or is scrolled to its end.
    readonly property real floatingActionRoom: floatingActionButton && floatingActionButton.visible
                                               ? floatingActionButton.height + 32 : 0
    property Item bottomBar: null
    // A page that shows one of several bodies (tabs, views) in this one
    // scrolling area names the body shown: each name keeps its own scroll
    // position, and a name seen for the first time starts at the top.
    property string scrollKey: ""
    // Header components of the top-level pages, given by their modules.
    property alias headerActions: topActions
    // The header band itself, for what must open clear of it.
    readonly property Item headerItem: headerArea
    default property alias body: content.data
    signal refreshRequested()

    // The header's back, for Escape and the system back as well: refused
    // (false) while the header offers none (a top-level page, a page's own
    // leading item, or a disabled button while the page waits).
    function requestBack() {
        if (!back.visible || !back.enabled)
            return false
        back.clicked()
        return true
    }

    readonly property bool topLevel: !FlowRules.showsBackButton(location)
    readonly property real tabBarHeight: tabBar ? tabBar.implicitHeight : 0
    readonly property real collapsedHeight: 56 + tabBarHeight
    readonly property real fullHeight: expandedHeight + tabBarHeight
    // Content has passed under the pinned header: it then takes the pinned
    // header's colour (the page's own background when it gave one), and is
    // transparent over the page while nothing is under it.
    readonly property bool scrolledUnder: flick.contentY > -collapsedHeight + 0.5

    padding: 0
    onScrollKeyChanged: scrollMemory.follow()

    QtObject {
        id: scrollMemory
        property var offsets: ({})
        property string shown: ""
        property real pending: 0
        property bool restoring: false
        function follow() {
            offsets[shown] = flick.contentY
            shown = root.scrollKey
            pending = offsets[shown] !== undefined ? offsets[shown] : -flick.topMargin
            restoring = true
            apply()
        }
        // The new body grows as it is laid out: the position is applied
        // again until it is reached or the user scrolls.
        function apply() {
            if (!restoring)
                return
            const last = Math.max(-flick.topMargin, flick.contentHeight - flick.height + flick.bottomMargin)
            flick.contentY = Math.min(pending, last)
            if (flick.contentY >= pending)
                restoring = false
        }
    }
    Connections {
        target: flick
        function onContentHeightChanged() { scrollMemory.apply() }
        function onMovementStarted() { scrollMemory.restoring = false }
    }
    background: ZorvanePageBackdrop {
        color: root.transparentBackground ? "transparent" : root.backgroundColor
        painted: !root.transparentBackground
    }
    footer: root.bottomBar

    OperationFeedbackOverlay {
        id: overlay
        anchors.fill: parent
        headerLink: headerArea
        followHeader: true
        headerExtent: root.fullHeight
        current: root.current

        // What of the scrolling area is seen: below the header while the
        // header is solid, above the shell's strip and bar and above the
        // floating action's band. Qt's software
        // renderer (machines without a graphics device) does not repaint the
        // place an item left for one wholly covered by a solid item: content
        // that jumped under the header or the bar left its picture behind.
        // Out of this clip it is repainted as it goes.
        Item {
            id: viewport
            objectName: "sliver-viewport"
            width: parent.width
            // Below the header as well while notices keep their place under
            // it: nothing of the page scrolls beneath them.
            y: headerArea.color.a > 0.999 || overlay.reservedTop > 0 ? headerArea.height : 0
            height: Math.max(0, parent.height - y - WidgetStyle.bottomOverlay - root.floatingActionRoom)
            clip: true

            Flickable {
                id: flick
                objectName: "sliver-scroll"
                y: -viewport.y
                width: overlay.width
                // The body's height: less the notices' place while they show.
                height: viewport.parent ? viewport.parent.height : overlay.height
                topMargin: root.fullHeight
                // The end of the content stays above the shell's bottom chrome
                // and the floating action's band.
                bottomMargin: WidgetStyle.bottomOverlay + root.floatingActionRoom
                contentWidth: width
                // A page that scrolls at all scrolls far enough for its account
                // banner to pass wholly under the shrunk header, never to stop
                // with the banner cut in two by it.
                contentHeight: {
                    const natural = Math.max(column.implicitHeight, root.fillRemaining ? height - root.fullHeight : 0)
                    const banner = ownBanner.height + shellBanner.height
                    const scrolls = natural > height - bottomMargin - root.fullHeight
                    return scrolls && banner > 0 ? Math.max(natural, height - bottomMargin + banner - root.collapsedHeight) : natural
                }
                boundsBehavior: Flickable.DragAndOvershootBounds
                flickableDirection: Flickable.VerticalFlick
                onDragEnded: if (root.refreshEnabled && !root.refreshing && contentY < -root.fullHeight - 64) root.refreshRequested()

                Column {
                    id: column
                    width: Math.min(flick.width, root.maxContentWidth)
                    x: (flick.width - width) / 2
                    Loader {
                        id: ownBanner
                        readonly property bool keysPassOver: true
                        active: root.contextBanner !== null
                        sourceComponent: root.contextBanner
                        width: parent.width
                    }
                    Loader {
                        id: shellBanner
                        readonly property bool keysPassOver: true
                        objectName: "sliver-account-banner"
                        active: root.contextBanner === null && ShellSlots.contextBanner.toString().length > 0
                        source: active ? ShellSlots.contextBanner : ""
                        width: parent.width
                    }
                    Item {
                        id: content
                        width: parent.width
                        height: root.fillRemaining ? Math.max(childrenRect.height, flick.height - root.fullHeight) : childrenRect.height
                    }
                }
            }
        }

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.fullHeight + 8
            running: root.refreshing
            visible: running
        }
    }

    Rectangle {
        id: headerArea
        objectName: "sliver-header"
        width: parent.width
        // Collapses from the expanded height to 56 as the content scrolls.
        height: Math.max(root.collapsedHeight, Math.min(root.fullHeight, -flick.contentY))
        color: {
            const pinned = ZorvaneDecorations.pinnedHeaderBackground(ZorvaneTheme, root.scrolledUnder)
            if (!root.scrolledUnder)
                return pinned
            const own = Qt.colorEqual(root.backgroundColor, ZorvaneTheme.palette.appBackground) ? pinned : root.backgroundColor
            return root.transparentBackground ? Qt.rgba(own.r, own.g, own.b, 0.8) : own
        }
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: parent.height - root.tabBarHeight
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4
            Item {
                implicitWidth: leadingHolder.children.length > 0 ? leadingHolder.childrenRect.width : (back.visible ? back.implicitWidth : 0)
                implicitHeight: 48
                Item { id: leadingHolder; anchors.fill: parent; data: root.leading ? [root.leading] : [] }
                HeaderBackButton {
                    id: back
                    visible: root.leading === null && !root.topLevel
                    location: root.location
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Label {
                textFormat: Text.PlainText
                text: root.title
                // Beside a full row of header actions on a narrow window the
                // title takes a second line and a smaller size, whole words
                // only; what still does not fit is clipped.
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 13
                verticalAlignment: Text.AlignVCenter
                clip: true
                Layout.fillHeight: true
                font.pixelSize: headerArea.height > 64 ? 22 : 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Layout.leftMargin: back.visible || root.leading ? 0 : 12
            }
            HeaderActionButtons { id: topActions; visible: root.topLevel }
            HeaderThemeToggle { visible: !root.topLevel }
            Row { spacing: 4; data: root.actions }
        }
        Item {
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.tabBarHeight
            data: root.tabBar ? [root.tabBar] : []
        }
    }

    Item {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: childrenRect.width
        height: childrenRect.height
        data: root.floatingActionButton ? [root.floatingActionButton] : []
    }
}
