/*
 * Keeps a per-identity cache of balance and movements in memory, mirrors it to the secure store,
 * and derives an offline flag from how reads end. A caller takes a ticket from beginRead before
 * its request, then hands it back with the result to a save or note method. The ticket's
 * generation rejects answers from an earlier binding, and its serial keeps an older request from
 * overriding a newer one. Binding clears memory and starts an asynchronous restore, which fills
 * only what no fresh answer has filled meanwhile. Store writes go through one serial chain, and
 * the restore waits on that chain before it reads.
 */
#include "offline_wallet_provider.h"

#include "client/core/serial_chain.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "platform/secure_store.h"
#include "task_deadline.h"

#include <QCryptographicHash>
#include <QSet>

#include <cmath>

namespace {

const QString keyPrefix = QStringLiteral("zorvane_wallet_cache_v1:");
constexpr std::chrono::milliseconds readLimit{20000};

// Absent, infinite and NaN values become JSON null. The 'f' format avoids exponents and the
// shortest precision still reads back to the same double, so 1250.5 is written as 1250.5.
OrderedJson numberOrNull(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return OrderedJson();
    return OrderedJson::number(QString::number(*value, 'f', QLocale::FloatingPointShortest)).value_or(OrderedJson());
}

OrderedJson timeOrNull(const std::optional<QDateTime> &time)
{
    if (!time)
        return OrderedJson();
    return OrderedJson(time->toUTC().toString(Qt::ISODateWithMs));
}

std::optional<QDateTime> storedTime(const OrderedJson &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

std::optional<double> finiteNumber(const OrderedJson &value)
{
    if (!value.isNumber())
        return std::nullopt;
    bool ok = false;
    const double number = value.numberText().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

// The store is borrowed and may be null, in which case restore and persist do nothing. The chain
// is a QObject child, so it is deleted with this object.
OfflineWalletProvider::OfflineWalletProvider(SecureStore *store, Clock clock, QObject *parent)
    : QObject(parent)
    , store_(store)
    , clock_(std::move(clock))
    , writeChain_(new SerialChain(this))
{
}

OfflineWalletProvider::~OfflineWalletProvider() = default;

QDateTime OfflineWalletProvider::now() const
{
    return clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc();
}

QMetaObject::Connection OfflineWalletProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &OfflineWalletProvider::changed, context, std::move(listener));
}

// Hashing a JSON array rather than joined text keeps the two parts apart: "ab" with "c" and "a"
// with "bc" give different keys. The second member of the pair goes first, and swapping them would
// orphan existing entries.
QString OfflineWalletProvider::storageKey(const Identity &identity)
{
    const OrderedJson pair = OrderedJson::array({OrderedJson(identity.second), OrderedJson(identity.first)});
    const QByteArray digest = QCryptographicHash::hash(pair.serialize(), QCryptographicHash::Sha256);
    return keyPrefix + QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding));
}

// The window is 604800 seconds, so an age of 604799 passes and 604800 does not. The separate
// comparison with now() is needed because a future time gives a negative age, or 0 when it is
// under a second ahead.
bool OfflineWalletProvider::isValidTime(const std::optional<QDateTime> &time) const
{
    if (!time)
        return false;
    const qint64 age = time->secsTo(now());
    // Not in the future, and less than seven days old.
    return now() >= *time && age < windowSeconds;
}

// The window is checked at each call, so a time expires without a timer while the member itself
// keeps its value.
std::optional<QDateTime> OfflineWalletProvider::balanceAt() const
{
    return isValidTime(balanceAt_) ? balanceAt_ : std::nullopt;
}

std::optional<QDateTime> OfflineWalletProvider::movementsAt() const
{
    return isValidTime(movementsAt_) ? movementsAt_ : std::nullopt;
}

// Binding the same identity again is a no-op. Otherwise memory is emptied but the old identity's
// stored entry is left alone. The offline flag and the serials carry over; as readSerial_ keeps
// growing, new tickets still outrank all earlier ones.
void OfflineWalletProvider::bind(const std::optional<Identity> &identity)
{
    if (disposed_ || identity == identity_)
        return;
    identity_ = identity;
    ++bindGeneration_;
    lastResponseAt_.reset();
    persistedAt_.reset();
    cleared_ = false;
    balanceAt_.reset();
    movementsAt_.reset();
    usd_.reset();
    cdf_.reset();
    movements_.clear();
    recentRefresh_.reset();
    Q_EMIT changed();
    if (identity) {
        // A QCoro task starts at once and runs on after its handle is dropped, which is why
        // restore takes the identity by value.
        QCoro::Task<void> restoring = restore(*identity, bindGeneration_);
        Q_UNUSED(restoring);
    }
}

QCoro::Task<void> OfflineWalletProvider::flush()
{
    // An empty action joins the end of the chain, so its turn comes only after the writes queued
    // before it.
    const SerialChain::Action nothing = [] () -> QCoro::Task<void> { co_return; };
    co_await writeChain_->run(nothing);
}

QCoro::Task<void> OfflineWalletProvider::restore(Identity identity, qint64 generation)
{
    try {
        // Writes queued before the binding land first.
        co_await flush();
        if (disposed_ || !identity_ || generation != bindGeneration_ || cleared_ || !store_)
            co_return;
        const QString key = storageKey(identity);
        const SecureStoreResult stored = co_await store_->read(key);
        // State is checked again after each await, since a rebind, a refusal or a disposal may
        // have happened during the suspension.
        if (disposed_ || !identity_ || generation != bindGeneration_ || cleared_ || !stored.ok())
            co_return;
        const std::optional<OrderedJson> entry = OrderedJson::parse(stored.value.toUtf8());
        if (!entry || !entry->isObject())
            co_return;
        const std::optional<QDateTime> balanceTime = storedTime(entry->value(u"balance_at"));
        const std::optional<QDateTime> movementsTime = storedTime(entry->value(u"movements_at"));

        bool tookBalance = false;
        if (balanceSerial_ == 0 || !balanceAt_) {
            const std::optional<double> usd = finiteNumber(entry->value(u"usd"));
            const std::optional<double> cdf = finiteNumber(entry->value(u"cdf"));
            // Both amounts and a valid time are required together, and a balance saved during the
            // awaits wins over the stored one.
            if (!balanceAt_ && isValidTime(balanceTime) && usd && cdf) {
                usd_ = usd;
                cdf_ = cdf;
                balanceAt_ = balanceTime;
                tookBalance = true;
            }
        }
        const OrderedJson movements = entry->value(u"movements");
        if (!movementsAt_ && isValidTime(movementsTime) && movements.isArray()) {
            QList<Transaction> kept;
            bool readable = true;
            // One unreadable item rejects the whole stored list rather than showing a partial
            // history; a balance taken above is kept. Items past the limit are not examined.
            for (const OrderedJson &item : movements.elements()) {
                if (kept.size() >= movementLimit)
                    break;
                if (!item.isObject()) {
                    readable = false;
                    break;
                }
                try {
                    kept.append(Transaction::fromJson(item));
                } catch (...) {
                    readable = false;
                    break;
                }
            }
            if (readable) {
                movements_ = kept;
                movementsAt_ = movementsTime;
                // This single signal also covers a balance taken above, hence the return before
                // the second emit.
                Q_EMIT changed();
                co_return;
            }
        }
        if (tookBalance)
            Q_EMIT changed();
    } catch (...) {
        // A store or decoding failure ends the restore; what was taken stays.
    }
}

// Call this before sending the request, because the serial records start order. Without a bound
// identity there is no ticket, and the methods that take one ignore an empty one.
std::optional<OfflineWalletProvider::ReadTicket> OfflineWalletProvider::beginRead()
{
    if (disposed_ || !identity_)
        return std::nullopt;
    ReadTicket ticket;
    ticket.bindGeneration = bindGeneration_;
    ticket.serial = ++readSerial_;
    return ticket;
}

bool OfflineWalletProvider::accepts(const std::optional<ReadTicket> &ticket) const
{
    return ticket && !disposed_ && identity_ && ticket->bindGeneration == bindGeneration_;
}

// If ticket 5 is noted first, a late ticket 4 is ignored. An equal serial passes, so one ticket
// may be noted more than once. The signal fires only on leaving offline or on the first response
// since binding.
void OfflineWalletProvider::noteResponse(const std::optional<ReadTicket> &ticket)
{
    if (!accepts(ticket) || ticket->serial < lastNotedSerial_)
        return;
    lastNotedSerial_ = ticket->serial;
    const bool notify = offline_ || !lastResponseAt_;
    offline_ = false;
    lastResponseAt_ = now();
    if (notify)
        Q_EMIT changed();
}

// Rethrowing lets the catch clauses sort the failure by type. A 401 or 403 proves the service
// reachable but wipes the data; a 503 or a timeout means offline; a 404 counts as an ordinary
// response. A WalletException with neither a status nor the network code changes nothing.
void OfflineWalletProvider::noteFailure(const std::optional<ReadTicket> &ticket, std::exception_ptr error)
{
    if (!accepts(ticket) || ticket->serial < lastNotedSerial_ || !error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const WalletException &failure) {
        const std::optional<int> status = failure.statusCode();
        if (status && (*status == 401 || *status == 403)) {
            lastNotedSerial_ = ticket->serial;
            const bool notify = !cleared_ || offline_;
            // This flag stops a restore in progress from bringing the wiped data back, and makes
            // the save methods refuse tickets up to this serial.
            cleared_ = true;
            offline_ = false;
            lastResponseAt_ = now();
            balanceAt_.reset();
            movementsAt_.reset();
            usd_.reset();
            cdf_.reset();
            movements_.clear();
            // With the members now empty, this overwrites the stored entry with nulls and an empty
            // list.
            persist();
            if (notify)
                Q_EMIT changed();
            return;
        }
        if (failure.hasErrorCode(u"network_unavailable") || (status && *status >= 500)) {
            lastNotedSerial_ = ticket->serial;
            if (!offline_) {
                offline_ = true;
                Q_EMIT changed();
            }
            return;
        }
        if (status)
            noteResponse(ticket);
    } catch (const WalletReadTimeout &) {
        lastNotedSerial_ = ticket->serial;
        if (!offline_) {
            offline_ = true;
            Q_EMIT changed();
        }
    } catch (...) {
        // Not a sign of the service's reachability.
    }
}

void OfflineWalletProvider::saveBalance(const std::optional<ReadTicket> &ticket, double usd, double cdf)
{
    if (!accepts(ticket) || ticket->serial < balanceSerial_)
        return;
    // After a refusal noted at serial 7, a late success from ticket 6 is dropped, while ticket 8
    // is accepted and lifts the cleared state.
    if (cleared_ && ticket->serial <= lastNotedSerial_)
        return;
    if (!std::isfinite(usd) || !std::isfinite(cdf))
        return;
    cleared_ = false;
    balanceSerial_ = ticket->serial;
    // Must be computed before the members are overwritten, or the comparison would always find
    // equal amounts.
    const bool changedAmounts = !balanceAt_ || usd_ != usd || cdf_ != cdf;
    usd_ = usd;
    cdf_ = cdf;
    balanceAt_ = now();
    noteResponse(ticket);
    // Unchanged amounts are rewritten only when the last persist, of either kind of data, is at
    // least 60 seconds old. This spares the store under frequent polling.
    if (changedAmounts || !persistedAt_ || persistedAt_->secsTo(now()) >= 60)
        persist();
}

// Entries with an empty id or a non-finite amount are skipped, and the first of several with the
// same id wins. An empty list is still a valid answer: it replaces the old one and gets a time.
void OfflineWalletProvider::saveMovements(const std::optional<ReadTicket> &ticket,
                                          const QList<Transaction> &transactions)
{
    if (!accepts(ticket) || ticket->serial < movementsSerial_)
        return;
    if (cleared_ && ticket->serial <= lastNotedSerial_)
        return;
    cleared_ = false;
    movementsSerial_ = ticket->serial;
    QList<Transaction> kept;
    QSet<QString> seen;
    for (const Transaction &entry : transactions) {
        if (entry.id().isEmpty() || !std::isfinite(entry.amount()) || seen.contains(entry.id()))
            continue;
        seen.insert(entry.id());
        kept.append(entry);
        if (kept.size() >= movementLimit)
            break;
    }
    movements_ = kept;
    movementsAt_ = now();
    noteResponse(ticket);
    persist();
}

// The key and text are fixed here, before queueing, so a later rebind or save cannot alter a write
// that is still waiting.
void OfflineWalletProvider::persist()
{
    if (!identity_ || !store_)
        return;
    persistedAt_ = now();
    OrderedJson entry = OrderedJson::object();
    entry.set(QStringLiteral("usd"), numberOrNull(usd_));
    entry.set(QStringLiteral("cdf"), numberOrNull(cdf_));
    entry.set(QStringLiteral("balance_at"), timeOrNull(balanceAt_));
    entry.set(QStringLiteral("movements_at"), timeOrNull(movementsAt_));
    OrderedJson list = OrderedJson::array();
    for (const Transaction &entryRow : std::as_const(movements_))
        list.append(entryRow.toJson());
    entry.set(QStringLiteral("movements"), list);
    const QString text = QString::fromUtf8(entry.serialize());
    const QString key = storageKey(*identity_);
    SecureStore *store = store_;
    const SerialChain::Action write = [store, key, text]() -> QCoro::Task<void> {
        // Captures live in the lambda object, which may be gone while the write is suspended;
        // these locals live in the coroutine frame.
        const QString k = key;
        const QString v = text;
        const SecureStoreResult result = co_await store->write(k, v);
        Q_UNUSED(result); // a failed write leaves the previous entry
    };
    QCoro::Task<void> queued = writeChain_->run(write);
    Q_UNUSED(queued);
}

// A call made during a refresh waits for that one, even with force set. Otherwise a fetch is due
// when forced, offline, without valid movements, or when they are 30 seconds old or more.
QCoro::Task<void> OfflineWalletProvider::refreshRecent(const WalletService &service, bool force)
{
    if (recentRefresh_) {
        std::shared_ptr<Completion> running = recentRefresh_;
        co_await running->wait();
        co_return;
    }
    const std::optional<QDateTime> held = movementsAt();
    const bool due = force || offline_ || !held || held->secsTo(now()) >= 30;
    if (!due)
        co_return;
    const std::optional<ReadTicket> ticket = beginRead();
    if (!ticket)
        co_return;
    auto done = std::make_shared<Completion>();
    // Set before runRefresh starts, because that may finish without suspending and clears this
    // member itself; setting it afterwards would leave a finished refresh in place.
    recentRefresh_ = done;
    QCoro::Task<void> running = runRefresh(&service, *ticket, done);
    Q_UNUSED(running);
    co_await done->wait();
}

QCoro::Task<void> OfflineWalletProvider::runRefresh(const WalletService *service, ReadTicket ticket,
                                                    std::shared_ptr<Completion> done)
{
    const std::optional<ReadTicket> held = ticket;
    try {
        TransactionPageOptions options;
        QCoro::Task<TransactionPage> fetch = service->getTransactions(movementLimit, 0, options);
        const TransactionPage page = co_await awaitWithin(std::move(fetch), readLimit);
        saveMovements(held, page.transactions);
    } catch (...) {
        noteFailure(held, std::current_exception());
    }
    // A rebind may have put a newer refresh here, so only this run's own completion is removed.
    // finish() is called in either case, to release the waiters.
    if (!disposed_ && ticket.bindGeneration == bindGeneration_ && recentRefresh_ == done)
        recentRefresh_.reset();
    done->finish();
}

void OfflineWalletProvider::dispose()
{
    // The flag is never reset: from here on binds, tickets and saves are ignored, while writes
    // already queued are not cancelled.
    disposed_ = true;
    disconnect(this, &OfflineWalletProvider::changed, nullptr, nullptr);
}
