// The loans page's detail of one agreement and what its parties do there:
// the review of the terms before a PIN, the decisions signed with the
// terms' fingerprint, and the two money operations (paying the loan out,
// repaying it) run as financial intents after a quote, a review and the
// transaction PIN. Every step after a wait runs the action's check: the
// same session, the same money account.

#include "debt_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/identifiers.h"
#include "client/core/secret_text.h"
#include "client/core/wallet_exception.h"
#include "debt_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "trust_flow.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>

namespace {

using TrustFlow::shown;


QString debtDetailText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

MoneyAccountsHolder *debtMoneyAccounts()
{
    WalletApp *app = WalletApp::current();
    return app ? dynamic_cast<MoneyAccountsHolder *>(app->holder(HolderSlot::moneyAccounts)) : nullptr;
}

FinancialIntentProvider *debtIntents()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents) : nullptr;
}

// The payment PIN: the service checks it once the intent is submitted, so
// the dialog takes any four digits while the action is still current.
QCoro::Task<PinValidationResult> debtPaymentPinCheck(QString pin, std::function<bool()> check)
{
    if (check && check() && isValidTransactionPin(pin))
        co_return PinValidationResult::accepted(pin);
    co_return PinValidationResult::refused();
}

} // namespace

void DebtScreenState::watchHolders()
{
    // An open review turns into "Session modifiée" once the money account
    // moves; the payment buttons follow the financial-intent holder.
    if (MoneyAccountsHolder *accounts = debtMoneyAccounts())
        accounts->listen(this, [this] { Q_EMIT changed(); });
    if (FinancialIntentProvider *intents = debtIntents())
        connect(intents, &FinancialIntentProvider::changed, this, &DebtScreenState::changed);
}

std::function<bool()> DebtScreenState::actionCheck()
{
    MoneyAccountsHolder *accounts = debtMoneyAccounts();
    const QPointer<QObject> accountsObject = dynamic_cast<QObject *>(accounts);
    const qint64 revision = accounts ? accounts->generation() : 0;
    const std::optional<QString> source = accounts ? accounts->sourceAccountId() : std::nullopt;
    const QPointer<DebtScreenState> self(this);
    return [self, accounts, accountsObject, revision, source]() {
        if (!self || !self->current())
            return false;
        if (!accounts)
            return true;
        return accountsObject && accounts->generation() == revision && accounts->sourceAccountId() == source;
    };
}

// ---- the review and the two small dialogs

QCoro::Task<bool> DebtScreenState::review(QString title, QString text, std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    if (!check || !check())
        co_return false;
    reviewTitle_ = title;
    reviewText_ = text;
    reviewCheck_ = check;
    reviewOpen_ = true;
    Q_EMIT changed();
    const bool proceed = co_await qCoro(this, &DebtScreenState::reviewAnswered);
    if (!self)
        co_return false;
    reviewOpen_ = false;
    reviewCheck_ = nullptr;
    Q_EMIT changed();
    co_return proceed && check();
}

bool DebtScreenState::reviewStale() const
{
    return reviewOpen_ && reviewCheck_ && !reviewCheck_();
}

QString DebtScreenState::reviewTitle() const
{
    return reviewStale() ? QStringLiteral("Session modifiée") : reviewTitle_;
}

QString DebtScreenState::reviewText() const
{
    return reviewStale() ? QString() : reviewText_;
}

void DebtScreenState::answerReview(bool proceed)
{
    if (reviewOpen_)
        Q_EMIT reviewAnswered(proceed && !reviewStale());
}

bool DebtScreenState::submitAmount(const QString &text)
{
    if (!amountOpen_)
        return false;
    // At most two significant decimals, sent with four.
    const std::optional<QString> cents = financialAmountInput(text, 2);
    const std::optional<QString> exact = cents ? financialAmountInput(text, 4) : std::nullopt;
    if (!exact) {
        amountError_ = QStringLiteral("Saisissez un montant valide.");
        Q_EMIT changed();
        return false;
    }
    Q_EMIT amountAnswered(*exact);
    return true;
}

void DebtScreenState::dismissAmount()
{
    if (amountOpen_)
        Q_EMIT amountAnswered(QString());
}

QString DebtScreenState::resultTitle() const
{
    return resultCheck_ && !resultCheck_() ? QStringLiteral("Session modifiée") : resultTitle_;
}

QString DebtScreenState::resultText() const
{
    return resultCheck_ && !resultCheck_() ? QString() : resultText_;
}

void DebtScreenState::closeResult()
{
    if (resultOpen_)
        Q_EMIT resultClosed();
}

// ---- what the detail page shows

QVariantMap DebtScreenState::agreementMap() const
{
    return TrustFlow::mapOf(data_.isObject() ? data_.toQJson().toObject().toVariantMap().value(QStringLiteral("agreement"))
                                          : QVariant());
}

bool DebtScreenState::paymentsAvailable() const
{
    return current() && debtIntents() != nullptr;
}

bool DebtScreenState::reminderShown() const
{
    const QVariantMap agreement = agreementMap();
    return shown(agreement.value(QStringLiteral("status"))) == u"active"
        && shown(agreement.value(QStringLiteral("my_role"))) != u"lender";
}

QStringList DebtScreenState::progressLines() const
{
    const QVariantMap agreement = agreementMap();
    const QString status = shown(agreement.value(QStringLiteral("status")));
    if (status != u"active" && status != u"repaid")
        return {};
    const QString currency = shown(agreement.value(QStringLiteral("currency")));
    QStringList lines{
        QStringLiteral("Déjà remboursé · ") + financialMoneyText(agreement.value(QStringLiteral("repaid_amount")), currency),
        QStringLiteral("Reste à rembourser · ")
            + financialMoneyText(agreement.value(QStringLiteral("remaining_amount")), currency),
    };
    if (positive(agreement.value(QStringLiteral("commission_percent")))
        && TrustFlow::present(agreement, "commission_paid_amount"))
        lines.append(QStringLiteral("Commission perçue · ")
                     + financialMoneyText(agreement.value(QStringLiteral("commission_paid_amount")), currency));
    return lines;
}

QVariantList DebtScreenState::detailActions() const
{
    const QVariantMap agreement = agreementMap();
    if (agreement.isEmpty())
        return {};
    const QString status = shown(agreement.value(QStringLiteral("status")));
    const bool lender = shown(agreement.value(QStringLiteral("my_role"))) == u"lender";
    const bool proposer = bound_ && shown(agreement.value(QStringLiteral("proposer_user_id"))) == bound_->actor;
    const bool free = current() && !busy_;
    QVariantList actions;
    const auto add = [&](const char *action, const QString &text, bool filled, bool enabled) {
        actions.append(QVariantMap{{QStringLiteral("action"), QLatin1String(action)},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("filled"), filled},
                                   {QStringLiteral("enabled"), enabled}});
    };
    if (status == u"proposed" && !proposer) {
        add("accept", QStringLiteral("Accepter et signer"), true, free);
        add("decline", QStringLiteral("Refuser"), false, free);
    }
    if ((status == u"proposed" && proposer) || status == u"accepted")
        add("cancel", QStringLiteral("Annuler"), false, free);
    if (status == u"accepted" && lender)
        add("fund", QStringLiteral("Verser le prêt"), true, free && paymentsAvailable());
    if (status == u"active" && !lender)
        add("repay", QStringLiteral("Rembourser"), true, free && paymentsAvailable());
    const QVariant automatic = agreement.value(QStringLiteral("automatic_collection"));
    if (!lender && (status == u"proposed" || status == u"accepted" || status == u"active")
        && automatic.typeId() == QMetaType::Bool && automatic.toBool()
        && !TrustFlow::present(agreement, "automatic_collection_revoked_at"))
        add("revoke-automatic", QStringLiteral("Retirer l’autorisation automatique"), false, free);
    return actions;
}

QVariantList DebtScreenState::movements() const
{
    const QVariantMap agreement = agreementMap();
    if (agreement.isEmpty())
        return {};
    const QString currency = shown(agreement.value(QStringLiteral("currency")));
    QVariantList rows;
    if (TrustFlow::present(agreement, "funding_reference"))
        rows.append(QVariantMap{
            {QStringLiteral("title"),
             QStringLiteral("Versement · ") + financialMoneyText(agreement.value(QStringLiteral("principal")), currency)},
            {QStringLiteral("subtitle"), dateText(agreement.value(QStringLiteral("funded_at"))) + QStringLiteral(" · ")
                                             + shown(agreement.value(QStringLiteral("funding_reference")))},
        });
    const QVariant payments = data_.isObject() ? data_.toQJson().toObject().toVariantMap().value(QStringLiteral("payments"))
                                               : QVariant();
    const QVariantList list = payments.typeId() == QMetaType::QVariantList ? payments.toList() : QVariantList();
    for (const QVariant &entry : list) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap payment = entry.toMap();
        const bool automatic = shown(payment.value(QStringLiteral("method"))) == u"automatic";
        QStringList below;
        if (TrustFlow::present(payment, "created_at"))
            below.append(dateText(payment.value(QStringLiteral("created_at"))));
        if (TrustFlow::present(payment, "reference"))
            below.append(shown(payment.value(QStringLiteral("reference"))));
        if (TrustFlow::present(payment, "commission_amount"))
            below.append(QStringLiteral("Commission · ")
                         + financialMoneyText(payment.value(QStringLiteral("commission_amount")), currency));
        rows.append(QVariantMap{
            {QStringLiteral("title"),
             (automatic ? QStringLiteral("Remboursement automatique") : QStringLiteral("Remboursement"))
                 + QStringLiteral(" · ") + financialMoneyText(payment.value(QStringLiteral("amount")), currency)},
            {QStringLiteral("subtitle"), below.join(QStringLiteral(" · "))},
        });
    }
    return rows;
}

// ---- the actions

void DebtScreenState::act(const QString &action)
{
    QCoro::Task<void> running = runAction(action);
    Q_UNUSED(running);
}

QCoro::Task<void> DebtScreenState::runAction(QString action)
{
    const QPointer<DebtScreenState> self(this);
    const bool moving = action == u"fund" || action == u"repay";
    if (busy_ || !current() || (moving && !paymentsAvailable()))
        co_return;
    bool offered = false;
    for (const QVariant &entry : detailActions())
        offered = offered || entry.toMap().value(QStringLiteral("action")).toString() == action;
    if (!offered)
        co_return;
    const QVariantMap agreement = agreementMap();
    const std::function<bool()> check = actionCheck();
    busy_ = true;
    Q_EMIT changed();
    try {
        if (moving) {
            QCoro::Task<void> paying = pay(agreement, action == u"fund", check);
            co_await std::move(paying);
        } else {
            QString title;
            if (action == u"accept")
                title = QStringLiteral("Signer les conditions de l’accord");
            else if (action == u"decline")
                title = QStringLiteral("Refuser cette proposition");
            else if (action == u"cancel")
                title = QStringLiteral("Annuler cet accord avant versement");
            else
                title = QStringLiteral("Retirer mon autorisation de remboursement automatique");
            QCoro::Task<void> deciding = decide(agreement, action, title, check);
            co_await std::move(deciding);
        }
    } catch (const WalletException &error) {
        if (self)
            setNotice(error.message());
    } catch (...) {
        if (self)
            setNotice(unverifiedText());
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> DebtScreenState::decide(QVariantMap agreement, QString action, QString title,
                                          std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    QCoro::Task<bool> reviewing = review(title, termsText(agreement), check);
    const bool proceed = co_await std::move(reviewing);
    if (!self || !proceed)
        co_return;
    // The fingerprint exactly as the detail gave it.
    const OrderedJson detail = data_.value(u"agreement");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("terms_hash"), detail.value(u"terms_hash"));
    const QString path = DebtService::idPath(shown(agreement.value(QStringLiteral("debt_id")))) + u'/' + action;
    QCoro::Task<std::optional<OrderedJson>> signing = confirm(path, std::move(body), title, check);
    const std::optional<OrderedJson> answer = co_await std::move(signing);
    if (!self || !answer || !current())
        co_return;
    if (action == u"accept")
        setNotice(QStringLiteral("Accord signé. Le prêteur doit encore verser les fonds."));
    else if (action == u"decline")
        setNotice(QStringLiteral("Proposition refusée."));
    else if (action == u"cancel")
        setNotice(QStringLiteral("Accord annulé."));
    else
        setNotice(QStringLiteral("Remboursement automatique désactivé pour cet accord."));
    refresh();
}

QCoro::Task<std::optional<QString>> DebtScreenState::paymentPin(QString title, std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    if (!TrustFlow::hasPin(auth_)) {
        setNotice(QStringLiteral("Configurez votre PIN de transaction dans les réglages de sécurité."));
        co_return std::nullopt;
    }
    std::optional<QString> pin;
    if (askPin_) {
        QCoro::Task<std::optional<QString>> typing = askPin_(title);
        pin = co_await std::move(typing);
    } else {
        const PinValidator validator = [check](QString typed) { return debtPaymentPinCheck(std::move(typed), check); };
        QCoro::Task<std::optional<PinValidationResult>> asking = showPinDialog(this, validator, title);
        const std::optional<PinValidationResult> result = co_await std::move(asking);
        if (result && result->isValid)
            pin = result->pin;
    }
    if (!self || !pin || !check())
        co_return std::nullopt;
    co_return pin;
}

QCoro::Task<void> DebtScreenState::pay(QVariantMap agreement, bool fund, std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    const QString debtId = shown(agreement.value(QStringLiteral("debt_id")));
    const QString base = DebtService::idPath(debtId) + (fund ? QStringLiteral("/fund") : QStringLiteral("/repay"));
    const QString title = fund ? QStringLiteral("Verser le prêt") : QStringLiteral("Confirmer le remboursement");
    const QString actor = bound_->actor;
    OrderedJson quoteBody = OrderedJson::object();
    if (!fund) {
        amountLabel_ = QStringLiteral("Montant en ") + shown(agreement.value(QStringLiteral("currency")));
        amountPrefill_ = amountForField(shown(agreement.value(QStringLiteral("remaining_amount"))),
                                        shown(agreement.value(QStringLiteral("currency"))));
        amountError_.clear();
        amountOpen_ = true;
        Q_EMIT changed();
        const QString exact = co_await qCoro(this, &DebtScreenState::amountAnswered);
        if (!self)
            co_return;
        amountOpen_ = false;
        Q_EMIT changed();
        if (exact.isEmpty() || !check())
            co_return;
        quoteBody.set(QStringLiteral("amount"), OrderedJson(exact));
    }
    QCoro::Task<OrderedJson> quoting = service_->post(actor, base + QStringLiteral("/quote"), std::move(quoteBody));
    const OrderedJson quote = co_await std::move(quoting);
    if (!self || !check())
        co_return;
    const QString quoteId = debtDetailText(quote, u"quote_id");
    if (quoteId.isEmpty())
        throw WalletException(unverifiedText());
    QString currency = debtDetailText(quote, u"currency");
    if (currency.isEmpty())
        currency = shown(agreement.value(QStringLiteral("currency")));
    const QVariantMap quoted = quote.toQJson().toObject().toVariantMap();
    const auto money = [&](const char *key) { return financialMoneyText(quoted.value(QLatin1String(key)), currency); };
    QStringList lines{
        (fund ? QStringLiteral("Emprunteur · ") + personText(agreement, QStringLiteral("borrower"))
              : QStringLiteral("Prêteur · ") + personText(agreement, QStringLiteral("lender"))),
        QStringLiteral("Montant · ") + money("amount"),
        QStringLiteral("Frais de transaction · ") + (TrustFlow::present(quoted, "fee") ? money("fee") : money("fee_amount")),
        QStringLiteral("Total débité · ") + money("total_debited"),
    };
    if (!fund && TrustFlow::present(quoted, "commission_amount"))
        lines.append(QStringLiteral("Commission Zorvane sur les intérêts · ") + money("commission_amount"));
    if (!fund && TrustFlow::present(quoted, "lender_net_amount"))
        lines.append(QStringLiteral("Montant net reçu par le prêteur · ") + money("lender_net_amount"));
    QCoro::Task<bool> reviewing = review(title, lines.join(u'\n'), check);
    const bool proceed = co_await std::move(reviewing);
    if (!self || !proceed)
        co_return;
    QCoro::Task<std::optional<QString>> asking = paymentPin(title, check);
    std::optional<QString> pin = co_await std::move(asking);
    if (!self || !pin || !check())
        co_return;
    const QPointer<FinancialIntentProvider> intents = debtIntents();
    if (!intents)
        throw WalletException(unverifiedText());
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), OrderedJson(quoteId));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("debt_id"), OrderedJson(debtId));
    presentation.set(QStringLiteral("amount"), quote.value(u"amount"));
    presentation.set(QStringLiteral("currency"), OrderedJson(currency));
    const FinancialIntentProvider::SessionCheck sessionCheck = [check]() -> std::optional<bool> { return check(); };
    const FinancialIntentKind kind = fund ? FinancialIntentKind::debtFund : FinancialIntentKind::debtRepay;
    QCoro::Task<OrderedJson> running =
        intents->execute(std::move(body), kind, *pin, std::nullopt, std::move(presentation), sessionCheck);
    wipeSecret(*pin);
    const OrderedJson result = co_await std::move(running);
    if (!self || !check())
        co_return;
    QString reference = debtDetailText(result, u"reference");
    if (reference.isEmpty())
        reference = debtDetailText(result, u"operation_id");
    const QVariantMap answered = result.toQJson().toObject().toVariantMap();
    resultTitle_ = fund ? QStringLiteral("Versement confirmé") : QStringLiteral("Remboursement confirmé");
    resultText_ = financialMoneyText(answered.value(QStringLiteral("amount")), currency);
    if (!reference.isEmpty())
        resultText_ += QStringLiteral("\nRéférence · ") + reference;
    resultCheck_ = check;
    resultOpen_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &DebtScreenState::resultClosed);
    if (!self)
        co_return;
    resultOpen_ = false;
    resultCheck_ = nullptr;
    Q_EMIT changed();
    if (!check())
        co_return;
    const QString key = debtDetailText(result, u"_client_intent_key");
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    if (!self || !current())
        co_return;
    WalletApp *app = WalletApp::current();
    const QPointer<WalletProvider> wallet = app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
    if (wallet) {
        QCoro::Task<void> balances = wallet->loadBalance(true);
        Q_UNUSED(balances);
    }
    refresh();
}
