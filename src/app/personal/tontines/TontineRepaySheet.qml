import QtQuick
import Zorvane.Tontines

// "Rembourser le pret": the loan request and the amount.
TontineAmountSheet {
    objectName: "tontine-repay-sheet"
    heading: "Rembourser le pret"
    buttonText: "Rembourser"
    withRecord: true
    startAmount: sheetState.prefilledAmount(record.remaining_repayment, currency)
    bannerTitle: "Reste a rembourser"
    bannerText: sheetState.money(record.remaining_repayment) + " " + sheetState.textOf(record, "currency")

}
