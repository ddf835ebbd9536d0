/*
 * Holds one session's tontine list, the open tontine's detail and the outcome of the last write,
 * and tells listeners through the changed signal. Reads go through loadList and loadDetail; a
 * write on a tontine goes through detailWrite and runDetailAction, which send the call, record its
 * outcome and bring detail and list up to date. One write runs at a time, guarded by isMutating_,
 * while reads may overlap and are settled by serial numbers, the latest winning. Code that resumes
 * after a co_await checks that the object still exists and that the session epoch is unchanged
 * before it changes state. Once disposed, the holder starts no read and refuses writes.
 */
#include "tontine_provider.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "personal/tontines/holder_failure.h"
#include "personal/tontines/holder_read.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

namespace {

// A write asked while another of the holder's runs: nothing is sent.
const QString tontineWriteBusyText = QStringLiteral("Une autre opération de la tontine est en cours. Réessayez.");

// Fallback texts, shown when a failure is not a WalletException and so carries no message of its
// own for the user.
const QString listFailure = QStringLiteral("Impossible d’actualiser les tontines. Réessayez.");
const QString detailFailure = QStringLiteral("Impossible d’ouvrir cette tontine. Réessayez.");
const QString writeFailure = QStringLiteral("Impossible de confirmer cette opération. Réessayez.");

// Gives the plain map that QML reads. A value that is not an object becomes an empty map, not a
// failure, so callers that must tell the two apart test isObject() first.
QVariantMap mapOf(const OrderedJson &object)
{
    return object.toQJson().toObject().toVariantMap();
}

// The objects of a list value; a missing value is an empty list, a value
// that is not a list is a failure.
QVariantList mapList(const OrderedJson *value)
{
    QVariantList out;
    if (!value || value->isNull())
        return out;
    if (!value->isArray())
        throw JsonFormatError(QStringLiteral("liste attendue"));
    // Elements that are not objects are dropped without failing: a list of one object, the number
    // 3 and a null gives one entry.
    for (const OrderedJson &element : value->elements()) {
        if (element.isObject())
            out.append(mapOf(element));
    }
    return out;
}

// Turns a stored exception into the text for error_ by throwing it again and sorting by type.
// `status` is written only when the exception carries a status code, so the caller must set it
// beforehand: loadDetail starts from 0, which then means "no code".
QString failureText(std::exception_ptr failure, const QString &fallback, int *status = nullptr)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        if (status && e.statusCode())
            *status = *e.statusCode();
        return e.message();
    } catch (...) {
        return fallback;
    }
}

// Makes an empty id the same as an absent one, so the calls below never pass on an empty cycle id.
std::optional<QString> nonEmpty(const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        return value;
    return std::nullopt;
}


} // namespace

// `intents` may be null: reads and the plain writes still work, and intentWrite turns the missing
// provider into a failure told to the user when such a write is tried.
TontineProvider::TontineProvider(FinancialIntentProvider *intents, HttpClient &client, QObject *parent)
    : QObject(parent)
    , intents_(intents)
    , service_(std::make_unique<WalletService>(client, false))
{
}

// Defined here, where WalletService is a complete type, because the unique_ptr's deleter needs it.
TontineProvider::~TontineProvider() = default;

// The connection ends with `context`, or earlier when dispose() cuts off the listeners of changed.
QMetaObject::Connection TontineProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &TontineProvider::changed, context, std::move(listener));
}

void TontineProvider::notify()
{
    if (!session_.disposed())
        Q_EMIT changed();
}

// Emits changed before it returns, so a listener may reset or dispose the holder meanwhile.
// Callers that go on to send something check the epoch again after it.
void TontineProvider::setLoading()
{
    isLoading_ = true;
    error_.reset();
    notify();
}

// Puts the session's data and flags back to empty without telling anyone; reset() notifies
// afterwards, dispose() does not.
void TontineProvider::clearState()
{
    listInFlight_ = false;
    detailInFlight_ = false;
    lastIntentKey_.reset();
    isRefreshingList_ = false;
    isLoadingDetail_ = false;
    isMutating_ = false;
    currentTontineId_.reset();
    isLoading_ = false;
    error_.reset();
    tontines_.clear();
    types_.clear();
    detail_.reset();
    // Moving both serials on makes reads still awaiting an answer find a number that is no longer
    // theirs, so they cannot fill the emptied state again.
    ++listSerial_;
    ++detailSerial_;
}

void TontineProvider::reset()
{
    if (!session_.renew())
        return;
    // The state is emptied before either signal goes out, so a listener that reads the holder
    // during changed or wasReset sees nothing of the earlier session.
    clearState();
    notify();
    Q_EMIT wasReset();
}

void TontineProvider::dispose()
{
    // A second call finds the session closed and does nothing. Since notify() is silent once
    // disposed, listeners are not told of the emptied state.
    if (!session_.close())
        return;
    clearState();
    disconnect(this, &TontineProvider::changed, nullptr, nullptr);
}

// Gives nothing when no detail is held, and also when the detail's "tontine" is missing or is not
// an object.
std::optional<QVariantMap> TontineProvider::currentTontine() const
{
    if (!detail_)
        return std::nullopt;
    const QVariant tontine = detail_->value(QStringLiteral("tontine"));
    if (tontine.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return tontine.toMap();
}

// Reads one list of the detail by its key. A missing key or a value of another type gives an empty
// list, and elements that are not maps are left out, so callers can treat each element as a map.
QVariantList TontineProvider::section(const QString &key) const
{
    QVariantList out;
    if (!detail_)
        return out;
    const QVariant value = detail_->value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        if (element.typeId() == QMetaType::QVariantMap)
            out.append(element);
    }
    return out;
}

QCoro::Task<void> TontineProvider::loadTontines(bool silent)
{
    co_await loadList(silent, true);
}

// Reads the list and the types together. `silent` leaves the loading flags off and notifies only
// on a difference; `updateError` false keeps error_ untouched, which runDetailAction needs so that
// the list's result does not replace the write's.
QCoro::Task<void> TontineProvider::loadList(bool silent, bool updateError)
{
    if (session_.disposed())
        co_return;
    // A silent refresh gives way to a read under way, except during a write: the read under way
    // may have been answered before the write took effect, so a new one must be sent and overtake
    // it.
    if (silent && listInFlight_ && !isMutating_)
        co_return;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    const qint64 serial = ++listSerial_;
    listInFlight_ = true;
    const QVariantList oldTontines = tontines_;
    const QVariantList oldTypes = types_;
    const std::optional<QString> oldError = error_;
    isRefreshingList_ = !silent;
    if (!silent)
        setLoading();
    // setLoading() has run the listeners, and one of them may have ended the session.
    if (!sessionIsCurrent(epoch))
        co_return;

    WalletService *service = service_.get();
    const std::function<QCoro::Task<OrderedJson>()> request = [service] { return service->listTontines(); };
    QCoro::Task<HolderRead> reading = holderRead(request);
    HolderRead read = co_await std::move(reading);
    // A newer read has taken the serial, for example 5 while this one holds 4. It also owns the
    // in-flight and loading flags, so this one leaves without clearing them.
    if (!self || !sessionIsCurrent(epoch) || serial != listSerial_)
        co_return;
    // A background refresh neither shows nor clears an error. A silent reload made during a write
    // may do so, because the user is waiting for its result.
    const bool mayTouchError = updateError && (!silent || isMutating_);
    if (read.answer) {
        try {
            // Both lists are read before either is stored, so a malformed "types" cannot leave new
            // tontines beside old types.
            QVariantList tontines = mapList(read.answer->find(u"tontines"));
            QVariantList types = mapList(read.answer->find(u"types"));
            tontines_ = std::move(tontines);
            types_ = std::move(types);
            if (mayTouchError)
                error_.reset();
        } catch (...) {
            // A badly formed answer is handled as a failed read: the lists held so far stay, and
            // the flags below are still cleared.
            read.failure = std::current_exception();
        }
    }
    if (read.failure && mayTouchError)
        error_ = failureText(read.failure, listFailure);
    isRefreshingList_ = false;
    listInFlight_ = false;
    isLoading_ = false;
    // A silent refresh that brings the same lists and the same error emits nothing, which spares
    // the listeners a needless rebuild.
    if (!silent || !sameSyncData(tontines_, oldTontines) || !sameSyncData(types_, oldTypes) || error_ != oldError)
        notify();
}

// Opens or refreshes one tontine. The id becomes the current one at once, before the answer, and
// that is what later answers are checked against.
QCoro::Task<void> TontineProvider::loadDetail(QString tontineId, bool silent)
{
    if (session_.disposed())
        co_return;
    // The skip holds only for the same tontine: a silent load of another one must go ahead, as the
    // read under way will not bring its data. During a write the reload goes ahead too.
    if (silent && detailInFlight_ && !isMutating_ && currentTontineId_ == tontineId)
        co_return;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    const qint64 serial = ++detailSerial_;
    detailInFlight_ = true;
    const std::optional<QVariantMap> oldDetail = detail_;
    const std::optional<QString> oldError = error_;
    // The other tontine's detail goes before the request is sent, so it is never held under the
    // new id while the answer is awaited. A reload of the same tontine keeps its detail meanwhile.
    if (currentTontineId_ != tontineId)
        detail_.reset();
    currentTontineId_ = tontineId;
    isLoadingDetail_ = !silent;
    if (!sessionIsCurrent(epoch))
        co_return;
    if (!silent) {
        setLoading();
        if (!sessionIsCurrent(epoch))
            co_return;
    }

    WalletService *service = service_.get();
    const std::function<QCoro::Task<OrderedJson>()> request = [service, tontineId] {
        return service->tontineDetail(tontineId);
    };
    QCoro::Task<HolderRead> reading = holderRead(request);
    HolderRead read = co_await std::move(reading);
    // The answer counts only if it belongs to the last detail read asked for and its tontine is
    // still the open one. Otherwise the later read or the write's answer has already set the
    // flags.
    if (!self || !sessionIsCurrent(epoch) || serial != detailSerial_ || currentTontineId_ != tontineId)
        co_return;
    const bool visibleOrWriting = !silent || isMutating_;
    if (read.answer) {
        detail_ = mapOf(*read.answer);
        if (visibleOrWriting)
            error_.reset();
    } else {
        int status = 0;
        const QString text = failureText(read.failure, detailFailure, &status);
        // With 403 or 404 the viewer may no longer see this tontine or it is not there, so the
        // detail is dropped and the error told even on a silent refresh. With 500, or no code at
        // all, a silent refresh keeps the last detail and says nothing.
        const bool refused = status == 403 || status == 404;
        if (refused)
            detail_.reset();
        if (visibleOrWriting || refused)
            error_ = text;
    }
    isLoadingDetail_ = false;
    detailInFlight_ = false;
    isLoading_ = false;
    // An absent detail becomes an invalid QVariant, so a detail that appears or disappears also
    // counts as a difference.
    const QVariant before = oldDetail ? QVariant(*oldDetail) : QVariant();
    const QVariant after = detail_ ? QVariant(*detail_) : QVariant();
    if (!silent || !sameSyncData(before, after) || error_ != oldError)
        notify();
}

// Takes the single write slot. A caller that gets false must return without calling finishWrite,
// since the slot belongs to the write already running.
bool TontineProvider::startWrite()
{
    if (session_.disposed() || isMutating_) {
        // Nothing was sent.
        lastOutcome_ = WriteOutcome::refused(tontineWriteBusyText);
        return false;
    }
    isMutating_ = true;
    return true;
}

// Frees the write slot, only for the session that took it. After a reset the flag was already
// cleared and may now belong to a write of the new session, which this late end must not release.
void TontineProvider::finishWrite(qint64 epoch)
{
    if (!sessionIsCurrent(epoch))
        return;
    isMutating_ = false;
    isLoading_ = false;
    notify();
}

// Sends the new tontine and gives back its record only when the outcome is applied. Nothing comes
// back for another outcome, or for an applied answer without a "tontine" object, so callers read
// the outcome to tell these apart.
QCoro::Task<std::optional<QVariantMap>> TontineProvider::createTontine(OrderedJson body)
{
    if (!startWrite())
        co_return std::nullopt;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    setLoading();
    std::optional<QVariantMap> created;
    // Until an answer or a failure replaces it, the outcome stands at "not confirmed", so anyone
    // who looks while the call is pending does not find the previous write's result.
    lastOutcome_ = WriteOutcome::notConfirmed();
    try {
        const OrderedJson answer = co_await service_->createTontine(std::move(body));
        if (!self || !sessionIsCurrent(epoch))
            co_return std::nullopt;
        lastOutcome_ = WriteOutcome::ofAnswer(answer);
        // Runs while isMutating_ is set, so it is not skipped for a refresh already under way. If
        // it fails, the record is still returned and error_ tells of the list.
        co_await loadList(true, true);
        if (!self || !sessionIsCurrent(epoch))
            co_return std::nullopt;
        const OrderedJson *tontine = answer.find(u"tontine");
        if (tontine && tontine->isObject() && lastOutcome_.isApplied())
            created = mapOf(*tontine);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !sessionIsCurrent(epoch))
            co_return std::nullopt;
        lastOutcome_ = WriteOutcome::ofFailure(failure);
        error_ = holderConnectionFailure(failure);
    }
    finishWrite(epoch);
    co_return created;
}

// Joins with the scanned payload. The open detail is not touched, since the tontine joined need
// not be the one on show; only the list is read again.
QCoro::Task<bool> TontineProvider::joinByQr(QString payload)
{
    if (!startWrite())
        co_return false;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    setLoading();
    bool joined = false;
    lastOutcome_ = WriteOutcome::notConfirmed();
    try {
        const OrderedJson answer = co_await service_->joinTontineByQr(payload);
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
        lastOutcome_ = WriteOutcome::ofAnswer(answer);
        co_await loadList(true, true);
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
        // Once the join itself was answered, a failed reload of the list is not shown as an error
        // of the join.
        error_.reset();
        // A held answer counts as success too, unlike in createTontine, which needs an applied one
        // to return a record.
        joined = lastOutcome_.isApplied() || lastOutcome_.isHeld();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
        lastOutcome_ = WriteOutcome::ofFailure(failure);
        error_ = holderConnectionFailure(failure);
    }
    finishWrite(epoch);
    co_return joined;
}

// Called once the failure text has been shown elsewhere, so that it is not told twice. Without an
// error it emits nothing.
void TontineProvider::writeFailureTold()
{
    if (!error_)
        return;
    error_.reset();
    notify();
}

// The road of the writes on one tontine: it takes the slot, runs the action and frees the slot.
// `action` is not called at all when the slot is taken, so whatever it builds or sends does not
// happen then.
QCoro::Task<bool> TontineProvider::detailWrite(QString tontineId, Action action)
{
    if (!startWrite())
        co_return false;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    const bool done = co_await runDetailAction(tontineId, std::move(action));
    if (!self)
        co_return false;
    finishWrite(epoch);
    co_return done;
}

QCoro::Task<bool> TontineProvider::runDetailAction(QString tontineId, Action action)
{
    // Nothing sent yet: an earlier write's outcome is never this one's.
    lastOutcome_ = WriteOutcome::refused(QString());
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    // With no tontine open, the written one becomes current; otherwise the checks below would
    // leave its answer out of the detail.
    if (!currentTontineId_)
        currentTontineId_ = tontineId;
    if (session_.disposed())
        co_return false;
    setLoading();
    if (!sessionIsCurrent(epoch))
        co_return false;
    lastOutcome_ = WriteOutcome::notConfirmed();
    std::optional<QString> detailError;
    std::exception_ptr failure;
    try {
        // `action` is a parameter held in this coroutine's frame, so what its lambda captured
        // lives until the answer comes.
        const OrderedJson answer = co_await action();
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
        const OrderedJson key = answer.value(u"_client_intent_key");
        // An answer without the key clears the one left by an earlier write, so an old financial
        // intent is not taken for this one's.
        lastIntentKey_ = key.isString() ? std::optional<QString>(key.toString()) : std::nullopt;
        lastOutcome_ = WriteOutcome::ofAnswer(answer);
        // The user may have opened another tontine while the write ran. Its detail must not be
        // replaced by this answer, though the list is still read again.
        if (currentTontineId_ == tontineId) {
            const OrderedJson *detail = answer.find(u"detail");
            if (detail && detail->isObject()) {
                // The answer already carries the new detail, so no read is needed. A read under
                // way may hold the state from before the write: moving the serial makes it leave
                // without storing, and because it then leaves the flags alone too, they are
                // cleared here.
                ++detailSerial_;
                isLoadingDetail_ = false;
                detailInFlight_ = false;
                detail_ = mapOf(*detail);
            } else {
                co_await loadDetail(tontineId, true);
                if (!self || !sessionIsCurrent(epoch))
                    co_return false;
                // setLoading() emptied error_ when the write began, so what is found here comes
                // from the reload. It is kept aside because the list read below gives other loads
                // time to change error_.
                detailError = error_;
            }
        }
        co_await loadList(true, false);
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
    } catch (...) {
        // Only stored here, as C++ allows no co_await inside a catch handler and an uncertain
        // failure needs a reload.
        failure = std::current_exception();
    }
    if (failure) {
        if (!self || !sessionIsCurrent(epoch))
            co_return false;
        lastOutcome_ = WriteOutcome::ofFailure(failure);
        bool uncertain = false;
        try {
            std::rethrow_exception(failure);
        } catch (const FinancialIntentUncertainException &) {
            // Three cases: an uncertain intent always asks for a reload, a WalletException only
            // when it has no status code, and anything else never. A refusal with code 400, for
            // example, means that the service answered, so the detail is left as it is.
            uncertain = true;
        } catch (const WalletException &e) {
            // No answer of the service (a lost answer, an open outcome told
            // in the page's words): what it holds may have changed.
            uncertain = !e.statusCode().has_value();
        } catch (...) {
        }
        // The request may have reached the service: the page shows what the
        // service holds now, under the uncertain text.
        if (uncertain && currentTontineId_ == tontineId) {
            co_await loadDetail(tontineId, true);
            if (!self || !sessionIsCurrent(epoch))
                co_return false;
        }
        // Set after the reload and not before, because a loadDetail that succeeds during a write
        // clears error_ and would wipe the write's own text.
        if (currentTontineId_ == tontineId)
            error_ = failureText(failure, writeFailure);
        isLoading_ = false;
        notify();
        co_return false;
    }
    // The write went through but its detail could not be read again: the error is shown, while the
    // result below still follows the write's outcome.
    if (detailError && currentTontineId_ == tontineId)
        error_ = detailError;
    isLoading_ = false;
    notify();
    // What the answer said is the outcome's; the page tells it from there.
    co_return lastOutcome_.isApplied() || lastOutcome_.isHeld();
}

// Sends a write through the financial intents instead of the plain service call. `kind` travels as
// an int and is cast back to FinancialIntentKind, so callers must pass a value of that enum.
QCoro::Task<bool> TontineProvider::intentWrite(QString tontineId, std::function<OrderedJson()> bodyBuilder, int kind,
                                               QString pin)
{
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    FinancialIntentProvider *intents = intents_;
    // Lets the intent provider ask whether this session still holds. The weak pointer comes first,
    // so the answer is false, not a crash, once the holder is gone; it is never left empty.
    const FinancialIntentProvider::SessionCheck check = [self, epoch]() -> std::optional<bool> {
        return self && self->sessionIsCurrent(epoch);
    };
    const Action action = [intents, bodyBuilder, kind, pin, check]() -> QCoro::Task<OrderedJson> {
        // Thrown inside the action, so runDetailAction catches it and tells it like a refusal of
        // the service. The body too is built only at this point, once the write slot is held.
        if (!intents)
            throw WalletException(QStringLiteral("Connectez-vous avant cette opération."));
        OrderedJson body = bodyBuilder();
        const OrderedJson presentation = OrderedJson::object();
        return intents->execute(std::move(body), static_cast<FinancialIntentKind>(kind), pin, std::nullopt,
                                presentation, check);
    };
    // The lambda took its own copy of the PIN above, and filling this one detaches it from that
    // copy. Moved before the capture, this line would send zeros as the PIN.
    pin.fill(u'0');
    const bool done = co_await detailWrite(tontineId, action);
    co_return done;
}

QCoro::Task<bool> TontineProvider::joinTontine(QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId] { return service->joinTontine(tontineId); };
    co_return co_await detailWrite(tontineId, action);
}

// The body is copied into the action, as in the other writes that take one, so it stays valid
// after this method's arguments are used up.
QCoro::Task<bool> TontineProvider::addMember(QString tontineId, OrderedJson body)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, body] { return service->addTontineMember(tontineId, body); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::updateMember(QString tontineId, QString memberId, OrderedJson body)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, memberId, body] {
        return service->updateTontineMember(tontineId, memberId, body);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::removeMember(QString tontineId, QString memberId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, memberId] { return service->removeTontineMember(tontineId, memberId); };
    co_return co_await detailWrite(tontineId, action);
}

// `memberIds` goes out as given; its order is the new order of the members.
QCoro::Task<bool> TontineProvider::reorder(QString tontineId, QStringList memberIds)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, memberIds] {
        return service->reorderTontineMembers(tontineId, memberIds);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::activate(QString tontineId, OrderedJson body)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, body] { return service->activateTontine(tontineId, body); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::pause(QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId] { return service->pauseTontine(tontineId); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::resume(QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId] { return service->resumeTontine(tontineId); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::cancel(QString tontineId, QString pin)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, pin] { return service->cancelTontine(tontineId, pin); };
    // Must stay after the capture: the action keeps the PIN as typed, and only the parameter is
    // overwritten.
    pin.fill(u'0');
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::markLate(QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId] { return service->markTontineLate(tontineId); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::remindMembers(QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId] { return service->remindTontineMembers(tontineId); };
    co_return co_await detailWrite(tontineId, action);
}

// Goes through intentWrite, so the answer may leave an intent key for the page to acknowledge.
// Amount, PIN and tontine id are all QString and the id comes last here: arguments in the wrong
// order would still compile.
QCoro::Task<bool> TontineProvider::payContribution(std::optional<QString> cycleId, QString amount, QString pin,
                                                   QString tontineId)
{
    const std::optional<QString> cycle = nonEmpty(cycleId);
    // Captures by value, since the body is built later, when the action runs.
    const std::function<OrderedJson()> body = [tontineId, amount, cycle] {
        return FinancialIntentBodies::tontineContribution(tontineId, amount, cycle);
    };
    const int kind = static_cast<int>(FinancialIntentKind::tontineContribution);
    co_return co_await intentWrite(tontineId, body, kind, pin);
}

QCoro::Task<bool> TontineProvider::repayRequest(QString amount, QString pin, QString requestId, QString tontineId)
{
    const std::function<OrderedJson()> body = [tontineId, requestId, amount] {
        return FinancialIntentBodies::tontineRepayment(tontineId, requestId, amount);
    };
    const int kind = static_cast<int>(FinancialIntentKind::tontineRepayment);
    co_return co_await intentWrite(tontineId, body, kind, pin);
}

QCoro::Task<bool> TontineProvider::waiveContribution(QString tontineId, QString contributionId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, contributionId] {
        return service->waiveTontineContribution(tontineId, contributionId);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::reopenContribution(QString tontineId, QString contributionId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, contributionId] {
        return service->reopenTontineContribution(tontineId, contributionId);
    };
    co_return co_await detailWrite(tontineId, action);
}

// Pays out through the service directly, not as a financial intent, so the PIN travels in the call
// itself. An empty cycle id is sent as no cycle.
QCoro::Task<bool> TontineProvider::payoutCycle(std::optional<QString> cycleId, QString pin, QString tontineId)
{
    WalletService *service = service_.get();
    const std::optional<QString> cycle = nonEmpty(cycleId);
    const Action action = [service, tontineId, cycle, pin] { return service->payoutTontineCycle(tontineId, cycle, pin); };
    pin.fill(u'0');
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::createBid(std::optional<QString> cycleId, QString amount, QString tontineId)
{
    WalletService *service = service_.get();
    const std::optional<QString> cycle = nonEmpty(cycleId);
    // Null and empty differ here: a null QString sends no amount, while "" is passed on as an
    // empty amount.
    const std::optional<QString> bid = amount.isNull() ? std::nullopt : std::optional<QString>(amount);
    const Action action = [service, tontineId, cycle, bid] { return service->createTontineBid(tontineId, cycle, bid); };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::resolveBid(QString bidId, QString cycleId, QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, cycleId, bidId] {
        // The service takes tontine, cycle, bid, the reverse of this method's parameters. All
        // three are QString, so the compiler would not notice a swap.
        return service->resolveTontineBid(tontineId, cycleId, bidId);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::createRequest(QString tontineId, OrderedJson body)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, body] { return service->createTontineRequest(tontineId, body); };
    co_return co_await detailWrite(tontineId, action);
}

// The status word is passed on unchecked, so the caller must give one the service knows. The same
// goes for the decision in voteRequest.
QCoro::Task<bool> TontineProvider::updateRequestStatus(QString requestId, QString status, QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, requestId, status] {
        return service->updateTontineRequestStatus(tontineId, requestId, status);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::voteRequest(QString decision, QString requestId, QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, requestId, decision] {
        return service->voteTontineRequest(tontineId, requestId, decision);
    };
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::payRequest(QString pin, QString requestId, QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, requestId, pin] {
        return service->payTontineRequest(tontineId, requestId, pin);
    };
    pin.fill(u'0');
    co_return co_await detailWrite(tontineId, action);
}

QCoro::Task<bool> TontineProvider::uploadRequestAttachment(QByteArray bytes, QString fileName, QString requestId,
                                                           QString tontineId)
{
    WalletService *service = service_.get();
    const Action action = [service, tontineId, requestId, bytes, fileName] {
        // The type is sent as plain bytes whatever the file is; only the name tells what kind it
        // may be.
        return service->uploadTontineRequestAttachment(tontineId, requestId, bytes, fileName,
                                                       QByteArrayLiteral("application/octet-stream"));
    };
    co_return co_await detailWrite(tontineId, action);
}

// A read outside the write slot: it may run during a write, leaves the last outcome alone and sets
// no loading flag. Nothing comes back after a failure, with its text in error_, or after the
// session ended, with no text at all.
QCoro::Task<std::optional<QByteArray>> TontineProvider::attachmentBytes(QString attachmentId, QString requestId,
                                                                        QString tontineId)
{
    if (session_.disposed())
        co_return std::nullopt;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        bytes = co_await service_->tontineAttachmentBytes(tontineId, requestId, attachmentId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the failure is looked at, so an error of the ended session is not written
    // into the new one.
    if (!self || !sessionIsCurrent(epoch))
        co_return std::nullopt;
    if (failure) {
        error_ = failureText(failure, QStringLiteral("Le justificatif ne peut pas être chargé. Réessayez."));
        notify();
        co_return std::nullopt;
    }
    co_return bytes;
}

// Works like attachmentBytes, outside the write slot. The report is handed to the caller and not
// stored, so a success neither emits changed nor clears an earlier error.
QCoro::Task<std::optional<QVariantMap>> TontineProvider::report(QString tontineId)
{
    if (session_.disposed())
        co_return std::nullopt;
    const QPointer<TontineProvider> self(this);
    const qint64 epoch = session_.epoch();
    std::optional<QVariantMap> answer;
    std::exception_ptr failure;
    try {
        const OrderedJson received = co_await service_->tontineReport(tontineId);
        answer = mapOf(received);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !sessionIsCurrent(epoch))
        co_return std::nullopt;
    if (failure) {
        error_ = failureText(failure, QStringLiteral("Le rapport ne peut pas être chargé. Réessayez."));
        notify();
        co_return std::nullopt;
    }
    co_return answer;
}
