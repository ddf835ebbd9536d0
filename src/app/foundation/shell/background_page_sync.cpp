/*
 * Passes the ticks of one process-wide object on to the pages and decides whether two service
 * answers hold the same data. A tick travels as a signal to each BackgroundPageRefresh, which
 * checks that its page may refresh and then starts the page's own coroutine. A shared flag, set
 * before that coroutine starts and cleared when it ends, keeps a page to one refresh at a time.
 * The comparison unwraps JSON values, sorts both sides into broad kinds and compares within them,
 * recursing through maps and lists.
 */
#include "background_page_sync.h"

#include "app_lifecycle.h"
#include "foundation/auth/auth_provider.h"
#include "route_page_state.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstring>
#include <limits>

BackgroundPageSync::BackgroundPageSync() = default;

BackgroundPageSync *BackgroundPageSync::instance()
{
    // Never deleted: pages may still let go of it while the process ends.
    static BackgroundPageSync *const sync = new BackgroundPageSync;
    return sync;
}

void BackgroundPageSync::refreshVisibleWalletBalance()
{
    // Counts requests, not money. It rises before the signal goes out, so a handler that reads the
    // property sees the new number.
    ++walletBalance_;
    Q_EMIT walletBalanceChanged();
}

void BackgroundPageSync::notifyPages()
{
    Q_EMIT pagesRefreshRequested();
}

namespace {

// Groups the many Qt types that mean the same thing, so an int and a long long compare alike. The
// three numeric kinds stay apart because each needs its own lossless way of being read.
enum class Kind { Absent, Boolean, Integer, Unsigned, Floating, Text, Map, List, Other };

// JSON values become the variants they hold; everything else stays.
QVariant plain(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QJsonValue:
        return value.toJsonValue().toVariant();
    case QMetaType::QJsonObject:
        return value.toJsonObject().toVariantMap();
    case QMetaType::QJsonArray:
        return value.toJsonArray().toVariantList();
    case QMetaType::QJsonDocument: {
        const QJsonDocument document = value.toJsonDocument();
        if (document.isObject())
            return document.object().toVariantMap();
        if (document.isArray())
            return document.array().toVariantList();
        // A document holding neither an object nor an array becomes an invalid value, which kindOf
        // reads as Absent and therefore equal to null.
        return QVariant();
    }
    default:
        return value;
    }
}

Kind kindOf(const QVariant &value)
{
    if (!value.isValid())
        return Kind::Absent;
    switch (value.typeId()) {
    // A JSON null turned into a variant holds a nullptr: it is valid, so the test above does not
    // catch it.
    case QMetaType::Nullptr:
        return Kind::Absent;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Kind::Integer;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Kind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Floating;
    case QMetaType::QString:
    case QMetaType::QChar:
        return Kind::Text;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::Map;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::List;
    default:
        return Kind::Other;
    }
}

bool isNumber(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Floating;
}

// An integer equals a floating number only when the number is that very
// integer (no rounding of either side).
bool integerEqualsFloating(const QVariant &integer, Kind kind, double floating)
{
    // Infinity equals its own truncation, so it needs the separate finite test; 1.5 fails because
    // it truncates to 1.
    if (!std::isfinite(floating) || std::trunc(floating) != floating)
        return false;
    // 2^63 and 2^64 are exact doubles: the range checks below are exact.
    if (kind == Kind::Unsigned) {
        // The range is tested before the cast because converting an out-of-range double to an
        // integer is undefined.
        if (floating < 0 || floating >= 18446744073709551616.0)
            return false;
        return static_cast<quint64>(floating) == integer.toULongLong();
    }
    // The bounds are asymmetric on purpose: -2^63 fits a qint64, 2^63 does not. Casting the double
    // rather than the integer keeps 9007199254740993 apart from 9007199254740992.0; the other way
    // round, the integer would be rounded and the two would match.
    if (floating < -9223372036854775808.0 || floating >= 9223372036854775808.0)
        return false;
    return static_cast<qint64>(floating) == integer.toLongLong();
}

bool sameNumber(const QVariant &a, Kind ka, const QVariant &b, Kind kb)
{
    if (ka == Kind::Floating && kb == Kind::Floating) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // The same bits (NaN included), or equal by value (0.0 and -0.0).
        return std::memcmp(&x, &y, sizeof x) == 0 || x == y;
    }
    if (ka == Kind::Floating)
        return integerEqualsFloating(b, kb, a.toDouble());
    if (kb == Kind::Floating)
        return integerEqualsFloating(a, ka, b.toDouble());
    if (ka == kb)
        return ka == Kind::Unsigned ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong();
    // One signed, one unsigned: equal only when the signed one is not negative.
    const qint64 signedValue = ka == Kind::Integer ? a.toLongLong() : b.toLongLong();
    const quint64 unsignedValue = ka == Kind::Unsigned ? a.toULongLong() : b.toULongLong();
    // The sign is tested first: cast to unsigned, -1 would become 18446744073709551615 and equal
    // that unsigned value.
    return signedValue >= 0 && static_cast<quint64>(signedValue) == unsignedValue;
}

QVariantMap asMap(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return value.toMap();
}

bool same(const QVariant &rawA, const QVariant &rawB)
{
    // Unwrapped again at each depth, so a JSON value stored inside an ordinary map or list is also
    // read as what it holds.
    const QVariant a = plain(rawA);
    const QVariant b = plain(rawB);
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);

    // Must come before the kind test, which would otherwise call 1 and 1.0 different (Integer
    // against Floating).
    if (isNumber(ka) && isNumber(kb))
        return sameNumber(a, ka, b, kb);
    if (ka != kb)
        return false;

    switch (ka) {
    case Kind::Absent:
        return true;
    case Kind::Boolean:
        return a.toBool() == b.toBool();
    case Kind::Text:
        return a.toString() == b.toString();
    case Kind::Map: {
        const QVariantMap x = asMap(a);
        const QVariantMap y = asMap(b);
        // With equal sizes and unique keys, finding each key of x in y proves that the key sets
        // match, so y needs no walk of its own.
        if (x.size() != y.size())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            const auto other = y.constFind(it.key());
            // A missing key is not the same as a key holding null: {a: null} and {b: null} differ
            // although both have one entry.
            if (other == y.cend() || !same(it.value(), other.value()))
                return false;
        }
        return true;
    }
    case Kind::List: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!same(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case Kind::Other:
        // The type test keeps QVariant's own conversions out of the comparison.
        return a.typeId() == b.typeId() && a == b;
    default:
        // The numeric kinds were settled before the switch and do not get here.
        return false;
    }
}

} // namespace

bool sameSyncData(const QVariant &a, const QVariant &b)
{
    return same(a, b);
}

bool canRefreshPageInBackground(const RoutePageState *page, const AuthProvider *auth,
                                const AppLifecycle &lifecycle)
{
    if (!lifecycle.isForeground())
        return false;
    if (page && !page->shown())
        return false;
    if (page && page->insideRoute() && !page->current())
        return false;
    if (!auth)
        return true;
    // A signed-out session blocks the refresh just as a locked one does.
    return auth->isAuthenticated() && !auth->isLocked();
}

BackgroundPageRefresh::BackgroundPageRefresh(QObject *owner, const RoutePageState *page, AuthReader auth,
                                             Refresh refresh, const AppLifecycle *lifecycle)
    : page_(page)
    , hasPage_(page != nullptr)
    , auth_(std::move(auth))
    , refresh_(std::move(refresh))
    , lifecycle_(lifecycle ? lifecycle : AppLifecycle::application())
{
    // The owner is the connection's context, so its end cuts the connection. The lambda also
    // captures this helper, which may go before the owner; the destructor therefore disconnects as
    // well.
    subscription_ = QObject::connect(BackgroundPageSync::instance(), &BackgroundPageSync::pagesRefreshRequested,
                                     owner, [this] { refreshVisiblePage(); });
}

BackgroundPageRefresh::~BackgroundPageRefresh()
{
    QObject::disconnect(subscription_);
}

void BackgroundPageRefresh::setPage(const RoutePageState *page)
{
    page_ = page;
    // Remembers that a page was given. Once that page is destroyed page_ reads null, and only this
    // flag tells it from a helper that never had a page and may still refresh.
    hasPage_ = page != nullptr;
}

void BackgroundPageRefresh::refreshVisiblePage()
{
    // A page whose position went away is no longer on screen.
    if (*running_ || (hasPage_ && !page_) || !lifecycle_)
        return;
    // Read anew at each notification. An empty reader gives null, which skips the session test.
    const AuthProvider *auth = auth_ ? auth_() : nullptr;
    if (!canRefreshPageInBackground(page_.data(), auth, *lifecycle_))
        return;
    *running_ = true;
    // Runs on by itself; `running` outlives this helper when it goes first.
    QCoro::Task<void> started = run(running_, refresh_);
    Q_UNUSED(started);
}

// Static, with both parameters taken by value: the coroutine keeps its own copies and never
// touches the helper, which may be destroyed while the refresh waits. The copy of `refresh` also
// keeps a lambda's captures alive until its task ends.
QCoro::Task<void> BackgroundPageRefresh::run(std::shared_ptr<bool> running, Refresh refresh)
{
    // Catching here lets the flag be cleared after a failure too; left set, it would block later
    // refreshes of this page.
    try {
        if (refresh) {
            QCoro::Task<void> task = refresh();
            co_await task;
        }
    } catch (...) {
        // The page keeps what it shows and tries again at the next notification.
    }
    *running = false;
}
