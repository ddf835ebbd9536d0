#include "personal/giftcards/gift_merchant_states.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/groupfinance/money_step.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

namespace {

// "Bénéficiaire (nom du profil) : …", the label line and "Compte : …".
QString beneficiaryLines(const OrderedJson &first, const OrderedJson &fallback, const QString &noName)
{
    using GiftTexts::text;
    auto pick = [&](QStringView key) {
        const QString value = text(first, key);
        return value.isEmpty() ? text(fallback, key) : value;
    };
    const OrderedJson label = first.contains(u"beneficiary_account_label") ? first.value(u"beneficiary_account_label")
                                                                           : fallback.value(u"beneficiary_account_label");
    const QString name = pick(u"beneficiary_display_name");
    return QStringLiteral("Bénéficiaire (nom du profil) : ") + (name.isEmpty() ? noName : name) + u'\n'
        + accountAliasText(label) + QStringLiteral("\nCompte : ") + pick(u"beneficiary_account_masked");
}

} // namespace

// The request.

GiftMerchantRequestState::GiftMerchantRequestState(const GiftFlow *flow, const GiftCardService *service, QObject *parent)
    : QObject(parent)
    , flow_(flow)
    , service_(service)
{
    const GiftContext &context = flow_->context();
    if (context.auth)
        connect(context.auth, &AuthProvider::changed, this, &GiftMerchantRequestState::changed);
    if (context.accounts)
        connect(context.accounts, &MoneyAccountsProvider::changed, this, &GiftMerchantRequestState::changed);
}

void GiftMerchantRequestState::start(GiftSession session, QString giftToken, OrderedJson preview)
{
    if (busy_)
        return;
    session_ = std::move(session);
    token_ = giftToken;
    preview_ = preview.isObject() ? preview : OrderedJson::object();
    amount_.clear();
    error_.clear();
    open_ = true;
    Q_EMIT changed();
}

bool GiftMerchantRequestState::isCurrent() const
{
    return open_ && session_.holds(flow_->context().auth, flow_->context().accounts);
}

QString GiftMerchantRequestState::title() const
{
    return isCurrent() ? QStringLiteral("Demander un paiement cadeau") : GiftTexts::accountChangedTitle;
}

QString GiftMerchantRequestState::partnerText() const
{
    return QStringLiteral("Partenaire : ") + GiftTexts::text(preview_, u"merchant_name");
}

QString GiftMerchantRequestState::beneficiaryText() const
{
    return beneficiaryLines(preview_, preview_, QString());
}

QString GiftMerchantRequestState::productText() const
{
    if (!hasProduct())
        return QString();
    const OrderedJson product = preview_.value(u"product");
    return GiftTexts::text(product, u"name") + QStringLiteral(" · ")
        + GiftTexts::money(preview_.value(u"product_amount"), currency()) + u'\n'
        + GiftTexts::text(product, u"pickup_instructions");
}

QString GiftMerchantRequestState::currency() const
{
    return GiftTexts::text(preview_, u"currency");
}

void GiftMerchantRequestState::setAmountText(const QString &amount)
{
    if (busy_ || amount_ == amount)
        return;
    amount_ = amount;
    Q_EMIT changed();
}

QString GiftMerchantRequestState::amountError() const
{
    if (hasProduct() || amount_.isEmpty() || ticketPrice(amount_))
        return QString();
    return QStringLiteral("Montant positif, deux décimales maximum.");
}

bool GiftMerchantRequestState::canSubmit() const
{
    return isCurrent() && !busy_ && (hasProduct() || ticketPrice(amount_));
}

void GiftMerchantRequestState::submit()
{
    if (canSubmit())
        doSubmit();
}

void GiftMerchantRequestState::close()
{
    if (open_ && !busy_)
        finish();
}

void GiftMerchantRequestState::finish()
{
    open_ = false;
    busy_ = false;
    Q_EMIT changed();
    Q_EMIT closed();
}

QCoro::Task<> GiftMerchantRequestState::doSubmit()
{
    QPointer<GiftMerchantRequestState> self(this);
    if (!canSubmit())
        co_return;
    using GiftTexts::text;
    const QString amount = hasProduct() ? text(preview_, u"product_amount") : *ticketPrice(amount_);
    const GiftSession session = session_;
    const OrderedJson preview = preview_;
    auto still = [self]() { return self && self->isCurrent(); };
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> quoting = service_->requestQuote(session.actorId, token_, amount);
        const OrderedJson quote = co_await std::move(quoting);
        if (still()) {
            const QString merchant = text(quote, u"merchant_name");
            const QString review = QStringLiteral("Partenaire : ")
                + (merchant.isEmpty() ? text(preview, u"merchant_name") : merchant) + u'\n'
                + beneficiaryLines(quote, preview, QString()) + QStringLiteral("\nMontant demandé : ")
                + GiftTexts::money(quote.value(u"amount"), text(quote, u"currency"))
                + QStringLiteral("\nFrais : 0\n\nCréer cette demande ne débite aucun fonds. Le bénéficiaire devra la "
                                 "confirmer avec son PIN sur son appareil. La demande reste valable 15 minutes.\n"
                                 "Devis valable jusqu’au ")
                + GiftTexts::date(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa).");
            const QString expiresAt = text(quote, u"expires_at");
            QCoro::Task<bool> confirming =
                flow_->confirm(session, QStringLiteral("Vérifier la demande commerçant"), review, expiresAt);
            const bool confirmed = co_await std::move(confirming);
            if (confirmed && still()) {
                // The card restates who is asked to pay what.
                MoneyStepReview restated(QStringLiteral("Vérifier la demande commerçant"));
                restated.amount(text(quote, u"amount"), text(quote, u"currency"), QStringLiteral("Montant demandé"))
                    .fee(QStringLiteral("0"))
                    .recipient(merchant.isEmpty() ? text(preview, u"merchant_name") : merchant,
                               QStringLiteral("Partenaire"));
                QCoro::Task<std::optional<QString>> pinning =
                    flow_->pin(QStringLiteral("Envoyer la demande au bénéficiaire"), still, restated.pinSubtitle());
                const std::optional<QString> pin = co_await std::move(pinning);
                if (pin && still()) {
                    GiftFlow::Operation operation = GiftFlow::operation(
                        session, FinancialIntentKind::giftRequest, *pin, still);
                    operation.body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
                    operation.presentation.set(QStringLiteral("title"), QStringLiteral("Demande bon cadeau"));
                    operation.presentation.set(QStringLiteral("amount"), quote.value(u"amount"));
                    operation.presentation.set(QStringLiteral("currency"), quote.value(u"currency"));
                    operation.receiptTitle = QStringLiteral("Demande envoyée, aucun débit");
                    QCoro::Task<std::optional<OrderedJson>> running = flow_->execute(operation);
                    const std::optional<OrderedJson> result = co_await std::move(running);
                    if (result && still()) {
                        finish();
                        co_return;
                    }
                }
            }
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    if (self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

// The status of one request.

GiftRequestStatusState::GiftRequestStatusState(const GiftFlow *flow, QObject *parent)
    : QObject(parent)
    , flow_(flow)
{
    const GiftContext &context = flow_->context();
    if (context.auth)
        connect(context.auth, &AuthProvider::changed, this, &GiftRequestStatusState::changed);
    if (context.accounts)
        connect(context.accounts, &MoneyAccountsProvider::changed, this, &GiftRequestStatusState::changed);
}

void GiftRequestStatusState::start(QString actorId, std::optional<QString> userType, OrderedJson row)
{
    if (busy_)
        return;
    const std::optional<GiftSession> now = flow_->session(actorId, userType);
    session_ = now.value_or(GiftSession{actorId, userType, QString(), 0});
    row_ = row;
    error_.clear();
    open_ = true;
    Q_EMIT changed();
}

bool GiftRequestStatusState::isCurrent() const
{
    return open_ && session_.holds(flow_->context().auth, flow_->context().accounts);
}

QString GiftRequestStatusState::title() const
{
    return isCurrent() ? QStringLiteral("Ma demande commerçant") : GiftTexts::accountChangedTitle;
}

QStringList GiftRequestStatusState::lines() const
{
    if (!isCurrent())
        return {QStringLiteral("Rouvrez vos demandes depuis le compte d’origine.")};
    using GiftTexts::text;
    const QString merchant = text(row_, u"merchant_name");
    QStringList lines;
    lines << (merchant.isEmpty() ? QStringLiteral("Partenaire Zorvane") : merchant)
          << beneficiaryLines(row_, row_, QStringLiteral("Titulaire non renseigné"))
          << GiftTexts::money(row_.value(u"amount"), text(row_, u"currency"))
          << GiftTexts::status(row_.value(u"status"));
    if (row_.contains(u"expires_at"))
        lines << QStringLiteral("Échéance : ") + GiftTexts::date(row_.value(u"expires_at")) + QStringLiteral(" (Kinshasa)");
    if (row_.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(row_, u"operation_id"));
    lines << QStringLiteral("Seul le bénéficiaire peut confirmer le paiement sur son appareil. Le QR et la demande ne "
                            "débitent rien.");
    return lines;
}

bool GiftRequestStatusState::canCancel() const
{
    return isCurrent() && GiftTexts::text(row_, u"status") == u"pending" && row_.value(u"status").isString();
}

void GiftRequestStatusState::cancel()
{
    if (isCurrent() && !busy_)
        doCancel();
}

void GiftRequestStatusState::close()
{
    if (open_ && !busy_)
        finish();
}

void GiftRequestStatusState::finish()
{
    open_ = false;
    busy_ = false;
    Q_EMIT changed();
    Q_EMIT closed();
}

QCoro::Task<> GiftRequestStatusState::doCancel()
{
    QPointer<GiftRequestStatusState> self(this);
    using GiftTexts::text;
    const GiftSession session = session_;
    const OrderedJson row = row_;
    auto still = [self]() { return self && self->isCurrent(); };
    bool started = false;
    try {
        const QString review = QStringLiteral("Montant : ") + GiftTexts::money(row.value(u"amount"), text(row, u"currency"))
            + QStringLiteral("\nCette annulation ne débite aucun fonds. Un paiement déjà confirmé ne peut pas être annulé "
                             "ici.");
        QCoro::Task<bool> confirming = flow_->confirm(session, QStringLiteral("Annuler ma demande commerçant ?"), review);
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed || !still())
            co_return;
        QCoro::Task<std::optional<QString>> pinning =
            flow_->pin(QStringLiteral("Annuler ma demande"), still, review.section(u'\n', 0, 0));
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!pin || !still())
            co_return;
        started = true;
        busy_ = true;
        error_.clear();
        Q_EMIT changed();
        GiftFlow::Operation operation = GiftFlow::operation(
            session, FinancialIntentKind::giftRequestCancel, *pin, still);
        operation.body.set(QStringLiteral("request_id"), row.value(u"request_id"));
        operation.presentation.set(QStringLiteral("title"), QStringLiteral("Annulation demande cadeau"));
        operation.receiptTitle = QStringLiteral("Demande annulée");
        QCoro::Task<std::optional<OrderedJson>> running = flow_->execute(operation);
        const std::optional<OrderedJson> result = co_await std::move(running);
        if (result && still()) {
            finish();
            co_return;
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    if (started && self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}
