// The founder's personal money account: his own wallet, named in every
// money answer as the personal account he may use beside his admin work,
// and the demo money it holds, brought in through the ledger. A data file
// made while the founder had no personal account gets it too.

#include "sandbox_feature.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

const QString founderId = QStringLiteral("5a1c0d2e-0009-4a00-8000-000000000009");

void seed(SandboxStore &store)
{
    const QVariant account = store.scalar(QStringLiteral("SELECT account_id FROM users WHERE id = ?"), {founderId});
    if (!account.isValid() || account.isNull())
        return;
    const QString accountId = account.toString();
    store.exec(QStringLiteral("UPDATE users SET account_product = 'money' WHERE id = ?"), {founderId});
    store.exec(QStringLiteral("UPDATE founders SET personal_account_id = ? WHERE user_id = ?"), {accountId, founderId});
    const struct {
        const char *currency;
        qint64 whole;
    } deposits[] = {{"USD", 200}, {"CDF", 150000}};
    for (const auto &deposit : deposits)
        SandboxLedger::move(store, {.from = SandboxLedger::outside(u"bank_transfer"),
                                    .to = accountId,
                                    .currency = QString::fromLatin1(deposit.currency),
                                    .units = deposit.whole * SandboxMoney::unitsPerWhole,
                                    .kind = QStringLiteral("deposit"),
                                    .toText = QStringLiteral("Virement bancaire reçu")});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    // After "identity", which seeds the founder.
    feature.name = QStringLiteral("identity_founder_account");
    feature.seed = seed;
    return feature;
}()};

} // namespace
