/*
 * Runs the wallet's money operations, asks for the quotes that precede them, and sends the
 * requests that are not financial intents. An operation hands a body builder to
 * runFinancialIntent, which executes it through financialIntents_ and turns the result or the
 * failure into member state announced by changed(). Quotes and other requests mostly go through
 * runRequest, whose RequestRules decide which of that state they touch. A quote method stores
 * selected fields of its answer in financialQuotes_, and the matching confirm method reads them
 * back under the same key as the presentation of the payment. Both runners note generation_ before
 * their first wait and leave the state alone if the session has changed when they resume.
 */
#include "wallet_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/outcomes/write_outcome.h"
#include "client/records/record_readers.h"
#include "client/wallet/wallet_service.h"
#include "financial_intent_feedback.h"
#include "financial_intent_provider.h"
#include "platform/preferences_store.h"
#include "foundation/shell/formatter.h"
#include "task_deadline.h"
#include "wallet_desk.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <limits>

// The holder's money operations (the financial intents it runs for the
// pages) and its quotes and direct requests.

namespace {

// Accepts exactly 64 characters from 0-9 and a-f. The \A and \z anchors tie the match to the whole
// text, so a trailing newline fails, as do an uppercase digit or a length of 63.
bool isLowerHex64(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    return pattern.match(text).hasMatch();
}

// The only fields rememberQuote copies out of an answer. A field a confirmation must present has
// to be listed here, or it is dropped when the quote is stored.
const QStringList quoteFields = {
    QStringLiteral("amount"),       QStringLiteral("currency"),      QStringLiteral("from_currency"),
    QStringLiteral("to_currency"),  QStringLiteral("fee"),           QStringLiteral("fee_amount"),
    QStringLiteral("total_amount"), QStringLiteral("total_debited"), QStringLiteral("net_amount"),
    QStringLiteral("rate"),         QStringLiteral("converted"),     QStringLiteral("expires_at"),
    QStringLiteral("source_account_id"), QStringLiteral("monthly_terms"), QStringLiteral("required_amount"),
};

// Strict test: a missing key, the number 1 or the text "true" all count as not set. Only a JSON
// boolean true passes.
bool flagSet(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && value->toBool();
}

} // namespace

// ---- money operations --------------------------------------------------------------

void WalletProvider::noteOperationFailure(std::exception_ptr failure, const QString &otherText, bool keepKyc)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        error_ = error.message();
        lastOperationException_ = error;
        // Tested on the caught reference, which still has its full dynamic type. The flag carries
        // that fact separately, so readers need not recover it from the stored copy.
        lastOperationAnnounced_ = dynamic_cast<const FinancialIntentFeedbackException *>(&error) != nullptr;
        if (keepKyc && error.isKycInsufficient())
            kycException_ = error;
    } catch (const JsonFormatError &error) {
        error_ = error.message();
    } catch (const WalletDataFormatError &error) {
        error_ = error.message();
    } catch (...) {
        error_ = otherText;
    }
}

// Convenience form for callers that have at most a key to resume. It wraps the key in a
// FinancialIntentKeying and leaves the other keying settings at their defaults.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::runFinancialIntent(FinancialIntentKind kind,
                                                                           std::function<OrderedJson()> bodyBuilder,
                                                                           QString pin,
                                                                           std::optional<QString> initialKey,
                                                                           OrderedJson presentation)
{
    FinancialIntentKeying keying;
    keying.resumedKey = std::move(initialKey);
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(kind, std::move(bodyBuilder), std::move(pin), std::move(keying), std::move(presentation));
    co_return co_await std::move(running);
}

// Runs one financial intent from start to finish. It returns the answer on success, and nothing
// when the provider is disposed, the session has changed during the run, or the operation failed.
// In the failure case error_ is set before the return, so a caller can tell the reason from the
// state.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::runFinancialIntent(FinancialIntentKind kind,
                                                                           std::function<OrderedJson()> bodyBuilder,
                                                                           QString pin,
                                                                           FinancialIntentKeying keying,
                                                                           OrderedJson presentation)
{
    // Taken before any wait. Every later sessionIsCurrent call compares against this value, so
    // reading it after a wait would make an outdated run look current.
    const qint64 g = generation_;
    if (disposed_)
        co_return std::nullopt;
    // Everything the previous operation left behind is cleared before changed() is emitted, so
    // listeners never see the running flag together with an old error, key or notice.
    operationRunning_ = true;
    lastIntentKey_.reset();
    lastIntentConfirmedNotice_ = false;
    lastIntentNoticeShown_ = false;
    lastIntentRecovered_ = false;
    error_.reset();
    kycException_.reset();
    lastOperationException_.reset();
    lastOperationAnnounced_ = false;
    Q_EMIT changed();

    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing intent provider takes the same route as any
        // other failure: error_ is filled, the running flag falls and changed() is emitted.
        if (!financialIntents_)
            throw WalletException(QStringLiteral("Connectez-vous avant de préparer ce paiement."), std::nullopt,
                                  QStringLiteral("financial_scope_required"));
        // The builder is called here and not by the caller, so whatever it throws while assembling
        // the body ends up in error_ instead of escaping the coroutine.
        OrderedJson body = bodyBuilder();
        // Applied after the builder, so a bound business account is written on top of a
        // source_account_id the builder may have set, as the withdrawal builder does.
        if (const std::optional<QString> &account = client_.boundBusinessAccount()) {
            body.set(QStringLiteral("source_account_id"), *account);
            if (kind == FinancialIntentKind::transfer) {
                const QString token = body.value(u"confirmation_token").toString();
                // Only a token of 64 lowercase hex characters is also sent as quote_id. With any
                // other token the body keeps just its confirmation_token.
                if (isLowerHex64(token))
                    body.set(QStringLiteral("quote_id"), token);
            }
        }
        // The intent can outlast this object. QPointer turns null when the provider is destroyed,
        // so the check then answers false instead of calling into a dead object. It always gives
        // true or false, never an empty optional.
        QPointer<WalletProvider> self(this);
        const FinancialIntentProvider::SessionCheck check = [self, g]() -> std::optional<bool> {
            return self && self->sessionIsCurrent(g);
        };
        QCoro::Task<OrderedJson> running =
            financialIntents_->execute(std::move(body), kind, pin, std::move(keying), presentation, check);
        // Overwritten once the intent has been started and before the wait, so this coroutine does
        // not hold the digits for as long as the answer takes.
        pin.fill(u'0');
        answer = co_await std::move(running);
    } catch (...) {
        // Kept for later instead of handled here, because the session test must come first: a
        // failure that belongs to an ended session must not write error_ into the new one.
        failure = std::current_exception();
    }
    // Covers the paths that threw before the fill inside the try, for example when there is no
    // intent provider or the body builder failed. After a normal run it only repeats the work.
    pin.fill(u'0');
    // The run is outdated, so no member is written and no signal is sent, not even to lower
    // operationRunning_. The state now belongs to whatever replaced the session.
    if (!sessionIsCurrent(g))
        co_return std::nullopt;
    if (failure) {
        noteOperationFailure(failure,
                             QStringLiteral("Résultat incertain. Consultez Reprise des paiements avant une nouvelle tentative."),
                             true);
        operationRunning_ = false;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    // The answer is certain to hold a value here, since the only way to miss the assignment is an
    // exception, and that path has returned. The underscore keys are read as outcome marks for the
    // pages; a key that is not a string leaves lastIntentKey_ empty, as it was reset above.
    const OrderedJson keyValue = answer->value(u"_client_intent_key");
    if (keyValue.isString())
        lastIntentKey_ = keyValue.toString();
    lastIntentConfirmedNotice_ = flagSet(*answer, u"_client_intent_confirmed_notice");
    lastIntentNoticeShown_ = flagSet(*answer, u"_client_intent_notice_shown");
    lastIntentRecovered_ = flagSet(*answer, u"_client_intent_recovered");
    // The balance refresh is started but not awaited, so the outcome of the payment does not wait
    // for it. It is skipped when the answer carries the confirmed-notice mark.
    if (!lastIntentConfirmedNotice_) {
        QCoro::Task<void> refreshing = refreshBalanceAfterOperation();
        Q_UNUSED(refreshing);
    }
    // A result the feedback host has shown is seen: a later identical
    // payment is then a new payment, not this one again.
    if (lastIntentNoticeShown_ && lastIntentKey_ && financialIntents_) {
        // Copied to a local because lastIntentKey_ is a member that another operation may reset
        // while the acknowledgement is being awaited.
        const QString key = *lastIntentKey_;
        try {
            QCoro::Task<void> acknowledging = financialIntents_->acknowledge(key);
            co_await std::move(acknowledging);
        } catch (...) {
            // Left for the follow-up screen.
        }
        // Unlike the earlier test, this one still returns the answer: the operation has completed,
        // and only the shared state is off limits.
        if (!sessionIsCurrent(g))
            co_return answer;
    }
    // Lowered only after the acknowledgement, so the pages see the operation as running until a
    // shown result has been marked as seen or that attempt has failed.
    operationRunning_ = false;
    Q_EMIT changed();
    co_return answer;
}

QCoro::Task<bool> WalletProvider::transfer(QString confirmationToken, QString currency, QString note, QString pin,
                                           QString recipient, QString amount)
{
    FinancialIntentKeying keying;
    QCoro::Task<bool> running = transfer(std::move(confirmationToken), std::move(currency), std::move(note),
                                         std::move(pin), std::move(recipient), std::move(amount), std::move(keying));
    co_return co_await std::move(running);
}

// Pays a transfer that quoteTransfer has prepared. The builder captures its inputs by value
// because it runs later, inside runFinancialIntent. The result is true only if an answer came
// back; on false, error_ may hold the reason.
QCoro::Task<bool> WalletProvider::transfer(QString confirmationToken, QString currency, QString note, QString pin,
                                           QString recipient, QString amount, FinancialIntentKeying keying)
{
    const std::function<OrderedJson()> build = [amount, currency, note, recipient, confirmationToken] {
        return FinancialIntentBodies::transfer(FinancialAmountInput(amount), currency, note, recipient,
                                               confirmationToken);
    };
    // The prefix must match the one used in quoteTransfer: a token "ab12" is stored and looked up
    // as "transfer:ab12". If nothing is stored, the presentation is an empty object and the
    // payment still goes ahead.
    const OrderedJson presentation = rememberedQuote(QStringLiteral("transfer:") + confirmationToken);
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(FinancialIntentKind::transfer, build, std::move(pin), std::move(keying), presentation);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    co_return answer.has_value();
}

// A payment has no prior quote, so its presentation is empty, and no earlier key can be resumed
// through this method.
QCoro::Task<bool> WalletProvider::debit(QString currency, QString description, std::optional<QString> merchantId,
                                        QString pin, QString amount)
{
    const std::function<OrderedJson()> build = [amount, currency, description, merchantId] {
        return FinancialIntentBodies::payment(FinancialAmountInput(amount), currency, description, merchantId);
    };
    const OrderedJson presentation = OrderedJson::object();
    const std::optional<QString> noKey;
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(FinancialIntentKind::payment, build, std::move(pin), noKey, presentation);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    co_return answer.has_value();
}

// The body names only the quote, so the amounts are not sent again. The remembered fields travel
// separately as presentation, and initialKey lets the caller resume an earlier attempt.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::confirmExchangeQuote(std::optional<QString> initialKey,
                                                                             QString pin, QString quoteId)
{
    const std::function<OrderedJson()> build = [quoteId] {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quoteId);
        return body;
    };
    const OrderedJson presentation = rememberedQuote(quoteId);
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(FinancialIntentKind::exchange, build, std::move(pin), initialKey, presentation);
    co_return co_await std::move(running);
}

// beneficiaryMode has to steer two things together: the payout_kind in the body and the intent
// kind. Changing one without the other would send a body that does not fit its kind.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::confirmWithdrawalQuote(bool beneficiaryMode,
                                                                               std::optional<QString> initialKey,
                                                                               QString pin, QString quoteId,
                                                                               QString sourceAccountId)
{
    const std::function<OrderedJson()> build = [quoteId, sourceAccountId, beneficiaryMode] {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quoteId);
        body.set(QStringLiteral("source_account_id"), sourceAccountId);
        if (beneficiaryMode)
            body.set(QStringLiteral("payout_kind"), QStringLiteral("beneficiary"));
        return body;
    };
    const FinancialIntentKind kind =
        beneficiaryMode ? FinancialIntentKind::withdrawalBeneficiary : FinancialIntentKind::withdrawal;
    const OrderedJson presentation = rememberedQuote(quoteId);
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(kind, build, std::move(pin), initialKey, presentation);
    co_return co_await std::move(running);
}

// Passes the monthly amount and currency the holder consented to along with the quote. The
// presentation comes from what accountMigrationQuote stored under the same quote id, and every
// call starts without a key to resume.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::migrateAccountTier(bool consentMonthlyBilling, QString currency,
                                                                           std::optional<OrderedJson> monthlyAmount,
                                                                           std::optional<QString> monthlyCurrency,
                                                                           QString pin, QString quoteId,
                                                                           QString targetTierCode)
{
    const std::function<OrderedJson()> build = [targetTierCode, currency, consentMonthlyBilling, quoteId, monthlyAmount,
                                                monthlyCurrency] {
        return FinancialIntentBodies::accountMigration(targetTierCode, currency, consentMonthlyBilling, quoteId,
                                                       monthlyAmount, monthlyCurrency);
    };
    const OrderedJson presentation = rememberedQuote(quoteId);
    const std::optional<QString> noKey;
    QCoro::Task<std::optional<OrderedJson>> running =
        runFinancialIntent(FinancialIntentKind::accountMigration, build, std::move(pin), noKey, presentation);
    co_return co_await std::move(running);
}

// ---- quotes and direct requests ----------------------------------------------------

OrderedJson WalletProvider::rememberedQuote(const QString &key) const
{
    return financialQuotes_.value(key, OrderedJson::object());
}

// Stores the presentable part of a quote answer. An answer that is not an object, or one with an
// empty key, is ignored, since quotes without an id would otherwise overwrite each other in a
// single entry.
void WalletProvider::rememberQuote(const QString &key, const OrderedJson &answer)
{
    if (key.isEmpty() || !answer.isObject())
        return;
    // The fields may sit in a nested "quote" object or at the top level, and a nested object wins
    // outright. For example {"quote":{"fee":"5","note":"x"},"rate":"2"} is kept as {"fee":"5"}:
    // note is not listed, and rate lies outside the chosen object.
    const OrderedJson *nested = answer.find(u"quote");
    const OrderedJson &source = nested && nested->isObject() ? *nested : answer;
    OrderedJson kept = OrderedJson::object();
    for (const QString &field : quoteFields)
        if (const OrderedJson *value = source.find(field))
            kept.set(field, *value);
    financialQuotes_.insert(key, kept);
}

// Looks for the id where rememberQuote looks for the fields: in the nested quote if there is one,
// otherwise at the top level. The id and the fields therefore come from the same object.
void WalletProvider::rememberWithdrawalQuote(const OrderedJson &answer)
{
    const OrderedJson *nested = answer.find(u"quote");
    const QString key = nested && nested->isObject() ? nested->value(u"quote_id").toString()
                                                     : answer.value(u"quote_id").toString();
    rememberQuote(key, answer);
}

// The one shape of the requests that are not financial intents: the
// running flag (except for plain reads), the stale-answer test after every
// wait, the error text, and the optional dashboard reload afterwards.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::runRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                                   RequestRules rules)
{
    const qint64 g = generation_;
    if (disposed_)
        co_return std::nullopt;
    if (rules.running)
        operationRunning_ = true;
    // Cleared even for plain reads, which send no signal at this point. Listeners hear of a plain
    // read only if it fails.
    error_.reset();
    if (rules.clearKyc)
        kycException_.reset();
    if (rules.recordException)
        lastOperationException_.reset();
    if (rules.running)
        Q_EMIT changed();
    std::exception_ptr failure;
    std::optional<OrderedJson> answer;
    try {
        // The call itself stands inside the try, so an exception thrown while the request is being
        // prepared is treated like one from the wait. The request object lives in this coroutine's
        // frame, so its captures last until the answer arrives.
        QCoro::Task<OrderedJson> sending = request();
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before both the failure and the success handling, so an outdated answer or error
    // changes nothing.
    if (!sessionIsCurrent(g))
        co_return std::nullopt;
    if (failure) {
        // Sorts failures more coarsely than noteOperationFailure: only a WalletException shows its
        // own message, and a format error falls under otherText. A KYC refusal is kept only for
        // requests that also cleared the previous one.
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            error_ = error.message();
            if (rules.recordException)
                lastOperationException_ = error;
            if (rules.clearKyc && error.isKycInsufficient())
                kycException_ = error;
        } catch (...) {
            error_ = rules.otherText;
        }
        if (rules.running)
            operationRunning_ = false;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    // The reload runs while operationRunning_ is still raised, so the pages stay busy until the
    // new figures are in. It is a second wait and needs its own session test; if that fails, the
    // caller gets nothing although the request was answered.
    if (rules.reloadDashboard) {
        QCoro::Task<void> reloading = loadDashboard(rules.dashboardSilent);
        co_await std::move(reloading);
        if (!sessionIsCurrent(g))
            co_return std::nullopt;
    }
    if (rules.running) {
        operationRunning_ = false;
        Q_EMIT changed();
    }
    co_return answer;
}

// Rules for requests whose refusal the pages examine in detail: the exception and any KYC refusal
// are cleared first and recorded on failure. The silent setting has an effect only when
// refreshBalances is true.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::quoteRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                                     bool refreshBalances)
{
    RequestRules rules;
    rules.clearKyc = true;
    rules.recordException = true;
    rules.reloadDashboard = refreshBalances;
    rules.dashboardSilent = true;
    rules.otherText = QStringLiteral("La réponse n’a pas pu être confirmée. Reprenez la même demande.");
    QCoro::Task<std::optional<OrderedJson>> running = runRequest(std::move(request), rules);
    co_return co_await std::move(running);
}

// Leaves the choice of KYC handling and dashboard reload to the caller and keeps the defaults of
// RequestRules for the rest.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::directRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                                      bool clearKyc, bool reloadDashboard)
{
    RequestRules rules;
    rules.clearKyc = clearKyc;
    rules.reloadDashboard = reloadDashboard;
    QCoro::Task<std::optional<OrderedJson>> running = runRequest(std::move(request), rules);
    co_return co_await std::move(running);
}

// For reads that should not make the pages look busy: with running off, operationRunning_ is
// neither raised nor lowered, so a read cannot end the busy state of an operation going on beside
// it.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::plainRead(std::function<QCoro::Task<OrderedJson>()> request)
{
    RequestRules rules;
    rules.running = false;
    QCoro::Task<std::optional<OrderedJson>> running = runRequest(std::move(request), rules);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletProvider::exchangeQuoteExact(QString amount, QString fromCurrency,
                                                                           QString toCurrency)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, amount, fromCurrency, toCurrency] {
        return service_->exchangeQuoteExact(amount, fromCurrency, toCurrency);
    };
    QCoro::Task<std::optional<OrderedJson>> running = quoteRequest(request, false);
    std::optional<OrderedJson> answer = co_await std::move(running);
    // Stored under the bare quote id, which is the key confirmExchangeQuote looks up. A failed
    // request has no answer and stores nothing.
    if (answer)
        rememberQuote(answer->value(u"quote_id").toString(), *answer);
    co_return answer;
}

// The lambda reorders the arguments to suit the service, and several neighbours share a type, so a
// swapped pair would still compile. The answer is remembered for confirmWithdrawalQuote.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::withdrawalQuote(std::optional<QString> agencyId, QString amount,
                                                                        std::optional<QString> bankId,
                                                                        std::optional<QString> branchId, QString channel,
                                                                        QString currency, QString sourceAccountId)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, agencyId, amount, bankId, branchId, channel,
                                                               currency, sourceAccountId] {
        return service_->withdrawalQuote(amount, currency, sourceAccountId, channel, agencyId, bankId, branchId);
    };
    QCoro::Task<std::optional<OrderedJson>> running = quoteRequest(request, false);
    std::optional<OrderedJson> answer = co_await std::move(running);
    if (answer)
        rememberWithdrawalQuote(*answer);
    co_return answer;
}

// The quote for the beneficiary form of a withdrawal. It is stored in the same way as
// withdrawalQuote's, so confirmWithdrawalQuote finds either by its id whatever its
// beneficiaryMode.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::beneficiaryWithdrawalQuote(QString agencyId, QString amount,
                                                                                   QString beneficiaryName,
                                                                                   QString currency,
                                                                                   QString sourceAccountId)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, agencyId, amount, beneficiaryName, currency,
                                                               sourceAccountId] {
        return service_->beneficiaryWithdrawalQuote(agencyId, amount, beneficiaryName, currency, sourceAccountId);
    };
    QCoro::Task<std::optional<OrderedJson>> running = quoteRequest(request, false);
    std::optional<OrderedJson> answer = co_await std::move(running);
    if (answer)
        rememberWithdrawalQuote(*answer);
    co_return answer;
}

// Uses the quote rules although it is a cancellation, to get their exception recording, and asks
// for the silent dashboard reload so that the balances follow a successful cancellation.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::cancelWithdrawalTicket(QString pin, QString ticketId)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, pin, ticketId] {
        // An empty code is passed as absent, so the service can tell "no code given" from a code.
        const std::optional<QString> code = pin.isEmpty() ? std::nullopt : std::optional<QString>(pin);
        return service_->cancelWithdrawalTicket(ticketId, code);
    };
    QCoro::Task<std::optional<OrderedJson>> running = quoteRequest(request, true);
    co_return co_await std::move(running);
}

// Prices a transfer and yields the confirmation token that transfer later needs. The amount is
// converted inside the request, so a conversion that throws is reported through error_.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::quoteTransfer(QString currency, QString note,
                                                                      QString recipient, QString amount)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, currency, note, recipient, amount] {
        const std::optional<QString> text = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
        return service_->quoteTransfer(FinancialAmountInput(amount), currency, recipient, text);
    };
    QCoro::Task<std::optional<OrderedJson>> running = directRequest(request, true, false);
    std::optional<OrderedJson> answer = co_await std::move(running);
    if (answer)
        rememberQuote(QStringLiteral("transfer:") + answer->value(u"confirmation_token").toString(), *answer);
    co_return answer;
}

// Passes false for the KYC rule, so a KYC refusal recorded earlier stays in place while this quote
// is requested.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::accountMigrationQuote(QString currency, QString targetTierCode)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, currency, targetTierCode] {
        return service_->accountMigrationQuote(currency, targetTierCode);
    };
    QCoro::Task<std::optional<OrderedJson>> running = directRequest(request, false, false);
    std::optional<OrderedJson> answer = co_await std::move(running);
    if (answer)
        rememberQuote(answer->value(u"quote_id").toString(), *answer);
    co_return answer;
}

QCoro::Task<std::optional<OrderedJson>> WalletProvider::merchantPaymentCheckout(QString paymentCode)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, paymentCode] {
        return service_->merchantPaymentCheckout(paymentCode);
    };
    QCoro::Task<std::optional<OrderedJson>> running = directRequest(request, false, false);
    co_return co_await std::move(running);
}

QCoro::Task<bool> WalletProvider::payMerchantPayment(QString paymentCode, QString pin, QString idempotencyKey)
{
    // This payment does not pass through runFinancialIntent, so the marks of the last intent are
    // cleared by hand; otherwise the pages could take an earlier payment's key or notice for this
    // one. A disposed provider is left untouched, and runRequest then returns nothing, which gives
    // false.
    if (!disposed_) {
        lastIntentKey_.reset();
        lastIntentConfirmedNotice_ = false;
        lastIntentNoticeShown_ = false;
        lastIntentRecovered_ = false;
        lastOperationException_.reset();
        kycException_.reset();
    }
    const std::function<QCoro::Task<OrderedJson>()> request = [this, paymentCode, pin, idempotencyKey] {
        return service_->payMerchantPayment(paymentCode, pin, idempotencyKey);
    };
    // kycException_ was cleared above and the KYC rule is off, so it stays empty even if this
    // payment is refused for that reason. The dashboard is reloaded after a success.
    QCoro::Task<std::optional<OrderedJson>> running = directRequest(request, false, true);
    const std::optional<OrderedJson> answer = co_await std::move(running);
    co_return answer.has_value();
}

// Bypasses runRequest: no running flag, no error_ and no changed() signal. Success and failure
// alike reach the caller through the WriteOutcome, as does the refusal from a disposed provider.
QCoro::Task<WriteOutcome> WalletProvider::cancelTransfer(std::optional<QString> operationId, QString pin,
                                                         std::optional<QString> reference)
{
    if (disposed_)
        co_return WriteOutcome::refused(WriteOutcome::refusedText());
    // The optional must be made before the fill. It keeps its digits because QString copies on
    // write, so the fill changes only the parameter. An empty pin is sent as no code.
    const std::optional<QString> code = pin.isEmpty() ? std::nullopt : std::optional<QString>(pin);
    pin.fill(u'0');
    QCoro::Task<WriteOutcome> sending = WriteOutcome::of(service_->cancelTransfer(operationId, reference, code));
    co_return co_await std::move(sending);
}

// The proof bytes and file name are optional and are captured by value, so they stay available
// until the request has finished. Opening a dispute triggers no dashboard reload.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::createTransferDispute(std::optional<QString> operationId,
                                                                              std::optional<QByteArray> proofBytes,
                                                                              std::optional<QString> proofFileName,
                                                                              QString reason,
                                                                              std::optional<QString> reference)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, operationId, proofBytes, proofFileName, reason,
                                                               reference] {
        return service_->createTransferDispute(reason, operationId, reference, proofBytes, proofFileName);
    };
    QCoro::Task<std::optional<OrderedJson>> running = directRequest(request, false, false);
    co_return co_await std::move(running);
}

// A plain read: a failure sets error_ and emits changed(), while a success reaches only the
// caller, as the return value.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::getTransferReceipt(std::optional<QString> operationId,
                                                                           std::optional<QString> reference)
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this, operationId, reference] {
        return service_->getTransferReceipt(operationId, reference);
    };
    QCoro::Task<std::optional<OrderedJson>> running = plainRead(request);
    co_return co_await std::move(running);
}

// Also handled as a plain read, so the pages show no running operation while the code is being
// fetched.
QCoro::Task<std::optional<OrderedJson>> WalletProvider::generateZorvaneShareCode()
{
    const std::function<QCoro::Task<OrderedJson>()> request = [this] { return service_->generateZorvaneShareCode(); };
    QCoro::Task<std::optional<OrderedJson>> running = plainRead(request);
    co_return co_await std::move(running);
}
