/*
 * Keeps the list of games and the creation form, and derives the intro line, the totals and the
 * cards from that list at each read. A creation or a change of status goes out through the root
 * provider; unless it is refused, the list is read again before the notice is emitted. The
 * coroutines hold a QPointer to the page and test it after each await, because the page may be
 * gone by then. body() checks the whole form and builds the request from it.
 */
#include "root_tirage_games_screen_state.h"

#include "operators/root/workspace/root_provider.h"
#include "supervision_readers.h"
#include "client/outcomes/unsettled_items.h"
#include "widgets/page_told_outcome.h"

#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace SupervisionReaders;

namespace {

// Both pointers refer to string literals, which live as long as the program, so a Chip can be
// copied and returned freely.
struct Chip {
    const char *chip;
    const char *role;
};

Chip chipOf(const QString &status)
{
    if (status == u"open")
        return {"OUVERT", "success"};
    if (status == u"paused")
        return {"PAUSE", "warning"};
    if (status == u"closed_won")
        return {"GAGNE", "primary"};
    if (status == u"closed_no_winner")
        return {"CLOTURE", "danger"};
    // A draft and any status not listed above share this chip.
    return {"BROUILLON", "textSecondary"};
}

// A whole number of at least 1 as typed: digits only.
std::optional<qint64> wholeAtLeastOne(const QString &typed)
{
    // Twelve digits at most, so toLongLong below cannot overflow. "007" gives 7, while "0", "-2"
    // and "1.0" are refused.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}")));
    const QString text = typed.trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const qint64 value = text.toLongLong();
    return value >= 1 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

RootTirageGamesScreenState::RootTirageGamesScreenState(QObject *parent)
    : QObject(parent)
{
    // holderError() reads the provider's text, so the provider's change must be passed on for its
    // binding to be read again.
    if (RootProvider *root = RootProvider::current())
        connect(root, &RootProvider::changed, this, &RootTirageGamesScreenState::changed);
    // Deferred to the event loop, so the first load starts after construction; the call is dropped
    // if the page is destroyed before it.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

RootTirageGamesScreenState::~RootTirageGamesScreenState()
{
    // Covers a coroutine resumed during destruction, before the QObject base has cleared the
    // QPointers.
    disposed_ = true;
}

QString RootTirageGamesScreenState::holderError() const
{
    const RootProvider *root = RootProvider::current();
    // Without a provider there is no error to tell, and the callers then fall back to their own
    // failure text.
    return root ? root->errorText() : QString();
}

double RootTirageGamesScreenState::toDouble(const OrderedJson &value)
{
    if (value.isNumber())
        return value.numberText().toDouble();
    bool ok = false;
    // A text may use a decimal comma: "12,5" gives 12.5. One with both marks, such as "1,234.5",
    // becomes "1.234.5", which does not parse and gives 0. The finite test also turns "inf" and
    // "nan" into 0.
    const double parsed = value.scalarText().replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

qint64 RootTirageGamesScreenState::asInt(const OrderedJson &value)
{
    if (value.isNumber()) {
        bool ok = false;
        // The whole reading comes first because a double holds integers exactly only up to 2^53;
        // larger counts would lose their last digits.
        const qint64 whole = value.numberText().toLongLong(&ok);
        if (ok)
            return whole;
        const double real = value.numberText().toDouble();
        // For numbers written with a fraction or an exponent: 12.7 gives 12, -2.7 gives -2 and 1e3
        // gives 1000. The bound stays under 2^63, about 9.22e18, because casting a double beyond
        // the range of qint64 is undefined.
        return std::isfinite(real) && std::abs(real) < 9e18 ? qint64(std::trunc(real)) : 0;
    }
    bool ok = false;
    // A text must be a whole number as it stands: "12.7" gives 0 here, unlike the JSON number
    // 12.7.
    const qint64 parsed = value.scalarText().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QString RootTirageGamesScreenState::formatMoney(double value)
{
    // Shown to a French reader: a decimal comma.
    QString text;
    // 1250000 gives "1,25M", 1500 gives "1,5k", 250 gives "250" and 0.5 gives "0,50". A negative
    // value is never shortened and takes the last branch, so -2000 gives "-2000,00".
    if (value >= 1000000)
        text = QString::number(value / 1000000, 'f', 2) + u'M';
    else if (value >= 1000)
        text = QString::number(value / 1000, 'f', 1) + u'k';
    else if (value >= 0 && value == std::floor(value))
        text = QString::number(value, 'f', 0);
    else
        text = QString::number(value, 'f', 2);
    return text.replace(u'.', u',');
}

std::optional<OrderedJson> RootTirageGamesScreenState::positiveNumber(const QString &typed)
{
    // Both digit groups are optional, so "5." and ".5" match. A sign, an exponent or a decimal
    // comma does not.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]*)(?:\\.([0-9]*))?")));
    const QRegularExpressionMatch match = decimal.match(typed.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(1);
    QString fraction = match.captured(2);
    // The empty text and a lone point match the pattern too, and are refused here.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // JSON allows no leading zeros, so "01.5" becomes "1.5". The last digit is kept, so "000"
    // becomes "0".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (fraction.isEmpty())
        fraction = QStringLiteral("0");
    // Zero is detected on the digits themselves, so a tiny value such as "0.0001" is not rounded
    // away and still counts as positive.
    const bool zero = std::all_of(whole.cbegin(), whole.cend(), [](QChar c) { return c == u'0'; })
        && std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == u'0'; });
    // The length is measured after the leading zeros are gone, so they do not count towards the 15
    // digits. The fraction has no limit.
    if (zero || whole.size() > 15)
        return std::nullopt;
    // The typed digits are kept as they are: "0.30" stays 0.30, and ".5" has become 0.5 by the
    // step above.
    return OrderedJson::number(whole + u'.' + fraction);
}

std::optional<OrderedJson> RootTirageGamesScreenState::body(QVariantMap *errors) const
{
    // Refusals are collected rather than returned at the first one, so the form can mark all its
    // wrong fields at once.
    QVariantMap refused;
    const QString positive = QStringLiteral("Valeur positive requise");
    if (title_.trimmed().isEmpty())
        refused.insert(QStringLiteral("title"), QStringLiteral("Requis"));
    const std::optional<qint64> bubbles = wholeAtLeastOne(baseBubbles_);
    if (!bubbles)
        refused.insert(QStringLiteral("base_bubbles"), QStringLiteral("Entier positif requis"));
    // Each key names the field both in the errors and in the request. The pointers refer to
    // members and are used only within this call.
    const std::pair<const char *, const QString *> decimals[] = {
        {"base_amount", &baseAmount_},       {"token_price", &tokenPrice_},
        {"prize_rate", &prizeRate_},         {"extra_bubbles_per_dollar", &extraBubbles_},
        {"max_collected_amount", &threshold_}, {"final_estimated_prize_amount", &finalPrize_}};
    QMap<QString, OrderedJson> numbers;
    for (const auto &[key, text] : decimals) {
        const std::optional<OrderedJson> number = positiveNumber(*text);
        if (!number)
            refused.insert(QString::fromLatin1(key), positive);
        else
            numbers.insert(QString::fromLatin1(key), *number);
    }
    // Written on success too, when the map is empty, so messages from an earlier attempt
    // disappear.
    if (errors)
        *errors = refused;
    if (!refused.isEmpty())
        return std::nullopt;
    // From here bubbles is set and numbers holds all six decimals, since a missing one would have
    // been refused above.
    OrderedJson sent = OrderedJson::object();
    sent.set(QStringLiteral("title"), OrderedJson(title_.trimmed()));
    sent.set(QStringLiteral("description"), OrderedJson(description_.trimmed()));
    // Any currency other than CDF is sent as USD.
    sent.set(QStringLiteral("currency"), OrderedJson(currency_ == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD")));
    sent.set(QStringLiteral("status"), OrderedJson(status_));
    sent.set(QStringLiteral("base_amount"), numbers.value(QStringLiteral("base_amount")));
    sent.set(QStringLiteral("base_bubbles"), OrderedJson::integer(*bubbles));
    sent.set(QStringLiteral("token_price"), numbers.value(QStringLiteral("token_price")));
    // Not a field of the form: each new game is sent with the same 3.
    sent.set(QStringLiteral("shuffle_per_token"), OrderedJson::integer(3));
    for (const char *key : {"prize_rate", "extra_bubbles_per_dollar", "max_collected_amount", "final_estimated_prize_amount"})
        sent.set(QString::fromLatin1(key), numbers.value(QString::fromLatin1(key)));
    return sent;
}

void RootTirageGamesScreenState::refresh()
{
    // The task is not kept: QCoro lets the coroutine run on after its Task is destroyed.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootTirageGamesScreenState::load()
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    loading_ = true;
    Q_EMIT changed();
    QPointer<RootTirageGamesScreenState> self(this);
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> reading = root->tirageGames();
        answer = co_await std::move(reading);
    } catch (...) {
        // A failed read goes on as an empty object, so the code below still runs and loading_ is
        // reset.
        answer = OrderedJson::object();
    }
    // self must be tested before disposed_, which is a member of an object that may no longer
    // exist.
    if (!self || disposed_)
        co_return;
    games_ = objectRows(answer.value(u"games"));
    loading_ = false;
    Q_EMIT changed();
}

void RootTirageGamesScreenState::create()
{
    QCoro::Task<void> running = createGame();
    Q_UNUSED(running);
}

QCoro::Task<void> RootTirageGamesScreenState::createGame()
{
    RootProvider *root = RootProvider::current();
    QVariantMap errors;
    // The form is checked before the guard below, so the messages are renewed at each attempt,
    // even while an earlier creation is still running.
    const std::optional<OrderedJson> sent = body(&errors);
    errors_ = errors;
    Q_EMIT changed();
    if (!sent || creating_ || disposed_ || !root)
        co_return;
    // Set before the await, so that a second call cannot send the same game twice.
    creating_ = true;
    Q_EMIT changed();
    QPointer<RootTirageGamesScreenState> self(this);
    QCoro::Task<WriteOutcome> sending = root->createTirageGame(*sent);
    const WriteOutcome outcome = co_await std::move(sending);
    if (!self || disposed_)
        co_return;
    creating_ = false;
    // A game left to check keeps its form: the list read next tells
    // whether it exists.
    if (outcome.isApplied() || outcome.isHeld()) {
        title_.clear();
        description_.clear();
    }
    Q_EMIT changed();
    // The list is awaited before the notice, so the page has already been told to show the new
    // state when the notice appears. A refused creation reads nothing again and keeps the form.
    if (!outcome.isRefused()) {
        QCoro::Task<void> reading = load();
        co_await std::move(reading);
        if (!self || disposed_)
            co_return;
        emitOutcome(outcome, created);
        co_return;
    }
    // The provider's own error text comes first, and the general one serves only when it is empty.
    const QString failure = holderError();
    Q_EMIT notice(failure.isEmpty() ? createFailed : failure, QStringLiteral("danger"));
}

void RootTirageGamesScreenState::updateStatus(const QString &gameId, const QString &status)
{
    QCoro::Task<void> running = changeStatus(gameId, status);
    Q_UNUSED(running);
}

// Both texts are taken by value: updateStatus() returns at the first suspension, and references to
// its arguments could then dangle.
QCoro::Task<void> RootTirageGamesScreenState::changeStatus(QString gameId, QString status)
{
    RootProvider *root = RootProvider::current();
    if (disposed_ || !root)
        co_return;
    QPointer<RootTirageGamesScreenState> self(this);
    QCoro::Task<WriteOutcome> sending = root->updateTirageGameStatus(gameId, status);
    const WriteOutcome outcome = co_await std::move(sending);
    if (!self || disposed_)
        co_return;
    // As in createGame(), an outcome that is held or left to check also leads to a new read, since
    // the status may have changed.
    if (!outcome.isRefused()) {
        QCoro::Task<void> reading = load();
        co_await std::move(reading);
        if (!self || disposed_)
            co_return;
        emitOutcome(outcome, statusDone);
        co_return;
    }
    const QString failure = holderError();
    Q_EMIT notice(failure.isEmpty() ? statusFailed : failure, QStringLiteral("danger"));
}

void RootTirageGamesScreenState::emitOutcome(const WriteOutcome &outcome, const QString &appliedText)
{
    // The callers have already handled a refusal. What is neither applied nor held gets the
    // general text to verify instead of told.text.
    const PageToldOutcome::Told told = PageToldOutcome::told(outcome, appliedText);
    if (told.applied())
        Q_EMIT notice(told.text, QStringLiteral("success"));
    else if (told.held())
        Q_EMIT notice(told.text, QStringLiteral("primary"));
    else
        Q_EMIT notice(UnsettledItems::resultToVerify(), QStringLiteral("warning"));
}

QString RootTirageGamesScreenState::introLine() const
{
    const qsizetype open = std::count_if(games_.cbegin(), games_.cend(),
                                         [](const OrderedJson &g) { return g.value(u"status").toString() == u"open"; });
    return QString::number(open) + QStringLiteral(" jeu(x) ouvert(s), ") + QString::number(games_.size())
        + QStringLiteral(" jeu(x) au total");
}

QVariantList RootTirageGamesScreenState::stats() const
{
    // Per currency, in the order met (USD first when both), never summed across.
    QMap<QString, std::pair<double, double>> money;
    QStringList order;
    qint64 open = 0;
    qint64 participants = 0;
    for (const OrderedJson &game : games_) {
        // A game without a currency is counted under USD, as cards() does.
        const QString currency = textOr(game, u"currency", QStringLiteral("USD"));
        // Must come before the sums, because operator[] inserts the currency and contains() would
        // then be true.
        if (!money.contains(currency))
            order.append(currency);
        money[currency].first += toDouble(game.value(u"total_collected"));
        money[currency].second += toDouble(game.value(u"prize_amount"));
        open += game.value(u"status").toString() == u"open" ? 1 : 0;
        participants += asInt(game.value(u"participants_count"));
    }
    // The ranks are USD 0, CDF 1 and any other 2, so CDF met before USD still comes second.
    std::sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        return (a == u"USD" ? 0 : a == u"CDF" ? 1 : 2) < (b == u"USD" ? 0 : b == u"CDF" ? 1 : 2);
    });
    auto perCurrency = [&](bool prize) {
        // Without games there is no currency to name, so the tile shows a plain "0". Otherwise
        // 1500 USD and 250 CDF give "1,5k USD · 250 CDF".
        if (order.isEmpty())
            return formatMoney(0);
        QStringList parts;
        for (const QString &currency : order) {
            const auto &[collected, prizes] = money.value(currency);
            parts << formatMoney(prize ? prizes : collected) + u' ' + currency;
        }
        return parts.join(QStringLiteral(" · "));
    };
    auto stat = [](const QString &label, const QString &value, const char *icon, const char *role) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("role"), QString::fromLatin1(role)}};
    };
    return {stat(QStringLiteral("Jeux"), QString::number(games_.size()), "casino", "accent"),
            stat(QStringLiteral("Ouverts"), QString::number(open), "play_arrow", "success"),
            stat(QStringLiteral("Encaisse root"), perCurrency(false), "account_balance_wallet", "warning"),
            stat(QStringLiteral("Gains visibles"), perCurrency(true), "emoji_events", "primary"),
            stat(QStringLiteral("Participants"), QString::number(participants), "groups", "success")};
}

QVariantList RootTirageGamesScreenState::cards() const
{
    QVariantList list;
    for (const OrderedJson &game : games_) {
        const QString id = textOr(game, u"game_id", QString());
        const QString status = textOr(game, u"status", QStringLiteral("draft"));
        const QString currency = textOr(game, u"currency", QStringLiteral("USD"));
        const Chip chip = chipOf(status);
        const double collected = toDouble(game.value(u"total_collected"));
        // A text that cannot be read gives 0, which the progress below treats as no threshold.
        const double threshold = toDouble(game.value(u"max_collected_amount"));
        // find() gives a pointer, so a missing account and a JSON null can both show as "-".
        const OrderedJson *account = game.find(u"zorvane_account_number");
        auto metric = [](const QString &label, const QString &value) {
            return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
        };
        // The progress is held between 0 and 1: 250 of 1000 gives 0.25 and 1200 of 1000 gives 1. A
        // threshold of 0 gives 0 and avoids the division. Opening and pausing are disabled only in
        // the state they lead to, while closing is also disabled for a game without an id.
        list.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), textOr(game, u"title", QStringLiteral("Tirage"))},
            {QStringLiteral("chip"), QString::fromLatin1(chip.chip)},
            {QStringLiteral("chipRole"), QString::fromLatin1(chip.role)},
            {QStringLiteral("account"), QStringLiteral("Compte Zorvane: ")
                                            + (account && !account->isNull() ? account->scalarText() : QStringLiteral("-"))},
            {QStringLiteral("progress"), threshold > 0 ? std::clamp(collected / threshold, 0.0, 1.0) : 0.0},
            {QStringLiteral("metrics"),
             QVariantList{metric(QStringLiteral("Encaisse"), formatMoney(collected) + u' ' + currency),
                          metric(QStringLiteral("Seuil"), formatMoney(threshold) + u' ' + currency),
                          metric(QStringLiteral("Gain public"), formatMoney(toDouble(game.value(u"prize_amount"))) + u' ' + currency),
                          metric(QStringLiteral("Bulles"), QString::number(asInt(game.value(u"bubble_count")))),
                          metric(QStringLiteral("Tokens vendus"), QString::number(asInt(game.value(u"tokens_sold")))),
                          metric(QStringLiteral("Participants"), QString::number(asInt(game.value(u"participants_count"))))}},
            {QStringLiteral("openDisabled"), status == u"open"},
            {QStringLiteral("pauseDisabled"), status == u"paused"},
            {QStringLiteral("closeDisabled"), status == u"closed_won" || status == u"closed_no_winner" || id.isEmpty()}});
    }
    return list;
}
