import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity
import Zorvane.Accounts

// The company accounts assigned to the agent, each with the actions its
// rights allow on the active one.
FocusedFlowScaffold {
    id: root
    objectName: "agent-accounts-screen"
    title: "Comptes Zorvane affectés"
    showBack: false
    property bool current: true
    property bool awaitingAction: false
    readonly property AgentAccountsScreenState screenState: AgentAccountsScreenState {}
    actions: [ MoneyAccountSwitcher {} ]

    // Started once the page is set up; a page left before that starts nothing.
    Component.onCompleted: Later.call(root, () => { if (root) root.screenState.start() })
    onCurrentChanged: {
        if (current && awaitingAction) {
            awaitingAction = false
            screenState.returned()
        }
    }
    function open(action, accountId) {
        const route = screenState.openAction(action, accountId)
        if (route.length === 0)
            return
        awaitingAction = true
        WidgetNavigator.push(route)
    }

    // Always scrollable: pulling past the top runs the same refresh.
    Flickable {
        id: flick
        objectName: "agent-accounts-scroll"
        anchors.fill: parent
        contentHeight: Math.max(column.implicitHeight + 32, height + 1)
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (contentY < -64 && !root.screenState.loading) root.screenState.refresh()

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            y: 16
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "Votre espace d’agent"
                    font.pixelSize: 23
                    font.weight: Font.ExtraBold
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ContextualInfoButton {
                    title: "Votre espace d’agent"
                    message: "Root affecte les comptes de l’entreprise Zorvane et définit vos droits sur chacun. Seuls les comptes explicitement autorisés apparaissent dans cet espace."
                }
            }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "agent-accounts-error"
                visible: root.screenState.errorText.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "agent-accounts-empty"
                visible: !root.screenState.loading && root.screenState.cards.length === 0
                Layout.fillWidth: true
                implicitHeight: emptyText.implicitHeight + 32
                radius: 14
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
                Label {
                    id: emptyText
                    anchors.fill: parent
                    anchors.margins: 16
                    text: "Aucun compte Zorvane ne vous est affecté. Root doit proposer une affectation et un autre root doit la valider."
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                }
            }
            ZorvaneButton {
                objectName: "agent-accounts-clients"
                visible: root.screenState.showClientsButton
                variant: ZorvaneButton.Outlined
                text: "Gestion des clients"
                onClicked: WidgetNavigator.go("/admin/users")
            }
            ZorvaneButton {
                objectName: "agent-accounts-workspace"
                visible: root.screenState.workspaceLabel.length > 0
                variant: ZorvaneButton.Outlined
                iconName: root.screenState.workspaceIcon
                text: root.screenState.workspaceLabel
                onClicked: WidgetNavigator.go(root.screenState.homeRoute)
            }
            Repeater {
                model: root.screenState.cards.length
                delegate: Rectangle {
                    id: card
                    required property int index
                    readonly property var info: root.screenState.cards[index] || ({})
                    objectName: "agent-account-" + (info.accountId || "")
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 24
                    radius: 14
                    color: info.active ? ZorvaneTheme.palette.primaryContainer : ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border

                    ColumnLayout {
                        id: cardColumn
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 6
                        Label {
                            text: card.info.title || ""
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                        }
                        Label {
                            visible: text.length > 0
                            objectName: "agent-account-number"
                            text: card.info.number || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            text: card.info.kind || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Label {
                            visible: text.length > 0
                            text: (card.info.lines || []).join("\n")
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            visible: text.length > 0
                            text: (card.info.rights || []).join(" · ")
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.primary
                            font.bold: true
                        }
                        Label {
                            visible: !!card.info.active
                            text: "Compte actif"
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Flow {
                            visible: !!card.info.active
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                visible: !!card.info.view
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: "Historique"
                                onClicked: root.open("history", card.info.accountId)
                            }
                            ZorvaneButton {
                                visible: !!card.info.view
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: "Relevé PDF"
                                onClicked: root.open("statement", card.info.accountId)
                            }
                            ZorvaneButton {
                                visible: !!card.info.view
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: card.info.qrLabel || ""
                                onClicked: root.open("receive", card.info.accountId)
                            }
                            ZorvaneButton {
                                visible: !!card.info.spend
                                enabled: !root.screenState.loading
                                text: "Transférer"
                                onClicked: root.open("transfer", card.info.accountId)
                            }
                            ZorvaneButton {
                                visible: !!card.info.spend
                                enabled: !root.screenState.loading
                                variant: ZorvaneButton.Outlined
                                text: "Retrait"
                                onClicked: root.open("withdraw", card.info.accountId)
                            }
                        }
                        ZorvaneButton {
                            objectName: "agent-account-use"
                            visible: !card.info.active
                            enabled: !!card.info.canUse
                            text: "Utiliser ce compte"
                            onClicked: root.screenState.useAccount(card.info.accountId)
                        }
                    }
                }
            }
            ZorvaneButton {
                objectName: "agent-accounts-refresh"
                enabled: !root.screenState.loading
                variant: ZorvaneButton.Text
                text: "Actualiser les affectations"
                onClicked: root.screenState.refresh()
            }
        }
    }
}
