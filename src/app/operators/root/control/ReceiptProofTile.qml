import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.Receipts
import Zorvane.RootControl

// One operation of the receipt proof journal; pressing it reads its proof
// (the receipt with its actions, the audit trail and the ledger entries).
RootRecordTile {
    id: root
    objectName: "receipt-proof-tile"
    readonly property RootReceiptProofTileState tile: tileState

    title: tileState.title
    customOpen: true
    onTapped: tileState.showProof()

    RootReceiptProofTileState {
        id: tileState
        record: root.record
    }

    ZorvaneDialogSheet {
        objectName: "receipt-proof-dialog"
        parent: Overlay.overlay
        title: "Preuve transaction"
        // Nothing at all once another viewer took the session.
        shown: tileState.open && tileState.current
        onDismissed: tileState.close()

        RootDetailsSection {
            title: "Recu"
            entries: tileState.receipt
            Layout.fillWidth: true
        }
        ConfirmedReceiptActions {
            visible: tileState.hasReceipt
            receipt: tileState.confirmedReceipt
            current: tileState.current
            Layout.fillWidth: true
        }
        RootRecordsSection {
            title: "Audit"
            emptyText: "Aucune trace audit."
            items: tileState.auditEvents
            Layout.fillWidth: true
            Layout.topMargin: 2
        }
        RootRecordsSection {
            title: "Ecritures"
            emptyText: "Aucune ecriture liee."
            items: tileState.ledgerEntries
            Layout.fillWidth: true
            Layout.topMargin: 2
        }
        ZorvaneButton {
            objectName: "receipt-proof-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: tileState.close()
            Layout.alignment: Qt.AlignRight
        }
    }
}
