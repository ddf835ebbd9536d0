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
    if (open_)
        close();
    actorId_ = std::move(actorId);
    dealers_ = std::move(dealers);
    chosen_.reset();
    open_ = true;
    Q_EMIT changed();
    QPointer<SavingsDealerChoiceState> self(this);
    co_await qCoro(this, &SavingsDealerChoiceState::finished);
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

SavingsDealerPaymentState::SavingsDealerPaymentState(QObject *parent)
    : QObject(parent)
{
}

SavingsDealerPaymentState::~SavingsDealerPaymentState()
{
    if (open_)
        finish(false);
}

void SavingsDealerPaymentState::setHolders(AuthProvider *auth, MoneyAccountsProvider *accounts)
{
    auth_ = auth;
    accounts_ = accounts;
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &SavingsDealerPaymentState::changed);
    if (accounts_)
        connect(accounts_, &MoneyAccountsProvider::changed, this, &SavingsDealerPaymentState::changed);
}

QCoro::Task<bool> SavingsDealerPaymentState::ask(Request request)
{
    if (open_)
        finish(false);
    request_ = std::move(request);
    const OrderedJson &record = request_.record;
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    const std::optional<QDateTime> expires = ConfirmedReceipt::parseDate(record.value(u"expires_at"));
    validQuote_ = expires && *expires > now;
    receipt_ = QVariant();
    if (request_.receipt) {
        ConfirmedReceiptExtras extras;
        extras.fee = record.value(u"fee_amount");
        extras.totalDebited = record.value(u"total_debited");
        const std::optional<ConfirmedReceipt> made = ConfirmedReceipt::create(
            record.value(u"amount"), true, record.value(u"currency"),
            ConfirmedReceipt::parseDate(record.value(u"paid_at")), {record.value(u"operation_id")},
            QStringLiteral("Paiement Tirelire"), extras);
        if (made)
            receipt_ = QVariant::fromValue(*made);
    }
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    QPointer<SavingsDealerPaymentState> self(this);
    co_await qCoro(this, &SavingsDealerPaymentState::finished);
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

bool SavingsDealerPaymentState::isCurrent() const
{
    return open_ && auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !request_.actorId.isEmpty()
        && auth_->userId().value_or(QString()) == request_.actorId && auth_->userType() == request_.userType
        && accounts_ && accounts_->generation() == request_.revision
        && accounts_->sourceAccountId().value_or(QString()) == request_.sourceAccountId;
}

QString SavingsDealerPaymentState::title() const
{
    if (!isCurrent())
        return QStringLiteral("Session modifiée");
    return request_.receipt ? QStringLiteral("Paiement confirmé") : QStringLiteral("Vérifier le paiement");
}

QString SavingsDealerPaymentState::merchantName() const
{
    return text(request_.record, u"merchant_name");
}

QString SavingsDealerPaymentState::accountLine() const
{
    return QStringLiteral("Compte bénéficiaire : ") + text(request_.record, u"destination_account_number");
}

QVariantList SavingsDealerPaymentState::lines() const
{
    const OrderedJson &record = request_.record;
    const QString currency = text(record, u"currency");
    auto line = [&](const QString &label, QStringView key) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), SavingsTexts::money(record.value(key), currency)}};
    };
    return {line(QStringLiteral("Montant de la tirelire"), u"amount"),
            line(QStringLiteral("Commission déduite"), u"fee_amount"),
            line(QStringLiteral("Net reçu par le concessionnaire"), u"net_settlement")};
}

QVariantMap SavingsDealerPaymentState::totalLine() const
{
    const OrderedJson &record = request_.record;
    return QVariantMap{{QStringLiteral("label"), QStringLiteral("Total débité de la tirelire")},
                       {QStringLiteral("value"),
                        SavingsTexts::money(record.value(u"total_debited"), text(record, u"currency"))}};
}

QString SavingsDealerPaymentState::referenceText() const
{
    return QStringLiteral("Référence : ") + text(request_.record, u"operation_id");
}

QString SavingsDealerPaymentState::validityText() const
{
    if (!validQuote_)
        return QStringLiteral("Ce devis a expiré. Fermez-le et demandez un nouveau devis.");
    return QStringLiteral("Devis valable jusqu’au ") + SavingsTexts::date(request_.record.value(u"expires_at"))
        + QStringLiteral(" (Kinshasa).");
}

void SavingsDealerPaymentState::confirm()
{
    if (open_ && !request_.receipt && validQuote_ && isCurrent())
        finish(true);
}

void SavingsDealerPaymentState::close()
{
    if (open_)
        finish(false);
}

void SavingsDealerPaymentState::finish(bool confirmed)
{
    confirmed_ = confirmed;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}
