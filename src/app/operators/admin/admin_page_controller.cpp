/*
 * Loads a list page by page through a loader supplied by the caller, and keeps the rows, the last
 * answer, the total and whether more can follow. A reload and a request for more rows both go
 * through fetch(), while a silent refresh gathers its rows aside and swaps them in at the end. A
 * request counter, advanced by each fetch, session change and disposal, lets a coroutine notice
 * after a wait that its answer is outdated. After a session change, a new reload is needed before
 * anything else can load.
 */
#include "admin_page_controller.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service_base.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/task_deadline.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A malformed answer of a page load; its message is shown as it is.
class MalformedList : public std::runtime_error
{
public:
    explicit MalformedList(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

bool sameRows(const QList<OrderedJson> &a, const QList<OrderedJson> &b)
{
    if (a.size() != b.size())
        return false;
    // Rows are compared by position, so the same rows in another order count as different.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameSyncData(QVariant(a.at(i).toQJson()), QVariant(b.at(i).toQJson())))
            return false;
    }
    return true;
}

} // namespace

AdminPageController::AdminPageController(QObject *parent, std::chrono::milliseconds pageLimit)
    : QObject(parent)
    , pageLimit_(pageLimit)
{
}

AdminPageController::~AdminPageController()
{
    dispose();
}

QString AdminPageController::countText() const
{
    // Gives "20 sur 57" when the total is known, otherwise "20 affiché(s)".
    if (total_)
        return QString::number(items_.size()) + QStringLiteral(" sur ") + QString::number(*total_);
    return QString::number(items_.size()) + QStringLiteral(" affiché(s)");
}

std::optional<qint64> AdminPageController::readTotal(const OrderedJson *value)
{
    if (!value || value->isNull())
        return std::nullopt;
    QString text;
    if (value->isNumber()) {
        // The integer part of the number as it was written.
        text = value->numberText();
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // Drops the fraction: 57.9 gives 57.
        return qint64(number);
    }
    text = value->scalarText().trimmed();
    // Only a whole integer is accepted: "+12" gives 12, while "12.5" and an empty text give no
    // total.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<QList<OrderedJson>> AdminPageController::rowsUnder(const OrderedJson &answer, const QString &key)
{
    const OrderedJson *list = answer.find(key);
    // No value means the answer is malformed, which fetch() reports as an error; an empty array is
    // a valid list without rows.
    if (!list || !list->isArray())
        return std::nullopt;
    QList<OrderedJson> rows;
    for (const OrderedJson &element : list->elements()) {
        if (element.isObject())
            rows.append(element);
    }
    return rows;
}

void AdminPageController::bindSession(ObservableHolder *source, SessionReader reader)
{
    if (bound_)
        disconnect(sourceConnection_);
    bound_ = source != nullptr;
    reader_ = std::move(reader);
    // The key read now is the baseline, so binding does not itself count as a session change.
    sessionKey_ = reader_ ? reader_() : QVariant();
    if (source)
        sourceConnection_ = source->listen(this, [this] { checkSession(); });
}

void AdminPageController::checkSession()
{
    const QVariant key = reader_ ? reader_() : QVariant();
    // The source may announce changes that leave the session alone; those must not empty the list.
    if (disposed_ || key == sessionKey_)
        return;
    sessionKey_ = key;
    // Makes requests under way outdated, so rows of the former session cannot land in the emptied
    // list.
    ++request_;
    items_.clear();
    data_ = OrderedJson::object();
    error_.reset();
    total_.reset();
    hasMore_ = false;
    // The flags are cleared here because an outdated fetch returns without touching them.
    isLoading_ = false;
    isLoadingMore_ = false;
    hasLoaded_ = false;
    loader_ = nullptr;
    queryKey_.reset();
    refreshToken_.reset();
    Q_EMIT changed();
}

QCoro::Task<void> AdminPageController::reload(QString listKey, Loader loader, QString queryKey)
{
    if (disposed_)
        co_return;
    const bool newQuery = !queryKey_ || *queryKey_ != queryKey;
    listKey_ = listKey;
    loader_ = std::move(loader);
    queryKey_ = queryKey;
    // Rows of another query go at once, so they are not shown under the new filter; the same query
    // keeps its rows while it reloads. fetch() announces the emptied state before it waits.
    if (newQuery) {
        items_.clear();
        data_ = OrderedJson::object();
        total_.reset();
        hasMore_ = false;
        hasLoaded_ = false;
    }
    co_await fetch(false);
}

void AdminPageController::loadMore()
{
    // The task is dropped, but QCoro lets the coroutine run on, and fetch() turns load failures
    // into error_.
    loadMoreRows();
}

QCoro::Task<void> AdminPageController::loadMoreRows()
{
    // A reload under way also blocks this, since it will replace the rows from which the next
    // offset is counted.
    if (disposed_ || isLoading_ || isLoadingMore_ || !hasMore_)
        co_return;
    co_await fetch(true);
}

QCoro::Task<void> AdminPageController::fetch(bool next)
{
    if (!loader_)
        co_return;
    const quint64 request = ++request_;
    const QString listKey = listKey_;
    // With 40 rows held, the next page starts at offset 40.
    const qint64 offset = next ? items_.size() : 0;
    error_.reset();
    if (next)
        isLoadingMore_ = true;
    else
        isLoading_ = true;
    Q_EMIT changed();

    QPointer<AdminPageController> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> page = loader_(offset, pageSize);
        OrderedJson answer = co_await awaitWithin(std::move(page), pageLimit_);
        // The object may have been destroyed during the wait, so self is tested before any member
        // is read. The loading flags are left to the newer request.
        if (!self || disposed_ || request != request_)
            co_return;
        std::optional<QList<OrderedJson>> rows = rowsUnder(answer, listKey);
        if (!rows)
            throw MalformedList(invalidListText);
        const qsizetype brought = rows->size();
        if (next)
            items_.append(*rows);
        else
            items_ = *rows;
        total_ = readTotal(answer.find(u"total"));
        data_ = std::move(answer);
        hasLoaded_ = true;
        // An empty next page ends the list even if the total promises more, which stops endless
        // requests. Without a total, a full page suggests another; with one, 57 rows out of 57
        // means the end.
        if (next && brought == 0)
            hasMore_ = false;
        else if (!total_)
            hasMore_ = brought == pageSize;
        else
            hasMore_ = items_.size() < *total_;
    } catch (const WalletException &exception) {
        failure = exception.message();
    } catch (const MalformedList &exception) {
        failure = QString::fromStdString(exception.what());
    } catch (const WalletDataFormatError &exception) {
        failure = exception.message();
    } catch (...) {
        failure = failedText;
    }
    // Tested again because an exception skips the check inside the try block.
    if (!self || disposed_ || request != request_)
        co_return;
    // A failure leaves the rows, total and answer of the last good load in place.
    if (failure)
        error_ = failure;
    // Both flags are cleared because this fetch may have overtaken one of the other kind.
    isLoading_ = false;
    isLoadingMore_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> AdminPageController::refreshSilently()
{
    if (disposed_ || !hasLoaded_ || isLoading_ || isLoadingMore_ || refreshToken_ || !loader_)
        co_return;
    // Only the pointer's identity counts, not the 0 it holds: it marks which refresh is the
    // current one.
    auto token = std::make_shared<int>(0);
    refreshToken_ = token;
    // The counter is read but not advanced, so a fetch can outdate a refresh, but a refresh cannot
    // outdate a fetch.
    const quint64 request = request_;
    const QString listKey = listKey_;
    const Loader loader = loader_;
    // Asks for at least a full page, so a short list can also show rows added since.
    const qint64 target = std::max<qint64>(items_.size(), pageSize);
    QPointer<AdminPageController> self(this);
    auto stale = [&] { return !self || disposed_ || request != request_ || refreshToken_ != token; };

    QList<OrderedJson> collected;
    std::optional<qint64> total;
    bool more = false;
    OrderedJson last = OrderedJson::object();
    bool finished = false;
    try {
        while (true) {
            // If chunkLimit were 50, 120 rows would be asked for as 50, 50 and 20.
            const qint64 asked = std::clamp<qint64>(target - collected.size(), 1, chunkLimit);
            QCoro::Task<OrderedJson> chunk = loader(collected.size(), asked);
            OrderedJson answer = co_await awaitWithin(std::move(chunk), pageLimit_);
            if (stale())
                break;
            std::optional<QList<OrderedJson>> rows = rowsUnder(answer, listKey);
            if (!rows)
                throw MalformedList(QStringLiteral("Liste invalide"));
            collected.append(*rows);
            total = readTotal(answer.find(u"total"));
            const qsizetype brought = rows->size();
            more = brought > 0 && ((!total && brought >= asked) || (total && collected.size() < *total));
            last = std::move(answer);
            // Stops once the target is reached or nothing more follows. Only this exit sets
            // finished; an outdated or failed refresh changes nothing.
            if (!(more && brought > 0 && collected.size() < target)) {
                finished = true;
                break;
            }
        }
    } catch (...) {
        finished = false;
    }
    if (!self)
        co_return;
    if (finished && !stale()) {
        const bool rowsDiffer = !sameRows(collected, items_);
        // Compared before the assignments below, so an unchanged list does not make the page
        // redraw.
        const bool visible = rowsDiffer || total != total_ || more != hasMore_ || error_.has_value();
        if (rowsDiffer)
            items_ = collected;
        // The last answer holds only its own chunk; putting all rows under the key keeps data_ in
        // agreement with items_.
        OrderedJson all = OrderedJson::array();
        for (const OrderedJson &row : collected)
            all.append(row);
        last.set(listKey, std::move(all));
        data_ = std::move(last);
        total_ = total;
        hasMore_ = more;
        error_.reset();
        if (visible)
            Q_EMIT changed();
    }
    // Releases only its own token, since a session change may have let another refresh start
    // meanwhile.
    if (refreshToken_ == token)
        refreshToken_.reset();
}

void AdminPageController::dispose()
{
    // Both the owning screen and the destructor call this, so a second call does nothing.
    if (disposed_)
        return;
    disposed_ = true;
    ++request_;
    if (bound_)
        disconnect(sourceConnection_);
    bound_ = false;
    refreshToken_.reset();
}
