import QtQuick
import Zorvane.Tontines

// "Proposer une enchere": the cycle being collected (or none) and the bid.
TontineAmountSheet {
    objectName: "tontine-bid-sheet"
    heading: "Proposer une enchere"
    fieldLabel: "Montant de l enchere"
    fieldIcon: "gavel"
    buttonText: "Envoyer"
    buttonIcon: "send"
    bannerTitle: withRecord ? "Cycle " + sheetState.textOf(record, "cycle_number") : ""
    bannerText: "Collecte: " + sheetState.money(record.collected_amount) + " / " + sheetState.money(record.expected_amount)
}
