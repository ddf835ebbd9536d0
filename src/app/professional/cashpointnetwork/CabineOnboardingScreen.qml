import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures
import Zorvane.CashPoints

// The owner's cash points: the list, the registration of a new one, and the
// details of the selected one until it may serve customers. `view` and
// `cabineId` come from the route.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-onboarding-screen"
    property string view: ""
    property string cabineId: ""
    readonly property CabineOnboardingScreenState screenState: CabineOnboardingScreenState {
        requestedView: root.view
        requestedId: root.cabineId
        onNavigate: (route) => WidgetNavigator.go(route)
        onPush: (route) => WidgetNavigator.push(route)
    }
    readonly property bool listView: screenState.currentView === "list"
    readonly property bool createView: screenState.currentView === "create"
    readonly property bool detailsView: screenState.currentView === "details"

    title: screenState.title
    backgroundColor: ZorvaneTheme.dark ? ZorvaneTheme.palette.appBackground : ZorvaneTheme.palette.appBackgroundSecondary
    refreshEnabled: true
    refreshing: screenState.busy || screenState.loading
    onRefreshRequested: screenState.reload()
    leading: ZorvaneToolButton {
        objectName: "cabine-onboarding-back"
        contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
        Accessible.name: "Retour"
        onClicked: root.screenState.back()
    }
    actions: [
        ZorvaneToolButton {
            objectName: "cabine-onboarding-help"
            visible: !root.listView
            contentItem: ZorvaneIcon { name: "help_outline"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Aide creation cabine"
            Accessible.name: "Aide creation cabine"
            onClicked: helpSheet.open()
        }
    ]

    ColumnLayout {
        id: page
        width: Math.min(parent.width - 32, 860)
        x: (parent.width - width) / 2
        spacing: 16
        opacity: 1

        Item { implicitHeight: 4 }

        // ---- list view
        ColumnLayout {
            objectName: "cabine-list-loading"
            visible: root.listView && root.screenState.loading && root.screenState.tiles.length === 0
            spacing: 10
            Layout.fillWidth: true
            BusyIndicator { running: visible; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: "Chargement des cabines..."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            objectName: "cabine-list-view"
            visible: root.listView && !(root.screenState.loading && root.screenState.tiles.length === 0)
            spacing: 16
            Layout.fillWidth: true

            GridLayout {
                readonly property bool wide: page.width >= 420
                columns: wide ? 2 : 1
                columnSpacing: 10
                rowSpacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cabine-create-open"
                    iconName: "add_business"
                    text: "Creer une cabine"
                    Layout.fillWidth: true
                    onClicked: root.screenState.showView("create")
                }
                ZorvaneButton {
                    objectName: "cabine-help-open"
                    variant: ZorvaneButton.Outlined
                    iconName: "info"
                    text: "Info"
                    Layout.fillWidth: !parent.wide
                    Layout.preferredWidth: parent.wide ? 128 : -1
                    onClicked: helpSheet.open()
                }
            }

            ColumnLayout {
                objectName: "cabine-list"
                spacing: 10
                Layout.fillWidth: true
                Label {
                    visible: root.screenState.tiles.length > 0
                    text: "Mes Cabines"
                    font: ZorvaneTheme.text.h3.font
                    color: ZorvaneTheme.palette.textPrimary
                }
                ColumnLayout {
                    objectName: "cabine-list-empty"
                    visible: root.screenState.tiles.length === 0
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneIcon { name: "storefront"; size: 56; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
                    Label {
                        text: "Aucune cabine creee pour le moment."
                        color: ZorvaneTheme.palette.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                }
                Repeater {
                    model: root.screenState.tiles
                    delegate: Rectangle {
                        id: tile
                        required property var modelData
                        objectName: "cabine-tile-" + modelData.agencyId
                        radius: 18
                        color: ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                        implicitHeight: tileRow.implicitHeight + 24
                        Layout.fillWidth: true
                        ZorvaneTile {
                            anchors.fill: parent
                            radius: tile.radius
                            text: tile.modelData.name || ""
                            onClicked: root.screenState.openDashboard(tile.modelData.agencyId)
                        }
                        RowLayout {
                            id: tileRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12
                            Rectangle {
                                readonly property color tone: tile.modelData.canOperate ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
                                implicitWidth: 44
                                implicitHeight: 44
                                radius: 22
                                color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
                                ZorvaneIcon {
                                    anchors.centerIn: parent
                                    name: tile.modelData.canOperate ? "verified" : "pending"
                                    color: parent.tone
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label {
                                    text: tile.modelData.name
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    elide: Text.ElideRight
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                                Flow {
                                    spacing: 6
                                    Layout.fillWidth: true
                                    Rectangle {
                                        radius: 10
                                        color: ZorvaneTheme.palette.surfaceAlt
                                        implicitWidth: chip.implicitWidth + 14
                                        implicitHeight: chip.implicitHeight + 6
                                        Label {
                                            id: chip
                                            anchors.centerIn: parent
                                            text: tile.modelData.status
                                            textFormat: Text.PlainText
                                            font.pixelSize: 11
                                            font.bold: true
                                            color: ZorvaneTheme.palette.textPrimary
                                        }
                                    }
                                    Label { text: "CABINE"; font.pixelSize: 11; color: ZorvaneTheme.palette.textSecondary }
                                    Label { text: tile.modelData.tier; textFormat: Text.PlainText; font.pixelSize: 11; color: ZorvaneTheme.palette.textSecondary }
                                }
                                RowLayout {
                                    visible: tile.modelData.accountNumber.length > 0
                                    spacing: 6
                                    ZorvaneIcon { name: "account_balance_wallet"; size: 16; color: ZorvaneTheme.palette.textSecondary }
                                    Label { text: tile.modelData.accountNumber; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                                }
                                Label {
                                    visible: !tile.modelData.canOperate
                                    text: "Finaliser cabine"
                                    color: ZorvaneTheme.palette.warning
                                }
                            }
                            StructureTileAction {
                                objectName: "cabine-tile-action-" + tile.modelData.agencyId
                                canOperate: tile.modelData.canOperate
                                onClicked: tile.modelData.canOperate ? root.screenState.openDashboard(tile.modelData.agencyId)
                                                                     : root.screenState.openFromList(tile.modelData.agencyId)
                            }
                        }
                    }
                }
            }
        }

        // ---- registration view
        StructureSection {
            objectName: "cabine-create-view"
            visible: root.createView
            title: "Nouvelle Cabine"
            Layout.fillWidth: true
            ZorvaneTextField {
                objectName: "cabine-public-name"
                label: "Nom public"
                text: root.screenState.publicName
                Layout.fillWidth: true
                onTextEdited: root.screenState.publicName = text
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "cabine-legal-name"
                    label: "Nom légal"
                    text: root.screenState.legalName
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onTextEdited: root.screenState.legalName = text
                }
                ZorvaneComboBox {
                    objectName: "cabine-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: root.screenState.depositCurrency === "CDF" ? 1 : 0
                    Layout.preferredWidth: 130
                    onActivated: (index) => root.screenState.depositCurrency = index === 1 ? "CDF" : "USD"
                }
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "cabine-country"
                    label: "Pays"
                    text: root.screenState.country
                    maximumLength: 2
                    inputMethodHints: Qt.ImhUppercaseOnly
                    Layout.preferredWidth: 90
                    Layout.fillHeight: true
                    onTextEdited: root.screenState.country = text.toUpperCase()
                }
                ZorvaneTextField {
                    objectName: "cabine-city"
                    label: "Ville"
                    text: root.screenState.city
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onTextEdited: root.screenState.city = text
                }
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    label: "Province"
                    text: root.screenState.province
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onTextEdited: root.screenState.province = text
                }
                ZorvaneTextField {
                    label: "Commune"
                    text: root.screenState.commune
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onTextEdited: root.screenState.commune = text
                }
            }
            ZorvaneTextField {
                label: "Avenue / quartier"
                text: root.screenState.avenue
                Layout.fillWidth: true
                onTextEdited: root.screenState.avenue = text
            }
            ZorvaneTextField {
                objectName: "cabine-address"
                label: "Adresse physique"
                text: root.screenState.address
                Layout.fillWidth: true
                onTextEdited: root.screenState.address = text
            }
            ZorvaneButton {
                objectName: "cabine-create"
                text: "Creer une cabine"
                iconName: "add_business"
                enabled: !root.screenState.busy
                busy: root.screenState.busy
                Layout.fillWidth: true
                onClicked: root.screenState.createCabine()
            }
            StructureRefusalLine {
                refusal: root.screenState.refusal
                refusalPlace: root.screenState.refusalPlace
                place: "create"
            }
        }

        // ---- details view
        ColumnLayout {
            objectName: "cabine-details-empty"
            visible: root.detailsView && !root.screenState.hasSelected
            spacing: 10
            Layout.fillWidth: true
            BusyIndicator {
                visible: root.screenState.loading || root.screenState.busy
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                visible: root.screenState.loading || root.screenState.busy
                text: "Chargement de la cabine..."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ZorvaneIcon {
                visible: !(root.screenState.loading || root.screenState.busy)
                name: "store"
                size: 48
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                visible: !(root.screenState.loading || root.screenState.busy)
                text: "Aucune cabine selectionnee"
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cabine-reload"
                visible: !(root.screenState.loading || root.screenState.busy)
                variant: ZorvaneButton.Outlined
                iconName: "refresh"
                text: "Recharger les cabines"
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.screenState.reload()
            }
        }
        StructureSection {
            objectName: "cabine-details-view"
            visible: root.detailsView && root.screenState.hasSelected
            title: root.screenState.detailsTitle
            Layout.fillWidth: true

            Flow {
                objectName: "cabine-summary"
                spacing: 6
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.summaryPills
                    delegate: Rectangle {
                        required property string modelData
                        radius: 14
                        color: ZorvaneTheme.palette.surfaceAlt
                        implicitWidth: pill.implicitWidth + 20
                        implicitHeight: pill.implicitHeight + 10
                        Label {
                            id: pill
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                }
            }

            Rectangle {
                objectName: "cabine-dashboard-access"
                visible: root.screenState.selectedCanOperate
                radius: 16
                color: WidgetStyle.tint(ZorvaneTheme.palette.success, 0.12, ZorvaneTheme.palette.surface)
                implicitHeight: access.implicitHeight + 24
                Layout.fillWidth: true
                RowLayout {
                    id: access
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    ZorvaneIcon { name: "dashboard"; color: ZorvaneTheme.palette.success }
                    Label {
                        text: "Cabine active: le tableau de bord est disponible."
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "cabine-dashboard-open"
                        text: "Tableau"
                        iconName: "open_in_new"
                        onClicked: WidgetNavigator.go("/cabine")
                    }
                }
            }

            // The finalization tasks of a cash point that may not serve yet.
            ColumnLayout {
                objectName: "cabine-tasks"
                visible: !root.screenState.selectedCanOperate
                spacing: 8
                Layout.fillWidth: true
                RowLayout {
                    visible: root.screenState.tasks.length === 0
                    spacing: 10
                    BusyIndicator { running: parent.visible; implicitWidth: 24; implicitHeight: 24 }
                    Label { text: "Chargement des operations restantes..."; color: ZorvaneTheme.palette.textSecondary }
                }
                Label {
                    visible: root.screenState.tasks.length > 0
                    text: "Operations a finaliser"
                    font: ZorvaneTheme.text.h3.font
                    color: ZorvaneTheme.palette.textPrimary
                }
                // A plain Column: rows rebuilt while the layout around them
                // is placed would be read after they are gone.
                Column {
                    spacing: 10
                    Layout.fillWidth: true
                Repeater {
                    model: root.screenState.tasks
                    delegate: Rectangle {
                        id: task
                        required property var modelData
                        objectName: "cabine-task-" + (modelData.task || "root")
                        radius: 14
                        color: ZorvaneTheme.palette.surfaceAlt
                        implicitHeight: taskRow.implicitHeight + 20
                        width: parent ? parent.width : 0
                        RowLayout {
                            id: taskRow
                            x: 12
                            y: 10
                            width: parent.width - 24
                            spacing: 10
                            ZorvaneIcon {
                                name: task.modelData.done ? "check_circle" : task.modelData.icon
                                color: task.modelData.done ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.accent
                            }
                            ColumnLayout {
                                spacing: 0
                                Layout.fillWidth: true
                                Label { textFormat: Text.PlainText; text: task.modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; elide: Text.ElideRight; Layout.fillWidth: true }
                                Label {
                                    textFormat: Text.PlainText
                                    text: task.modelData.status
                                    font.pixelSize: 12
                                    color: task.modelData.done ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                                }
                            }
                            ZorvaneButton {
                                objectName: "cabine-task-open-" + (task.modelData.task || "root")
                                variant: ZorvaneButton.Tonal
                                text: task.modelData.button
                                enabled: task.modelData.enabled
                                implicitWidth: 96
                                Layout.preferredWidth: 96
                                leftPadding: 6
                                rightPadding: 6
                                onClicked: root.screenState.setTask(task.modelData.task)
                            }
                        }
                    }
                }
                }
            }

            // ---- the active task
            Rectangle {
                objectName: "cabine-task-form"
                visible: !root.screenState.selectedCanOperate && root.screenState.activeTask === "form"
                radius: 18
                color: WidgetStyle.tint(ZorvaneTheme.palette.info, 0.08, ZorvaneTheme.palette.surface)
                border.color: Qt.rgba(ZorvaneTheme.palette.info.r, ZorvaneTheme.palette.info.g, ZorvaneTheme.palette.info.b, 0.4)
                implicitHeight: formColumn.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: formColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        ZorvaneIcon { name: "assignment"; color: ZorvaneTheme.palette.info }
                        Label { text: "Formulaire complementaire"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    }
                    ZorvaneTextField {
                        objectName: "cabine-form-legal-name"
                        label: "Nom legal complet *"
                        text: root.screenState.legalName
                        Layout.fillWidth: true
                        onTextEdited: root.screenState.legalName = text
                    }
                    ZorvaneTextField {
                        objectName: "cabine-form-city"
                        label: "Ville *"
                        text: root.screenState.city
                        Layout.fillWidth: true
                        onTextEdited: root.screenState.city = text
                    }
                    ZorvaneTextField {
                        objectName: "cabine-form-address"
                        label: "Adresse physique *"
                        text: root.screenState.address
                        Layout.fillWidth: true
                        onTextEdited: root.screenState.address = text
                    }
                    ZorvaneButton {
                        objectName: "cabine-complete"
                        text: "Valider le formulaire"
                        iconName: "send"
                        enabled: !root.screenState.busy
                        busy: root.screenState.busy
                        Layout.fillWidth: true
                        onClicked: root.screenState.completeCabine()
                    }
                    StructureRefusalLine {
                        refusal: root.screenState.refusal
                        refusalPlace: root.screenState.refusalPlace
                        place: "complete"
                    }
                }
            }
            Rectangle {
                objectName: "cabine-task-tier"
                visible: !root.screenState.selectedCanOperate && root.screenState.activeTask === "tier"
                radius: 18
                color: WidgetStyle.tint(ZorvaneTheme.palette.info, 0.08, ZorvaneTheme.palette.surface)
                border.color: Qt.rgba(ZorvaneTheme.palette.info.r, ZorvaneTheme.palette.info.g, ZorvaneTheme.palette.info.b, 0.4)
                implicitHeight: tierColumn.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: tierColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        ZorvaneIcon { name: "workspace_premium"; color: ZorvaneTheme.palette.info }
                        Label { text: "Niveau de la cabine"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                    }
                    ZorvaneComboBox {
                        objectName: "cabine-tier"
                        label: "Niveau du compte cabine"
                        textRole: "text"
                        valueRole: "value"
                        model: [{ value: "gold", text: "Gold" }, { value: "platinum", text: "Platinum" }, { value: "diamond", text: "Diamant" }]
                        currentIndex: indexOfValue(root.screenState.tierCode)
                        Layout.fillWidth: true
                        onActivated: (index) => root.screenState.chooseTier(valueAt(index))
                    }
                    ZorvaneButton {
                        objectName: "cabine-tier-fees"
                        text: "Voir les frais du niveau choisi"
                        iconName: "request_quote"
                        Layout.fillWidth: true
                        onClicked: root.screenState.showTierFees()
                    }
                    ZorvaneButton {
                        objectName: "cabine-account-rules"
                        variant: ZorvaneButton.Outlined
                        iconName: "rule"
                        text: "Verifier mon compte personnel"
                        Layout.fillWidth: true
                        onClicked: WidgetNavigator.push("/account-rules")
                    }
                }
            }
            Loader {
                id: feesTask
                objectName: "cabine-task-fees"
                // Kept while its activation runs and while it tells it, with
                // its receipt, though the cash point now operates.
                property bool telling: false
                active: (!root.screenState.selectedCanOperate && root.screenState.activeTask === "fees") || telling
                visible: active
                Layout.fillWidth: true
                sourceComponent: StructureActivationPanel {
                    id: activationPanel
                    objectName: "cabine-activation-panel"
                    structure: root.screenState.selectedCabine
                    tierCode: root.screenState.tierCode
                    isCabine: true
                    host: root.screenState
                    Connections {
                        target: activationPanel.panelState.outcome
                        function onChanged() {
                            feesTask.telling = activationPanel.panelState.outcome.busy
                                    || activationPanel.panelState.outcome.shown
                        }
                    }
                }
            }
            StructureCapitalPanel {
                objectName: "cabine-task-capital"
                visible: !root.screenState.selectedCanOperate && root.screenState.activeTask === "capital"
                figures: root.screenState.capitalPanel
                busy: root.screenState.busy
                Layout.fillWidth: true
                onWalletAction: root.screenState.depositFromWallet()
                onBankAction: root.screenState.showBankInstructions()
            }
            ZorvaneButton {
                objectName: "cabine-task-list"
                visible: !root.screenState.selectedCanOperate && root.screenState.activeTask.length > 0
                variant: ZorvaneButton.Outlined
                iconName: "checklist"
                text: "Voir la liste des choses a faire"
                Layout.fillWidth: true
                onClicked: root.screenState.setTask("")
            }
        }

        Item { implicitHeight: 24 }
    }

    CabineCreationHelpSheet {
        id: helpSheet
        missing: root.screenState.helpMissing
    }

    CabineMessageDialog {
        objectName: "cabine-message-dialog"
        text: root.screenState.message
        heading: root.screenState.messageTitle
        warning: root.screenState.messageWarning
        onClosed: root.screenState.dismissMessage()
    }

    Dialog {
        id: bankDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: bankDialog; name: "Depot depuis la banque" }
        focus: true
        objectName: "cabine-bank-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.screenState.bankInstructions.visible === true
        width: Math.min(parent ? parent.width - 48 : 440, 460)
        padding: 20
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
        header: RowLayout {
            spacing: 10
            ZorvaneIcon { name: "account_balance"; color: ZorvaneTheme.palette.info; Layout.leftMargin: 20; Layout.topMargin: 20 }
            Label {
                text: "Depot depuis la banque"
                font.bold: true
                font.pixelSize: 18
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 20
                Layout.fillWidth: true
            }
        }
        onClosed: root.screenState.closeBankInstructions()
        contentItem: ColumnLayout {
            spacing: 10
            Label {
                text: "Pour alimenter cette cabine depuis une banque partenaire, presentez le compte Zorvane ou le QR de la structure au guichet."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ReferenceRow {
                label: "Compte Zorvane"
                value: root.screenState.bankInstructions.account || ""
                Layout.fillWidth: true
            }
            ReferenceRow {
                visible: (root.screenState.bankInstructions.reference || "").length > 0
                label: "Reference banque"
                value: root.screenState.bankInstructions.reference || ""
                Layout.fillWidth: true
            }
            Label {
                text: "Le guichetier banque choisit le depot vers cabine, saisit cette reference ou scanne le QR, puis valide le depot."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "cabine-bank-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                Layout.alignment: Qt.AlignRight
                onClicked: bankDialog.close()
            }
        }
    }
}
