import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// "Root Preuves": every operation with its receipt, its verification code,
// the QR or code used, the channel, the agent and the internal proofs,
// filtered by a reference, operation or transaction text.
RootScaffold {
    id: root
    objectName: "root-receipt-proof-journal-screen"
    title: "Root Preuves"
    eyebrow: "ROOT"
    readonly property RootReceiptProofJournalState screenState: RootReceiptProofJournalState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-receipt-proofs-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Rafraichir"
                Accessible.name: "Rafraîchir"
                enabled: !root.screenState.loading
                onClicked: root.screenState.load()
            }
        }
    ]

    // After the first frame; the page may be gone by then.
    Component.onCompleted: Later.call(root, () => { if (root) root.screenState.load() })

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootMessagePanel {
            visible: root.screenState.error.length > 0
            warning: true
            text: root.screenState.error
            Layout.fillWidth: true
        }
        RootIntroPanel {
            iconName: "receipt_long"
            color: ZorvaneTheme.palette.accent
            title: "Journal de recus et preuves"
            text: "Chaque operation retrouve son recu, son code de verification, le QR ou code utilise, le canal, l agent implique et les preuves internes."
            Layout.fillWidth: true
        }
        RootPanel {
            padding: 16
            implicitHeight: field.implicitHeight + 32
            Layout.fillWidth: true
            ZorvaneSearchField {
                id: field
                objectName: "root-receipt-proofs-field"
                width: parent.width
                placeholderText: "Reference, operation ou transaction"
                Accessible.name: "Reference, operation ou transaction"
                text: root.screenState.text
                searching: root.screenState.loading
                onEdited: value => root.screenState.text = value
                onSearchRequested: root.screenState.load()
                onClearRequested: root.screenState.clear()
            }
        }
        RootPanel {
            padding: 16
            implicitHeight: counters.implicitHeight + 32
            Layout.fillWidth: true
            Flow {
                id: counters
                objectName: "root-receipt-proofs-counters"
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.screenState.counters
                    delegate: RootChip {
                        required property string modelData
                        required property int index
                        label: modelData
                        color: index === 0 ? ZorvaneTheme.palette.accent
                             : index === 1 ? ZorvaneTheme.palette.success
                             : index === 2 ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.danger
                    }
                }
            }
        }
        RootLoadingBox {
            visible: root.screenState.loading
            Layout.fillWidth: true
        }
        RootCompactList {
            objectName: "root-receipt-proofs-section"
            visible: !root.screenState.loading
            title: "Opérations récentes"
            emptyText: "Aucune preuve de transaction."
            items: root.screenState.receipts
            delegate: Component {
                ReceiptProofTile { width: parent ? parent.width : 300 }
            }
            Layout.fillWidth: true
        }
    }
}
