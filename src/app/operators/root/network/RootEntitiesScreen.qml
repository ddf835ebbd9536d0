import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootNetwork

// "Organisations et institutions": the four sections of the registry in
// tabs, one shared search and two filters per tab, the cards with their
// overview, and the creation, proposal and note dialogs.
RootScaffold {
    id: root
    objectName: "root-entities-screen"
    title: "Organisations et institutions"
    eyebrow: "ROOT"
    scrollable: false
    property string tab: ""

    readonly property RootEntitiesScreenState screenState: RootEntitiesScreenState {
        routeTab: root.tab
        onApprovalsRequested: {
            root.awaitingApprovals = true
            WidgetNavigator.push("/root/sensitive-approvals")
        }
        onCreated: root.creationKind = ""
    }
    readonly property var view: (screenState.revision, screenState.section(screenState.selectedTab))
    property bool awaitingApprovals: false
    property string creationKind: ""
    property var overview: null
    property bool rulesOpen: false
    Component.onCompleted: screenState.start()
    StackView.onActivated: {
        if (root.awaitingApprovals) {
            root.awaitingApprovals = false
            root.screenState.returnedFromApprovals()
        }
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "entities-rules"
                iconName: "rule"
                iconColor: ZorvaneTheme.palette.warning
                toolTipText: "Règles"
                onClicked: { root.rulesOpen = true; rulesState.load() }
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "entities-add"
                iconName: "add"
                iconColor: root.screenState.addEnabled ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                toolTipText: "Ajouter"
                enabled: root.screenState.addEnabled
                onClicked: {
                    root.screenState.clearCreateError()
                    root.creationKind = root.screenState.selectedTab === 0 ? "bank" : "agency"
                }
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "entities-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Rafraîchir"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    RootEntityRulesSheetState { id: rulesState }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RootPanel {
            Layout.fillWidth: true
            implicitHeight: tabs.implicitHeight + 2 * padding
            padding: 8
            ZorvaneSectionTabs {
                id: tabs
                width: parent.width
                values: [0, 1, 2, 3]
                selected: root.screenState.selectedTab
                labelOf: value => ["Banques", "Agences", "Commerces", "Institutions"][value]
                keyOf: value => ["entities-tab-banks", "entities-tab-agencies", "entities-tab-commerces", "entities-tab-institutions"][value]
                onTabSelected: value => root.screenState.selectedTab = value
            }
        }

        GridLayout {
            id: filtersRow
            columns: width >= 680 ? 3 : 2
            columnSpacing: 10
            rowSpacing: 8
            Layout.fillWidth: true
            ZorvaneSearchField {
                id: searchField
                objectName: "root-entities-search"
                placeholderText: "Rechercher dans cet onglet"
                Accessible.name: "Rechercher dans cet onglet"
                text: root.screenState.searchText
                submitWhileSearching: true
                onTextEdited: root.screenState.searchText = text
                onClearRequested: root.screenState.searchText = ""
                Layout.columnSpan: filtersRow.columns === 3 ? 1 : 2
                Layout.fillWidth: true
            }
            ZorvaneButton {
                id: statusChip
                objectName: "entities-status-filter"
                text: root.screenState.filters.statusChip
                iconName: "filter_list"
                variant: ZorvaneButton.Outlined
                ToolTip.visible: hovered
                ToolTip.text: "Filtrer par statut"
                onClicked: statusMenu.open()
                ZorvaneMenu {
                    id: statusMenu
                    y: parent.height
                    Repeater {
                        model: root.screenState.filters.statusOptions
                        ZorvaneMenuItem {
                            required property var modelData
                            text: modelData.label
                            checkable: true
                            checked: modelData.current
                            height: 48
                            onTriggered: root.screenState.setStatusFilter(modelData.value)
                        }
                    }
                }
            }
            ZorvaneButton {
                objectName: "entities-category-filter"
                visible: root.screenState.filters.showCategory
                text: root.screenState.filters.categoryChip
                iconName: "filter_list"
                variant: ZorvaneButton.Outlined
                ZorvaneToolTip {
                    visible: parent.hovered
                    text: root.screenState.filters.categoryTooltip
                }
                onClicked: categoryMenu.open()
                ZorvaneMenu {
                    id: categoryMenu
                    y: parent.height
                    Repeater {
                        model: root.screenState.filters.categoryOptions
                        ZorvaneMenuItem {
                            required property var modelData
                            text: modelData.label
                            checkable: true
                            checked: modelData.current
                            height: 48
                            onTriggered: root.screenState.setCategoryFilter(modelData.value)
                        }
                    }
                }
            }
        }

        ProgressBar {
            visible: root.screenState.showProgress
            indeterminate: true
            Layout.fillWidth: true
        }

        Item {
            visible: root.view.mode === "spinner"
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: ZorvaneTheme.palette.accent }
        }

        EntityStateBlock {
            objectName: "entities-unavailable"
            visible: root.view.mode === "unavailable"
            iconName: "cloud_off"
            heading: "Liste indisponible"
            message: root.view.error !== undefined ? root.view.error : ""
            actionText: "Réessayer"
            actionAvailable: !root.screenState.loading
            onActionTriggered: root.screenState.load()
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: root.view.mode === "list"
            spacing: 8
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                visible: root.view.error !== undefined && root.view.error.length > 0
                spacing: 8
                Layout.fillWidth: true
                Label {
                    objectName: "entities-stale"
                    text: "Actualisation impossible. Dernière liste disponible. " + (root.view.error !== undefined ? root.view.error : "")
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    text: "Réessayer"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.loading
                    onClicked: root.screenState.load()
                }
            }
            Label {
                visible: root.view.truncated === true
                text: "La recherche porte sur les entrées chargées."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "entities-count"
                text: root.view.countText !== undefined ? root.view.countText : ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
            EntityStateBlock {
                objectName: "entities-no-result"
                visible: root.view.noResult === true
                iconName: "search_off"
                heading: "Aucun résultat"
                message: "Essayez un autre terme ou réinitialisez les filtres."
                actionText: "Réinitialiser"
                actionAvailable: true
                onActionTriggered: root.screenState.clearFilters()
                Layout.fillWidth: true
            }
            EntityStateBlock {
                objectName: "entities-empty"
                visible: root.view.empty === true
                iconName: root.view.emptyState !== undefined ? root.view.emptyState.icon : "info"
                heading: root.view.emptyState !== undefined ? root.view.emptyState.title : ""
                message: root.view.emptyState !== undefined ? root.view.emptyState.message : ""
                Layout.fillWidth: true
            }
            ListView {
                id: list
                objectName: "entities-list"
                visible: root.view.noResult !== true && root.view.empty !== true
                clip: true
                spacing: 10
                // By place, so that a new answer updates the cards in place.
                model: root.view.cards !== undefined ? root.view.cards.length : 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                ScrollBar.vertical: ScrollBar {}
                delegate: EntityCard {
                    required property int index
                    readonly property var modelData: root.view.cards !== undefined ? root.view.cards[index] : ({})
                    width: list.width
                    card: modelData
                    key: root.screenState.selectedTab + "-" + index
                    onConsult: root.overview = modelData
                    onActionChosen: which => root.screenState.cardAction(root.screenState.selectedTab, modelData.entry, which)
                }
            }
        }
    }

    NetworkSnack {
        parent: root.contentItem
        text: root.screenState.snackText
        actionText: root.screenState.snackAction
        onActionTriggered: root.screenState.triggerSnackAction()
    }

    // ---- overview of an entry
    ZorvaneDialogSheet {
        objectName: "entity-overview"
        shown: root.overview !== null
        title: root.overview !== null ? root.overview.title : ""
        onDismissed: root.overview = null
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.overview !== null ? root.overview.subtitle : ""
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.overview !== null ? root.overview.chips : []
                RootChip {
                    required property var modelData
                    label: modelData.label
                    color: ZorvaneTheme.palette[modelData.tone]
                }
            }
        }
        Rectangle {
            visible: root.overview !== null && root.overview.details.length > 0
            implicitHeight: 1
            color: ZorvaneTheme.palette.border
            Layout.fillWidth: true
        }
        Repeater {
            model: root.overview !== null ? root.overview.details : []
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                required property var modelData
                text: modelData
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: TextEdit.Wrap
                Layout.fillWidth: true
            }
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            Layout.alignment: Qt.AlignRight
            onClicked: root.overview = null
        }
    }

    // ---- creation of a bank
    ZorvaneDialogSheet {
        id: bankDialog
        objectName: "entity-bank-dialog"
        title: "Créer une banque"
        shown: root.creationKind === "bank"
        onDismissed: if (!root.screenState.creating) root.creationKind = ""
        onShownChanged: if (shown) { bankName.text = ""; bankLegal.text = ""; bankPhone.text = ""; bankEmail.text = "" }
        ZorvaneTextField { id: bankName; objectName: "bank-name"; label: "Nom banque *"; iconName: "account_balance"; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneTextField { id: bankLegal; objectName: "bank-legal"; label: "Nom légal"; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneTextField { id: bankPhone; objectName: "bank-phone"; label: "Téléphone"; inputMethodHints: Qt.ImhDialableCharactersOnly; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneTextField { id: bankEmail; objectName: "bank-email"; label: "Email"; inputMethodHints: Qt.ImhEmailCharactersOnly; enabled: !root.screenState.creating; Layout.fillWidth: true }
        Label {
            objectName: "bank-create-error"
            visible: text.length > 0
            text: root.screenState.createError
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; enabled: !root.screenState.creating; onClicked: root.creationKind = "" }
            ZorvaneButton {
                objectName: "bank-create"
                text: "Créer"
                busy: root.screenState.creating
                onClicked: root.screenState.createBank(bankName.text, bankLegal.text, bankPhone.text, bankEmail.text)
            }
        }
    }

    // ---- creation of an agency
    ZorvaneDialogSheet {
        objectName: "entity-agency-dialog"
        title: "Créer une agence"
        shown: root.creationKind === "agency"
        onDismissed: if (!root.screenState.creating) root.creationKind = ""
        onShownChanged: if (shown) { agencyOwner.text = ""; agencyName.text = ""; agencyLegal.text = ""; agencyBank.currentIndex = -1; agencyStatus.currentIndex = 0 }
        ZorvaneTextField { id: agencyOwner; objectName: "agency-owner"; label: "ID propriétaire *"; iconName: "person"; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneTextField { id: agencyName; objectName: "agency-name"; label: "Nom agence *"; iconName: "storefront"; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneTextField { id: agencyLegal; objectName: "agency-legal"; label: "Nom légal"; enabled: !root.screenState.creating; Layout.fillWidth: true }
        ZorvaneComboBox {
            id: agencyBank
            objectName: "agency-bank"
            label: "Banque partenaire"
            textRole: "text"
            valueRole: "value"
            model: root.screenState.bankOptions
            currentIndex: -1
            enabled: !root.screenState.creating
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            id: agencyStatus
            objectName: "agency-status"
            label: "Statut"
            textRole: "text"
            valueRole: "value"
            model: [{ value: "active", text: "Active" }, { value: "pending_deposit", text: "Dépôt attendu" },
                    { value: "suspended", text: "Suspendue" }, { value: "closed", text: "Fermée" }]
            currentIndex: 0
            enabled: !root.screenState.creating
            Layout.fillWidth: true
        }
        Label {
            objectName: "agency-create-error"
            visible: text.length > 0
            text: root.screenState.createError
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; enabled: !root.screenState.creating; onClicked: root.creationKind = "" }
            ZorvaneButton {
                objectName: "agency-create"
                text: "Créer"
                busy: root.screenState.creating
                onClicked: root.screenState.createAgency(agencyOwner.text, agencyName.text, agencyLegal.text,
                                                         agencyBank.currentIndex > 0 ? agencyBank.currentValue : "",
                                                         agencyStatus.currentIndex >= 0 ? agencyStatus.currentValue : "active")
            }
        }
    }

    // ---- proposal of a bank's opening or closing
    ZorvaneDialogSheet {
        objectName: "bank-status-dialog"
        readonly property var dialog: root.screenState.bankDialog
        shown: dialog.open === true
        title: dialog.title !== undefined ? dialog.title : ""
        closePolicy: dialog.sending === true ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        onDismissed: root.screenState.cancelBankDialog()
        onShownChanged: if (shown) reason.text = ""
        Label {
            text: root.screenState.bankDialog.name !== undefined ? root.screenState.bankDialog.name : ""
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.bankDialog.lines !== undefined ? root.screenState.bankDialog.lines : []
            Label {
                required property var modelData
                text: modelData
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        ZorvaneTextArea {
            id: reason
            objectName: "bank-status-reason"
            label: "Motif de la proposition"
            maximumLength: 250
            helperText: reason.text.length + " / 250"
            errorText: root.screenState.bankDialog.reasonError !== undefined ? root.screenState.bankDialog.reasonError : ""
            enabled: root.screenState.bankDialog.sending !== true
            Layout.fillWidth: true
        }
        ProgressBar { visible: root.screenState.bankDialog.sending === true; indeterminate: true; Layout.fillWidth: true }
        Label {
            objectName: "bank-status-error"
            visible: text.length > 0
            text: root.screenState.bankDialog.error !== undefined ? root.screenState.bankDialog.error : ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                enabled: root.screenState.bankDialog.sending !== true
                onClicked: root.screenState.cancelBankDialog()
            }
            ZorvaneButton {
                objectName: "bank-status-submit"
                text: "Soumettre la proposition"
                enabled: root.screenState.bankDialog.sending !== true
                onClicked: root.screenState.submitBankProposal(reason.text)
            }
        }
    }

    // ---- note of a commerce or institution decision
    ZorvaneDialogSheet {
        objectName: "entity-note-dialog"
        readonly property var dialog: root.screenState.noteDialog
        shown: dialog.open === true
        title: dialog.title !== undefined ? dialog.title : ""
        onDismissed: root.screenState.cancelNote()
        onShownChanged: if (shown) note.text = ""
        Label {
            text: root.screenState.noteDialog.transition !== undefined ? root.screenState.noteDialog.transition : ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            id: note
            objectName: "entity-note"
            label: root.screenState.noteDialog.label !== undefined ? root.screenState.noteDialog.label : ""
            errorText: root.screenState.noteDialog.error !== undefined ? root.screenState.noteDialog.error : ""
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.screenState.cancelNote() }
            ZorvaneButton {
                objectName: "entity-note-confirm"
                text: "Confirmer"
                onClicked: root.screenState.confirmNote(note.text)
            }
        }
    }

    EntityRulesSheet {
        sheetState: rulesState
        shown: root.rulesOpen
        onCloseRequested: root.rulesOpen = false
    }
}
