// The identity module gives the money screens the sheet that explains a
// refusal for a too low identity level (KycInsufficientSheetHost).

#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_identity(WalletApp &app);

void zorvaneProvideHolders_identity(WalletApp &)
{
    ShellSlots::setKycInsufficientSheet(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Identity/KycInsufficientSheet.qml")));
}
