import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin
import Zorvane.RootUsers

// One user of the root directory with its actions ("Consulter", "Rôle" and
// the management menu), or, embedded in a dossier, only the actions.
RootPanel {
    id: root
    property var user: ({})
    property bool embedded: false
    // Where the card's messages go (a RootUsersNotice of the page).
    property var notice: null
    signal changeRequested()

    readonly property RootUserCardState cardState: RootUserCardState {
        user: root.user
        onNotice: (text, route) => { if (root.notice) root.notice.show(text, route) }
        onChangeRequested: root.changeRequested()
        onOpenRoute: route => WidgetNavigator.push(route)
    }
    readonly property color avatarTone: cardState.active ? ZorvaneTheme.palette.accent : ZorvaneTheme.palette.danger

    objectName: embedded ? "manage-" + cardState.userId : "root-user-row-" + cardState.userId
    padding: embedded ? 0 : 12
    implicitHeight: column.implicitHeight + 2 * padding

    // A card shown again after its dossier page closed reloads its list.
    onVisibleChanged: if (visible) root.cardState.detailClosed()

    ZorvaneTile {
        objectName: "root-user-open-" + root.cardState.userId
        anchors.fill: parent
        visible: !root.embedded
        enabled: !root.cardState.busy
        radius: 12
        text: "Consulter " + root.cardState.title
        onClicked: root.cardState.openDetail()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10

        RowLayout {
            visible: !root.embedded
            spacing: 12
            Layout.fillWidth: true
            Rectangle {
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(root.avatarTone.r, root.avatarTone.g, root.avatarTone.b, 0.14)
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: root.cardState.active ? "person" : "person_off"
                    size: 22
                    color: root.avatarTone
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "root-user-number-" + root.cardState.userId
                    visible: text.length > 0
                    text: root.cardState.numberLine
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                }
                Label {
                    text: root.cardState.title
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.cardState.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneMenuButton {
                objectName: "root-user-manage"
                toolTipText: "Gérer cet utilisateur"
                enabled: !root.cardState.busy
                menu: manageMenu
            }
        }

        Flow {
            visible: !root.embedded
            spacing: 6
            Layout.fillWidth: true
            RootChip { label: root.cardState.roleText; color: ZorvaneTheme.color(root.cardState.roleTone) }
            RootChip {
                label: root.cardState.active ? "Actif" : "Banni"
                color: root.cardState.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
            }
            RootChip { label: root.cardState.riskText; color: ZorvaneTheme.palette.warning }
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "root-user-open"
                visible: !root.embedded
                variant: ZorvaneButton.Outlined
                iconName: "visibility"
                text: "Consulter"
                enabled: !root.cardState.busy
                onClicked: root.cardState.openDetail()
            }
            ZorvaneButton {
                objectName: "root-user-role"
                variant: ZorvaneButton.Outlined
                iconName: "swap_horiz"
                text: "Rôle"
                enabled: !root.cardState.busy
                onClicked: root.cardState.changeRole()
            }
            ZorvaneMenuButton {
                objectName: "root-user-manage-embedded"
                visible: root.embedded
                toolTipText: "Gérer cet utilisateur"
                enabled: !root.cardState.busy
                menu: manageMenu
            }
        }
    }

    // The management menu, which either button builds under itself when
    // pressed.
    Component {
        id: manageMenu
        ZorvaneMenu {
            ZorvaneMenuItem { text: "Gestion du risque"; enabled: false }
            ZorvaneMenuItem {
                objectName: root.embedded ? "" : "root-user-menu-risk"
                text: "Modifier le score de risque"
                onTriggered: root.cardState.editRiskScore()
            }
            ZorvaneMenuItem {
                objectName: root.embedded ? "" : "root-user-menu-evaluate"
                text: "Évaluer le risque"
                onTriggered: root.cardState.evaluateRisk()
            }
            MenuSeparator {}
            ZorvaneMenuItem { text: "Accès au compte"; enabled: false }
            ZorvaneMenuItem {
                objectName: root.embedded ? "root-user-embedded-status" : "root-user-menu-status"
                text: root.cardState.active ? "Bannir" : "Réactiver"
                onTriggered: root.cardState.changeStatus()
            }
        }
    }

    // The dialogs exist only while one is asked: a list of cards each
    // holding its five sheets built all of them with every row.
    OnDemandLoader {
        objectName: "root-user-dialogs"
        wanted: root.cardState.dialog.open || root.cardState.evaluating
        sourceComponent: RootUserCardDialogs {
            cardState: root.cardState
        }
    }
}
