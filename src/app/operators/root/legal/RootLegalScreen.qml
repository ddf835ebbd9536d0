import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Support
import Zorvane.RootLegal

// "Espace légal": the platform's legal file and its four reserved-account
// designations or, once the dossier holds regulatory obligations, the
// regulatory treasury. Only an active, unlocked root sees it; every change
// of viewer empties the page and loads the dossier again.
RootScaffold {
    id: root
    objectName: "root-legal-screen"
    title: "Espace légal"
    eyebrow: "ROOT"

    readonly property RootLegalScreenState screenState: RootLegalScreenState {
        onFormRequested: (title, fields, scope) => requestForm.openWith(title, fields, scope)
        onContentReplaced: root.resetTabs()
    }
    property int treasuryTab: 0
    function resetTabs() {
        plainTabs.selected = 0
        root.treasuryTab = 0
    }

    actions: root.screenState.allowed ? headerActions : []
    readonly property list<Component> headerActions: [
        Component {
            ZorvaneIconButton {
                objectName: "legal-copy-markdown"
                visible: root.screenState.loaded
                iconName: "content_copy"
                toolTipText: "Copier le dossier en Markdown"
                onClicked: root.screenState.copyMarkdown()
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "legal-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser l’espace légal"
                enabled: !root.screenState.loading && !root.screenState.sending
                onClicked: root.screenState.refresh()
            }
        }
    ]

    TreasuryRequestForm {
        id: requestForm
        onSubmitted: values => root.screenState.formAccepted(values)
        onDismissed: root.screenState.formDismissed()
    }
    TreasuryHelpDialog { id: helpDialog }

    Label {
        objectName: "legal-session-required"
        visible: !root.screenState.allowed
        text: "Une session Root active est requise."
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.WordWrap
        width: parent.width
    }

    ColumnLayout {
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        Label {
            objectName: "legal-notice"
            visible: text.length > 0
            text: root.screenState.noticeText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Accessible.role: Accessible.AlertMessage
            Layout.fillWidth: true
        }
        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        OperationStatusBanner {
            objectName: "legal-unavailable"
            visible: root.screenState.failed && !root.screenState.loading
            title: "Espace légal indisponible"
            message: "Le dossier n’a pas pu être chargé. Vérifiez votre session et réessayez."
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.refresh()
            Layout.fillWidth: true
        }

        // The plain dossier.
        ColumnLayout {
            visible: root.screenState.loaded && !root.screenState.hasTreasury
            spacing: 12
            Layout.fillWidth: true
            ZorvaneSectionTabs {
                id: plainTabs
                values: [0, 1]
                selected: 0
                scrolling: false
                labelOf: value => ["Dossier juridique", "Comptes réservés"][value]
                keyOf: value => ["legal-file-tab", "legal-reserves-tab"][value]
                onTabSelected: value => plainTabs.selected = value
                Layout.fillWidth: true
            }
            RootPanel {
                visible: plainTabs.selected === 0
                Layout.fillWidth: true
                implicitHeight: plainMarkdown.implicitHeight + 2 * padding
                DocumentationMarkdown {
                    id: plainMarkdown
                    width: parent.width
                    text: root.screenState.hasTreasury ? "" : root.screenState.markdown
                }
            }
            // The designations, also below the dossier's text that announces them.
            Repeater {
                model: root.screenState.reserves
                delegate: reserveDelegate
            }
        }

        // The regulatory treasury, made anew with every dossier.
        Loader {
            id: treasuryLoader
            active: root.screenState.loaded && root.screenState.hasTreasury
            visible: active
            Layout.fillWidth: true
            sourceComponent: treasury
        }
    }

    Component {
        id: reserveDelegate
        RootPanel {
            id: reserveCard
            required property var modelData
            objectName: "legal-reserve-" + modelData.key
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 6
                Label {
                    text: reserveCard.modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                RootChip {
                    label: reserveCard.modelData.reserved ? "Réservé" : "Indisponible"
                    color: reserveCard.modelData.reserved ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.warning
                }
                Repeater {
                    model: reserveCard.modelData.lines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Component {
        id: treasury
        ColumnLayout {
            width: treasuryLoader.width
            spacing: 12
            ZorvaneSectionTabs {
                id: tabs
                values: [0, 1, 2, 3, 4]
                selected: root.treasuryTab
                scrolling: false
                labelOf: value => ["Dossier juridique", "Comptes et bénéficiaires", "Obligations et échéances",
                                   "Validations", "Registre des dépenses"][value]
                keyOf: value => ["legal-treasury-file-tab", "legal-treasury-accounts-tab", "legal-treasury-obligations-tab",
                                 "legal-treasury-approvals-tab", "legal-treasury-register-tab"][value]
                onTabSelected: value => root.treasuryTab = value
                Layout.fillWidth: true
            }

            // Dossier juridique
            RootPanel {
                visible: tabs.selected === 0
                Layout.fillWidth: true
                implicitHeight: treasuryMarkdown.implicitHeight + 2 * padding
                DocumentationMarkdown {
                    id: treasuryMarkdown
                    width: parent.width
                    text: root.screenState.markdown
                }
            }
            // The designations the dossier's text announces below it.
            Repeater {
                model: tabs.selected === 0 ? root.screenState.reserves : []
                delegate: reserveDelegate
            }

            // Comptes et bénéficiaires
            ColumnLayout {
                visible: tabs.selected === 1
                spacing: 10
                Layout.fillWidth: true
                Label {
                    visible: !root.screenState.installed
                    text: "Les affectations de trésorerie sont indisponibles."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.warning
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.beneficiaryCards
                    delegate: LegalCard {
                        id: body
                        required property var modelData
                        objectName: "legal-beneficiary-" + modelData.key
                        title: modelData.title
                        lines: modelData.lines
                        Layout.fillWidth: true
                        ZorvaneButton {
                            visible: body.modelData.canAssign
                            objectName: "legal-assign-" + body.modelData.key
                            text: "Proposer une réserve"
                            variant: ZorvaneButton.Text
                            onClicked: root.screenState.proposeAssignment(body.modelData.key)
                        }
                        ZorvaneButton {
                            visible: body.modelData.canRule
                            objectName: "legal-rule-" + body.modelData.key
                            text: "Proposer une source de recettes"
                            variant: ZorvaneButton.Text
                            onClicked: root.screenState.proposeRule(body.modelData.key)
                        }
                    }
                }
            }

            // Obligations et échéances
            ColumnLayout {
                visible: tabs.selected === 2
                spacing: 10
                Layout.fillWidth: true
                Label {
                    visible: root.screenState.occurrenceCards.length === 0
                    text: "Aucune échéance enregistrée."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.occurrenceCards
                    delegate: TreasuryOccurrenceCard {
                        required property var modelData
                        required property int index
                        card: modelData
                        cardIndex: index
                        Layout.fillWidth: true
                        onSubmitRequested: i => root.screenState.submitOccurrence(i)
                        onSettleRequested: i => root.screenState.settle(i)
                        onEditRequested: i => root.screenState.edit(i)
                        onCancelRequested: i => root.screenState.cancelOccurrence(i)
                    }
                }
                Label {
                    text: "Catalogue des obligations"
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }
                Repeater {
                    model: root.screenState.obligationCards
                    delegate: LegalCard {
                        id: obligation
                        required property var modelData
                        required property int index
                        objectName: "legal-obligation-" + index
                        title: modelData.title
                        lines: [modelData.authority]
                        Layout.fillWidth: true
                        trailing: Component {
                            ZorvaneIconButton {
                                objectName: "legal-help-" + obligation.index
                                iconName: "info"
                                toolTipText: obligation.modelData.tooltip
                                onClicked: helpDialog.openWith(root.screenState.help(obligation.index))
                            }
                        }
                        ZorvaneButton {
                            visible: obligation.modelData.canPrepare
                            objectName: "legal-prepare-" + obligation.index
                            text: "Préparer une échéance"
                            variant: ZorvaneButton.Text
                            onClicked: root.screenState.prepare(obligation.index)
                        }
                    }
                }
            }

            // Validations
            ColumnLayout {
                visible: tabs.selected === 3
                spacing: 10
                Layout.fillWidth: true
                LegalCard {
                    visible: root.screenState.installed
                    objectName: "legal-processing"
                    title: "Traitement des alimentations"
                    lines: [root.screenState.processingLine]
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "legal-pause"
                        text: root.screenState.paused ? "Proposer une reprise" : "Proposer une suspension"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.proposePause(!root.screenState.paused)
                    }
                }
                Label {
                    visible: root.screenState.approvalCards.length === 0
                    text: "Aucune demande enregistrée."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.approvalCards
                    delegate: LegalCard {
                        id: approval
                        required property var modelData
                        required property int index
                        objectName: "legal-approval-" + index
                        title: modelData.title
                        lines: modelData.lines
                        Layout.fillWidth: true
                        RowLayout {
                            visible: approval.modelData.canDecide
                            spacing: 8
                            ZorvaneButton {
                                objectName: "legal-approve-" + approval.index
                                text: "Approuver"
                                onClicked: root.screenState.decide(approval.index, "approve")
                            }
                            ZorvaneButton {
                                objectName: "legal-reject-" + approval.index
                                text: "Rejeter"
                                variant: ZorvaneButton.Outlined
                                onClicked: root.screenState.decide(approval.index, "reject")
                            }
                        }
                    }
                }
            }

            // Registre des dépenses
            Label {
                visible: tabs.selected === 4 && !root.screenState.installed
                text: "Le registre est indisponible."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Loader {
                id: registerLoader
                active: root.screenState.installed
                visible: tabs.selected === 4 && active
                Layout.fillWidth: true
                sourceComponent: TreasuryRegisterPanel {
                    width: registerLoader.width
                    screenState: root.screenState
                }
            }
        }
    }
}
