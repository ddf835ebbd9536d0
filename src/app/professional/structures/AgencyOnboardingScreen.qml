import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// The agency workspace's entry: the user's agencies, the registration of a
// new one, and the details of the selected agency until it may serve
// customers. `view` comes from the route ("create" opens the creation).
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-onboarding-screen"
    property string view: ""
    readonly property AgencyOnboardingScreenState screenState: AgencyOnboardingScreenState {
        requestedView: root.view
        onNavigate: (route) => WidgetNavigator.go(route)
    }
    readonly property bool listView: screenState.currentView === "list"
    readonly property bool createView: screenState.currentView === "create"
    readonly property bool detailsView: screenState.currentView === "details"
    readonly property string shownView: screenState.currentView
    onShownViewChanged: viewFade.restart()

    title: screenState.title
    scrollKey: shownView
    backgroundColor: ZorvaneTheme.dark ? ZorvaneTheme.palette.appBackground : ZorvaneTheme.palette.appBackgroundSecondary
    refreshEnabled: true
    refreshing: screenState.busy
    onRefreshRequested: screenState.reload()
    leading: ZorvaneToolButton {
        objectName: "agency-onboarding-back"
        contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
        Accessible.name: "Retour"
        onClicked: root.screenState.back()
    }
    actions: [
        ZorvaneToolButton {
            objectName: "agency-onboarding-add"
            visible: root.listView
            contentItem: ZorvaneIcon { name: "add_business"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Creer une nouvelle agence"
            Accessible.name: "Creer une nouvelle agence"
            onClicked: root.screenState.showView("create")
        }
    ]

    ColumnLayout {
        id: views
        objectName: "agency-onboarding-views"
        width: Math.min(parent.width - 32, 860)
        x: (parent.width - width) / 2
        spacing: 16

        // A change of view fades the new one in.
        NumberAnimation {
            id: viewFade
            target: views
            property: "opacity"
            from: 0
            to: 1
            duration: 300
            easing.type: Easing.OutCubic
        }

        Item { implicitHeight: 4 }

        // ---- list view
        ColumnLayout {
            objectName: "agency-list-view"
            visible: root.listView
            spacing: 16
            Layout.fillWidth: true

            Rectangle {
                objectName: "agency-intro"
                radius: 20
                color: WidgetStyle.tint(ZorvaneTheme.palette.info, 0.10, ZorvaneTheme.palette.surface)
                border.color: Qt.rgba(ZorvaneTheme.palette.info.r, ZorvaneTheme.palette.info.g, ZorvaneTheme.palette.info.b, 0.4)
                implicitHeight: intro.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: intro
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    RowLayout {
                        spacing: 10
                        ZorvaneIcon { name: "public"; color: ZorvaneTheme.palette.info; size: 28 }
                        Label {
                            text: "Agences internationales"
                            font: ZorvaneTheme.text.h3.font
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        text: "Créez et pilotez vos agences dédiées aux transferts internationaux, aux retraits à destination et au suivi de leurs frais."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    RuleLine { text: "Une agence internationale gère les transferts et retraits internationaux."; Layout.fillWidth: true }
                    RuleLine { text: "Chaque agence dispose de ses informations, de son activation et de son suivi opérationnel."; Layout.fillWidth: true }
                    RuleLine { text: "ZORVANE génère l'identification et trace les frais internationaux associés."; Layout.fillWidth: true }
                    Rectangle {
                        visible: root.screenState.introMissing.length > 0
                        implicitHeight: 1
                        color: ZorvaneTheme.palette.border
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: root.screenState.introMissing.length > 0
                        text: "À compléter"
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Repeater {
                        model: root.screenState.introMissing
                        delegate: RuleLine {
                            required property string modelData
                            text: modelData
                            iconColor: ZorvaneTheme.palette.warning
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            Rectangle {
                objectName: "agency-finalization"
                visible: root.screenState.focusPanel.visible === true
                radius: 20
                color: WidgetStyle.tint(ZorvaneTheme.palette.warning, 0.10, ZorvaneTheme.palette.surface)
                border.color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g, ZorvaneTheme.palette.warning.b, 0.45)
                implicitHeight: finalization.implicitHeight + 32
                Layout.fillWidth: true
                ColumnLayout {
                    id: finalization
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        ZorvaneIcon { name: "pending_actions"; color: ZorvaneTheme.palette.warning; size: 26 }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            Label { text: "Finaliser agence"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            Label {
                                text: root.screenState.focusPanel.name || ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                    }
                    Label {
                        text: root.screenState.focusPanel.capitalText || ""
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.focusPanel.missing || []
                        delegate: RuleLine {
                            required property string modelData
                            text: modelData
                            iconColor: ZorvaneTheme.palette.warning
                            Layout.fillWidth: true
                        }
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "focus-finalize"
                            variant: ZorvaneButton.Filled
                            iconName: "checklist"
                            text: "Finaliser agence"
                            onClicked: root.screenState.focusFinalize()
                        }
                        ZorvaneButton {
                            objectName: "focus-deposit"
                            variant: ZorvaneButton.Tonal
                            iconName: "savings"
                            text: "Depuis mon compte"
                            enabled: root.screenState.focusPanel.depositEnabled === true
                            onClicked: root.screenState.focusDeposit()
                        }
                        ZorvaneButton {
                            objectName: "focus-bank"
                            variant: ZorvaneButton.Outlined
                            iconName: "account_balance"
                            text: "Depuis la banque"
                            onClicked: root.screenState.focusBank()
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "agency-list"
                spacing: 10
                Layout.fillWidth: true
                Label {
                    visible: root.screenState.tiles.length > 0
                    text: "Mes Agences"
                    font: ZorvaneTheme.text.h3.font
                    color: ZorvaneTheme.palette.textPrimary
                }
                ColumnLayout {
                    visible: root.screenState.tiles.length === 0
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneIcon { name: "business_center"; size: 56; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
                    Label {
                        text: "Aucune agence creee pour le moment."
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
                        objectName: "agency-tile-" + modelData.agencyId
                        radius: 18
                        color: modelData.selected ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.10, ZorvaneTheme.palette.surface)
                                                  : ZorvaneTheme.palette.surface
                        border.color: modelData.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                        border.width: modelData.selected ? 2 : 1
                        implicitHeight: tileRow.implicitHeight + 24
                        Layout.fillWidth: true
                        ZorvaneTile {
                            anchors.fill: parent
                            radius: tile.radius
                            text: tile.modelData.name || ""
                            Accessible.description: tile.modelData.selected === true ? "Sélectionnée" : ""
                            onClicked: root.screenState.tapTile(tile.modelData.agencyId)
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
                                    name: tile.modelData.canOperate ? "public" : "pending_actions"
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
                                    Label { textFormat: Text.PlainText; text: tile.modelData.kind; font.pixelSize: 11; color: ZorvaneTheme.palette.textSecondary }
                                    Label { text: tile.modelData.tier; textFormat: Text.PlainText; font.pixelSize: 11; color: ZorvaneTheme.palette.textSecondary }
                                }
                                RowLayout {
                                    visible: tile.modelData.accountNumber.length > 0
                                    spacing: 6
                                    ZorvaneIcon { name: "account_balance_wallet"; size: 16; color: ZorvaneTheme.palette.textSecondary }
                                    Label { text: tile.modelData.accountNumber; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                                }
                                Label {
                                    visible: !tile.modelData.canOperate
                                    text: "Finaliser agence"
                                    color: ZorvaneTheme.palette.warning
                                }
                            }
                            StructureTileAction {
                                objectName: "agency-tile-action-" + tile.modelData.agencyId
                                canOperate: tile.modelData.canOperate
                                onClicked: root.screenState.openAgency(tile.modelData.agencyId)
                            }
                        }
                    }
                }
            }

            ZorvaneButton {
                objectName: "agency-create-open"
                iconName: "add_business"
                text: "Creer une nouvelle agence"
                Layout.fillWidth: true
                onClicked: root.screenState.showView("create")
            }
        }

        // ---- creation view
        StructureSection {
            objectName: "agency-create-view"
            visible: root.createView
            title: "Nouvelle Agence"
            Layout.fillWidth: true
            ZorvaneTextField {
                objectName: "agency-public-name"
                label: "Nom public"
                text: root.screenState.publicName
                Layout.fillWidth: true
                onTextEdited: root.screenState.publicName = text
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    Layout.fillHeight: true
                    objectName: "agency-legal-name"
                    label: "Nom légal"
                    text: root.screenState.legalName
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.legalName = text
                }
                ZorvaneComboBox {
                    objectName: "agency-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: root.screenState.depositCurrency === "CDF" ? 1 : 0
                    Layout.preferredWidth: 130
                    onActivated: (index) => root.screenState.depositCurrency = index === 1 ? "CDF" : "USD"
                }
            }
            AddressFields { Layout.fillWidth: true }
            ZorvaneButton {
                objectName: "agency-create"
                text: "Creer une agence"
                iconName: "add_business"
                enabled: !root.screenState.busy
                busy: root.screenState.busy
                Layout.fillWidth: true
                onClicked: root.screenState.createAgency()
            }
            StructureRefusalLine {
                refusal: root.screenState.refusal
                refusalPlace: root.screenState.refusalPlace
                place: "create"
            }
        }

        // ---- details view
        Label {
            visible: root.detailsView && !root.screenState.hasSelected
            textFormat: Text.PlainText
            text: root.screenState.detailsTitle
            color: ZorvaneTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        StructureSection {
            objectName: "agency-details-view"
            visible: root.detailsView && root.screenState.hasSelected
            title: root.screenState.detailsTitle
            Layout.fillWidth: true

            Flow {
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
                objectName: "agency-dashboard-access"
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
                        text: "Agence active: le tableau de bord est disponible."
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "agency-dashboard-open"
                        text: "Tableau"
                        iconName: "open_in_new"
                        onClicked: WidgetNavigator.go("/agency")
                    }
                }
            }

            ZorvaneComboBox {
                objectName: "agency-tier"
                label: "Niveau du compte agence"
                textRole: "text"
                valueRole: "value"
                model: [{ value: "gold", text: "Gold" }, { value: "platinum", text: "Platinum" }, { value: "diamond", text: "Diamant" }]
                currentIndex: indexOfValue(root.screenState.tierCode)
                Layout.fillWidth: true
                onActivated: (index) => root.screenState.chooseTier(valueAt(index))
            }
            ZorvaneTextField {
                objectName: "agency-details-legal-name"
                label: "Nom légal complet"
                text: root.screenState.legalName
                Layout.fillWidth: true
                onTextEdited: root.screenState.legalName = text
            }
            AddressFields { Layout.fillWidth: true }

            StructureActivationPanel {
                objectName: "agency-activation-panel"
                structure: root.screenState.selectedAgency
                tierCode: root.screenState.tierCode
                isCabine: false
                host: root.screenState
                Layout.fillWidth: true
            }

            StructureCapitalPanel {
                figures: root.screenState.capitalPanel
                busy: root.screenState.busy
                Layout.fillWidth: true
                onWalletAction: root.screenState.depositFromWallet()
                onBankAction: root.screenState.showBankInstructions()
            }

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "agency-rules"
                    variant: ZorvaneButton.Outlined
                    iconName: "rule"
                    text: "Règles des comptes"
                    Layout.fillWidth: true
                    onClicked: WidgetNavigator.push("/account-rules")
                }
                ZorvaneButton {
                    objectName: "agency-complete"
                    iconName: "send"
                    text: "Envoyer le dossier"
                    enabled: !root.screenState.busy
                    Layout.fillWidth: true
                    onClicked: root.screenState.completeAgency()
                }
                StructureRefusalLine {
                    refusal: root.screenState.refusal
                    refusalPlace: root.screenState.refusalPlace
                    place: "complete"
                }
            }
        }

        Item { implicitHeight: 24 }
    }

    // The creation view and the dossier share the address fields.
    component AddressFields: ColumnLayout {
        spacing: 10
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneTextField {
                Layout.fillHeight: true
                objectName: "agency-country"
                label: "Pays"
                text: root.screenState.country
                maximumLength: 2
                inputMethodHints: Qt.ImhUppercaseOnly
                Layout.preferredWidth: 90
                onTextEdited: root.screenState.country = text.toUpperCase()
            }
            ZorvaneTextField {
                Layout.fillHeight: true
                objectName: "agency-city"
                label: "Ville"
                text: root.screenState.city
                Layout.fillWidth: true
                onTextEdited: root.screenState.city = text
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneTextField {
                Layout.fillHeight: true
                objectName: "agency-province"
                label: "Province"
                text: root.screenState.province
                Layout.fillWidth: true
                onTextEdited: root.screenState.province = text
            }
            ZorvaneTextField {
                Layout.fillHeight: true
                objectName: "agency-commune"
                label: "Commune"
                text: root.screenState.commune
                Layout.fillWidth: true
                onTextEdited: root.screenState.commune = text
            }
        }
        ZorvaneTextField {
            objectName: "agency-avenue"
            label: "Avenue / quartier"
            text: root.screenState.avenue
            Layout.fillWidth: true
            onTextEdited: root.screenState.avenue = text
        }
        ZorvaneTextField {
            objectName: "agency-address"
            label: "Adresse physique"
            text: root.screenState.address
            Layout.fillWidth: true
            onTextEdited: root.screenState.address = text
        }
    }

    StructureMessageDialog {
        objectName: "agency-message-dialog"
        text: root.screenState.message
        onClosed: root.screenState.dismissMessage()
    }

    Dialog {
        id: bankDialog
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: bankDialog; name: "Depot depuis la banque" }
        focus: true
        objectName: "agency-bank-dialog"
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
                text: "Pour alimenter cette agence depuis une banque partenaire, presentez le compte Zorvane ou le QR de la structure au guichet."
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
                text: "Le guichetier banque choisit le depot vers agence, saisit cette reference ou scanne le QR, puis valide le depot."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "agency-bank-close"
                variant: ZorvaneButton.Text
                text: "Fermer"
                Layout.alignment: Qt.AlignRight
                onClicked: bankDialog.close()
            }
        }
    }
}
