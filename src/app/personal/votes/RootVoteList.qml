import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Votes

// "Scrutins": the header with the creation toggle, the creation form while
// it is open, then one tile per vote.
ColumnLayout {
    id: root
    property RootVotesScreenState screenState: null
    signal financeAsked(string voteId)
    spacing: 16

    RootPanel {
        id: header
        objectName: "root-votes-header"
        Layout.fillWidth: true
        readonly property bool wide: width >= 560
        implicitWidth: 240
        implicitHeight: headerGrid.implicitHeight + 2 * padding
        GridLayout {
            id: headerGrid
            width: parent.width
            columns: header.wide ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Label {
                    text: "Scrutins"
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.weight: Font.Black
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Ouvrez un scrutin pour consulter les candidats, les résultats et les actions de gestion."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneButton {
                objectName: "root-votes-create-toggle"
                text: root.screenState && root.screenState.createOpen ? "Fermer" : "Ajouter vote"
                iconName: root.screenState && root.screenState.createOpen ? "close" : "add"
                Layout.minimumHeight: 48
                Layout.fillWidth: !header.wide
                onClicked: root.screenState.toggleCreate()
            }
        }
    }

    Loader {
        objectName: "root-votes-create-loader"
        active: root.screenState !== null && root.screenState.createOpen
        visible: active
        Layout.fillWidth: true
        Layout.topMargin: -2
        sourceComponent: RootVoteCreatePanel { screenState: root.screenState }
    }

    RootPanel {
        visible: root.screenState !== null && root.screenState.showLoadingPanel
        Layout.fillWidth: true
        implicitWidth: 200
        implicitHeight: 96
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
            Material.accent: ZorvaneTheme.palette.accent
        }
    }

    RootPanel {
        objectName: "root-votes-empty"
        visible: root.screenState !== null && root.screenState.showEmpty
        Layout.fillWidth: true
        implicitWidth: 240
        implicitHeight: emptyText.implicitHeight + 2 * padding
        Label {
            id: emptyText
            width: parent.width
            text: "Aucun vote cree."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }
    }

    Repeater {
        model: root.screenState ? root.screenState.rows : []
        delegate: RootVoteTile {
            required property var modelData
            required property int index
            objectName: "root-vote-" + index
            index_: index
            tile: modelData
            Layout.fillWidth: true
            Layout.topMargin: index > 0 ? -6 : 0
            onTapped: root.screenState.select(modelData.voteId)
            onFinanceAsked: (voteId) => root.financeAsked(voteId)
        }
    }
}
