// The receipts module gives the shell's receipt dialog the actions under a
// confirmed receipt (ConfirmedReceiptActions).

#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_receipts(WalletApp &app);

void zorvaneProvideHolders_receipts(WalletApp &)
{
    ShellSlots::setReceiptActions(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Receipts/ConfirmedReceiptActions.qml")));
}
