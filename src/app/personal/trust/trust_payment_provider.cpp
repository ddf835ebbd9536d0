/*
 * Loads and changes escrows and group purchases through WalletService and keeps the results as
 * state that listeners read after `changed`. The public write methods pack their arguments into a
 * request and hand it to write, which sends it, records the outcome and, on success or when the
 * real state is in doubt, reloads the matching list. An operation that touches this state after a
 * wait first captures a QPointer to the holder and the session epoch, and gives up if either no
 * longer holds. All operations share one loading flag and one error, so the order in which these
 * are set matters.
 */
#include "trust_payment_provider.h"

#include "client/core/wallet_exception.h"
#include "personal/tontines/holder_failure.h"
#include "client/json/ordered_json.h"
#include "client/core/http_types.h"
#include "client/wallet/write_door.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/background_page_sync.h"
#include "personal/tontines/holder_read.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

namespace {

// The maps of a list value: a missing or null value, or one that is not a
// list, gives an empty list; elements that are not maps are dropped.
QVariantList asMapList(const OrderedJson *value)
{
    QVariantList out;
    if (!value || !value->isArray())
        return out;
    for (const OrderedJson &element : value->elements()) {
        if (element.isObject())
            out.append(element.toQJson().toObject().toVariantMap());
    }
    return out;
}

bool isUncertain(const std::exception_ptr &failure)
{
    // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null,
    // which write ensures by calling this only after a failure.
    try {
        std::rethrow_exception(failure);
    } catch (const FinancialIntentUncertainException &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The refusals after which the escrow list shows the escrow's present state
// before the message.
bool isEscrowStateRefusal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.hasErrorCode(u"escrow_delivery_required") || e.hasErrorCode(u"escrow_cancellation_locked")
            || e.hasErrorCode(u"escrow_disputed") || e.hasErrorCode(u"escrow_already_settled");
    } catch (...) {
        return false;
    }
}

std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    // An empty PIN is treated as no PIN, so the service call receives nothing instead of an empty
    // text.
    if (value && !value->isEmpty())
        return value;
    return std::nullopt;
}

using IdAndPinCall = QCoro::Task<OrderedJson> (WalletContactOperations::*)(QString, std::optional<QString>) const;

// A write on one escrow or campaign that carries the PIN when one was typed.
std::function<QCoro::Task<OrderedJson>()> idAndPinRequest(WalletService *service, IdAndPinCall call, QString id,
                                                          const std::optional<QString> &pin)
{
    // The request runs later, inside write, so it owns copies of the id and the PIN. The service
    // is a raw pointer owned by the provider through `service_`.
    const std::optional<QString> givenPin = nonEmpty(pin);
    return [service, call, id, givenPin]() { return (service->*call)(id, givenPin); };
}

} // namespace

TrustPaymentProvider::TrustPaymentProvider(HttpClient &client, QObject *parent)
    : QObject(parent)
    , service_(std::make_unique<WalletService>(client, false))
    , client_(client)
{
}

QCoro::Task<OrderedJson> TrustPaymentProvider::escrowBeneficiary(QString typed) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("beneficiary"), OrderedJson(typed.trimmed()));
    // This lookup bypasses the shared state: loading flag and error stay untouched, and a failed
    // read reaches the caller as an exception. No member is used after the wait, so no session
    // check is needed here.
    QCoro::Task<HttpResponse> reading = WalletReader::get(client_, QStringLiteral("/v1/escrow/beneficiary"), std::move(query));
    const HttpResponse response = co_await std::move(reading);
    const OrderedJson beneficiary = response.data.value(u"beneficiary");
    // An answer without a name to show is turned into a failure, so a caller never gets a
    // beneficiary it cannot display for confirmation.
    if (!beneficiary.isObject() || beneficiary.value(u"display_name").scalarText().isEmpty())
        throw WalletException(QStringLiteral("Le bénéficiaire n’a pas pu être confirmé. Réessayez."));
    co_return beneficiary;
}

TrustPaymentProvider::~TrustPaymentProvider() = default;

QMetaObject::Connection TrustPaymentProvider::listen(QObject *context, std::function<void()> listener)
{
    // With `context` as receiver, Qt drops the connection when that object is destroyed.
    return connect(this, &TrustPaymentProvider::changed, context, std::move(listener));
}

void TrustPaymentProvider::notify()
{
    if (!session_.disposed())
        Q_EMIT changed();
}

void TrustPaymentProvider::setLoading()
{
    // The old error goes before the signal, so listeners never see a new load beside a stale
    // message. Listeners can run during notify and may reset or dispose the holder, which is why
    // callers check the epoch again right after this.
    isLoading_ = true;
    error_.reset();
    notify();
}

void TrustPaymentProvider::clearState()
{
    groupLoadInFlight_ = false;
    // Moving the serial on makes a campaign load still in flight stale, so its answer cannot
    // refill the list cleared here.
    ++groupRequestSerial_;
    isLoading_ = false;
    error_.reset();
    escrows_ = QVariantList();
    groupPurchases_ = QVariantList();
    pendingEscrowIds_.clear();
    pendingGroupIds_.clear();
    escrowCreationPending_ = false;
    lastEscrowCreationUncertain_ = false;
}

void TrustPaymentProvider::reset()
{
    // The session is renewed before anything is cleared, so work begun under the old epoch is
    // already stale when listeners run. The state is empty by the time `changed` and then
    // `wasReset` go out, so a page that loads again on `wasReset` is not wiped afterwards.
    if (!session_.renew())
        return;
    clearState();
    notify();
    Q_EMIT wasReset();
}

void TrustPaymentProvider::dispose()
{
    // Closing first silences notify, so listeners are not told of the clearing; they are then
    // disconnected. A second call does nothing.
    if (!session_.close())
        return;
    clearState();
    disconnect(this, &TrustPaymentProvider::changed, nullptr, nullptr);
}

QCoro::Task<void> TrustPaymentProvider::loadEscrows()
{
    if (session_.disposed())
        co_return;
    const QPointer<TrustPaymentProvider> self(this);
    const qint64 epoch = session_.epoch();
    setLoading();
    if (!sessionIsCurrent(epoch))
        co_return;
    WalletService *service = service_.get();
    const std::function<QCoro::Task<OrderedJson>()> request = [service] { return service->listEscrows(); };
    QCoro::Task<HolderRead> reading = holderRead(request);
    HolderRead read = co_await std::move(reading);
    // `self` is tested first, since sessionIsCurrent reads a member and the holder may have been
    // destroyed during the wait. A stale answer leaves even the loading flag alone, as it may
    // belong to the new session.
    if (!self || !sessionIsCurrent(epoch))
        co_return;
    if (read.answer) {
        escrows_ = asMapList(read.answer->find(u"escrows"));
        error_.reset();
        // The list shows what the service holds: nothing is unknown now.
        pendingEscrowIds_.clear();
        escrowCreationPending_ = false;
    } else {
        // A failed load keeps the previous list and the pending marks, because it showed nothing
        // about what the service holds.
        error_ = holderConnectionFailure(read.failure);
    }
    isLoading_ = false;
    notify();
}

QCoro::Task<void> TrustPaymentProvider::loadGroupPurchases(bool silent)
{
    if (session_.disposed())
        co_return;
    // A silent refresh gives way to a load already running, whereas an ordinary load always starts
    // and supersedes it.
    if (silent && groupLoadInFlight_)
        co_return;
    const QPointer<TrustPaymentProvider> self(this);
    const qint64 serial = ++groupRequestSerial_;
    groupLoadInFlight_ = true;
    const QVariantList before = groupPurchases_;
    const std::optional<QString> errorBefore = error_;
    const qint64 epoch = session_.epoch();
    if (!silent)
        setLoading();
    if (!sessionIsCurrent(epoch))
        co_return;
    WalletService *service = service_.get();
    const std::function<QCoro::Task<OrderedJson>()> request = [service] { return service->listGroupPurchases(); };
    QCoro::Task<HolderRead> reading = holderRead(request);
    HolderRead read = co_await std::move(reading);
    // Only the newest load may write. If a silent load took serial 4 and an ordinary one then took
    // 5, the answer to 4 finds 5 and leaves, without lowering `groupLoadInFlight_`, which now
    // belongs to load 5.
    if (!self || !sessionIsCurrent(epoch) || groupRequestSerial_ != serial)
        co_return;
    if (read.answer) {
        groupPurchases_ = asMapList(read.answer->find(u"campaigns"));
        pendingGroupIds_.clear();
        if (!silent)
            error_.reset();
    } else if (!silent) {
        // Only an ordinary load reports its failure; a silent one leaves the list and the error as
        // they were.
        error_ = holderConnectionFailure(read.failure);
    }
    groupLoadInFlight_ = false;
    if (!silent) {
        isLoading_ = false;
        notify();
        co_return;
    }
    // A silent load signals only when the campaigns differ from the snapshot taken at its start,
    // or the shared error changed during the wait, so an unchanged refresh does not make pages
    // redraw.
    if (!sameSyncData(QVariant(before), QVariant(groupPurchases_)) || errorBefore != error_)
        notify();
}

QCoro::Task<std::optional<QVariantMap>> TrustPaymentProvider::groupPurchaseDetail(QString campaignId)
{
    if (session_.disposed())
        co_return std::nullopt;
    const QPointer<TrustPaymentProvider> self(this);
    const qint64 epoch = session_.epoch();
    WalletService *service = service_.get();
    const std::function<QCoro::Task<OrderedJson>()> request = [service, campaignId] {
        return service->groupPurchaseDetail(campaignId);
    };
    QCoro::Task<HolderRead> reading = holderRead(request);
    HolderRead read = co_await std::move(reading);
    if (!self || !sessionIsCurrent(epoch))
        co_return std::nullopt;
    // The detail goes to the caller only and is not stored in `groupPurchases_`; the loading flag
    // is not used either.
    if (read.answer) {
        error_.reset();
        co_return read.answer->toQJson().toObject().toVariantMap();
    }
    error_ = holderConnectionFailure(read.failure);
    notify();
    co_return std::nullopt;
}

QCoro::Task<void> TrustPaymentProvider::reload(Feature feature)
{
    // Both loads run in their ordinary, non-silent form, so they clear the shared error at the
    // start and lower the loading flag at the end. write relies on this after a success, where it
    // does not lower the flag itself.
    if (feature == Feature::Escrows)
        co_await loadEscrows();
    else
        co_await loadGroupPurchases(false);
}

void TrustPaymentProvider::writeFailureTold()
{
    if (!error_)
        return;
    error_.reset();
    notify();
}

// Runs one change from start to finish: the request is sent once, its answer or exception becomes
// `lastOutcome_`, and then either the list is reloaded or the failure is put into `error_`.
// Exceptions from the request end here, so callers see false and read the reason from the state.
QCoro::Task<bool> TrustPaymentProvider::write(Feature feature, QString itemId, Request request)
{
    // Nothing sent yet: an earlier write's outcome is never this one's.
    lastOutcome_ = WriteOutcome::refused(QString());
    if (session_.disposed())
        co_return false;
    const QPointer<TrustPaymentProvider> self(this);
    const qint64 epoch = session_.epoch();
    setLoading();
    if (!sessionIsCurrent(epoch))
        co_return false;
    // Set before sending, so a session that ends during the wait leaves the outcome as not
    // confirmed: by then the request may have reached the service.
    lastOutcome_ = WriteOutcome::notConfirmed();
    std::exception_ptr failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> requesting = request();
        answer = co_await std::move(requesting);
    } catch (...) {
        // The exception is kept for later because co_await is not allowed inside a catch block,
        // and the failure path below may have to wait for a reload.
        failure = std::current_exception();
    }
    if (!self || !sessionIsCurrent(epoch))
        co_return false;
    lastOutcome_ = failure ? WriteOutcome::ofFailure(failure) : WriteOutcome::ofAnswer(answer);
    if (!failure) {
        co_await reload(feature);
        // What the answer said is the outcome's; the page tells it from there.
        co_return self && sessionIsCurrent(epoch) && (lastOutcome_.isApplied() || lastOutcome_.isHeld());
    }
    // Worked out before the reload but stored after it, since setLoading clears `error_` and the
    // message would be lost.
    const QString text = holderConnectionFailure(failure);
    const bool uncertain = isUncertain(failure);
    // The mark is set before the reload, which lifts it if it succeeds. For an uncertain
    // cancellation of escrow "e1", isPending("e1") turns false again once loadEscrows gets an
    // answer, and stays true if that load fails. `lastEscrowCreationUncertain_` is not lifted by a
    // load, so the page can still read it after write returns.
    if (uncertain) {
        // The write may have been carried out: never sent again blindly.
        // The item waits for a list that shows what the service holds.
        if (itemId.isEmpty() && feature == Feature::Escrows) {
            escrowCreationPending_ = true;
            lastEscrowCreationUncertain_ = true;
        }
        else if (!itemId.isEmpty())
            (feature == Feature::Escrows ? pendingEscrowIds_ : pendingGroupIds_).insert(itemId);
    }
    if (uncertain || (feature == Feature::Escrows && !itemId.isEmpty() && isEscrowStateRefusal(failure))) {
        co_await reload(feature);
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
    }
    // This replaces whatever error the reload left, so the write's own failure is the one shown.
    // The loading flag is lowered here for the failures that skipped the reload.
    error_ = text;
    isLoading_ = false;
    notify();
    co_return false;
}

QCoro::Task<bool> TrustPaymentProvider::createGroupPurchase(OrderedJson campaign)
{
    WalletService *service = service_.get();
    // The lambda captures by value because write invokes it from its own coroutine; the empty id
    // tells write that no existing campaign is touched.
    Request request = [service, campaign]() { return service->createGroupPurchase(campaign); };
    co_return co_await write(Feature::GroupPurchases, QString(), std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::contributeGroupPurchase(QString campaignId, std::optional<QString> pin,
                                                                std::optional<QString> quantity, QString amount)
{
    WalletService *service = service_.get();
    const std::optional<QString> givenPin = nonEmpty(pin);
    Request request = [service, campaignId, givenPin, quantity, amount]() {
        // The service takes the amount before the quantity, the reverse of this method's
        // parameters.
        return service->contributeGroupPurchase(campaignId, amount, quantity, givenPin);
    };
    co_return co_await write(Feature::GroupPurchases, campaignId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::orderGroupPurchase(QString campaignId)
{
    WalletService *service = service_.get();
    Request request = [service, campaignId]() { return service->orderGroupPurchase(campaignId); };
    co_return co_await write(Feature::GroupPurchases, campaignId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::completeGroupPurchase(QString campaignId)
{
    WalletService *service = service_.get();
    Request request = [service, campaignId]() { return service->completeGroupPurchase(campaignId); };
    co_return co_await write(Feature::GroupPurchases, campaignId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::cancelGroupPurchase(QString campaignId, std::optional<QString> pin)
{
    // The shared IdAndPinCall signature lets one helper build the three escrow steps with a PIN
    // and this cancellation; the same id goes to write so that an uncertain outcome marks this
    // campaign.
    Request request = idAndPinRequest(service_.get(), &WalletService::cancelGroupPurchase, campaignId, pin);
    co_return co_await write(Feature::GroupPurchases, campaignId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::createEscrow(QString beneficiary, QString conditions, QString currency,
                                                     std::optional<QString> pin, QString title, QString amount,
                                                     std::optional<QString> idempotencyKey)
{
    WalletService *service = service_.get();
    const std::optional<QString> givenPin = nonEmpty(pin);
    Request request = [service, title, beneficiary, amount, currency, conditions, givenPin, idempotencyKey]() {
        // The order differs from this method's parameters, and five of them are plain QString, so
        // the compiler would not notice a swap.
        return service->createEscrow(title, beneficiary, amount, currency, conditions, givenPin, idempotencyKey);
    };
    // write only ever raises this flag, so it is lowered here; afterwards it speaks of this
    // creation and not of an earlier one.
    lastEscrowCreationUncertain_ = false;
    co_return co_await write(Feature::Escrows, QString(), std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::confirmEscrowDelivery(QString escrowId, std::optional<QString> pin)
{
    Request request = idAndPinRequest(service_.get(), &WalletService::confirmEscrowDelivery, escrowId, pin);
    co_return co_await write(Feature::Escrows, escrowId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::confirmEscrowReceipt(QString escrowId, std::optional<QString> pin)
{
    Request request = idAndPinRequest(service_.get(), &WalletService::confirmEscrowReceipt, escrowId, pin);
    co_return co_await write(Feature::Escrows, escrowId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::cancelEscrow(QString escrowId, std::optional<QString> pin)
{
    Request request = idAndPinRequest(service_.get(), &WalletService::cancelEscrow, escrowId, pin);
    // Passing the escrow's id also enables the reload on state refusals: a cancellation refused
    // with "escrow_disputed" refreshes the list first and then sets the message.
    co_return co_await write(Feature::Escrows, escrowId, std::move(request));
}

QCoro::Task<bool> TrustPaymentProvider::disputeEscrow(QString escrowId, QString reason)
{
    WalletService *service = service_.get();
    // A dispute carries a reason and no PIN, so it builds its own request instead of using
    // idAndPinRequest.
    Request request = [service, escrowId, reason]() { return service->disputeEscrow(escrowId, reason); };
    co_return co_await write(Feature::Escrows, escrowId, std::move(request));
}
