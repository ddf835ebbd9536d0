import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootRevenue

// The sheet of one revenue account: number, status and ledger check, one
// card per currency, the journal one page at a time under the filters that
// were applied, and the versions of its assignment. Times are shown in
// Kinshasa time; the filter's days are UTC days, as the service reads them.
RootScaffold {
    id: root
    objectName: "root-revenue-account-detail-screen"
    property string accountId: ""
    title: "Fiche du compte de recettes"
    eyebrow: "ROOT"

    readonly property RootRevenueAccountDetailScreenState screenState: RootRevenueAccountDetailScreenState {
        accountId: root.accountId
    }
    readonly property var sheet: screenState.account

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "revenue-detail-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser la fiche et les mouvements"
                enabled: root.screenState.canRead && !root.screenState.sheetLoading && !root.screenState.journalLoading
                onClicked: root.screenState.reload()
            }
        }
    ]

    RevenueNotice { text: root.screenState.notice }

    ZorvaneDatePicker {
        id: picker
        property bool start: true
        parent: Overlay.overlay
        firstDay: new Date(2000, 0, 1)
        lastDay: { const d = new Date(); d.setDate(d.getDate() + 1); return d }
        title: start ? "Premier jour (UTC)" : "Dernier jour inclus (UTC)"
        onChosen: (day) => root.screenState.chooseDay(start, day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
    function pick(start) {
        picker.start = start
        const held = root.screenState.pendingDay(start)
        picker.initialDay = held.length === 3 ? new Date(held[0], held[1] - 1, held[2]) : new Date()
        picker.selectedDay = held.length === 3 ? picker.initialDay : new Date(NaN)
        picker.open()
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        RevenueRefusal {
            visible: !root.screenState.canRead
            text: "Cet espace est réservé aux utilisateurs root."
        }
        BusyIndicator {
            visible: root.screenState.canRead && !root.screenState.hasSheet && !root.screenState.sheetFailed
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        RevenueLoadError {
            visible: root.screenState.canRead && !root.screenState.hasSheet && root.screenState.sheetFailed
            message: "La fiche n’est pas disponible ou ce compte ne fait pas partie des recettes Zorvane. Aucun solde n’est confirmé."
            onRetry: root.screenState.retrySheet()
        }

        ColumnLayout {
            visible: root.screenState.canRead && root.screenState.hasSheet
            spacing: 16
            Layout.fillWidth: true

            RevenueSection {
                objectName: "revenue-detail-account"
                title: root.sheet.title || ""
                RevenueFact { label: "Numéro du compte de la société"; value: root.sheet.number || ""; emphasized: true }
                Flow {
                    spacing: 6
                    Layout.fillWidth: true
                    RevenueChip { text: root.sheet.status || "" }
                    RevenueChip { text: root.sheet.integrity || ""; warning: root.sheet.integrity !== "Équilibre vérifié" }
                    ZorvaneButton {
                        objectName: "revenue-detail-copy"
                        text: "Copier le numéro"
                        iconName: "content_copy"
                        variant: ZorvaneButton.Text
                        enabled: (root.sheet.rawNumber || "").length > 0
                        onClicked: root.screenState.copyNumber()
                    }
                }
                RevenueSnapshotStatus {
                    generatedAt: root.sheet.generatedAt
                    failed: root.screenState.sheetFailed
                }
                Label {
                    visible: (root.sheet.issues || []).length > 0
                    text: "Points à vérifier"
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                Repeater {
                    model: root.sheet.issues || []
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.warning
                        Layout.fillWidth: true
                    }
                }
            }

            ZorvaneResponsiveColumns {
                minColumnWidth: 300
                maxColumns: 2
                runSpacing: 16
                Layout.fillWidth: true
                Repeater {
                    model: root.screenState.positions
                    delegate: RevenuePositionCard {
                        required property var modelData
                        position: modelData
                    }
                }
            }

            RootPanel {
                implicitHeight: understand.implicitHeight + 2 * padding
                Layout.fillWidth: true
                InfoSectionHeading {
                    id: understand
                    width: parent.width
                    title: "Comprendre les montants"
                    text: "Solde : montant détenu sur ce compte à cet instant. Il peut évoluer avec les entrées et les sorties.\n\nRecettes nettes : commissions enregistrées au bénéfice de Zorvane, après leurs annulations. Un transfert de trésorerie n’est pas une nouvelle recette.\n\nÉquilibre vérifié : le solde enregistré correspond au total des crédits moins les débits du journal. Un écart demande une vérification ; il ne doit pas être corrigé par un transfert improvisé.\n\nLes dates du journal sont à l’heure de Kinshasa ; les limites des filtres sont des jours UTC. Ces soldes comptables ne confirment pas un versement sur une banque externe."
                }
            }

            RevenueSection {
                objectName: "revenue-detail-journal"
                title: "Mouvements du compte"
                description: "Les crédits augmentent le solde, les débits le diminuent. Une annulation est conservée dans le journal pour permettre le suivi.\n\nCette page du journal est conservée pendant les synchronisations. Utilisez Actualiser pour relire ses mouvements."

                ZorvaneResponsiveColumns {
                    minColumnWidth: 250
                    maxColumns: 2
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "revenue-history-currency"
                        label: "Devise"
                        model: root.screenState.currencyItems
                        textRole: "text"
                        valueRole: "value"
                        enabled: !root.screenState.journalLoading
                        currentIndex: Math.max(0, indexOfValue(root.screenState.pendingCurrency))
                        onActivated: root.screenState.pendingCurrency = currentValue
                    }
                    ZorvaneComboBox {
                        objectName: "revenue-history-direction"
                        label: "Sens du mouvement"
                        model: root.screenState.directionItems
                        textRole: "text"
                        valueRole: "value"
                        enabled: !root.screenState.journalLoading
                        currentIndex: Math.max(0, indexOfValue(root.screenState.pendingDirection))
                        onActivated: root.screenState.pendingDirection = currentValue
                    }
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "revenue-history-from"
                        text: root.screenState.fromButton
                        iconName: "calendar_today"
                        variant: ZorvaneButton.Outlined
                        enabled: !root.screenState.journalLoading
                        onClicked: root.pick(true)
                    }
                    ZorvaneButton {
                        objectName: "revenue-history-to"
                        text: root.screenState.toButton
                        iconName: "calendar_today"
                        variant: ZorvaneButton.Outlined
                        enabled: !root.screenState.journalLoading
                        onClicked: root.pick(false)
                    }
                    ZorvaneButton {
                        objectName: "apply-revenue-history-filters"
                        text: "Appliquer les filtres"
                        enabled: !root.screenState.journalLoading
                        onClicked: root.screenState.applyFilters()
                    }
                    ZorvaneButton {
                        objectName: "revenue-history-all"
                        text: "Tout afficher"
                        variant: ZorvaneButton.Text
                        enabled: !root.screenState.journalLoading
                        onClicked: root.screenState.showAll()
                    }
                }
                Label {
                    objectName: "revenue-history-confirmed"
                    text: root.screenState.confirmedLine
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.weight: Font.DemiBold
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                RevenueSnapshotStatus {
                    visible: root.screenState.hasPage
                    generatedAt: root.screenState.pageGeneratedAt
                    failed: root.screenState.journalFailed
                }
                Label {
                    visible: root.screenState.journalLoading && !root.screenState.hasPage
                    text: "Consultation en cours. Les résultats précédents restent affichés."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.journalFailed && !root.screenState.hasPage
                    text: "Historique indisponible. L’absence de résultats n’est pas confirmée."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    visible: root.screenState.journalFailed && !root.screenState.hasPage
                    objectName: "revenue-history-retry"
                    text: "Réessayer l’historique"
                    iconName: "refresh"
                    variant: ZorvaneButton.Text
                    onClicked: root.screenState.retryHistory()
                }
                ColumnLayout {
                    visible: root.screenState.hasPage
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: root.screenState.summary
                        delegate: ColumnLayout {
                            id: total
                            required property var modelData
                            spacing: 4
                            Layout.fillWidth: true
                            Label {
                                text: total.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            ZorvaneResponsiveColumns {
                                minColumnWidth: 220
                                maxColumns: 3
                                Layout.fillWidth: true
                                Repeater {
                                    model: total.modelData.facts
                                    delegate: RevenueFact {
                                        required property var modelData
                                        label: modelData.label
                                        value: modelData.value
                                    }
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "revenue-history-range"
                        text: root.screenState.rangeLine
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.movements
                        delegate: RevenueMovementCard {
                            required property var modelData
                            movement: modelData
                            Layout.fillWidth: true
                        }
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "revenue-history-previous"
                            text: "Précédents"
                            variant: ZorvaneButton.Outlined
                            enabled: root.screenState.canPrevious
                            onClicked: root.screenState.previous()
                        }
                        ZorvaneButton {
                            objectName: "revenue-history-next"
                            text: "Suivants"
                            variant: ZorvaneButton.Outlined
                            enabled: root.screenState.canNext
                            onClicked: root.screenState.next()
                        }
                    }
                    Label {
                        text: root.screenState.consultedLine
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }

            RevenueSection {
                objectName: "revenue-detail-assignments"
                title: "Affectations actuelles et anciennes"
                description: "Chaque version indique à quel usage et à quelle devise ce compte a été affecté. Les anciennes recettes restent rattachées à leur affectation d’origine."
                Label {
                    visible: root.screenState.assignments.length === 0
                    text: "Aucune affectation enregistrée pour ce compte."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneResponsiveColumns {
                    minColumnWidth: 300
                    maxColumns: 2
                    runSpacing: 10
                    Layout.fillWidth: true
                    Repeater {
                        model: root.screenState.assignments
                        delegate: RevenueAssignmentCard {
                            required property var modelData
                            assignment: modelData
                        }
                    }
                }
            }
        }
    }
}
