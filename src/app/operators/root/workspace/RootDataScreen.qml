import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// The generic page of the root control center: one answer read through the
// root holder (`source` and `parameters`), the refresh button, the loading
// box, the error panel before any data, and the page's `sections`, built
// from `pageData` (the component's root declares `property var pageData`
// and may call `reloadRequested()`).
RootScaffold {
    id: root
    objectName: "root-data-screen"
    property string source: ""
    property var parameters: ({})
    property Component pageHeader: null
    property Component sections: null
    property RootProvider holder: null
    readonly property RootDataScreenState screenState: RootDataScreenState {
        source: root.source
        parameters: root.parameters
        active: root.visible
        onTransientMessage: text => OperationFeedbackScope.present(text, OperationFeedbackTone.Warning)
    }

    eyebrow: "ROOT"
    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-data-refresh"
                iconName: "refresh"
                // The header's own action, in its icons' colour: a tone of
                // the page's (a red for alerts) would read as an alarm.
                iconColor: ZorvaneTheme.palette.icon
                toolTipText: "Rafraichir"
                Accessible.name: "Rafraîchir"
                onClicked: root.screenState.reload()
            }
        }
    ]

    Component.onCompleted: {
        if (root.holder !== null)
            root.screenState.holder = root.holder
        // The page may be gone by then (another route opened at once).
        Later.call(root, () => { if (root) root.screenState.start() })
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        Loader {
            active: root.pageHeader !== null
            visible: active
            sourceComponent: root.pageHeader
            Layout.fillWidth: true
            Layout.bottomMargin: 12
        }
        RootMessagePanel {
            visible: root.screenState.showsErrorPanel
            warning: true
            text: root.screenState.error
            Layout.fillWidth: true
            Layout.bottomMargin: 12
        }
        RootLoadingBox {
            visible: root.screenState.loading
            Layout.fillWidth: true
        }
        Loader {
            id: body
            objectName: "root-data-sections"
            active: !root.screenState.loading && root.sections !== null
            visible: active
            sourceComponent: root.sections
            Layout.fillWidth: true
            onLoaded: {
                item.pageData = Qt.binding(() => root.screenState.data)
                if (item.reloadRequested)
                    item.reloadRequested.connect(root.screenState.reload)
            }
        }
    }
}
