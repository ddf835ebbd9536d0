import QtQuick
import Zorvane.Tontines

// "Cotiser": the viewer's open contribution (or none) and the amount.
TontineAmountSheet {
    objectName: "tontine-contribution-sheet"
    heading: "Cotiser"
    buttonText: "Payer"
    startAmount: withRecord ? sheetState.prefilledAmount(record.remaining_amount, currency) : ""
    bannerTitle: withRecord ? "Cycle " + sheetState.textOf(record, "cycle_number") : ""
    bannerText: "Reste a payer: " + sheetState.money(record.remaining_amount) + " " + sheetState.textOf(record, "currency")

}
