/*
 * Holds one question at a time: `ask` stores the dealers, opens the dialog and suspends until
 * `finished`, which `choose` and `close` both emit. The answer travels through `chosen_`, so it is
 * set before that signal. The session is compared with the user id given to `ask` on every read,
 * so a lock or another user blocks the choice without closing the dialog.
 */
#include "personal/savings/savings_dealer_dialogs.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/savings/savings_texts.h"

#include <QCoroSignal>

using SavingsTexts::text;

SavingsDealerChoiceState::SavingsDealerChoiceState(QObject *parent)
    : QObject(parent)
{
}

SavingsDealerChoiceState::~SavingsDealerChoiceState()
{
    if (open_)
        close();
}

void SavingsDealerChoiceState::setAuth(AuthProvider *auth)
{
    auth_ = auth;
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &SavingsDealerChoiceState::changed);
}

QCoro::Task<std::optional<QString>> SavingsDealerChoiceState::ask(QString actorId, QList<OrderedJson> dealers)
{
    // A question still open is answered with none before its data is replaced.
    if (open_)
        close();
    actorId_ = std::move(actorId);
    dealers_ = std::move(dealers);
    chosen_.reset();
    open_ = true;
    Q_EMIT changed();
    QPointer<SavingsDealerChoiceState> self(this);
    co_await qCoro(this, &SavingsDealerChoiceState::finished);
    // The state may be destroyed during the wait, so the pointer is checked before a member is
    // read.
    if (!self)
        co_return std::nullopt;
    std::optional<QString> chosen = chosen_;
    co_return chosen;
}

bool SavingsDealerChoiceState::isCurrent() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !actorId_.isEmpty()
        && auth_->userId().value_or(QString()) == actorId_;
}

QString SavingsDealerChoiceState::title() const
{
    return isCurrent() ? QStringLiteral("Choisir un concessionnaire") : QStringLiteral("Session modifiée");
}

QVariantList SavingsDealerChoiceState::rows() const
{
    QVariantList rows;
    for (const OrderedJson &dealer : dealers_) {
        // Empty parts are left out so that no separator dangles: city "Goma" without an address
        // gives "Goma", not "Goma · ".
        QStringList parts;
        for (QStringView key : {u"city", u"address_line"}) {
            const QString part = text(dealer, key);
            if (!part.isEmpty())
                parts.append(part);
        }
        rows.append(QVariantMap{{QStringLiteral("merchantId"), text(dealer, u"merchant_id")},
                                {QStringLiteral("title"), text(dealer, u"business_name")},
                                {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))}});
    }
    return rows;
}

void SavingsDealerChoiceState::choose(const QString &merchantId)
{
    if (!open_ || !isCurrent() || merchantId.isEmpty())
        return;
    chosen_ = merchantId;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

void SavingsDealerChoiceState::close()
{
    if (!open_)
        return;
    chosen_.reset();
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}
