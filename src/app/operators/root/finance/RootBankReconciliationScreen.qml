import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootFinance

// "Rapprochement bancaire": the comparisons of each bank's pool balance
// with the ledger, by status, and the dialog that records a new one.
RootScaffold {
    id: root
    objectName: "root-bank-reconciliation-screen"
    title: "Rapprochement bancaire"
    eyebrow: "ROOT"

    readonly property RootBankReconciliationScreenState screenState: RootBankReconciliationScreenState {}

    function toneColor(tone) {
        const p = ZorvaneTheme.palette
        return tone === "success" ? p.success : tone === "warning" ? p.warning : tone === "danger" ? p.danger
             : tone === "accent" ? p.accent : p.primary
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "recon-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Rafraîchir"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    FinanceDialogFrame {
        id: create
        objectName: "recon-create-dialog"
        title: "Nouveau rapprochement"
        closeOutside: true
        onDismissed: create.shown = false
        onShownChanged: if (shown) { bankId.text = ""; date.text = ""; bankBalance.text = ""; ledgerBalance.text = ""; notes.text = ""; notesOpen = false }
        property bool notesOpen: false
        actions: [
            ZorvaneButton {
                objectName: "recon-save"
                text: "Enregistrer"
                Material.accent: ZorvaneTheme.palette.success
                onClicked: {
                    create.shown = false
                    root.screenState.create(bankId.text, date.text, bankBalance.text, ledgerBalance.text, notes.text)
                }
            },
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: create.shown = false
            }
        ]
        Label {
            text: "Référence"
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        ZorvaneTextField {
            id: bankId
            objectName: "recon-bank"
            width: parent.width
            label: "Identifiant de la banque *"
        }
        ZorvaneTextField {
            id: date
            objectName: "recon-date"
            width: parent.width
            label: "Date (YYYY-MM-DD) *"
        }
        Label {
            text: "Soldes à comparer"
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        ZorvaneTextField {
            id: bankBalance
            objectName: "recon-bank-balance"
            width: parent.width
            label: "Solde réel de la banque *"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }
        ZorvaneTextField {
            id: ledgerBalance
            objectName: "recon-ledger-balance"
            width: parent.width
            label: "Solde ZORVANE ledger *"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }
        CollapsibleEntry {
            width: parent.width
            title: "Notes facultatives"
            external: true
            expanded: create.notesOpen
            onToggled: create.notesOpen = !create.notesOpen
        }
        ZorvaneTextArea {
            id: notes
            objectName: "recon-notes"
            visible: create.notesOpen
            width: parent.width
            label: "Notes"
            minimumLines: 2
            maximumLines: 4
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            implicitHeight: filterRow.implicitHeight + 2 * padding
            Layout.fillWidth: true
            Flow {
                id: filterRow
                width: parent.width
                spacing: 12
                ZorvaneComboBox {
                    objectName: "recon-filter"
                    width: Math.min(300, filterRow.width)
                    label: "Filtrer par statut"
                    model: root.screenState.filters
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.screenState.filterIndex
                    onActivated: root.screenState.filter = currentValue
                }
                ZorvaneButton {
                    objectName: "recon-new"
                    text: "Nouveau rapprochement"
                    iconName: "add"
                    enabled: !root.screenState.loading
                    onClicked: create.shown = true
                }
            }
        }

        OperationStatusBanner {
            objectName: "recon-notice"
            visible: root.screenState.notice.length > 0
            title: "Rapprochement bancaire"
            message: root.screenState.notice
            tone: root.screenState.noticeTone
            Layout.fillWidth: true
        }
        Label {
            objectName: "recon-error"
            visible: text.length > 0
            text: root.screenState.errorText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Material.accent: ZorvaneTheme.palette.accent
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "recon-empty"
            visible: !root.screenState.loading && root.screenState.cards.length === 0
            text: "Aucun rapprochement"
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }
        Repeater {
            model: root.screenState.loading ? [] : root.screenState.cards
            delegate: RootPanel {
                id: card
                required property var modelData
                required property int index
                property bool notesOpen: false
                objectName: "recon-card-" + index
                implicitHeight: cardColumn.implicitHeight + 2 * padding
                Layout.fillWidth: true
                ColumnLayout {
                    id: cardColumn
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Rectangle {
                            readonly property color tone: root.toneColor(card.modelData.tone)
                            width: 42
                            height: 42
                            radius: 10
                            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                            ZorvaneIcon {
                                anchors.centerIn: parent
                                name: "sync_alt"
                                color: parent.tone
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: card.modelData.date
                                textFormat: Text.PlainText
                                font.weight: Font.Black
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            Label {
                                property bool technicalValue: true
                                text: card.modelData.bank
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                    }
                    RootChip {
                        label: card.modelData.status
                        color: root.toneColor(card.modelData.tone)
                    }
                    // The balances as the service gives them.
                    Flow {
                        property bool technicalValue: true
                        spacing: 24
                        Layout.fillWidth: true
                        Repeater {
                            model: [{ label: "Solde banque", value: card.modelData.bankBalance, tone: "" },
                                    { label: "Solde du grand livre", value: card.modelData.ledgerBalance, tone: "" },
                                    { label: "Ecart", value: card.modelData.difference, tone: card.modelData.differenceTone }]
                            delegate: Column {
                                required property var modelData
                                spacing: 2
                                Label {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                                Label {
                                    objectName: modelData.tone.length > 0 ? "recon-difference-" + card.index : ""
                                    text: modelData.value
                                    textFormat: Text.PlainText
                                    font.weight: Font.ExtraBold
                                    color: modelData.tone.length > 0 ? root.toneColor(modelData.tone) : ZorvaneTheme.palette.textPrimary
                                }
                            }
                        }
                    }
                    CollapsibleEntry {
                        visible: card.modelData.notes.length > 0
                        title: "Notes du rapprochement"
                        external: true
                        expanded: card.notesOpen
                        onToggled: card.notesOpen = !card.notesOpen
                        Layout.fillWidth: true
                        Label {
                            text: card.modelData.notes
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
