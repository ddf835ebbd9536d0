/*
 * Runs a fixed series of checks, first the local storage and then four GET requests, and writes
 * what they find into one timestamped log. Each request is described by a ServiceCheck holding its
 * path, its texts and a function that reads the answer; checkService sends it and turns a failure
 * into log lines, so the next check still runs. The checks run strictly one after another, and
 * running_ refuses a second run meanwhile. As the screen may be destroyed during any wait, the
 * coroutines test a QPointer before they touch members again.
 */
#include "foundation/shell/debug_screen_state.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "theme/app_font_catalogue.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace {

// A failure of a check's own reading of an answer.
class ReadingFailure : public std::runtime_error
{
public:
    // Stored as UTF-8, which errorText reads back with fromUtf8, so the accents of the French
    // messages survive.
    explicit ReadingFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// A decimal number as a person reads it ("50000.0000" is "50 000,00"),
// any other text as it is.
QString readableNumber(const QString &text)
{
    // Needs digits on both sides of the point: "50000.0000" matches, while "3" and "1.5e3" are
    // left as they are. The \z refuses a trailing newline, which $ would let through.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+\\z"));
    return decimal.match(text).hasMatch() ? financialMoneyText(text, QStringView()).trimmed() : text;
}

// A value as a person reads it: an object as its "key : value" pairs, a
// list by its count, a service time in Kinshasa time, a decimal number in
// the French form; never raw JSON.
QString dataText(const OrderedJson &data)
{
    switch (data.type()) {
    case OrderedJson::Type::Object: {
        QStringList pairs;
        for (const auto &member : data.members()) {
            const QString value = dataText(member.second);
            // Only a non-empty nested object gets parentheses: {a: 1, b: {c: 2}} reads "a : 1 · b
            // : (c : 2)". An empty one already reads "(vide)".
            pairs.append(member.first + QStringLiteral(" : ")
                         + (member.second.isObject() && !member.second.members().empty() ? QStringLiteral("(") + value + QStringLiteral(")") : value));
        }
        return pairs.isEmpty() ? QStringLiteral("(vide)") : pairs.join(QStringLiteral(" · "));
    }
    case OrderedJson::Type::Array: {
        const qsizetype count = qsizetype(data.elements().size());
        // French keeps the singular for zero: "0 élément", "1 élément", "2 éléments". The elements
        // themselves are not shown.
        return QString::number(count) + (count > 1 ? QStringLiteral(" éléments") : QStringLiteral(" élément"));
    }
    case OrderedJson::Type::String: {
        const QString text = data.toString();
        // A time with its date and its zone: shown in Kinshasa time.
        static const QRegularExpression zoned(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}.*(Z|[+-]\\d{2}:?\\d{2})\\z"));
        // The pattern tests only the shape. A text that fits it but gives no valid time falls
        // through and is shown as received, as is a time without a zone.
        if (zoned.match(text).hasMatch()) {
            const QDateTime at = Formatter::readServiceTime(text, Formatter::ZonelessTime::utc);
            if (at.isValid())
                return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" (UTC+1)");
        }
        return readableNumber(text);
    }
    case OrderedJson::Type::Number:
        return readableNumber(data.numberText());
    case OrderedJson::Type::Bool:
        return data.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    case OrderedJson::Type::Null:
        break;
    }
    return QStringLiteral("—");
}

// The number of entries of a list (or of an object's members).
qsizetype entryCount(const OrderedJson &value, const QString &name)
{
    // Any other kind, null included, throws; checkService catches it and logs the message under
    // the error prefix of the running check.
    if (value.isArray())
        return qsizetype(value.elements().size());
    if (value.isObject())
        return qsizetype(value.members().size());
    throw ReadingFailure(QStringLiteral("%1 n’est pas une liste (%2).").arg(name, DebugScreenState::kindOf(value)));
}

} // namespace

DebugScreenState::DebugScreenState(QObject *parent)
    : DebugScreenState(HttpClient::instance(), [] { return QDateTime::currentDateTime(); }, parent)
{
}

// Keeps a pointer to `client` without owning it, so the client must outlive this object and its
// running checks. The clock stamps the log lines, which lets a caller fix the time.
DebugScreenState::DebugScreenState(HttpClient &client, Clock clock, QObject *parent)
    : QObject(parent)
    , client_(&client)
    , clock_(std::move(clock))
{
}

DebugScreenState::~DebugScreenState() = default;

void DebugScreenState::runDiagnostics()
{
    if (running_)
        return;
    // The returned task is dropped and the coroutine goes on by itself. It sets running_ before
    // its first wait, so a second call made meanwhile stops at the test above.
    run();
}

QString DebugScreenState::kindOf(const OrderedJson &data)
{
    switch (data.type()) {
    case OrderedJson::Type::Object:
        return QStringLiteral("objet");
    case OrderedJson::Type::Array:
        return QStringLiteral("liste");
    case OrderedJson::Type::String:
        return QStringLiteral("texte");
    case OrderedJson::Type::Number:
        return QStringLiteral("nombre");
    case OrderedJson::Type::Bool:
        return QStringLiteral("booléen");
    case OrderedJson::Type::Null:
        break;
    }
    return QStringLiteral("vide");
}

QString DebugScreenState::keyList(const OrderedJson &data)
{
    // Lists the names only, in the order the members come, for example "[profile, balances]".
    QStringList keys;
    for (const auto &member : data.members())
        keys.append(member.first);
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString DebugScreenState::errorText(std::exception_ptr error)
{
    // `error` must not be null, as rethrowing a null pointer is undefined; both callers test it
    // first. Handlers are tried from top to bottom, so the general std::exception comes after the
    // specific ones. A transport failure that wraps a WalletException shows that cause rather than
    // its own message.
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure &failure) {
        if (const WalletException *cause = failure.walletCause())
            return cause->toString();
        return failure.message();
    } catch (const WalletException &exception) {
        return exception.toString();
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return QStringLiteral("Erreur inconnue");
}

DebugScreenState::ServiceCheck DebugScreenState::healthCheck()
{
    ServiceCheck check;
    check.heading = QStringLiteral("\n=== TEST 2: API Health ===");
    check.path = QStringLiteral("/health");
    check.errorPrefix = QStringLiteral("ERREUR health: ");
    // The reader receives the state as an argument and captures nothing, so a check can be copied
    // and moved freely. The unnamed last parameter is the step, which only a check that writes a
    // trace needs to update.
    check.read = [](DebugScreenState &state, const HttpResponse &response, QString &) {
        state.appendLine(QStringLiteral("Status: ") + QString::number(response.statusCode));
        state.appendLine(QStringLiteral("Data: ") + dataText(response.data));
    };
    return check;
}

DebugScreenState::ServiceCheck DebugScreenState::balanceCheck()
{
    // Starts from the health check to reuse its reader, then replaces the three texts. A change to
    // that reader changes the balance output too.
    ServiceCheck check = healthCheck();
    check.heading = QStringLiteral("\n=== TEST 3: Wallet Balance ===");
    check.path = QStringLiteral("/wallet/balance");
    check.errorPrefix = QStringLiteral("ERREUR balance: ");
    return check;
}

DebugScreenState::ServiceCheck DebugScreenState::dashboardCheck()
{
    ServiceCheck check;
    check.heading = QStringLiteral("\n=== TEST 4: Dashboard ===");
    check.path = QStringLiteral("/wallet/dashboard");
    check.errorPrefix = QStringLiteral("ERREUR dashboard: ");
    check.writesTrace = true;
    check.read = [](DebugScreenState &state, const HttpResponse &response, QString &step) {
        const OrderedJson &data = response.data;
        // `step` is set before each reading, so that when one throws, checkService can name the
        // reading that failed.
        step = QStringLiteral("lecture du statut");
        state.appendLine(QStringLiteral("Status: ") + QString::number(response.statusCode));
        step = QStringLiteral("lecture du type des données");
        state.appendLine(QStringLiteral("Data type: ") + kindOf(data));
        step = QStringLiteral("lecture des clés");
        // The key list and the lookups below need an object; a list or a text ends the check here,
        // after its status and type were logged.
        if (!data.isObject())
            throw ReadingFailure(QStringLiteral("Les données ne sont pas un objet JSON (%1).").arg(kindOf(data)));
        state.appendLine(QStringLiteral("Keys: ") + keyList(data));
        if (const OrderedJson *profile = data.find(u"profile")) {
            step = QStringLiteral("lecture de profile");
            const OrderedJson *userName = profile->isObject() ? profile->find(u"user_name") : nullptr;
            // A missing or null name stays "unknown", and so does a profile that is no object.
            // Text is taken as it is, without passing through dataText, which could reformat a
            // name that looks like a decimal; a number such as 42 does go through it.
            QString name = QStringLiteral("unknown");
            if (userName && userName->isString())
                name = userName->toString();
            else if (userName && !userName->isNull())
                name = dataText(*userName);
            state.appendLine(QStringLiteral("Profile user: ") + name);
        }
        // An answer without balances is accepted and simply logs no count, whereas balances of the
        // wrong kind fail in entryCount.
        if (const OrderedJson *balances = data.find(u"balances")) {
            step = QStringLiteral("lecture de balances");
            const qsizetype count = entryCount(*balances, QStringLiteral("balances"));
            state.appendLine(QStringLiteral("Balances count: ") + QString::number(count));
        }
    };
    return check;
}

DebugScreenState::ServiceCheck DebugScreenState::transactionsCheck()
{
    ServiceCheck check;
    check.heading = QStringLiteral("\n=== TEST 5: Transactions ===");
    check.path = QStringLiteral("/wallet/transactions?limit=3");
    check.errorPrefix = QStringLiteral("ERREUR transactions: ");
    check.read = [](DebugScreenState &state, const HttpResponse &response, QString &) {
        state.appendLine(QStringLiteral("Status: ") + QString::number(response.statusCode));
        // Unlike the balances of the dashboard, missing transactions count as a failure. The
        // object test comes first so that no lookup is made in a list or a text.
        const OrderedJson *transactions = response.data.isObject() ? response.data.find(u"transactions") : nullptr;
        if (!transactions)
            throw ReadingFailure(QStringLiteral("La réponse n’a pas de transactions (%1).").arg(kindOf(response.data)));
        const qsizetype count = entryCount(*transactions, QStringLiteral("transactions"));
        state.appendLine(QStringLiteral("Nombre de transactions: ") + QString::number(count));
    };
    return check;
}

std::vector<DebugScreenState::ServiceCheck> DebugScreenState::serviceChecks()
{
    // The order must match the numbers in the headings, 2 to 5; the storage check run before them
    // writes number 1.
    std::vector<ServiceCheck> checks;
    checks.push_back(healthCheck());
    checks.push_back(balanceCheck());
    checks.push_back(dashboardCheck());
    checks.push_back(transactionsCheck());
    return checks;
}

QCoro::Task<> DebugScreenState::run()
{
    // Turns null if the screen is destroyed during a wait. After each co_await it must be tested
    // before any member is used.
    QPointer<DebugScreenState> self(this);
    setRunning(true);
    if (!log_.isEmpty()) {
        log_.clear();
        Q_EMIT logChanged();
    }

    auto storage = checkStorage();
    co_await storage;
    if (!self)
        co_return;
    std::vector<ServiceCheck> checks = serviceChecks();
    for (ServiceCheck &check : checks) {
        // The check is moved into the coroutine's own parameter, so it lives as long as the
        // request does. The vector entry is not used again.
        auto task = checkService(std::move(check));
        co_await task;
        if (!self)
            co_return;
    }
    // Reached even when checks fail, because they log the failures of their requests instead of
    // throwing; an exception escaping here would leave running_ set and block further runs.
    setRunning(false);
}

QCoro::Task<> DebugScreenState::checkStorage()
{
    QPointer<DebugScreenState> self(this);
    HttpClient *client = client_;
    appendLine(QStringLiteral("=== TEST 1: Stockage ==="));
    std::exception_ptr failure;
    // Both reads share one try: a missing token still lets the user id be read, but an exception
    // from the token read skips it.
    try {
        auto tokenTask = client->storedTokenLength();
        const std::optional<qsizetype> token = co_await tokenTask;
        if (!self)
            co_return;
        // Only the length: the token itself is a secret.
        appendLine(QStringLiteral("Token stocké: ")
                   + (token ? QStringLiteral("OUI (longueur: %1)").arg(*token) : QStringLiteral("NON")));
        auto userTask = client->getUserId();
        const std::optional<QString> userId = co_await userTask;
        if (!self)
            co_return;
        appendLine(QStringLiteral("UserId stocké: ") + (userId ? *userId : QStringLiteral("NON")));
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested again because the exception may come out of a wait during which the screen was
    // destroyed.
    if (failure && self)
        appendLine(QStringLiteral("ERREUR stockage: ") + errorText(failure));
}

QCoro::Task<> DebugScreenState::checkService(ServiceCheck check)
{
    QPointer<DebugScreenState> self(this);
    HttpClient *client = client_;
    appendLine(check.heading);
    // Names the request until the reader sets something finer, so a failure before any reading is
    // traced to the GET itself.
    QString step = QStringLiteral("GET ") + check.path;
    std::exception_ptr failure;
    try {
        auto request = client->get(check.path);
        const HttpResponse response = co_await request;
        if (!self)
            co_return;
        // Runs without waiting, so the screen tested just above is still there throughout. What it
        // throws is handled like a failed request, and the lines it has already written stay in
        // the log.
        check.read(*this, response, step);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    appendLine(check.errorPrefix + errorText(failure));
    // An exception carries no call stack here: the trace names the request
    // of the check and the step it failed in.
    if (check.writesTrace) {
        // A failed request gives "GET /wallet/dashboard"; a failed reading gives "GET
        // /wallet/dashboard > lecture de balances". The prefix tells them apart, so no reading
        // step may begin with "GET ".
        const QString where = step.startsWith(QStringLiteral("GET ")) ? step : QStringLiteral("GET %1 > %2").arg(check.path, step);
        appendLine(QStringLiteral("Stack trace: ") + where);
    }
}

void DebugScreenState::appendLine(const QString &message)
{
    // ISO-8601 in Kinshasa time (UTC+1), whatever this computer's zone.
    const QString timestamp =
        Formatter::formatKinshasa(clock_(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QStringLiteral("+01:00");
    log_ += timestamp + QStringLiteral(": ") + message + QLatin1Char('\n');
    // Sent for each line, so the log on screen can grow while the checks are still running.
    Q_EMIT logChanged();
}

void DebugScreenState::setRunning(bool running)
{
    if (running_ == running)
        return;
    running_ = running;
    Q_EMIT runningChanged();
}

QString DebugScreenState::logFontFamily()
{
    return AppFontCatalogue::face(QStringLiteral("jetbrains_mono")).family;
}
