import QtQuick
import Zorvane.Widgets

// Where a money screen opens the identity module's sheet that explains a
// refusal for a too low identity level. The sheet is made on the first
// refusal, by the address the identity module gives (ShellSlots), so that
// neither a screen nor the widgets import that module:
//     KycInsufficientSheetHost { id: kycSheet }
//     onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
// Without identity-level data the sheet shows nothing.
Item {
    id: host
    width: 0
    height: 0
    property var sheet: null

    function showKycInsufficientSheet(kycData) {
        if (!sheet) {
            const address = ShellSlots.kycInsufficientSheet
            const component = address.toString().length > 0 ? Qt.createComponent(address) : null
            if (!component || component.status !== Component.Ready) {
                console.error("[ZORVANE][Identity] "
                              + (component ? component.errorString() : "no identity module gave its sheet"))
                return
            }
            sheet = component.createObject(host)
        }
        sheet.show(kycData)
    }
}
