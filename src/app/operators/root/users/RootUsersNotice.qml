import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The short message of the root users pages, at the bottom of the window,
// for 4 seconds (8 with "Voir"); with "Voir" when it names a page to open.
Popup {
    id: root
    objectName: "root-users-notice"
    property string text: ""
    property string actionRoute: ""
    // The page it sits at the bottom of.
    property Item host: null

    function show(message, route) {
        root.text = message
        root.actionRoute = route
        timer.restart()
    }

    parent: host
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    visible: text.length > 0
    width: parent ? Math.min(parent.width - 32, row.implicitWidth + 24) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    padding: 10
    enter: Transition {}
    exit: Transition {}
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.textPrimary
    }

    Timer {
        id: timer
        interval: root.actionRoute.length > 0 ? 8000 : 4000
        onTriggered: root.text = ""
    }

    contentItem: RowLayout {
        id: row
        spacing: 8
        Label {
            objectName: "root-users-notice-text"
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.surface
            Layout.fillWidth: true
            Layout.maximumWidth: 420
        }
        ZorvaneButton {
            objectName: "root-users-notice-open"
            visible: root.actionRoute.length > 0
            variant: ZorvaneButton.Text
            text: "Voir"
            onClicked: {
                const route = root.actionRoute
                root.text = ""
                WidgetNavigator.push(route)
            }
        }
        ZorvaneIconButton {
            objectName: "root-users-notice-close"
            visible: root.actionRoute.length > 0
            iconName: "close"
            iconColor: ZorvaneTheme.palette.surface
            toolTipText: "Fermer"
            onClicked: root.text = ""
        }
    }
}
