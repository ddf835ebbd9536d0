/*
 * Loads either the tournament list or one tournament, and sends team and match actions against the
 * loaded detail. Loads run through startLoad() and doLoad(), which keep an answer only while its
 * guard generation is current. Actions build a path and a JSON body, then pass through change(),
 * which picks an idempotency key, and doChange(), which sends the request and reloads on success.
 * Both coroutines hold a QPointer to the screen, because it may be destroyed while they wait.
 */
#include "tournaments/tournament_screen_state.h"

#include "client/core/wallet_exception.h"
#include "ticketing/ticketing_service.h"
#include "client/core/identifiers.h"
#include "tournaments/tournament_forms.h"
#include "tournaments/tournament_service.h"
#include "tournaments/tournament_texts.h"

#include <QPointer>
#include <QUrl>

TournamentScreenState::TournamentScreenState(QObject *parent)
    : TournamentScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
}

TournamentScreenState::TournamentScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TournamentScreenState::changed);
    if (client)
        service_ = std::make_unique<TournamentService>(*client);
    // Attached last, so that a load the guard asks for finds the service already built.
    guard_->attach(auth);
}

TournamentScreenState::~TournamentScreenState()
{
    // The guard is a child object and outlives this class's own members, while its callbacks
    // capture this; dispose() runs while those members still exist.
    guard_->dispose();
}

void TournamentScreenState::setTournamentId(const QString &id)
{
    if (tournamentId_ == id)
        return;
    tournamentId_ = id;
    clearPrivate();
}

QVariantList TournamentScreenState::rows() const
{
    QVariantList list;
    for (const OrderedJson &row : tournaments_)
        list.append(TournamentTexts::listRow(row));
    return list;
}

QVariantMap TournamentScreenState::detail() const
{
    if (!tournament_.isObject())
        return {};
    return TournamentTexts::detail(tournament_, guard_->actorIdText(), clock_());
}

QString TournamentScreenState::routeOf(int index) const
{
    if (index < 0 || index >= tournaments_.size())
        return {};
    const QString id = tournaments_.at(index).value(u"event_id").toString();
    // Percent-encoding leaves dots as they are, so an id such as "." or ".." would read as a path
    // step; ids made only of dots get no route. A slash is encoded: "a/b" ends the route as
    // "a%2Fb".
    if (id.isEmpty() || id.count(QLatin1Char('.')) == id.size())
        return {};
    return QStringLiteral("/ticket-events/tournaments/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void TournamentScreenState::clearPrivate()
{
    tournaments_.clear();
    tournament_ = OrderedJson();
    hasMore_ = false;
    Q_EMIT changed();
}

void TournamentScreenState::startLoad(bool append)
{
    const qint64 generation = guard_->beginLoad();
    guard_->setError(std::nullopt);
    guard_->setLoading(true);
    // Without a service or a session nothing is sent, and loading ends here because no doLoad()
    // will end it.
    if (!service_ || !guard_->signedIn()) {
        guard_->setLoading(false);
        return;
    }
    doLoad(generation, guard_->actorIdText(), append);
}

QCoro::Task<> TournamentScreenState::doLoad(qint64 generation, QString actor, bool append)
{
    QPointer<TournamentScreenState> self(this);
    try {
        if (tournamentId_.isEmpty()) {
            // The number of rows already held is the offset: with 40 shown, the next page starts
            // at 40.
            const int offset = append ? int(tournaments_.size()) : 0;
            const OrderedJson page = co_await service_->list(actor, offset);
            // self is tested first: after the wait the screen, and guard_ with it, may be gone.
            if (!self || !guard_->current(generation))
                co_return;
            QList<OrderedJson> rows = append ? tournaments_ : QList<OrderedJson>();
            rows.append(TournamentService::rowsOf(page, u"tournaments"));
            tournaments_ = std::move(rows);
            hasMore_ = TournamentService::flag(page, u"has_more");
        } else {
            const OrderedJson one = co_await service_->detail(actor, tournamentId_);
            if (!self || !guard_->current(generation))
                co_return;
            tournament_ = one;
        }
    } catch (const WalletException &failure) {
        if (self && guard_->current(generation))
            guard_->setError(failure.message());
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->setError(unavailableText);
    }
    // A superseded load leaves the loading flag alone, since it now belongs to the newer one.
    if (self && guard_->current(generation)) {
        guard_->setLoading(false);
        Q_EMIT changed();
    }
}

QString TournamentScreenState::nameError(const QString &text) const
{
    return TournamentForms::nameError(text);
}

QString TournamentScreenState::scoreError(const QString &text) const
{
    return TournamentForms::scoreError(text);
}

// Reads the wall time as if it were UTC, then takes off one hour: 00:30 on 1 March 2025 gives
// 2025-02-28T23:30:00Z. Out-of-range parts give an empty text, which matchError() refuses.
QString TournamentScreenState::kinshasaInstant(const QDate &day, int hour, int minute) const
{
    if (!day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    // Kinshasa is UTC+1 all year.
    const QDateTime wall(day, QTime(hour, minute), Qt::UTC);
    return wall.addSecs(-3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:00Z"));
}

QString TournamentScreenState::formatInstant(const QString &iso) const
{
    return iso.isEmpty() ? QStringLiteral("Choisir une date et une heure") : TournamentTexts::date(OrderedJson(iso));
}

QString TournamentScreenState::matchError(const QString &teamA, const QString &teamB, const QString &startsAt) const
{
    const QDateTime start = TournamentTexts::instant(OrderedJson(startsAt));
    return TournamentForms::matchError(teamA, teamB, startsAt.isEmpty() ? QDateTime() : start, tournament_, clock_());
}

// Empty when the detail names no team; change() then drops the action because a path segment is
// empty.
QString TournamentScreenState::teamId() const
{
    return TournamentService::map(tournament_.value(u"team")).value(u"team_id").toString();
}

void TournamentScreenState::createTeam(const QString &name)
{
    if (!TournamentForms::nameError(name).isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    // Trimmed as in the check, so " Lions" and "Lions" give the same body and share a key while
    // one is pending.
    body.set(QStringLiteral("name"), name.trimmed());
    change({QStringLiteral("teams")}, body);
}

void TournamentScreenState::invite(const QString &contactId)
{
    if (contactId.isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("contact_id"), contactId);
    change({QStringLiteral("teams"), teamId(), QStringLiteral("invite")}, body);
}

void TournamentScreenState::respond(bool accept)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("accept"), OrderedJson(accept));
    change({QStringLiteral("teams"), teamId(), QStringLiteral("respond")}, body);
}

void TournamentScreenState::removeMember(const QString &memberId)
{
    if (memberId.isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("member_id"), memberId);
    change({QStringLiteral("teams"), teamId(), QStringLiteral("remove")}, body);
}

void TournamentScreenState::leave()
{
    removeMember(guard_->actorIdText());
}

void TournamentScreenState::schedule(const QString &teamA, const QString &teamB, const QString &startsAt)
{
    // Checked again at sending, because the clock has moved on since the dialog's own check and
    // the start may now be past.
    if (!matchError(teamA, teamB, startsAt).isEmpty())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("team_a_id"), teamA);
    body.set(QStringLiteral("team_b_id"), teamB);
    body.set(QStringLiteral("starts_at"), startsAt);
    change({QStringLiteral("matches")}, body);
}

void TournamentScreenState::enterScore(int matchIndex, const QString &scoreA, const QString &scoreB)
{
    const QList<OrderedJson> matches = TournamentService::rowsOf(tournament_, u"matches");
    if (matchIndex < 0 || matchIndex >= matches.size() || !TournamentForms::scoreError(scoreA).isEmpty()
        || !TournamentForms::scoreError(scoreB).isEmpty())
        return;
    const OrderedJson &match = matches.at(matchIndex);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("score_a"), OrderedJson::integer(TournamentForms::score(scoreA)));
    body.set(QStringLiteral("score_b"), OrderedJson::integer(TournamentForms::score(scoreB)));
    const OrderedJson version = match.value(u"version");
    // The version read with the match goes back with the score; a match without a numeric one
    // sends 0.
    body.set(QStringLiteral("version"), version.isNumber() ? version : OrderedJson::integer(0));
    change({QStringLiteral("matches"), match.value(u"match_id").scalarText(), QStringLiteral("score")}, body);
}

void TournamentScreenState::change(QStringList action, OrderedJson body)
{
    if (!service_ || locked() || !guard_->signedIn() || tournamentId_.isEmpty() || !tournament_.isObject())
        return;
    for (const QString &segment : action) {
        if (segment.isEmpty())
            return;
    }
    // Path and body together name the action. Creating "Lions" again after a failure finds the
    // same text and so the same key, while creating "Tigers" makes a new one.
    const QString text = action.join(u'/') + u':' + QString::fromUtf8(body.serialize());
    QString key = actionKeys_.value(text);
    if (key.isEmpty()) {
        key = newIdempotencyKey();
        actionKeys_.insert(text, key);
    }
    // Set before the request starts, so a second tap meets locked() and sends nothing.
    guard_->setBusy(true);
    doChange(guard_->generation(), guard_->actorIdText(), std::move(action), std::move(body), text, key);
}

QCoro::Task<> TournamentScreenState::doChange(qint64 generation, QString actor, QStringList action, OrderedJson body,
                                              QString text, QString key)
{
    QPointer<TournamentScreenState> self(this);
    std::optional<QString> failure;
    try {
        co_await service_->change(actor, tournamentId_, action, body, key);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = unavailableText;
    }
    if (!self)
        co_return;
    // Busy ends whatever the outcome, ahead of the generation test, so that an answer dropped
    // below does not keep the page locked.
    guard_->setBusy(false);
    if (!guard_->current(generation) || guard_->actorIdText() != actor)
        co_return;
    if (failure) {
        // The key stays: the same action tried again is recognised.
        guard_->showNotice(*failure);
        co_return;
    }
    // Accepted, so the key is spent: repeating the same action later counts as a new request. The
    // reload then brings the changed detail and its match versions.
    actionKeys_.remove(text);
    load();
}
