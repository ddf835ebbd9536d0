import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A focused operation flow: a header with back, title, theme toggle and the
// page's actions, and the body in a narrow column over the appearance
// backdrop (the feedback scaffold's background).
FeedbackScaffold {
    id: root
    property list<Item> actions
    property bool showBack: true
    // When true, back emits backRequested() instead of navigating.
    property bool handlesBack: false
    property bool showContextBanners: false
    // The account and payment follow-up banners, given by the wallet module.
    property Component contextBanners: null
    property real maxWidth: 760
    default property alias flowBody: bodyHolder.data
    // A workspace's own header in place of the flow's bar (the root
    // workspace's band for a tool it shares); it shows the page's actions.
    property Component headerBand: null
    signal backRequested()

    // The header's back, for Escape and the system back as well: refused
    // (false) while the page hides it.
    function requestBack() {
        if (!showBack)
            return false
        if (handlesBack)
            backRequested()
        else
            WidgetNavigator.back("/dashboard")
        return true
    }

    header: Loader {
        sourceComponent: root.headerBand !== null ? root.headerBand : flowBar
    }

    Component {
        id: flowBar
        ToolBar {
            objectName: "focused-flow-header"
            background: Rectangle { color: ZorvaneTheme.palette.appBackground }
            RowLayout {
                anchors.fill: parent
                spacing: 4
                ZorvaneIconButton {
                    visible: root.showBack
                    objectName: "focused-flow-back"
                    iconName: "arrow_back"
                    toolTipText: "Retour"
                    iconColor: ZorvaneTheme.palette.textPrimary
                    onClicked: root.requestBack()
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 18
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                    Layout.leftMargin: root.showBack ? 0 : 12
                }
                HeaderThemeToggle {}
                Row {
                    spacing: 4
                    data: root.actions
                }
            }
        }
    }

    body: ZorvaneContentWidth {
        anchors.fill: parent
        maxWidth: root.maxWidth
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            // The banners the keys handed back land past.
            Loader {
                readonly property bool keysPassOver: true
                active: root.showContextBanners && root.contextBanners !== null
                sourceComponent: root.contextBanners
                Layout.fillWidth: true
            }
            // Without the page's own banners, the account banner and the
            // payment follow-up banner that modules gave the shell.
            Loader {
                objectName: "focused-flow-account-banner"
                readonly property bool keysPassOver: true
                active: root.showContextBanners && root.contextBanners === null
                        && ShellSlots.contextBanner.toString().length > 0
                source: active ? ShellSlots.contextBanner : ""
                Layout.fillWidth: true
            }
            Loader {
                objectName: "focused-flow-intent-banner"
                readonly property bool keysPassOver: true
                active: root.showContextBanners && root.contextBanners === null
                        && ShellSlots.intentBanner.toString().length > 0
                source: active ? ShellSlots.intentBanner : ""
                Layout.fillWidth: true
            }
            Item {
                id: bodyHolder
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
