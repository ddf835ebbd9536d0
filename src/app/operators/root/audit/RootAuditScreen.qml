import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootAudit

// Root's audit workspace: the critical alerts, then the risk report, the
// journal, the CSV exports and the reversal of an operation.
RootScaffold {
    id: root
    objectName: "root-audit-screen"
    // The critical change to open once, from the route's query.
    property string criticalChange: ""
    property bool criticalOpened: false
    property int criticalGeneration: 0
    title: "Contrôles et audit"
    eyebrow: "ROOT"

    // A detail shows nothing of a former session or of rows read before.
    readonly property RootAuditScreenState screenState: RootAuditScreenState {
        onRowsChanged: {
            detail.shown = false
            // The journal read again after a reversal moves its panel down:
            // the receipt it offers stays in sight with the keys.
            if (reversalReceipt.activeFocus)
                ScrollReveal.revealWhenPlaced(reversalReceipt, 16)
        }
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-audit-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser"
                onClicked: {
                    if (root.screenState.tab === 0)
                        root.criticalGeneration += 1
                    else
                        root.screenState.reload()
                }
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 14

        ZorvaneSectionTabs {
            objectName: "root-audit-tabs"
            values: ["Alertes critiques", "Journal et risques"]
            selected: values[root.screenState.tab]
            keyOf: value => "root-audit-tab-" + values.indexOf(value)
            onTabSelected: value => root.screenState.selectTab(values.indexOf(value))
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "root-audit-message"
            visible: root.screenState.message.length > 0
            title: "Attention"
            message: root.screenState.message
            tone: OperationFeedbackTone.Error
            Layout.fillWidth: true
        }

        // A fresh panel on every "Actualiser" of the first tab.
        Loader {
            id: critical
            objectName: "root-audit-critical"
            visible: root.screenState.tab === 0
            active: root.screenState.tab === 0
            Layout.fillWidth: true
            property int generation: root.criticalGeneration
            onGenerationChanged: { active = false; active = Qt.binding(() => root.screenState.tab === 0) }
            sourceComponent: RootCriticalChangesPanel {
                width: critical.width
                initialChangeId: root.criticalOpened ? "" : root.criticalChange
                onInitialChangeOpened: root.criticalOpened = true
            }
        }

        ColumnLayout {
            visible: root.screenState.tab === 1
            spacing: 14
            Layout.fillWidth: true

            Flow {
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: [{ key: "all", label: "Tous" }, { key: "low", label: "Faible" }, { key: "medium", label: "Moyen" },
                            { key: "high", label: "Élevé" }, { key: "critical", label: "Critique" }]
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "root-audit-risk-" + modelData.key
                        text: modelData.label
                        selected: root.screenState.riskFilter === modelData.key
                        onClicked: root.screenState.setRisk(modelData.key)
                    }
                }
            }

            RootAuditRows {
                objectName: "root-audit-risk-rows"
                title: "Signaux de risque"
                errorTitle: "Erreur rapport de risque"
                loading: root.screenState.riskLoading
                error: root.screenState.riskError
                rows: root.screenState.riskRows
                more: root.screenState.riskMore
                onShowMore: root.screenState.showMoreRisk()
                onRetry: root.screenState.reload()
                onOpened: row => detail.show(row)
                Layout.fillWidth: true
            }
            RootAuditRows {
                objectName: "root-audit-journal-rows"
                title: "Journal d’audit"
                errorTitle: "Erreur journal d’audit"
                loading: root.screenState.auditLoading
                error: root.screenState.auditError
                rows: root.screenState.journalRows
                more: root.screenState.journalMore
                onShowMore: root.screenState.showMoreJournal()
                onRetry: root.screenState.reload()
                onOpened: row => detail.show(row)
                Layout.fillWidth: true
            }

            CollapsibleEntry {
                objectName: "root-audit-exports"
                title: "Exports CSV"
                subtitle: "Consulter et exporter les rapports"
                Layout.fillWidth: true
                Flow {
                    width: parent ? parent.width : 0
                    spacing: 8
                    Repeater {
                        model: [{ kind: "users", label: "Utilisateurs" }, { kind: "transactions", label: "Opérations" },
                                { kind: "agencies", label: "Agences" }, { kind: "revenue", label: "Revenus" },
                                { kind: "audit", label: "Audit" }, { kind: "compliance", label: "Conformité" }]
                        delegate: ZorvaneButton {
                            required property var modelData
                            objectName: "root-audit-export-" + modelData.kind
                            text: modelData.label
                            variant: ZorvaneButton.Outlined
                            enabled: !root.screenState.exporting
                            onClicked: root.screenState.exportCsv(modelData.kind)
                        }
                    }
                }
            }

            CollapsibleEntry {
                objectName: "root-audit-reversal"
                title: "Extourne d’une opération"
                subtitle: "Action financière · confirmation requise"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    ZorvaneTextField {
                        id: operationField
                        objectName: "root-audit-operation-id"
                        label: "Identifiant de l’opération"
                        iconName: "receipt"
                        text: root.screenState.operationId
                        onTextEdited: root.screenState.operationId = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        id: reasonField
                        objectName: "root-audit-reason"
                        label: "Motif"
                        iconName: "notes"
                        text: root.screenState.reason
                        onTextEdited: root.screenState.reason = text
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "root-audit-prepare-reversal"
                        text: root.screenState.reversing ? "Extourne en cours…" : "Préparer l’extourne"
                        iconName: "undo"
                        enabled: !root.screenState.reversing
                        Layout.fillWidth: true
                        onClicked: root.screenState.prepareReversal(operationField.text, reasonField.text)
                    }
                    // What became of the reversal, beside its button: a
                    // refusal in the service's words, a reversal held for a
                    // second root, or done with its receipt.
                    OperationStatusBanner {
                        id: reversalOutcome
                        objectName: "root-audit-reversal-outcome"
                        readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: reversalOutcome; shown: reversalOutcome.visible }
                        visible: root.screenState.outcome.shown
                        title: root.screenState.outcome.refused ? "Extourne impossible"
                            : root.screenState.outcome.tone === OperationFeedbackTone.Pending ? "Extourne en attente"
                            : root.screenState.outcome.tone === OperationFeedbackTone.Success ? "Extourne"
                            : root.screenState.outcome.title
                        message: root.screenState.outcome.text
                        tone: root.screenState.outcome.tone
                        retryable: false
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: title + " · " + message
                        Layout.fillWidth: true
                    }
                    ReceiptOfferButton {
                        id: reversalReceipt
                        objectName: "root-audit-reversal-receipt"
                        offered: root.screenState.outcome.hasReceipt
                        about: "Ouvrir le reçu de l’extourne"
                        onClicked: root.screenState.outcome.openReceipt()
                    }
                }
            }
        }
    }

    ZorvaneDialogSheet {
        id: preview
        objectName: "root-audit-preview"
        parent: Overlay.overlay
        shown: root.screenState.previewTitle.length > 0
        title: root.screenState.previewTitle
        onDismissed: root.screenState.closePreview()
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            readOnly: true
            selectByMouse: true
            // The export's CSV text, as the service wrote it.
            property bool technicalValue: root.screenState.previewText.length > 0
            text: root.screenState.previewText.length > 0 ? root.screenState.previewText : "CSV vide"
            textFormat: TextEdit.PlainText
            font.family: "monospace"
            font.pixelSize: 12
            wrapMode: TextEdit.WrapAnywhere
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            Layout.alignment: Qt.AlignRight
            onClicked: root.screenState.closePreview()
        }
    }

    ZorvaneDialogSheet {
        id: detail
        objectName: "root-audit-detail"
        parent: Overlay.overlay
        property var row: ({})
        function show(value) { detail.row = value; detail.shown = true }
        title: "Détails"
        onDismissed: shown = false
        Label {
            // The event as the journal names it (the service's records).
            property bool technicalValue: true
            text: detail.row.title || ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WrapAnywhere
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: (detail.row.date || "").length > 0
            text: detail.row.date || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: (detail.row.importance || "").length > 0
            text: detail.row.importance || ""
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneSelectableText {
            objectName: "root-audit-detail-lines"
            text: (detail.row.details || []).join("\n")
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneSelectableText {
            objectName: "root-audit-detail-references"
            // The whole ids, to be copied (the reversal takes the operation's).
            property bool technicalValue: true
            visible: (detail.row.references || []).length > 0
            text: (detail.row.references || []).join("\n")
            wrapMode: TextEdit.WrapAnywhere
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            Layout.alignment: Qt.AlignRight
            onClicked: detail.shown = false
        }
    }
}
