/*
 * Loads the points page through two coroutines, summary and history, and turns the JSON they keep
 * into display text on demand. Each run takes a new number from its own counter, awaits read, and
 * stores its result only if the page still exists, the session is the same and its number is still
 * the latest. read reduces every failure to an empty optional, so the callers alone choose the
 * fallback state. The text getters rely on the checks summary makes before it stores a balance.
 */
#include "personal/loyalty/loyalty_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Accepts a sign and up to 15 digits, which cannot overflow a qint64. "-40" gives -40; "12.5",
// "1e3" and an empty text give nothing. Callers that must refuse negatives go through nonnegative.
std::optional<qint64> wholeNumber(const OrderedJson &value)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,15}")));
    const QString text = value.scalarText().trimmed();
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

QString grouped(qint64 value)
{
    return QLocale(QLocale::French).toString(value);
}

QString dayOf(const OrderedJson &value)
{
    // The day is read in the offset the text carries, with no conversion to local time:
    // 2024-03-01T23:30:00Z gives 01/03/2024 wherever the user is. An unreadable date gives an
    // empty text, which callers leave out of their line.
    const QDateTime at = QDateTime::fromString(value.scalarText(), Qt::ISODateWithMs);
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString movementType(const QString &word)
{
    if (word == u"earn")
        return QStringLiteral("Attribution");
    if (word == u"redeem")
        return QStringLiteral("Échange");
    if (word == u"expire")
        return QStringLiteral("Expiration");
    if (word == u"adjust")
        return QStringLiteral("Ajustement");
    // An unknown word still gets a neutral label, so the movement stays in the list.
    return QStringLiteral("Mouvement");
}

// Elements that are not objects are dropped and the order is kept, so the row getters can look
// fields up by name without testing each row.
QList<OrderedJson> objects(const OrderedJson &value)
{
    QList<OrderedJson> out;
    for (const OrderedJson &element : value.elements()) {
        if (element.isObject())
            out.append(element);
    }
    return out;
}

} // namespace

LoyaltyScreenState::LoyaltyScreenState(QObject *parent)
    : LoyaltyScreenState(SavingsContext::fromApp(), parent)
{
}

LoyaltyScreenState::LoyaltyScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    if (context_.auth) {
        // Both signals lead to the same slot. It compares user and generation with the stored
        // ones, so a second signal for the same change does nothing.
        connect(context_.auth, &AuthProvider::changed, this, &LoyaltyScreenState::sessionChanged);
        connect(context_.auth, &AuthProvider::sessionGenerationChanged, this, &LoyaltyScreenState::sessionChanged);
    }
    actor_ = signedInActor();
    session_ = clientGeneration();
    // The first load waits for the event loop, so construction itself sends no request. actor_ is
    // tested when the timer fires, not when it is set.
    QTimer::singleShot(0, this, [this] {
        if (actor_)
            refresh();
    });
}

std::optional<QString> LoyaltyScreenState::signedInActor() const
{
    // A locked session counts as signed out: locking empties the page through sessionChanged, and
    // unlocking loads it again from the start.
    AuthProvider *auth = context_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    return auth->userIdText();
}

qint64 LoyaltyScreenState::clientGeneration() const
{
    return context_.auth ? context_.auth->sessionGeneration() : 0;
}

bool LoyaltyScreenState::sameSession() const
{
    // actor_ must hold a value first, because two empty optionals compare equal and a signed-out
    // page would otherwise pass as the same session.
    return actor_ && signedInActor() == actor_ && clientGeneration() == session_;
}

void LoyaltyScreenState::sessionChanged()
{
    const std::optional<QString> now = signedInActor();
    if (now == actor_ && clientGeneration() == session_)
        return;
    // Another user or session: a page of its own, from the start.
    actor_ = now;
    session_ = clientGeneration();
    // Raising both counters makes the answers still on their way for the former user fail their
    // check when they arrive.
    ++summaryGeneration_;
    ++historyGeneration_;
    balance_.reset();
    rewardsMessage_.reset();
    requests_.reset();
    movements_.clear();
    type_.clear();
    search_.clear();
    field_.clear();
    cursor_.reset();
    // Both flags go up before the new reads start, so the emptied page does not show "Aucun
    // mouvement" or an unavailable line in between.
    summaryLoading_ = historyLoading_ = true;
    historyFailed_ = false;
    Q_EMIT changed();
    if (actor_)
        refresh();
}

std::optional<qint64> LoyaltyScreenState::nonnegative(const OrderedJson &value)
{
    const std::optional<qint64> number = wholeNumber(value);
    if (!number || *number < 0)
        return std::nullopt;
    return number;
}

QString LoyaltyScreenState::tierLabel(const QString &word)
{
    if (word == u"bronze")
        return QStringLiteral("Bronze");
    if (word == u"silver")
        return QStringLiteral("Silver");
    if (word == u"gold")
        return QStringLiteral("Gold");
    if (word == u"platinum")
        return QStringLiteral("Platinum");
    return {};
}

QString LoyaltyScreenState::pointsOf(const OrderedJson &movement)
{
    std::optional<qint64> points = wholeNumber(movement.value(u"points"));
    if (!points)
        return {};
    const QString type = movement.value(u"type").scalarText();
    // The sign comes from the type for these two: a redeem of 50 or of -50 both give -50. Other
    // types keep the sign they carry, and zero gets no plus.
    if (type == u"redeem" || type == u"expire")
        points = -std::abs(*points);
    return (*points >= 1 ? QStringLiteral("+") : QString()) + grouped(*points) + QStringLiteral(" pts");
}

QString LoyaltyScreenState::pointsText() const
{
    // The inner optional is read without a test because summary keeps a balance only when
    // available_points passes nonnegative. Loosening that check would make this line read an empty
    // optional.
    return balance_ ? grouped(*nonnegative(balance_->value(u"available_points"))) : QString();
}

QString LoyaltyScreenState::tierLine() const
{
    const QString label = balance_ ? tierLabel(balance_->value(u"tier").scalarText()) : QString();
    return label.isEmpty() ? QString() : QStringLiteral("Niveau de fidélité · ") + label;
}

QString LoyaltyScreenState::lifetimeLine() const
{
    const std::optional<qint64> lifetime = balance_ ? nonnegative(balance_->value(u"lifetime_earned")) : std::nullopt;
    return lifetime ? grouped(*lifetime) + QStringLiteral(" points cumulés") : QString();
}

double LoyaltyScreenState::progress() const
{
    if (!balance_)
        return -1;
    const OrderedJson next = balance_->value(u"next_tier");
    if (!next.isObject() || tierLabel(next.value(u"tier").scalarText()).isEmpty())
        return -1;
    // points_remaining does not enter the ratio, but it is required here because remainingLine
    // reads it unchecked once progress is not negative. A lifetime of 750 for 1000 required gives
    // 0.75; 1200 for 1000 is held at 1.
    const std::optional<qint64> required = wholeNumber(next.value(u"points_required"));
    const std::optional<qint64> remaining = nonnegative(next.value(u"points_remaining"));
    const std::optional<qint64> lifetime = nonnegative(balance_->value(u"lifetime_earned"));
    if (!required || *required <= 0 || !remaining || !lifetime)
        return -1;
    return std::clamp(double(*lifetime) / double(*required), 0.0, 1.0);
}

QString LoyaltyScreenState::progressLabel() const
{
    return progress() < 0 ? QString()
                          : QStringLiteral("Progression vers ") + tierLabel(balance_->value(u"next_tier").value(u"tier").scalarText());
}

QString LoyaltyScreenState::remainingLine() const
{
    if (progress() < 0)
        return {};
    const OrderedJson next = balance_->value(u"next_tier");
    return grouped(*nonnegative(next.value(u"points_remaining"))) + QStringLiteral(" pts pour atteindre ")
        + tierLabel(next.value(u"tier").scalarText());
}

QString LoyaltyScreenState::rewardsLine() const
{
    if (rewardsMessage_)
        return *rewardsMessage_;
    return summaryLoading_ ? QStringLiteral("Vérification de la disponibilité…") : QStringLiteral("Disponibilité non confirmée.");
}

QVariantList LoyaltyScreenState::rewardValues() const
{
    QVariantList out;
    if (!requests_)
        return out;
    for (const OrderedJson &row : *requests_) {
        const QString name = row.value(u"reward_name_fr").scalarText();
        const QString status = row.value(u"status").scalarText();
        QString line = status == u"fulfilled" ? QStringLiteral("Remise confirmée")
            : status == u"cancelled"          ? QStringLiteral("Annulée")
            : status == u"pending"            ? QStringLiteral("En attente de traitement")
                                              : QStringLiteral("Suivi indisponible");
        const QString day = dayOf(row.value(u"created_at"));
        if (!day.isEmpty())
            line += QStringLiteral(" · ") + day;
        out.append(QVariantMap{{QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Récompense") : name},
                               {QStringLiteral("subtitle"), line}});
    }
    return out;
}

QString LoyaltyScreenState::rewardsUnavailableText() const
{
    // An empty optional means the requests could not be read, an empty list that there are none;
    // only the first shows this line.
    return !requests_ && !summaryLoading_ ? QStringLiteral("L’historique des récompenses est indisponible.") : QString();
}

QVariantList LoyaltyScreenState::movementValues() const
{
    QVariantList out;
    for (const OrderedJson &row : movements_) {
        const QString type = movementType(row.value(u"type").scalarText());
        const QString description = row.value(u"description").scalarText().trimmed();
        const QString day = dayOf(row.value(u"created_at"));
        QStringList subtitle;
        // The description takes the title when there is one and the type moves to the subtitle.
        // Without it the type is the title and is not repeated below.
        if (!description.isEmpty())
            subtitle << type;
        if (!day.isEmpty())
            subtitle << day;
        out.append(QVariantMap{{QStringLiteral("title"), description.isEmpty() ? type : description},
                               {QStringLiteral("subtitle"), subtitle.join(QStringLiteral(" · "))},
                               {QStringLiteral("points"), pointsOf(row)}});
    }
    return out;
}

QString LoyaltyScreenState::emptyText() const
{
    // A failed or running read is not an empty history, so the text waits for a read that
    // succeeded with no rows.
    if (historyLoading_ || historyFailed_ || !movements_.isEmpty())
        return {};
    return !type_.isEmpty() || !search_.isEmpty() ? QStringLiteral("Aucun mouvement ne correspond aux filtres.")
                                                  : QStringLiteral("Aucun mouvement de points.");
}

void LoyaltyScreenState::setSearchField(const QString &text)
{
    // field_ holds what is being typed, search_ what the last read was asked for. Typing changes
    // only field_ and sends nothing.
    const QString cut = text.left(80);
    if (cut == field_)
        return;
    field_ = cut;
    Q_EMIT changed();
}

void LoyaltyScreenState::refresh()
{
    // A QCoro task runs as soon as it is called, up to its first suspension, and goes on when its
    // Task object is dropped. The locals here are therefore not needed to keep the reads alive.
    QCoro::Task<void> loadingSummary = summary();
    QCoro::Task<void> loadingHistory = history(true);
    Q_UNUSED(loadingSummary)
    Q_UNUSED(loadingHistory)
}

void LoyaltyScreenState::loadSummary()
{
    QCoro::Task<void> loading = summary();
    Q_UNUSED(loading)
}

void LoyaltyScreenState::loadMore()
{
    QCoro::Task<void> loading = history(false);
    Q_UNUSED(loading)
}

void LoyaltyScreenState::retryHistory()
{
    // No cursor means the first page has to be read again from the start. With one, a later page
    // failed: the rows stay and the same page is asked for again.
    QCoro::Task<void> loading = history(!cursor_.has_value());
    Q_UNUSED(loading)
}

void LoyaltyScreenState::applySearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == search_)
        return;
    search_ = trimmed;
    QCoro::Task<void> loading = history(true);
    Q_UNUSED(loading)
}

void LoyaltyScreenState::clearSearch()
{
    setSearchField(QString());
    applySearch(QString());
}

void LoyaltyScreenState::selectType(const QString &word)
{
    if (word == type_)
        return;
    type_ = word;
    // Text typed but not yet applied is taken along with the new type, so one read serves both
    // filters.
    search_ = field_.trimmed();
    QCoro::Task<void> loading = history(true);
    Q_UNUSED(loading)
}

QCoro::Task<std::optional<OrderedJson>> LoyaltyScreenState::read(QString path, OrderedJson query)
{
    if (!actor_ || !context_.client)
        co_return std::nullopt;
    RequestOptions options;
    options.extras.expectedActorId = *actor_;
    std::optional<OrderedJson> body;
    // A thrown error, an answer that is not an object and a success that is not true all end as
    // the same empty result.
    try {
        QCoro::Task<HttpResponse> sending = context_.client->get(QStringLiteral("/v1/loyalty/") + path, query, options);
        const HttpResponse response = co_await std::move(sending);
        const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
        if (success && success->isBool() && success->toBool())
            body = response.data;
    } catch (...) {
    }
    co_return body;
}

QCoro::Task<void> LoyaltyScreenState::summary()
{
    const qint64 mine = ++summaryGeneration_;
    summaryLoading_ = true;
    Q_EMIT changed();
    QPointer<LoyaltyScreenState> self(this);
    OrderedJson limit = OrderedJson::object();
    limit.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    // The three reads are started before the first await, so they run side by side; awaiting them
    // in turn costs about the time of the slowest.
    QCoro::Task<std::optional<OrderedJson>> balanceTask = read(QStringLiteral("balance"), OrderedJson::object());
    QCoro::Task<std::optional<OrderedJson>> rewardsTask = read(QStringLiteral("rewards"), OrderedJson::object());
    QCoro::Task<std::optional<OrderedJson>> requestsTask = read(QStringLiteral("redemptions"), limit);
    const std::optional<OrderedJson> balance = co_await std::move(balanceTask);
    const std::optional<OrderedJson> rewards = co_await std::move(rewardsTask);
    const std::optional<OrderedJson> requests = co_await std::move(requestsTask);
    // self is tested first because the other two tests read members, which are gone if the page
    // was destroyed during the awaits.
    if (!self || !sameSession() || mine != summaryGeneration_)
        co_return;
    summaryLoading_ = false;
    balance_.reset();
    if (balance) {
        const OrderedJson data = balance->value(u"data");
        if (data.isObject() && nonnegative(data.value(u"available_points")))
            balance_ = data;
    }
    rewardsMessage_.reset();
    if (rewards) {
        const OrderedJson available = rewards->value(u"redemption_available");
        if (available.isBool() && !available.toBool()) {
            const OrderedJson message = rewards->value(u"message");
            rewardsMessage_ = message.isString() && !message.toString().trimmed().isEmpty()
                ? message.toString()
                : QStringLiteral("Échange indisponible actuellement.");
        }
    }
    requests_.reset();
    if (requests && requests->value(u"data").isArray())
        requests_ = objects(requests->value(u"data"));
    Q_EMIT changed();
}

QCoro::Task<void> LoyaltyScreenState::history(bool reset)
{
    // One further page at a time: a second loadMore during a read is ignored, while a reset
    // supersedes it. The counter test is needed because historyLoading_ starts true before any
    // read has run.
    if (!reset && (historyLoading_ && historyGeneration_ > 0))
        co_return;
    const qint64 mine = ++historyGeneration_;
    historyLoading_ = true;
    historyFailed_ = false;
    // This comes before the query is built, so a first page carries no before_id.
    if (reset) {
        movements_.clear();
        cursor_.reset();
    }
    Q_EMIT changed();
    QPointer<LoyaltyScreenState> self(this);
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    if (cursor_)
        query.set(QStringLiteral("before_id"), *cursor_);
    if (!type_.isEmpty())
        query.set(QStringLiteral("type"), type_);
    if (!search_.isEmpty())
        query.set(QStringLiteral("q"), search_);
    QCoro::Task<std::optional<OrderedJson>> reading = read(QStringLiteral("history"), query);
    const std::optional<OrderedJson> answer = co_await std::move(reading);
    if (!self || !sameSession() || mine != historyGeneration_)
        co_return;
    historyLoading_ = false;
    if (answer && answer->value(u"data").isArray()) {
        movements_.append(objects(answer->value(u"data")));
        const OrderedJson next = answer->value(u"next_before_id");
        // A null or empty next_before_id ends the paging: hasCursor turns false.
        cursor_ = next.isNull() || next.scalarText().isEmpty() ? std::nullopt : std::optional<QString>(next.scalarText());
    } else {
        // Rows and cursor stay as they were, which is what retryHistory relies on.
        historyFailed_ = true;
    }
    Q_EMIT changed();
}
