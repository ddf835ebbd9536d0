/*
 * Connects the withdrawal screens to the service. Lists, tickets and scanned points are read
 * through the HTTP client, while quotes, confirmations and cancellations go through the wallet
 * provider, whose optional answer mutation() turns into a reply or an exception.
 * selectDestination() must come before a quote, because the chosen point is kept here and sent
 * with it. Each quote's source account is remembered by quote id, and confirm() sends nothing
 * unless that account is still the current one. The confirmation key belongs to the write door,
 * under an intent named after the quote.
 */
#include "personal/withdrawal/withdrawal_data_source.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/cash_ticket_service.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>

ApiWithdrawalDataSource::ApiWithdrawalDataSource(PaymentHolders holders, bool beneficiaryMode)
    : holders_(std::move(holders))
    , beneficiaryMode_(beneficiaryMode)
{
}

QString ApiWithdrawalDataSource::ownerId() const
{
    // Empty when there is no auth holder; withdrawalPin() treats an empty owner as a reason to
    // stop.
    return holders_.auth ? holders_.auth->userIdText() : QString();
}

QString ApiWithdrawalDataSource::currency() const
{
    // Everything other than CDF becomes USD, including a missing wallet: a selected "EUR" would
    // also give "USD".
    return holders_.wallet && holders_.wallet->selectedCurrency() == u"CDF" ? QStringLiteral("CDF")
                                                                           : QStringLiteral("USD");
}

std::optional<QString> ApiWithdrawalDataSource::sourceAccountId() const
{
    // The active account comes first, then the business account bound to the client. An empty id
    // counts as absent in both places, so a returned value is never empty and callers need only
    // test for nullopt.
    if (holders_.accounts && holders_.accountsObject) {
        std::optional<QString> active = holders_.accounts->sourceAccountId();
        if (active && !active->isEmpty())
            return active;
    }
    if (holders_.client) {
        const std::optional<QString> &bound = holders_.client->boundBusinessAccount();
        if (bound && !bound->isEmpty())
            return bound;
    }
    return std::nullopt;
}

qint64 ApiWithdrawalDataSource::contextVersion() const
{
    // Follows the same preference as sourceAccountId(): the accounts holder, then the client. With
    // neither, the version is 0.
    if (holders_.accounts && holders_.accountsObject)
        return holders_.accounts->contextVersion();
    return holders_.client ? holders_.client->boundContextVersion() : 0;
}

QString ApiWithdrawalDataSource::contextKey() const
{
    const QString role = holders_.auth ? holders_.auth->userTypeText() : QString();
    // Owner, role, account and version in that order, such as "u1|r|acc9|3". A missing account
    // leaves its place empty, "u1|r||3", so the parts keep their positions, and a change in one of
    // them gives another key.
    return ownerId() + u'|' + role + u'|' + sourceAccountId().value_or(QString()) + u'|'
        + QString::number(contextVersion());
}

QString ApiWithdrawalDataSource::sourceAccountLabel() const
{
    const std::optional<QString> source = sourceAccountId();
    if (!source)
        return {};
    // The readable account number is preferred, with the account id as fallback. An empty label
    // therefore means that no source account exists at all.
    if (holders_.accounts && holders_.accountsObject) {
        const std::optional<QJsonObject> active = holders_.accounts->activeAccount();
        const QString number = active ? active->value(QStringLiteral("zorvane_account_number")).toString() : QString();
        if (!number.isEmpty())
            return number;
    }
    return *source;
}

QCoro::Task<bool> ApiWithdrawalDataSource::requiresPin()
{
    // False means that no PIN is set, which doConfirm() shows as a missing PIN. Without an auth
    // holder the answer is the same.
    if (!holders_.auth)
        co_return false;
    QPointer<AuthProvider> auth = holders_.auth;
    QCoro::Task<bool> reading = auth->refreshTransactionPinStatus();
    const bool present = co_await std::move(reading);
    co_return present;
}

QCoro::Task<WithdrawalPin> ApiWithdrawalDataSource::withdrawalPin(PinAsk ask, QString restated)
{
    // The default answer, with neither a PIN nor the missing flag, means that the question was
    // given up: no owner, an owner who changed, or no way to ask. Callers have to tell it from
    // missing, which is set only when the check found no PIN.
    WithdrawalPin answer;
    const QString owner = ownerId();
    QCoro::Task<bool> checking = requiresPin();
    const bool present = co_await std::move(checking);
    // The user may sign out or change while the status is being read. The PIN card is not opened
    // for somebody other than the person who started.
    if (owner.isEmpty() || ownerId() != owner)
        co_return answer;
    if (!present) {
        answer.missing = true;
        co_return answer;
    }
    if (!ask)
        co_return answer;
    QString subtitle = QStringLiteral("Autorisez cette opération sur votre ticket.");
    // The restated operation goes on a second line of the subtitle; when empty, it adds no blank
    // line.
    if (!restated.isEmpty())
        subtitle += u'\n' + restated;
    QCoro::Task<std::optional<QString>> asking = ask(QStringLiteral("PIN de retrait"), subtitle);
    answer.pin = co_await std::move(asking);
    co_return answer;
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::destinations(QString currency)
{
    if (!holders_.client)
        throw WalletException(Withdrawal::unavailableText);
    // The service is a local of this coroutine, so its reading is awaited here and not handed back
    // as a task: returning the task would destroy the service before the reading ran.
    CashTicketService service(*holders_.client);
    QCoro::Task<OrderedJson> reading = service.options(currency, beneficiaryMode_);
    co_return co_await std::move(reading);
}

void ApiWithdrawalDataSource::selectDestination(std::optional<QString> agencyId, std::optional<QString> bankId,
                                                std::optional<QString> branchId, QString channel)
{
    // All four values are replaced together, so a bank chosen earlier does not linger beside a
    // newly chosen cabine. quote() sends them as they stand at the moment it is called.
    agencyId_ = std::move(agencyId);
    bankId_ = std::move(bankId);
    branchId_ = std::move(branchId);
    channel_ = std::move(channel);
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::resolveDestination(QString channel, QString currency, QString qrText)
{
    if (!holders_.client)
        throw WalletException(Withdrawal::unavailableText);
    CashTicketService service(*holders_.client);
    QCoro::Task<OrderedJson> reading = service.resolveDestination(channel, currency, qrText);
    const OrderedJson reply = co_await std::move(reading);
    const OrderedJson destination = Withdrawal::member(reply, u"destination");
    // The id to look for depends on the channel: the agency's for a cabine, the bank's otherwise.
    const QString pointId = Withdrawal::field(destination, channel == u"cabine" ? u"agency_id" : u"bank_id");
    // A scanned point is accepted only if the reply reports success and the point is ready, is of
    // the requested channel and has its id. A bank must also name its branch: a bank_id without a
    // branch_id is refused.
    const bool accepted = reply.isObject() && reply.value(u"success").toBool(false)
        && Withdrawal::flag(destination, u"ready") && Withdrawal::field(destination, u"channel") == channel
        && !pointId.isEmpty() && (channel != u"bank" || !Withdrawal::field(destination, u"branch_id").isEmpty());
    if (!accepted)
        throw WalletException(pointRefusedText);
    co_return destination;
}

// Turns the wallet's optional answer into a reply, or throws the most precise failure it kept: the
// exception, then the error text, then a general message. It reads the wallet's last operation, so
// it must run straight after the call it concerns, with no other await between.
OrderedJson ApiWithdrawalDataSource::mutation(const std::optional<OrderedJson> &answer) const
{
    if (answer)
        return *answer;
    if (holders_.wallet) {
        if (const std::optional<WalletException> &kept = holders_.wallet->lastOperationException()) {
            // A failure already announced is thrown as a feedback exception that carries the
            // current scope and the original error, so the receiver can tell it was shown. One not
            // yet announced is thrown unchanged.
            if (holders_.wallet->lastOperationAnnounced()) {
                const QString role = holders_.auth ? holders_.auth->userTypeText() : QString();
                const FinancialIntentScope scope(ownerId(), role, sourceAccountId().value_or(QString()),
                                                 contextVersion());
                const FinancialIntentFeedback shown{QString(), scope, OperationOutcomeStatus::Uncertain,
                                                    kept->message(), false, std::nullopt};
                throw FinancialIntentFeedbackException(shown, &*kept);
            }
            throw *kept;
        }
        const QString message = holders_.wallet->errorText();
        if (!message.isEmpty())
            throw WalletException(message);
    }
    throw WalletException(QStringLiteral("Demande indisponible. Vérifiez vos tickets avant de réessayer."));
}

void ApiWithdrawalDataSource::rememberSource(const OrderedJson &reply, const QString &sourceAccountId)
{
    const OrderedJson *nested = reply.isObject() ? reply.find(u"quote") : nullptr;
    const OrderedJson quote = Withdrawal::map(nested ? *nested : reply);
    const QString id = Withdrawal::field(quote, u"quote_id");
    // A quote without an id is not recorded, and confirm() would refuse it later as unknown. The
    // reply is read in both its forms, nested under "quote" or flat.
    if (!id.isEmpty())
        quoteSources_.insert(id, sourceAccountId);
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::quote(QString amount, QString currency)
{
    // The account is read once, before the await. The same value is sent and then remembered, so
    // switching accounts while the quote is being prepared cannot record the wrong one.
    const std::optional<QString> source = sourceAccountId();
    if (!source)
        throw WalletException(QStringLiteral("Choisissez le compte à débiter avant de préparer le retrait."));
    if (!holders_.wallet)
        throw WalletException(QStringLiteral("Demande indisponible. Vérifiez vos tickets avant de réessayer."));
    QPointer<WalletProvider> wallet = holders_.wallet;
    QCoro::Task<std::optional<OrderedJson>> asking =
        wallet->withdrawalQuote(agencyId_, amount, bankId_, branchId_, channel_, currency, *source);
    const std::optional<OrderedJson> answer = co_await std::move(asking);
    const OrderedJson reply = mutation(answer);
    rememberSource(reply, *source);
    co_return reply;
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::quoteBeneficiary(QString amount, QString currency,
                                                                   QString beneficiaryName)
{
    const std::optional<QString> source = sourceAccountId();
    // A payout to a beneficiary takes place at a cabine, so an agency id is required, and the
    // bank, branch and channel kept by selectDestination() are not sent.
    if (!source || !agencyId_ || agencyId_->isEmpty())
        throw WalletException(QStringLiteral("Choisissez le compte à débiter et la cabine de retrait."));
    if (!holders_.wallet)
        throw WalletException(QStringLiteral("Demande indisponible. Vérifiez vos tickets avant de réessayer."));
    QPointer<WalletProvider> wallet = holders_.wallet;
    QCoro::Task<std::optional<OrderedJson>> asking =
        wallet->beneficiaryWithdrawalQuote(*agencyId_, amount, beneficiaryName, currency, *source);
    const std::optional<OrderedJson> answer = co_await std::move(asking);
    const OrderedJson reply = mutation(answer);
    rememberSource(reply, *source);
    co_return reply;
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::confirm(QString quoteId, QString idempotencyKey, QString pin)
{
    const auto remembered = quoteSources_.constFind(quoteId);
    // The quote is confirmed for the account it was taken for; when the
    // client is now bound to another account, the service would debit
    // that one (the bound account wins): nothing is sent.
    if (remembered == quoteSources_.constEnd() || sourceAccountId() != std::optional<QString>(*remembered))
        throw WalletException(quoteAccountText);
    if (!holders_.wallet)
        throw WalletException(QStringLiteral("Demande indisponible. Vérifiez vos tickets avant de réessayer."));
    const QString source = *remembered;
    // The caller's key is passed on as it is. Repeating a confirmation with the same quote and key
    // is what lets it be recognised as the same operation.
    const std::optional<QString> key = idempotencyKey;
    QPointer<WalletProvider> wallet = holders_.wallet;
    QCoro::Task<std::optional<OrderedJson>> sending =
        wallet->confirmWithdrawalQuote(beneficiaryMode_, key, pin, quoteId, source);
    pin.fill(u'0');
    const std::optional<OrderedJson> answer = co_await std::move(sending);
    co_return mutation(answer);
}

namespace {

// The confirmation of one quote, as the write door keeps its key.
WriteRequest confirmationIntent(bool beneficiaryMode, const QString &quoteId)
{
    WriteRequest request;
    // The text identifies the confirmation: quote "q7" gives "withdrawal-confirmation:q7", or
    // "withdrawal-beneficiary-confirmation:q7" in beneficiary mode. confirmationKey() and
    // endConfirmationKey() both build it here, because a key can be settled only under the exact
    // intent it was drawn for.
    request.intent = (beneficiaryMode ? QStringLiteral("withdrawal-beneficiary-confirmation:")
                                      : QStringLiteral("withdrawal-confirmation:"))
        + quoteId;
    request.keyForm = KeyForm::hex(QStringLiteral("withdrawal-"));
    return request;
}

} // namespace

QCoro::Task<QString> ApiWithdrawalDataSource::confirmationKey(QString quoteId)
{
    // Without a client this throws, and doPrepare() then keeps the form and discards the quote it
    // received.
    if (!holders_.client)
        throw WalletException(Withdrawal::unavailableText);
    co_return co_await WriteDoor::keyFor(*holders_.client, confirmationIntent(beneficiaryMode_, quoteId));
}

void ApiWithdrawalDataSource::endConfirmationKey(const QString &quoteId)
{
    // Ending a key without a client is silently skipped, so edit() and the success path need not
    // handle a failure here.
    if (holders_.client)
        WriteDoor::settle(*holders_.client, confirmationIntent(beneficiaryMode_, quoteId));
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::tickets(QString status, int offset)
{
    const std::optional<QString> source = sourceAccountId();
    // History belongs to one source account. Without one, the request stops here with its own
    // message instead of asking for an unspecified list.
    if (!source)
        throw WalletException(noHistoryAccountText);
    if (!holders_.client)
        throw WalletException(Withdrawal::unavailableText);
    CashTicketService service(*holders_.client);
    QCoro::Task<OrderedJson> reading = service.history(beneficiaryMode_, offset, *source, status);
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::ticket(QString ticketId)
{
    if (!holders_.client)
        throw WalletException(Withdrawal::unavailableText);
    const WalletService service(*holders_.client, false);
    QCoro::Task<OrderedJson> reading = service.withdrawalTicket(ticketId);
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> ApiWithdrawalDataSource::cancel(QString ticketId, QString pin)
{
    if (!holders_.wallet)
        throw WalletException(QStringLiteral("Demande indisponible. Vérifiez vos tickets avant de réessayer."));
    QPointer<WalletProvider> wallet = holders_.wallet;
    // A cancellation runs through the wallet like a confirmation, so its failures reach the page
    // in the same forms through mutation().
    QCoro::Task<std::optional<OrderedJson>> sending = wallet->cancelWithdrawalTicket(pin, ticketId);
    pin.fill(u'0');
    const std::optional<OrderedJson> answer = co_await std::move(sending);
    co_return mutation(answer);
}
