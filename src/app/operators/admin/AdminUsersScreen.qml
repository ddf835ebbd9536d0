import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// The administrators' list of user accounts: search, role filter, pages of
// users; each card opens the user's information, changes the role after a
// confirmation, or opens the account-protection cases.
Item {
    id: root
    objectName: "admin-users-screen"
    readonly property AdminUsersScreenState screenState: AdminUsersScreenState {}
    // Read once per change of the page: the cards read their row here by
    // index, so that a change of the page (a sheet opened, a row busy)
    // updates them instead of building all of them anew.
    readonly property var rows: screenState.rows
    // What a card reads while its row goes away.
    readonly property var noRow: ({ userId: "", numberLine: "", main: "", second: "", roleLabel: "", tone: "textSecondary",
                                     icon: "person", busy: true })

    Component.onCompleted: root.screenState.load()

    AdminWorkspaceScaffold {
        anchors.fill: parent
        // The message's strip below the body, never over it.
        anchors.bottomMargin: snack.reserved
        title: "Utilisateurs"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "admin-users-downgrades"
                    iconName: "trending_down"
                    toolTipText: "Demandes de rétrogradation"
                    onClicked: WidgetNavigator.push("/admin/users/downgrade-requests")
                }
            },
            Component {
                ZorvaneIconButton {
                    objectName: "admin-users-protection"
                    iconName: "phonelink_lock"
                    toolTipText: "Protection des comptes"
                    onClicked: WidgetNavigator.push("/account-security/cases")
                }
            },
            Component {
                ZorvaneIconButton {
                    objectName: "admin-users-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser"
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            RootPanel {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    ZorvaneSearchField {
                        id: search
                        objectName: "admin-users-search"
                        placeholderText: "N° utilisateur, nom, email, téléphone ou UUID"
                        Accessible.name: "Rechercher un utilisateur"
                        searching: root.screenState.searchBusy
                        text: root.screenState.search
                        onEdited: (value) => root.screenState.search = value
                        onSearchRequested: root.screenState.submitSearch()
                        onClearRequested: root.screenState.clearSearch()
                        Layout.fillWidth: true
                    }
                    ZorvaneComboBox {
                        objectName: "admin-users-role"
                        label: "Rôle"
                        model: root.screenState.roleFilters
                        textRole: "label"
                        valueRole: "word"
                        Component.onCompleted: currentIndex = indexOfValue(root.screenState.roleFilter)
                        onActivated: root.screenState.roleFilter = currentValue
                        Layout.fillWidth: true
                    }
                }
            }

            OperationStatusBanner {
                objectName: "admin-users-error"
                visible: root.screenState.list.error.length > 0
                title: "Erreur utilisateurs"
                message: root.screenState.list.error
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.progressShown
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "admin-users-pending"
                visible: root.screenState.pendingShown
                title: "Chargement"
                message: "Récupération des utilisateurs en cours..."
                tone: OperationFeedbackTone.Pending
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "admin-users-empty"
                visible: root.screenState.emptyShown
                title: "Aucun utilisateur trouvé"
                message: "Aucun compte ne correspond aux filtres sélectionnés."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            ZorvaneRows {
                spacing: 12
                model: root.rows.length
                // Fifty a page: built as they come into view.
                delegate: ZorvaneLazyRow {
                    id: slot
                    required property int index
                    placeholderHeight: 130
                    width: parent ? parent.width : 0
                    row: Component {
                        RootPanel {
                            id: card
                            readonly property int index: slot.index
                            readonly property var modelData: root.rows[index] ?? root.noRow
                            objectName: "admin-user-" + modelData.userId
                            padding: 8
                            readonly property color tone: ZorvaneTheme.color(modelData.tone)
                            ColumnLayout {
                                width: parent.width
                                spacing: 4
                                ZorvaneTile {
                                    // Its press and hover shade is its own rectangle.
                                    radius: 10
                                    tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                                       ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                                    objectName: "admin-user-open"
                                    Layout.fillWidth: true
                                    onClicked: root.screenState.openInformation(card.modelData.userId)
                                    Accessible.name: card.modelData.main
                                    contentItem: RowLayout {
                                        spacing: 10
                                        Rectangle {
                                            width: 36
                                            height: 36
                                            radius: 18
                                            color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.12)
                                            ZorvaneIcon { anchors.centerIn: parent; name: "person"; size: 20; color: card.tone }
                                        }
                                        ColumnLayout {
                                            spacing: 2
                                            Layout.fillWidth: true
                                            Label {
                                                visible: text.length > 0
                                                text: card.modelData.numberLine
                                                textFormat: Text.PlainText
                                                font.pixelSize: 12
                                                font.weight: Font.DemiBold
                                                color: ZorvaneTheme.palette.textSecondary
                                            }
                                            Label {
                                                text: card.modelData.main
                                                textFormat: Text.PlainText
                                                font.bold: true
                                                color: ZorvaneTheme.palette.textPrimary
                                                elide: Text.ElideRight
                                                Layout.fillWidth: true
                                            }
                                            Label {
                                                text: card.modelData.second
                                                textFormat: Text.PlainText
                                                font.pixelSize: 12
                                                color: ZorvaneTheme.palette.textSecondary
                                                elide: Text.ElideRight
                                                Layout.fillWidth: true
                                            }
                                        }
                                        ZorvaneIcon { name: "chevron_right"; size: 20; color: ZorvaneTheme.palette.textSecondary }
                                    }
                                }
                                Flow {
                                    spacing: 4
                                    Layout.fillWidth: true
                                    ZorvaneButton {
                                        objectName: "admin-user-role"
                                        variant: ZorvaneButton.Text
                                        iconName: "swap_horiz"
                                        text: card.modelData.roleLabel
                                        // Whose role, and what pressing it does; in words, not
                                        // the card's capitals (a reader spells those out).
                                        Accessible.name: "Rôle de " + card.modelData.main + " : " + card.modelData.roleName
                                        Accessible.description: "Changer le rôle"
                                        enabled: !card.modelData.busy
                                        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
                                        onClicked: root.screenState.changeRole(card.modelData.userId)
                                    }
                                    ZorvaneButton {
                                        objectName: "admin-user-protect"
                                        variant: ZorvaneButton.Text
                                        iconName: "phonelink_lock"
                                        text: "Protéger le compte"
                                        // Four of them on a page: which account, for a screen reader.
                                        Accessible.name: "Protéger le compte de " + card.modelData.main
                                        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
                                        onClicked: WidgetNavigator.push(root.screenState.protectionRoute(card.modelData.userId))
                                    }
                                }
                            }
                        }
                    }
                }
            }

            AdminPageFooter {
                controller: root.screenState.list
                Layout.fillWidth: true
            }
        }
    }

    BottomSheet {
        id: roleSheet
        objectName: "admin-role-sheet"
        heading: "Attribuer un rôle"
        maxHeightRatio: 0.95
        PopupFollower { popup: roleSheet; shown: root.screenState.roleSheet.open }
        onClosed: if (root.screenState.roleSheet.open) root.screenState.roleSheet.dismiss()
        Label {
            text: root.screenState.sheetSubject
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            leftPadding: 20
            bottomPadding: 12
        }
        Repeater {
            model: root.screenState.sheetRows
            delegate: SheetEntry {
                required property var modelData
                objectName: "admin-role-" + modelData.word
                text: modelData.label
                iconName: modelData.icon
                iconColor: ZorvaneTheme.color(modelData.tone)
                selectedEntry: modelData.current
                trailing: modelData.current ? "check" : ""
                enabled: !modelData.current
                onClicked: root.screenState.roleSheet.accept(modelData.word)
            }
        }
    }

    BottomSheet {
        id: infoSheet
        objectName: "admin-user-info-sheet"
        heading: root.screenState.infoGuard.current ? "Informations utilisateur" : ""
        maxHeightRatio: 0.95
        onClosed: if (root.screenState.infoOpen) root.screenState.closeInformation()
        PopupFollower { popup: infoSheet; shown: root.screenState.infoOpen }
        Column {
            visible: root.screenState.infoGuard.current
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 24
            spacing: 14
            Repeater {
                model: root.screenState.infoGuard.current ? root.screenState.infoRows : []
                delegate: Column {
                    required property var modelData
                    width: infoSheet.width - 40
                    spacing: 2
                    Label {
                        text: modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: modelData.value
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        width: parent.width
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 14
                    }
                }
            }
            Label {
                text: "Informations avancées"
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Column {
                spacing: 2
                width: infoSheet.width - 40
                Label {
                    text: "Identifiant technique (UUID)"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "admin-user-uuid"
                    property bool technicalValue: true
                    text: root.screenState.infoGuard.current ? root.screenState.infoUuid : ""
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    width: parent.width
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 13
                }
            }
        }
    }

    AdminConfirmDialog {
        prompt: root.screenState.confirmation
    }

    AdminSnack {
        id: snack
        text: root.screenState.snackText
    }
}
