import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Appearance

// The header band of a root workspace page: the product line and the title
// with back, the workspace switch, the session's actions and the page's own
// (as components, or as items a page frame already made).
Rectangle {
    id: band
    objectName: "root-scaffold-header"
    property string title: ""
    property string eyebrow: "ROOT"
    property list<Component> actions
    // Action items made by another frame (a focused flow's buttons).
    property list<Item> actionItems
    property Component interfaceSwitcher: null
    property Component workspaceNavigation: null
    property Component notificationBell: null
    property Component messageBell: null
    property Component avatarMenu: null
    property bool handlesBack: false
    property string backLabel: "Retour"
    signal backRequested()

    readonly property var auth: WalletApp.auth
    property bool rootRole: auth !== null && auth.isRoot
    property bool sessionReady: auth !== null && auth.isInitialized && auth.isAuthenticated && !auth.isLocked
    readonly property real pageMargin: RootChrome.pageMargin(width)
    readonly property bool headerStacked: RootChrome.headerStacked(width - 2 * pageMargin, WidgetStyle.textScale)

    color: ZorvaneTheme.palette.appBackgroundSecondary
    Behavior on color { ColorAnimation { duration: 200 } }
    implicitHeight: headerLayout.implicitHeight + 12 + 8

    GridLayout {
        id: headerLayout
        x: band.pageMargin
        y: 12
        width: band.width - 2 * band.pageMargin
        columns: band.headerStacked ? 1 : 2
        columnSpacing: 20
        rowSpacing: 8

        RowLayout {
            id: titleRow
            spacing: 0
            Layout.fillWidth: true
            HeaderBackButton {
                visible: WidgetNavigator.canPop && !band.handlesBack
                label: band.backLabel
                Layout.rightMargin: 4
            }
            ZorvaneToolButton {
                objectName: "root-scaffold-back"
                visible: band.handlesBack
                Layout.rightMargin: 4
                contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
                ZorvaneToolTip {
                    visible: parent.hovered
                    text: band.backLabel
                }
                Accessible.name: band.backLabel
                onClicked: band.backRequested()
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Label {
                    objectName: "root-page-eyebrow"
                    textFormat: Text.PlainText
                    text: "ZORVANE / " + band.eyebrow
                    color: ZorvaneTheme.palette.primary
                    font.pixelSize: 10
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 1.2
                }
                Label {
                    objectName: "root-page-title"
                    textFormat: Text.PlainText
                    text: RootChrome.pageTitle(band.title)
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 20
                    font.weight: Font.ExtraBold
                    lineHeight: 1.2
                    // Two lines before the ellipsis: a long title in a
                    // narrow window stays whole.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Loader {
                active: band.rootRole && band.interfaceSwitcher !== null
                sourceComponent: band.interfaceSwitcher
            }
            // The root module's switcher when the page gives none.
            Loader {
                active: band.rootRole && band.interfaceSwitcher === null
                    && RootChrome.interfaceSwitcherUrl.toString().length > 0
                source: active ? RootChrome.interfaceSwitcherUrl : ""
            }
        }

        Flow {
            id: actionFlow
            objectName: "root-scaffold-actions"
            spacing: 2
            layoutDirection: Qt.LeftToRight
            Layout.alignment: band.headerStacked ? Qt.AlignLeft | Qt.AlignVCenter : Qt.AlignRight | Qt.AlignVCenter
            Layout.maximumWidth: headerLayout.width
            Layout.preferredWidth: Math.min(implicitWidthOfItems, headerLayout.width)
            readonly property real implicitWidthOfItems: sessionActions.implicitWidth + navigationLoader.implicitWidth
                + pageActions.implicitWidth + madeActions.implicitWidth + 8

            HeaderActionButtons {
                id: sessionActions
                sessionReady: band.sessionReady
                notificationBell: band.notificationBell
                messageBell: band.messageBell
                avatarMenu: band.avatarMenu
                avatarSize: 44
            }
            Loader {
                id: navigationLoader
                active: band.rootRole && (band.workspaceNavigation !== null
                    || RootChrome.workspaceNavigationUrl.toString().length > 0)
                sourceComponent: band.workspaceNavigation
                Component.onCompleted: {
                    // The root module's menu when the page gives none.
                    if (band.workspaceNavigation === null && RootChrome.workspaceNavigationUrl.toString().length > 0)
                        source = RootChrome.workspaceNavigationUrl
                }
            }
            Row {
                id: pageActions
                spacing: 2
                Repeater {
                    model: band.actions
                    // Centred on the row: a small information button
                    // beside the taller icon buttons sat at their top.
                    // An action the page hides leaves no empty slot: its
                    // holder narrows to nothing (hiding the holder instead
                    // would hide the action for good, its own visibility
                    // then reading false).
                    delegate: Loader {
                        required property var modelData
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        width: item && item.visible ? item.implicitWidth : 0
                        sourceComponent: modelData
                    }
                }
            }
            Row {
                id: madeActions
                spacing: 2
                data: band.actionItems
            }
        }
    }
}
