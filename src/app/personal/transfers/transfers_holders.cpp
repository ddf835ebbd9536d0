// The transfers module gives the contacts page the card of a scanned QR's
// holder as the service confirmed it (ZorvaneQrIdentityCard).

#include "foundation/shell/wallet_app.h"
#include "personal/contacts/contact_slots.h"

void zorvaneProvideHolders_transfers(WalletApp &app);

void zorvaneProvideHolders_transfers(WalletApp &)
{
    ContactSlots::setQrIdentityCard(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Transfers/ZorvaneQrIdentityCard.qml")));
}
