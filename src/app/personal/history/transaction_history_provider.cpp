/*
 * The history list is fetched from the wallet service page by page and kept for its listeners. The
 * public loading methods lead to load, which joins a suitable running request or calls start;
 * start gives the request a new token and launches run, which fetches, merges and publishes the
 * rows. At most one token is current, and run checks it after each wait, so a replaced or dropped
 * request changes nothing. Callers that joined a request wait on its shared Completion, which has
 * to be finished on every path. A silent refresh keeps the rows on display and splices new ones in
 * front. The offline wallet holder, when there is one, is told how the request ended.
 */
#include "transaction_history_provider.h"

#include "client/core/serial_chain.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/task_deadline.h"

#include <QSet>

const QString TransactionHistoryProvider::readFailedText =
    QStringLiteral("Impossible de lire les opérations reçues. Réessayez.");
const QString TransactionHistoryProvider::manyArrivedText =
    QStringLiteral("Plusieurs opérations sont arrivées. Actualisez l’historique pour les afficher.");
const QString TransactionHistoryProvider::invalidCursorText = QStringLiteral("Curseur de transactions invalide.");

namespace {

// A page that cannot be read as the history's answer.
class HistoryFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The wallet service reports an answer it cannot read as a WalletException
// without status or code; the history shows those as a reading failure.
bool isReadingFailure(const WalletException &error)
{
    // A status or a code means the failure has a cause of its own, so its own message is shown.
    if (error.statusCode() || error.errorCode())
        return false;
    // The match is on the opening words of the message. If the wallet service words these
    // differently, its raw text reaches the user instead of readFailedText.
    const QString &text = error.message();
    return text.startsWith(u"Erreur de format des données reçues") || text.startsWith(u"Erreur de parsing")
        || text.startsWith(u"Format de réponse inattendu");
}

// Reads a count from a JSON number or from text, and gives none when it is absent, negative or
// beyond int. A number written 1e3 fails as an integer and is read as a real, giving 1000; the
// text " 42 " gives 42, but the text "4.5" gives none.
std::optional<int> countOf(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    qlonglong number = 0;
    if (value->isNumber()) {
        const QString text = value->numberText();
        number = text.toLongLong(&ok);
        if (!ok) {
            const double real = text.toDouble(&ok);
            ok = ok && real >= 0 && real < 2147483647.0;
            number = qlonglong(real);
        }
    } else if (value->isString()) {
        number = value->toString().trimmed().toLongLong(&ok);
    }
    if (!ok || number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

bool flagOf(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return value.numberText() == u"1";
    if (value.isString())
        return value.toString() == u"1" || value.toString() == u"true";
    return false;
}

QDateTime startOfDay(const QDate &day)
{
    // Midnight in the device's local time zone.
    return QDateTime(day, QTime(0, 0));
}

} // namespace

// Requests are brought to one form because load compares them with ==, and a difference clears the
// list. " eur " and "EUR" give the same query; a blank currency or an invalid date counts as no
// filter.
TransactionHistoryProvider::Query TransactionHistoryProvider::Query::from(const std::optional<QString> &currency,
                                                                          const std::optional<QDate> &fromDate,
                                                                          const std::optional<QDate> &toDate)
{
    Query query;
    if (fromDate && fromDate->isValid())
        query.fromDate = fromDate;
    if (toDate && toDate->isValid())
        query.toDate = toDate;
    if (currency) {
        const QString code = currency->trimmed().toUpper();
        if (!code.isEmpty())
            query.currency = code;
    }
    return query;
}

// The service object is owned here, while the offline holder is only pointed to and may be null.
// The time limit applies to each page, not to a whole load.
TransactionHistoryProvider::TransactionHistoryProvider(OfflineWalletProvider *offline, HttpClient &client,
                                                       std::chrono::milliseconds pageLimit, QObject *parent)
    : QObject(parent)
    , service_(std::make_unique<WalletService>(client, false))
    , offline_(offline)
    , pageLimit_(pageLimit)
{
}

TransactionHistoryProvider::~TransactionHistoryProvider()
{
    // A running load finds its token gone and its completion released.
    disposed_ = true;
    token_ = 0;
    if (completion_)
        completion_->finish();
}

QMetaObject::Connection TransactionHistoryProvider::listen(QObject *context, std::function<void()> listener)
{
    // The connection ends by itself when `context` is destroyed; dispose cuts those that remain.
    return connect(this, &TransactionHistoryProvider::changed, context, std::move(listener));
}

void TransactionHistoryProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

// Returns the list to its state before any load. hasMore_ has to be true here, or load would take
// the empty list for a finished one. The query and the error are left to the caller.
void TransactionHistoryProvider::clearRows()
{
    transactions_.clear();
    nextOffset_ = 0;
    nextCursor_.reset();
    cursorMode_ = true;
    total_ = 0;
    hasMore_ = true;
    hasLoaded_ = false;
    lastLoadedAt_.reset();
}

void TransactionHistoryProvider::reset()
{
    query_ = Query();
    clearRows();
    error_.reset();
    // With the token at zero, a request still in flight finds itself outdated and publishes
    // nothing. tokenCounter_ is not rewound, so an old token cannot match a later load.
    token_ = 0;
    // Whoever joined the dropped load stops waiting.
    if (std::shared_ptr<Completion> done = std::exchange(completion_, nullptr))
        done->finish();
    loadFromStart_ = false;
    backgroundRefresh_ = false;
    notify();
}

void TransactionHistoryProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    token_ = 0;
    if (std::shared_ptr<Completion> done = std::exchange(completion_, nullptr))
        done->finish();
    disconnect(this, &TransactionHistoryProvider::changed, nullptr, nullptr);
}

QCoro::Task<void> TransactionHistoryProvider::loadTransactions(std::optional<QString> currency,
                                                               std::optional<QDate> fromDate,
                                                               std::optional<QDate> toDate, bool refresh)
{
    if (disposed_)
        co_return;
    // The filters are used only when refreshing; for a next page they are ignored and the current
    // query continues.
    const Query query = refresh ? Query::from(currency, fromDate, toDate) : query_;
    QCoro::Task<void> loading = load(query, refresh, false);
    co_await loading;
}

QCoro::Task<void> TransactionHistoryProvider::refresh(std::optional<QString> currency, std::optional<QDate> fromDate,
                                                      std::optional<QDate> toDate)
{
    QCoro::Task<void> loading = loadTransactions(std::move(currency), std::move(fromDate), std::move(toDate), true);
    co_await loading;
}

QCoro::Task<void> TransactionHistoryProvider::refreshSilently()
{
    if (disposed_)
        co_return;
    // A history never opened is not fetched in the background.
    if (!hasLoaded_ && token_ == 0 && !error_)
        co_return;
    // Any running load is joined, even one fetching a next page: a background refresh does not
    // displace what the user asked for.
    if (token_ != 0 && completion_) {
        std::shared_ptr<Completion> running = completion_;
        co_await running->wait();
        co_return;
    }
    QCoro::Task<void> loading = load(query_, true, true);
    co_await loading;
}

void TransactionHistoryProvider::reload(const QString &currency)
{
    // Passing no dates removes any date filter. The coroutine runs on after its task object is
    // dropped, and a failure is reported through error_.
    QCoro::Task<void> running = loadTransactions(currency, std::nullopt, std::nullopt, true);
    Q_UNUSED(running);
}

void TransactionHistoryProvider::loadMore()
{
    QCoro::Task<void> running = loadTransactions(std::nullopt, std::nullopt, std::nullopt, false);
    Q_UNUSED(running);
}

QCoro::Task<void> TransactionHistoryProvider::load(Query query, bool fromStart, bool silent)
{
    const bool changedQuery = !(query == query_);
    // A running load is joined only if it answers the same need. A request for more can join a
    // refresh, but a refresh cannot join a next-page load, which would leave the top of the list
    // stale.
    if (token_ != 0 && completion_ && !changedQuery && (!fromStart || loadFromStart_)) {
        std::shared_ptr<Completion> running = completion_;
        co_await running->wait();
        co_return;
    }
    if (!fromStart && !changedQuery && !hasMore_)
        co_return;
    // The old rows go before the request is sent, so that they are not displayed under the new
    // filter.
    if (changedQuery) {
        query_ = query;
        clearRows();
    }
    fromStart = fromStart || changedQuery || !hasLoaded_;
    // Once rows have been cleared the listeners must be told, so a changed query is no longer
    // silent.
    silent = silent && !changedQuery;
    std::shared_ptr<Completion> done = start(query, fromStart, silent);
    co_await done->wait();
}

std::shared_ptr<Completion> TransactionHistoryProvider::start(const Query &query, bool fromStart, bool silent)
{
    // Taking a new token is what makes the earlier run outdated; the request itself is not
    // cancelled, its answer is ignored.
    const quint64 token = ++tokenCounter_;
    auto done = std::make_shared<Completion>();
    const int startOffset = fromStart ? 0 : nextOffset_;
    QHash<QString, int> shownIds;
    // Maps each shown id to its first position, so that run can find where fresh pages meet the
    // displayed rows. An ordinary refresh leaves the map empty and replaces the list.
    if (silent && fromStart && !transactions_.isEmpty()) {
        for (int index = 0; index < transactions_.size(); ++index) {
            const QString &id = transactions_.at(index).id();
            if (!id.isEmpty() && !shownIds.contains(id))
                shownIds.insert(id, index);
        }
    }
    // A previous load still running is dropped; whoever joined it waits no more.
    if (std::shared_ptr<Completion> previous = std::exchange(completion_, done))
        previous->finish();
    token_ = token;
    loadFromStart_ = fromStart;
    backgroundRefresh_ = silent && hasLoaded_;
    // Clears the last error and tells the listeners before the request goes out. A silent load
    // skips both, so an earlier error stays until the result is known.
    if (!silent) {
        error_.reset();
        notify();
    }
    QCoro::Task<void> running = run(token, query, fromStart, silent, startOffset, std::move(shownIds), done);
    Q_UNUSED(running);
    // Returned from the local copy, because run clears completion_ when it ends.
    return done;
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> TransactionHistoryProvider::run(quint64 token, Query query, bool fromStart, bool silent,
                                                  int startOffset, QHash<QString, int> shownIds,
                                                  std::shared_ptr<Completion> done)
{
    const QPointer<TransactionHistoryProvider> self(this);
    // The object may be destroyed during a wait, so `self` is tested before any member is read.
    const auto current = [self, token] { return self && !self->disposed_ && self->token_ == token; };
    const std::optional<OfflineWalletProvider::ReadTicket> ticket =
        offline_ ? offline_->beginRead() : std::nullopt;
    const QPointer<OfflineWalletProvider> offline(offline_);
    const bool merge = !shownIds.isEmpty();
    bool notifyAtEnd = !silent;

    try {
        // A listener called from start's notify may already have reset or replaced this load.
        if (!current()) {
            done->finish();
            co_return;
        }
        // Results gather in local variables and the members change only once every page is in, so
        // a failure midway leaves the displayed rows whole.
        QList<Transaction> collected;
        bool cursorMode = cursorMode_;
        std::optional<QString> cursor = fromStart ? std::nullopt : nextCursor_;
        int pages = 0;
        std::optional<int> shift;
        std::optional<int> lastMatch;
        std::optional<int> total;
        bool hasMore = false;
        std::optional<QString> nextCursor;

        // An ordinary load leaves after one page. A merging one goes on until it meets a row
        // already shown or reaches the end of the history.
        for (;;) {
            const int limit = pages == 0 ? firstPageSize : catchUpPageSize;
            TransactionPageOptions options;
            options.currency = query.currency;
            options.cursorMode = cursorMode;
            options.cursor = cursor;
            if (query.fromDate)
                options.fromDate = startOfDay(*query.fromDate);
            if (query.toDate)
                options.toDate = startOfDay(*query.toDate);
            QCoro::Task<TransactionPage> fetch =
                service_->getTransactions(limit, startOffset + int(collected.size()), options);
            const TransactionPage page = co_await awaitWithin(std::move(fetch), pageLimit_);
            if (!current()) {
                done->finish();
                co_return;
            }

            if (merge) {
                for (int index = 0; index < page.transactions.size(); ++index) {
                    const auto hit = shownIds.constFind(page.transactions.at(index).id());
                    if (page.transactions.at(index).id().isEmpty() || hit == shownIds.constEnd())
                        continue;
                    // The first known row tells how far the list has moved. With A, B shown and X,
                    // Y, A, B received, A is found at 2 instead of 0, so the shift is 2; lastMatch
                    // ends at 1, the position of B.
                    if (!shift)
                        shift = int(collected.size()) + index - hit.value();
                    lastMatch = hit.value();
                }
            }
            collected.append(page.transactions);

            const OrderedJson pagination = page.pagination.isObject() ? page.pagination : OrderedJson::object();
            total = countOf(pagination.find(u"total"));
            // The answer decides the paging mode, so a service that does not reply in cursor mode
            // is then followed by offset.
            cursorMode = pagination.value(u"mode").toString() == u"cursor";
            // An empty page ends the history whatever else the answer says. Then has_more decides,
            // then the total, and without either a full page suggests another. For example, offset
            // 40 with 20 rows received and a total of 75 gives 60 < 75, so there is more.
            if (page.transactions.isEmpty())
                hasMore = false;
            else if (const OrderedJson *more = pagination.find(u"has_more"))
                hasMore = flagOf(*more);
            else if (!total)
                hasMore = page.transactions.size() >= limit;
            else
                hasMore = startOffset + int(collected.size()) < *total;

            nextCursor.reset();
            if (cursorMode && hasMore) {
                const OrderedJson *next = pagination.find(u"next_cursor");
                // A cursor equal to the one just sent would fetch the same page again. This
                // exception is not a WalletException, so it ends in the general handler as a
                // reading failure.
                if (!next || !next->isString() || next->toString().isEmpty() || next->toString() == cursor)
                    throw HistoryFormatError("repeated or missing cursor");
                nextCursor = next->toString();
            }

            ++pages;
            // No shown row has been met, so there may be a gap between the new rows and the old
            // ones. After catchUpPageLimit pages the user is asked to refresh, and the displayed
            // list stays as it was.
            if (merge && hasMore && !shift) {
                if (pages >= catchUpPageLimit)
                    throw WalletException(manyArrivedText);
                cursor = nextCursor;
                continue;
            }
            break;
        }

        // The fetched rows overlap the list but stop before its end, so the remaining tail is
        // kept. With A, B, C, D shown and X, A, B received, C and D are appended after B, and an
        // offset of 4 becomes 4 + 1 = 5. When nothing more follows, the fetched rows are the full
        // history and replace the list.
        const bool splice = merge && hasMore && lastMatch && *lastMatch != transactions_.size() - 1;
        const int newOffset = splice ? nextOffset_ + shift.value_or(0) : startOffset + int(collected.size());
        std::optional<QString> newCursor = nextCursor;
        bool newHasMore = hasMore;
        // The list still ends where it did, so the next page continues from the earlier cursor,
        // provided the paging mode has not changed.
        if (splice) {
            if (cursorMode == cursorMode_)
                newCursor = nextCursor_;
            newHasMore = hasMore_;
        }

        QList<Transaction> rows;
        if (!fromStart)
            rows = transactions_;
        QList<Transaction> incoming = collected;
        if (splice)
            incoming.append(transactions_.mid(*lastMatch + 1));
        // Pages can overlap when operations arrive between two requests, so an id is kept once.
        // The first copy wins, which favours a fresh row over the same one in the old tail. Rows
        // without an id cannot be compared and are all kept.
        QSet<QString> seen;
        for (const Transaction &row : std::as_const(rows)) {
            if (!row.id().isEmpty())
                seen.insert(row.id());
        }
        for (const Transaction &row : std::as_const(incoming)) {
            if (!row.id().isEmpty()) {
                if (seen.contains(row.id()))
                    continue;
                seen.insert(row.id());
            }
            rows.append(row);
        }
        // Without a total from the service, the row count stands in; when a next page was loaded,
        // the known total is not lowered.
        const int newTotal = total ? *total : (fromStart ? int(rows.size()) : qMax(total_, int(rows.size())));

        // Lets a silent refresh that brought nothing new end without redrawing the page.
        const bool changedRows = rows != transactions_;
        const bool changed = changedRows || newOffset != nextOffset_ || newTotal != total_ || newHasMore != hasMore_
            || error_.has_value();
        if (changedRows)
            transactions_ = rows;
        nextOffset_ = newOffset;
        nextCursor_ = newCursor;
        cursorMode_ = cursorMode;
        total_ = newTotal;
        hasMore_ = newHasMore;
        hasLoaded_ = true;
        error_.reset();
        lastLoadedAt_ = QDateTime::currentDateTime();
        notifyAtEnd = notifyAtEnd || changed;

        if (offline) {
            offline->noteResponse(ticket);
            // Only a load from the top without filters is saved for offline use; a filtered list
            // or a later page would not represent the latest movements.
            if (startOffset == 0 && query.isUnfiltered())
                offline->saveMovements(ticket, transactions_);
        }
    } catch (const WalletException &failure) {
        // The failure of an outdated request is dropped, so it cannot put an error over the newer
        // one.
        if (!current()) {
            done->finish();
            co_return;
        }
        if (offline)
            offline->noteFailure(ticket, std::current_exception());
        const QString text = isReadingFailure(failure) ? readFailedText : failure.message();
        const std::optional<int> status = failure.statusCode();
        // When access is refused, the rows are removed from display; after other failures they
        // stay beside the error.
        if (status == 401 || status == 403) {
            notifyAtEnd = notifyAtEnd || !transactions_.isEmpty();
            transactions_.clear();
            lastLoadedAt_.reset();
        }
        // Repeated silent refreshes that fail with the same text notify once.
        notifyAtEnd = notifyAtEnd || error_ != text;
        error_ = text;
    } catch (...) {
        if (!current()) {
            done->finish();
            co_return;
        }
        if (offline)
            offline->noteFailure(ticket, std::current_exception());
        error_ = readFailedText;
        notifyAtEnd = true;
    }

    // The load is marked as ended before the listeners run, so they see an idle holder and may
    // start another load.
    if (current()) {
        token_ = 0;
        completion_.reset();
        backgroundRefresh_ = false;
        if (notifyAtEnd)
            notify();
    }
    // Uses the shared local pointer, since a listener may have destroyed this object during
    // notify.
    done->finish();
}

QVariantList TransactionHistoryProvider::transactionsValue() const
{
    // Builds a new list of variants at each call, so a caller's copy does not follow later loads.
    QVariantList rows;
    rows.reserve(transactions_.size());
    for (const Transaction &row : transactions_)
        rows.append(QVariant::fromValue(row));
    return rows;
}
