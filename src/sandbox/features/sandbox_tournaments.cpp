// Friends' tournaments: the list the member sees (paged by 40, with the
// invitations he has open) and one tournament with the member's own team,
// the calendar and the standings computed from the scores entered. A
// tournament is a ticketed event of kind `tournament` (title, place,
// period, currency, status and its one category, the fee per team), with
// its own details here (discipline, players and teams); its money, a
// team's registration fee, the refund after a cancellation, the
// cancellation and the payout, runs through the ticketing routes, which
// register the team named by `tournament_team_id`.
//
// The demo rows: Amani's "Tournoi de quartier" (fee 5 USD, registration
// open, two teams registered, one match played), in which Bintou leads a
// team of her own with Amani invited; and Amani's cancelled "Coupe de
// Limete" where Bintou's fee is still held. Every fee held was paid through
// the ledger: Bintou's from her wallet (after a Mobile Money deposit of the
// same amount, so her demo balance is unchanged), the other captains' (who
// are not users of the demo) from Mobile Money outside the service.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Upper bound for the `limit` of one page in `tournaments`; a larger request is cut to it without
// an error.
constexpr int pageSize = 40;

// One line of the standings, built afresh on each read in `tournament` and stored nowhere. The
// counters start at zero, so a registered team without a scored match still appears, with 0
// points.
struct TeamScore {
    QString id;
    QString name;
    int played = 0;
    // Goals scored minus goals conceded, summed over the scored matches; it can be negative and
    // separates teams level on points.
    int difference = 0;
    int points = 0;
};

// The state of a membership not yet answered. The SQL texts in `tournaments`, `invite` and `seed`
// spell the same word out themselves, so a change here has to be made there too.
QString invitedState()
{
    return QStringLiteral("invited");
}

// What the member reads of the event's status: a cancelled event (its
// refunds open) is a cancelled tournament.
QString statusOf(const QString &eventStatus)
{
    // Both `refundable` and `cancelled` read as `cancelled`; any other status passes through
    // unchanged. Callers that compare with `cancelled` must therefore use this result, not the
    // column: a `refundable` event would slip past a test on the raw value.
    return eventStatus == u"refundable" || eventStatus == u"cancelled" ? QStringLiteral("cancelled") : eventStatus;
}

// Teams register until the tournament's end, as the ticketing routes sell.
bool registrationOpen(const QString &status, const QString &endsAt)
{
    // An end date that can't be parsed gives an invalid QDateTime and counts as closed. The start
    // plays no part: the demo "Tournoi de quartier" began two days ago and still takes teams, as
    // its end is twenty days ahead. `status` is expected to have gone through `statusOf`.
    const QDateTime end = QDateTime::fromString(endsAt, Qt::ISODateWithMs);
    return status == u"active" && end.isValid() && end > QDateTime::currentDateTimeUtc();
}

// GET /v1/tournaments?offset&limit
SandboxReply tournaments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // A missing or non-numeric value reads as 0 and a negative one is raised to 0, so the SQL
    // OFFSET gets no negative number.
    const int offset = std::max(0, c.query(QStringLiteral("offset")).toInt());
    // The limit is forced into 1 to `pageSize`: 100 becomes 40, and 0, a negative or an absent
    // value becomes 1.
    const int limit = qBound(1, c.query(QStringLiteral("limit")).toInt(), pageSize);
    // The join with `tournament_events` keeps out ticketed events of other kinds. One row more
    // than the page is fetched (41 for a limit of 40), so that `readPage` can tell whether another
    // page follows. `e.id` breaks ties between equal start times; without it, rows could swap
    // places between two pages, and one be shown twice or missed.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT e.id, e.title, t.discipline, e.city, e.starts_at,"
                       " EXISTS (SELECT 1 FROM tournament_members m JOIN tournament_teams k ON k.id = m.team_id"
                       "         WHERE k.tournament_id = e.id AND m.user_id = ? AND m.state = 'invited'), e.status"
                       " FROM ticket_events e JOIN tournament_events t ON t.id = e.id"
                       " ORDER BY e.starts_at DESC, e.id LIMIT ? OFFSET ?"),
        {caller.user.id, limit + 1, offset});
    // The columns are read by position, so the order of the SELECT and the indexes below must
    // change together. The EXISTS column arrives as 0 or 1 and becomes a JSON boolean.
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(q, limit, [](const QSqlQuery &row) {
        return QJsonObject{
            {QStringLiteral("event_id"), row.value(0).toString()},
            {QStringLiteral("title"), row.value(1).toString()},
            {QStringLiteral("discipline"), row.value(2).toString()},
            {QStringLiteral("city"), row.value(3).toString()},
            {QStringLiteral("starts_at"), row.value(4).toString()},
            {QStringLiteral("invited"), row.value(5).toInt() != 0},
            {QStringLiteral("status"), statusOf(row.value(6).toString())},
        };
    });
    return SandboxReply::ok(
        {{QStringLiteral("data"), QJsonObject{{QStringLiteral("tournaments"), page.list}, {QStringLiteral("has_more"), page.more}}}});
}

// The caller's own team of the tournament, or an empty object.
QJsonObject teamOf(SandboxContext &c, const QString &tournamentId, const QString &userId)
{
    // The lookup goes through the members, so an invited user finds the team as well as an
    // accepted one. The LEFT JOIN keeps a team that has no order yet; an inner join would hide it
    // until its fee is paid. One row is enough because `createTeam` and `invite` refuse a second
    // team in the same tournament; the schema itself only forbids the same user twice in one team.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT k.id, k.name, m.state, k.captain_id, k.order_id, o.status, o.consent_required,"
                       " o.amount_units, o.source_account_number FROM tournament_teams k"
                       " JOIN tournament_members m ON m.team_id = k.id LEFT JOIN ticket_orders o ON o.id = k.order_id"
                       " WHERE k.tournament_id = ? AND m.user_id = ?"),
        {tournamentId, userId});
    if (!q.next())
        return {};
    const QString teamId = q.value(0).toString();
    // `registered` depends on nothing but the presence of an order id. Without an order the joined
    // columns are null, so `consent_required` reads as 0 and is false.
    QJsonObject team{
        {QStringLiteral("team_id"), teamId},
        {QStringLiteral("name"), q.value(1).toString()},
        {QStringLiteral("state"), q.value(2).toString()},
        {QStringLiteral("is_captain"), q.value(3).toString() == userId},
        {QStringLiteral("registered"), !q.value(4).isNull()},
        {QStringLiteral("consent_required"), q.value(6).toInt() != 0},
    };
    // The payment fields exist in the reply only for a registered team. The amount is kept in
    // integer units and turned into text here, so no floating-point value carries money.
    if (!q.value(4).isNull()) {
        team.insert(QStringLiteral("order_id"), q.value(4).toString());
        team.insert(QStringLiteral("order_status"), q.value(5).toString());
        team.insert(QStringLiteral("amount"), SandboxMoney::text(q.value(7).toLongLong()));
        team.insert(QStringLiteral("source_account_number"), q.value(8).toString());
    }
    // `seq` grows with each insert, so the captain, whose row is added along with the team, comes
    // first and the others follow in the order they were invited.
    QSqlQuery members = c.store().exec(
        QStringLiteral("SELECT user_id, name, state FROM tournament_members WHERE team_id = ? ORDER BY seq"), {teamId});
    QJsonArray rows;
    int accepted = 0;
    while (members.next()) {
        const QString state = members.value(2).toString();
        // Each state other than `invited` counts as accepted. The captain is included, since his
        // row is created as `accepted`: a new team with one open invitation has two rows and a
        // count of 1.
        if (state != invitedState())
            ++accepted;
        rows.append(QJsonObject{{QStringLiteral("user_id"), members.value(0).toString()},
                                {QStringLiteral("name"), members.value(1).toString()},
                                {QStringLiteral("state"), state}});
    }
    team.insert(QStringLiteral("members"), rows);
    team.insert(QStringLiteral("accepted_count"), accepted);
    return team;
}

// GET /v1/tournaments/{id}
SandboxReply tournament(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // The category join supplies the fee and relies on `insertTournament` having written one
    // category per event; an event without one would give no row and so a 404. Only the first row
    // is read.
    QSqlQuery t = c.store().exec(
        QStringLiteral("SELECT e.title, t.discipline, e.venue, e.city, e.starts_at, e.ends_at, e.description, e.status,"
                       " e.owner_id, e.currency, k.id, k.price_units, t.min_players, t.max_players"
                       " FROM ticket_events e JOIN tournament_events t ON t.id = e.id"
                       " JOIN ticket_categories k ON k.event_id = e.id WHERE e.id = ?"),
        {id});
    if (!t.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Tournoi introuvable."), QStringLiteral("tournament_not_found"));
    // The status is translated once, and the same value goes into the reply and into
    // `registrationOpen`, so a cancelled tournament can't be shown with its sales open.
    const QString status = statusOf(t.value(7).toString());
    QJsonObject data{
        {QStringLiteral("event_id"), id},
        {QStringLiteral("title"), t.value(0).toString()},
        {QStringLiteral("tournament_discipline"), t.value(1).toString()},
        {QStringLiteral("venue"), t.value(2).toString()},
        {QStringLiteral("city"), t.value(3).toString()},
        {QStringLiteral("starts_at"), t.value(4).toString()},
        {QStringLiteral("ends_at"), t.value(5).toString()},
        {QStringLiteral("description"), t.value(6).toString()},
        {QStringLiteral("status"), status},
        {QStringLiteral("sales_open"), registrationOpen(status, t.value(5).toString())},
        {QStringLiteral("is_owner"), t.value(8).toString() == caller.user.id},
        {QStringLiteral("currency"), t.value(9).toString()},
        {QStringLiteral("categories"),
         QJsonArray{QJsonObject{{QStringLiteral("category_id"), t.value(10).toString()},
                                {QStringLiteral("price"), SandboxMoney::text(t.value(11).toLongLong())}}}},
        {QStringLiteral("tournament_min_players"), t.value(12).toInt()},
        {QStringLiteral("tournament_max_players"), t.value(13).toInt()},
        {QStringLiteral("terms_text"),
         QStringLiteral("L’inscription est payée par le capitaine pour toute l’équipe. Les frais restent réservés jusqu’à la fin du tournoi et sont remboursés s’il est annulé.")},
        {QStringLiteral("terms_version"), QStringLiteral("2026-12")},
    };
    const QJsonObject team = teamOf(c, id, caller.user.id);
    // A caller without a team gets no `team` key at all, rather than an empty object. An invited
    // caller does get it, with the state `invited`.
    if (!team.isEmpty())
        data.insert(QStringLiteral("team"), team);

    // The registered teams, ranked from the scores entered.
    QList<TeamScore> table;
    // Only teams with an order enter the standings. They are read in the order of their creation,
    // which is also the order that remains between teams level on everything after the stable
    // sort.
    QSqlQuery teams = c.store().exec(
        QStringLiteral("SELECT id, name FROM tournament_teams WHERE tournament_id = ? AND order_id IS NOT NULL ORDER BY seq"),
        {id});
    while (teams.next())
        table.append(TeamScore{teams.value(0).toString(), teams.value(1).toString()});
    // Finds a team's row by a linear search, or gives null. The returned pointer goes into
    // `table`, so it holds only as long as the list isn't resized or reordered; all the teams are
    // appended before the first call, and sorting comes after the last.
    auto scoreOf = [&](const QString &teamId) -> TeamScore * {
        for (TeamScore &row : table) {
            if (row.id == teamId)
                return &row;
        }
        return nullptr;
    };
    // The teams are joined twice, once per side, to get both names. The inner joins leave out a
    // match if either team's row is gone.
    QSqlQuery matches = c.store().exec(
        QStringLiteral("SELECT m.id, a.name, b.name, m.starts_at, m.score_a, m.score_b, m.version, m.team_a_id, m.team_b_id"
                       " FROM tournament_matches m JOIN tournament_teams a ON a.id = m.team_a_id"
                       " JOIN tournament_teams b ON b.id = m.team_b_id WHERE m.tournament_id = ? ORDER BY m.starts_at, m.id"),
        {id});
    QJsonArray calendar;
    while (matches.next()) {
        // `version` goes out with each match because `score` demands it back: it shows which state
        // of the match the member was looking at.
        QJsonObject match{
            {QStringLiteral("match_id"), matches.value(0).toString()},
            {QStringLiteral("team_a"), matches.value(1).toString()},
            {QStringLiteral("team_b"), matches.value(2).toString()},
            {QStringLiteral("starts_at"), matches.value(3).toString()},
            {QStringLiteral("version"), matches.value(6).toInt()},
        };
        // A null `score_a` means that no score has been entered. Such a match is listed in the
        // calendar without score keys and adds nothing to the standings, so it isn't mistaken for
        // a 0–0 draw.
        if (!matches.value(4).isNull()) {
            const int a = matches.value(4).toInt();
            const int b = matches.value(5).toInt();
            match.insert(QStringLiteral("score_a"), a);
            match.insert(QStringLiteral("score_b"), b);
            TeamScore *first = scoreOf(matches.value(7).toString());
            TeamScore *second = scoreOf(matches.value(8).toString());
            // Both teams must be in the table before either row is touched. If one has no order,
            // the match still shows its score in the calendar but counts for neither side, which
            // keeps the sum of the differences at zero.
            if (first && second) {
                ++first->played;
                ++second->played;
                first->difference += a - b;
                second->difference += b - a;
                // A win gives 3 points, a draw 1 each, a defeat 0. The demo match ended 2–1: the
                // first team gets 3 points and a difference of +1, the second 0 points and −1.
                first->points += a > b ? 3 : a == b ? 1 : 0;
                second->points += b > a ? 3 : a == b ? 1 : 0;
            }
        }
        calendar.append(match);
    }
    data.insert(QStringLiteral("matches"), calendar);
    // Ranked by points, then by difference, both descending. Teams equal on both compare as
    // equivalent, and the stable sort leaves them in creation order, so the ranking doesn't jump
    // between two reads of the same scores.
    std::stable_sort(table.begin(), table.end(), [](const TeamScore &x, const TeamScore &y) {
        return x.points != y.points ? x.points > y.points : x.difference > y.difference;
    });
    QJsonArray standings;
    for (const TeamScore &row : table)
        standings.append(QJsonObject{{QStringLiteral("team_id"), row.id},
                                     {QStringLiteral("name"), row.name},
                                     {QStringLiteral("played"), row.played},
                                     {QStringLiteral("difference"), row.difference},
                                     {QStringLiteral("points"), row.points}});
    data.insert(QStringLiteral("standings"), standings);
    return SandboxReply::ok({{QStringLiteral("data"), data}});
}

// ---- team and match actions: each once per key (route flag `keyed`).

struct Held {
    // The user who published the tournament; `scheduleMatch` and `score` compare the caller with
    // it.
    QString ownerId;
    // Already passed through `statusOf`, so an event whose refunds are open appears here as
    // `cancelled`, not `refundable`.
    QString status;
    // Computed at the moment of loading from the status and the end date; it isn't a stored
    // column.
    bool salesOpen = false;
    // Start and end stay as the stored text; `scheduleMatch` parses them when it needs to compare
    // times.
    QString startsAt;
    QString endsAt;
};

// Loads what the actions check first and throws a 404 if the id is unknown or belongs to a
// ticketed event that isn't a tournament. The result is a snapshot taken at the start of the
// request.
Held heldTournament(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT e.owner_id, e.status, e.starts_at, e.ends_at FROM ticket_events e"
                                                " JOIN tournament_events t ON t.id = e.id WHERE e.id = ?"),
                                 {id});
    if (!q.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Tournoi introuvable."), QStringLiteral("tournament_not_found"));
    const QString status = statusOf(q.value(1).toString());
    return {q.value(0).toString(), status, registrationOpen(status, q.value(3).toString()), q.value(2).toString(),
            q.value(3).toString()};
}

// Wraps one id in the `data` object that the actions answer with, so each reply names the team,
// match or tournament it concerns.
SandboxReply done(const QString &key, const QString &value)
{
    return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{key, value}}}});
}

// It throws and so never returns. The declared return type merely lets a handler write `return
// refused(...)`, which makes the end of the path visible to the reader. In the handlers below, the
// refusals come before the first write, so a refused request has changed no tournament row.
SandboxReply refused(const QString &message, const QString &code, int status = 409)
{
    throw SandboxHandlers::refusal(status, message, code);
}

// The caller's membership of the team of the tournament: its state, or empty.
QString memberState(SandboxContext &c, const QString &tournamentId, const QString &teamId, const QString &userId)
{
    // The path gives the tournament and the team separately, so the query ties them together: a
    // team of another tournament yields an empty string, as does a user who isn't a member. The
    // stored states are not empty, which lets `removeMember` use `isEmpty` as its test of
    // membership.
    return c.store()
        .scalar(QStringLiteral("SELECT m.state FROM tournament_members m JOIN tournament_teams k ON k.id = m.team_id"
                               " WHERE k.tournament_id = ? AND k.id = ? AND m.user_id = ?"),
                {tournamentId, teamId, userId})
        .toString();
}

// POST /v1/tournaments/{id}/teams {name}
SandboxReply createTeam(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const Held t = heldTournament(c, id);
    if (!t.salesOpen)
        return refused(QStringLiteral("Les inscriptions de ce tournoi sont fermées."), QStringLiteral("registration_closed"));
    // Trimmed before the check, so a name made of spaces is refused as empty. A missing or
    // non-string `name` also reads as empty. The size counts UTF-16 units.
    const QString name = c.body().value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 80)
        return refused(QStringLiteral("Indiquez un nom d’équipe."), QStringLiteral("invalid_team_name"), 400);
    // Any membership blocks, an unanswered invitation included: an invited user must first
    // decline, which deletes the row, before he can found a team. This check is what keeps a user
    // to one team per tournament, on which `teamOf` relies.
    if (c.store().scalar(QStringLiteral("SELECT 1 FROM tournament_members m JOIN tournament_teams k ON k.id = m.team_id"
                                        " WHERE k.tournament_id = ? AND m.user_id = ?"),
                         {id, caller.user.id})
            .isValid())
        return refused(QStringLiteral("Vous faites déjà partie d’une équipe de ce tournoi."), QStringLiteral("already_in_team"));
    const QString teamId = SandboxHandlers::newId();
    // `order_id` is left null, so the new team is not registered: it stays out of the standings
    // and can't be given a match until its fee is paid.
    c.store().exec(QStringLiteral("INSERT INTO tournament_teams (id, tournament_id, name, captain_id) VALUES (?, ?, ?, ?)"),
                   {teamId, id, name, caller.user.id});
    // The captain needs a member row of his own. `teamOf` and the check above search the members,
    // not `captain_id`, so without it he would not see his team and could found a second one.
    c.store().exec(QStringLiteral("INSERT INTO tournament_members (team_id, user_id, name, state) VALUES (?, ?, ?, 'accepted')"),
                   {teamId, caller.user.id, caller.user.name()});
    return done(QStringLiteral("team_id"), teamId);
}

// The team of the path, led by the caller unless `anyMember`.
void requireTeam(SandboxContext &c, const QString &id, const QString &teamId, const QString &userId, bool captain)
{
    // The team is looked up together with its tournament, so a team id from another tournament
    // gives a 404. With `captain` false, only this existence is checked, and the caller has to
    // check the membership himself, as `respond` does.
    const QVariant lead = c.store().scalar(
        QStringLiteral("SELECT captain_id FROM tournament_teams WHERE id = ? AND tournament_id = ?"), {teamId, id});
    if (!lead.isValid())
        throw SandboxHandlers::refusal(404, QStringLiteral("Équipe introuvable."), QStringLiteral("team_not_found"));
    // The 404 comes before the 403, so this message is given only for a team that exists in the
    // tournament.
    if (captain && lead.toString() != userId)
        throw SandboxHandlers::refusal(403, QStringLiteral("Seul le capitaine peut le faire."), QStringLiteral("not_captain"));
}

// POST /v1/tournaments/{id}/teams/{team}/invite {contact_id}
SandboxReply invite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString teamId = c.param(u"team");
    const Held t = heldTournament(c, id);
    // Must come before the insert below, which uses the team id from the path without its
    // tournament.
    requireTeam(c, id, teamId, caller.user.id, true);
    if (!t.salesOpen)
        return refused(QStringLiteral("Les inscriptions de ce tournoi sont fermées."), QStringLiteral("registration_closed"));
    const QString contactId = c.body().value(QLatin1String("contact_id")).toString();
    // A contact is another demo user, never a staff account.
    const std::optional<SandboxUser> contact = c.userById(contactId);
    // An unknown id, the caller himself and a staff account all get the same answer, so the reply
    // doesn't tell which of the three it was. `contact` must be tested first, since the other
    // conditions dereference it.
    if (!contact || contact->id == caller.user.id || contact->userType == u"admin" || contact->userType == u"root")
        return refused(QStringLiteral("Contact introuvable."), QStringLiteral("contact_not_found"), 404);
    const QString invitee = contact->id;
    // Open invitations count as well: whoever has one in this tournament can't be invited by a
    // second team until he has declined. It also stops the same contact from being invited twice,
    // before the UNIQUE constraint would.
    if (c.store().scalar(QStringLiteral("SELECT 1 FROM tournament_members m JOIN tournament_teams k ON k.id = m.team_id"
                                        " WHERE k.tournament_id = ? AND m.user_id = ?"),
                         {id, invitee})
            .isValid())
        return refused(QStringLiteral("Ce contact fait déjà partie d’une équipe de ce tournoi."), QStringLiteral("already_in_team"));
    // The name is copied into the member row, so the team list can be shown without looking up
    // users, some of whom don't exist in the demo.
    c.store().exec(QStringLiteral("INSERT INTO tournament_members (team_id, user_id, name, state) VALUES (?, ?, ?, 'invited')"),
                   {teamId, invitee, contact->name()});
    return done(QStringLiteral("team_id"), teamId);
}

// POST /v1/tournaments/{id}/teams/{team}/respond {accept}
SandboxReply respond(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString teamId = c.param(u"team");
    const Held t = heldTournament(c, id);
    // The caller need not be captain here, as it is the invited member who answers.
    requireTeam(c, id, teamId, caller.user.id, false);
    // Requires an open invitation, so an accepted member, the captain included, can't use a late
    // "no" to leave by this route. A non-member has an empty state and is refused as well.
    if (memberState(c, id, teamId, caller.user.id) != invitedState())
        return refused(QStringLiteral("Aucune invitation en attente dans cette équipe."), QStringLiteral("no_invitation"));
    // A missing or non-boolean `accept` reads as false and therefore declines the invitation.
    const bool accept = c.body().value(QLatin1String("accept")).toBool();
    // Only accepting depends on open registration. Declining stays possible after the tournament
    // has closed or been cancelled.
    if (accept && !t.salesOpen)
        return refused(QStringLiteral("Les inscriptions de ce tournoi sont fermées."), QStringLiteral("registration_closed"));
    if (accept)
        c.store().exec(QStringLiteral("UPDATE tournament_members SET state = 'accepted' WHERE team_id = ? AND user_id = ?"),
                       {teamId, caller.user.id});
    else
        c.store().exec(QStringLiteral("DELETE FROM tournament_members WHERE team_id = ? AND user_id = ?"), {teamId, caller.user.id});
    return done(QStringLiteral("team_id"), teamId);
}

// POST /v1/tournaments/{id}/teams/{team}/remove {member_id}
SandboxReply removeMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString teamId = c.param(u"team");
    // Called for its 404 alone; the state of the registration plays no part in removing a member.
    heldTournament(c, id);
    const QString memberId = c.body().value(QLatin1String("member_id")).toString();
    const bool self = memberId == caller.user.id;
    // A member may take himself out; taking out somebody else needs the captain. This call also
    // ties the team to the tournament, which the two queries below rely on, as they search by team
    // id alone.
    requireTeam(c, id, teamId, caller.user.id, !self);
    // Covers the captain who names himself, since the call above lets him through. Without it, a
    // team could be left with a `captain_id` that has no member row.
    if (c.store().scalar(QStringLiteral("SELECT captain_id FROM tournament_teams WHERE id = ?"), {teamId}).toString() == memberId)
        return refused(QStringLiteral("Le capitaine ne peut pas quitter son équipe."), QStringLiteral("captain_stays"));
    // A non-null `order_id` means that the fee is paid, and from then on nobody is removed, not
    // even at his own wish.
    if (!c.store().scalar(QStringLiteral("SELECT order_id FROM tournament_teams WHERE id = ?"), {teamId}).isNull())
        return refused(QStringLiteral("L’équipe est inscrite : ses membres ne changent plus."), QStringLiteral("team_registered"));
    // An open invitation has a state too, so the captain can withdraw it this way. A missing
    // `member_id` reads as empty, matches no member and ends here for a captain.
    if (memberState(c, id, teamId, memberId).isEmpty())
        return refused(QStringLiteral("Ce membre ne fait pas partie de l’équipe."), QStringLiteral("member_not_found"), 404);
    c.store().exec(QStringLiteral("DELETE FROM tournament_members WHERE team_id = ? AND user_id = ?"), {teamId, memberId});
    return done(QStringLiteral("team_id"), teamId);
}

// POST /v1/tournaments/{id}/matches {team_a_id, team_b_id, starts_at}
SandboxReply scheduleMatch(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const Held t = heldTournament(c, id);
    if (t.ownerId != caller.user.id)
        return refused(QStringLiteral("Seul l’organisateur programme les matchs."), QStringLiteral("not_owner"), 403);
    // Tests the translated status, so a tournament whose refunds are open is refused here as well.
    if (t.status == u"cancelled")
        return refused(QStringLiteral("Ce tournoi est annulé."), QStringLiteral("tournament_cancelled"));
    const QString a = c.body().value(QLatin1String("team_a_id")).toString();
    const QString b = c.body().value(QLatin1String("team_b_id")).toString();
    // An ISO text without an offset is read by Qt as local time, one with `Z` or an offset as that
    // instant. The comparisons below are between instants, so the offset the client uses doesn't
    // matter.
    const QDateTime start = QDateTime::fromString(c.body().value(QLatin1String("starts_at")).toString(), Qt::ISODate);
    const QDateTime from = QDateTime::fromString(t.startsAt, Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(t.endsAt, Qt::ISODateWithMs);
    // A team counts if it belongs to this tournament and has an order. This is the same rule that
    // fills the standings table, so a match made here has both its sides there.
    auto registered = [&](const QString &team) {
        return c.store()
            .scalar(QStringLiteral("SELECT 1 FROM tournament_teams WHERE id = ? AND tournament_id = ? AND order_id IS NOT NULL"),
                    {team, id})
            .isValid();
    };
    // Identical ids are refused first, without a query. Otherwise a team could play itself and
    // receive the points of both sides.
    if (a == b || !registered(a) || !registered(b))
        return refused(QStringLiteral("Choisissez deux équipes inscrites différentes."), QStringLiteral("invalid_teams"), 400);
    // The start must be later than now and lie within the period, with the end excluded: in a
    // tournament from 08:00 to 17:00, 08:00 is accepted if still ahead and 17:00 is not. The check
    // against now matters once the tournament is under way, when part of its period has passed.
    if (!start.isValid() || start <= QDateTime::currentDateTimeUtc() || start < from || start >= to)
        return refused(QStringLiteral("Choisissez une heure future pendant le tournoi."), QStringLiteral("invalid_start"), 400);
    const QString matchId = SandboxHandlers::newId();
    // The scores stay null and `version` takes its default of 1, the value to send with the first
    // score.
    c.store().exec(QStringLiteral("INSERT INTO tournament_matches (id, tournament_id, team_a_id, team_b_id, starts_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {matchId, id, a, b, SandboxStore::isoTime(start)});
    return done(QStringLiteral("match_id"), matchId);
}

// POST /v1/tournaments/{id}/matches/{match}/score {score_a, score_b, version}
SandboxReply score(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString matchId = c.param(u"match");
    const Held t = heldTournament(c, id);
    if (t.ownerId != caller.user.id)
        return refused(QStringLiteral("Seul l’organisateur saisit les scores."), QStringLiteral("not_owner"), 403);
    if (t.status == u"cancelled")
        return refused(QStringLiteral("Ce tournoi est annulé."), QStringLiteral("tournament_cancelled"));
    // Searching by match and tournament together matters because ownership was checked on the
    // tournament in the path. A match of someone else's tournament is thus not found, and the
    // update below can go by match id alone.
    QSqlQuery m = c.store().exec(
        QStringLiteral("SELECT starts_at, version FROM tournament_matches WHERE id = ? AND tournament_id = ?"), {matchId, id});
    if (!m.next())
        return refused(QStringLiteral("Match introuvable."), QStringLiteral("match_not_found"), 404);
    const QJsonValue a = c.body().value(QLatin1String("score_a"));
    const QJsonValue b = c.body().value(QLatin1String("score_b"));
    // JSON numbers are held as doubles, so a whole value is recognised by comparison with its
    // floor. 0 and 999 pass; 2.5, −1, 1000 and the string "2" don't, nor does a missing field.
    // After this check `toInt` loses nothing.
    auto valid = [](const QJsonValue &v) {
        return v.isDouble() && v.toDouble() == std::floor(v.toDouble()) && v.toDouble() >= 0 && v.toDouble() <= 999;
    };
    if (!valid(a) || !valid(b))
        return refused(QStringLiteral("Entrez un score valide."), QStringLiteral("invalid_score"), 400);
    // Measured against the scheduled start, not the end, so a score can be entered from the first
    // minute and corrected later.
    if (QDateTime::fromString(m.value(0).toString(), Qt::ISODateWithMs) > QDateTime::currentDateTimeUtc())
        return refused(QStringLiteral("Ce match n’a pas encore commencé."), QStringLiteral("match_not_started"));
    // Guards against overwriting a score the organiser hasn't seen. If two screens both loaded
    // version 1, the first save raises it to 2 and the second, still sending 1, is refused. A
    // missing version reads as 0 and doesn't match, as versions start at 1.
    if (c.body().value(QLatin1String("version")).toInt() != m.value(1).toInt())
        return refused(QStringLiteral("Le match a changé entre-temps. Actualisez avant de saisir le score."),
                       QStringLiteral("match_version_changed"));
    // Both scores are written in one statement, so `tournament` may test `score_a` alone for null.
    // The version rises with each save, corrections included. The standings need no update, being
    // computed on reading.
    c.store().exec(QStringLiteral("UPDATE tournament_matches SET score_a = ?, score_b = ?, version = version + 1 WHERE id = ?"),
                   {a.toInt(), b.toInt(), matchId});
    return done(QStringLiteral("match_id"), matchId);
}

// A new tournament: its event of kind `tournament` with its one category
// (the fee per team, as many places as teams) and its own details.
struct NewTournament {
    QString ownerId;
    // The account the organiser's fees are meant for; `publish` accepts nothing but the caller's
    // own.
    QString accountId;
    QString title;
    QString discipline;
    QString venue;
    QString city;
    QString description;
    QString currency;
    // The fee in the integer units of `SandboxMoney`, not in whole dollars or francs.
    qint64 feeUnits = 0;
    // These three defaults are what the demo tournaments get, as `addTournament` doesn't set them;
    // `publish` sets all three from the request.
    int teams = 8;
    int minPlayers = 2;
    int maxPlayers = 8;
    QString startsAt;
    QString endsAt;
    // Given by the caller, so that demo rows can bear the seed time and published ones the current
    // time.
    QString createdAt;
};

QString insertTournament(SandboxStore &store, const NewTournament &t)
{
    // One id serves both the event and its tournament details. The joins on `t.id = e.id`
    // throughout depend on this, and so does the ticketing side, which knows the tournament as an
    // event.
    const QString id = SandboxHandlers::newId();
    // The start is bound twice, the second time for `checkin_opens_at`. The values are bound by
    // position, so a new column needs its value in the same place of the list.
    store.exec(QStringLiteral("INSERT INTO ticket_events (id, owner_id, kind, transport_mode, operator_name, title,"
                              " description, venue, city, currency, organizer_account_id, starts_at, ends_at,"
                              " checkin_opens_at, status, token) VALUES (?, ?, 'tournament', '', '', ?, ?, ?, ?, ?, ?, ?, ?,"
                              " ?, 'active', ?)"),
               {id, t.ownerId, t.title, t.description, t.venue, t.city, t.currency, t.accountId, t.startsAt, t.endsAt,
                t.startsAt, SandboxStore::randomHex(32)});
    // The number of teams becomes the capacity of the single category and `sold` starts at 0: a
    // tournament for 8 teams is an event with 8 places, each place being a whole team rather than
    // a player.
    store.exec(QStringLiteral("INSERT INTO ticket_categories (id, event_id, position, name, price_units, capacity, sold)"
                              " VALUES (?, ?, 0, 'Inscription par équipe', ?, ?, 0)"),
               {SandboxHandlers::newId(), id, t.feeUnits, t.teams});
    store.exec(QStringLiteral("INSERT INTO tournament_events (id, discipline, min_players, max_players, team_capacity,"
                              " created_at) VALUES (?, ?, ?, ?, ?, ?)"),
               {id, t.discipline, t.minPlayers, t.maxPlayers, t.teams, t.createdAt});
    return id;
}

// POST /v1/tournaments {organizer_account_id, title, discipline, venue,
// city, description, entry_price, currency, team_capacity, min_players,
// max_players, starts_at, ends_at}: a new tournament of the caller, its
// fees to his own Money account. Once per key (route flag `keyed`): the
// same key answers the tournament already made.
SandboxReply publish(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Builds the exception without throwing it, so each use reads `throw invalid(...)` and the
    // compiler sees that the path ends there.
    auto invalid = [](const QString &message) {
        return SandboxHandlers::refusal(400, message, QStringLiteral("invalid_tournament"));
    };
    // Gives the trimmed value or throws. The length is counted in code points, so an emoji outside
    // the basic plane counts once, not as two UTF-16 units. An optional text may be empty but
    // still has to respect its limit.
    auto text = [&](const char *key, int limit, bool required) {
        const QString value = body.value(QLatin1String(key)).toString().trimmed();
        if ((required && value.isEmpty()) || value.toUcs4().size() > limit)
            throw invalid(QStringLiteral("Vérifiez le nom, la discipline, le lieu et la ville du tournoi."));
        return value;
    };
    // Gives a whole number between `lowest` and `highest`, both included, or throws. A number sent
    // as a string is refused, not converted.
    auto whole = [&](const char *key, int lowest, int highest) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()) || value.toDouble() < lowest
            || value.toDouble() > highest)
            throw invalid(QStringLiteral("Vérifiez le nombre d’équipes et de joueurs."));
        return value.toInt();
    };
    // The account named must be the caller's own and belong to the `money` product. This comes
    // before the field checks, so a request for another account gets no hint about its other
    // values.
    if (body.value(QLatin1String("organizer_account_id")).toString() != caller.user.accountId || caller.user.product != u"money")
        throw SandboxHandlers::accountForbidden();
    const QString title = text("title", 120, true);
    const QString discipline = text("discipline", 80, true);
    const QString venue = text("venue", 180, true);
    const QString city = text("city", 100, true);
    const QString description = text("description", 2000, false);
    const QString currency = body.value(QLatin1String("currency")).toString();
    if (currency != u"USD" && currency != u"CDF")
        throw invalid(QStringLiteral("Choisissez le dollar ou le franc congolais."));
    // The pattern is anchored at both ends and compiled once. "5", "5.5" and "5.25" pass; "5.255",
    // ".5", "5,00" and "-5" don't.
    static const QRegularExpression priceShape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,14}(?:\\.[0-9]{1,2})?")));
    const QString price = body.value(QLatin1String("entry_price")).toString();
    // Parsed only if the shape fits, otherwise there is no value. A price sent as a JSON number
    // reads as an empty string and so fails too. "0.00" fits the shape and is caught by the test
    // for a positive amount below.
    const std::optional<qint64> units = priceShape.match(price).hasMatch() ? SandboxMoney::parseText(price) : std::nullopt;
    if (!units || *units <= 0)
        throw invalid(QStringLiteral("Entrez un prix positif avec deux décimales au maximum."));
    const int capacity = whole("team_capacity", 2, 32);
    const int minPlayers = whole("min_players", 2, 20);
    // The chosen minimum is the lower bound here, so the maximum can't fall under it: with a
    // minimum of 5, values from 5 to 20 pass. `min_players` must therefore be read first.
    const int maxPlayers = whole("max_players", minPlayers, 20);
    const QDateTime starts = QDateTime::fromString(body.value(QLatin1String("starts_at")).toString(), Qt::ISODate);
    const QDateTime ends = QDateTime::fromString(body.value(QLatin1String("ends_at")).toString(), Qt::ISODate);
    // An end equal to the start is refused, as is a start equal to the present moment.
    if (!starts.isValid() || !ends.isValid() || starts <= QDateTime::currentDateTimeUtc() || ends <= starts)
        throw invalid(QStringLiteral("Choisissez un début futur et une fin après le début."));
    // Designated initialisers have to follow the order in which `NewTournament` declares its
    // fields; moving a field there means moving it here and in `addTournament`.
    const QString id = insertTournament(c.store(), {.ownerId = caller.user.id,
                                                    .accountId = caller.user.accountId,
                                                    .title = title,
                                                    .discipline = discipline,
                                                    .venue = venue,
                                                    .city = city,
                                                    .description = description,
                                                    .currency = currency,
                                                    .feeUnits = *units,
                                                    .teams = capacity,
                                                    .minPlayers = minPlayers,
                                                    .maxPlayers = maxPlayers,
                                                    .startsAt = SandboxStore::isoTime(starts),
                                                    .endsAt = SandboxStore::isoTime(ends),
                                                    .createdAt = SandboxStore::now()});
    // Both texts are passed in one `arg` call, which replaces the two markers in a single pass.
    // With chained calls, a title containing "%2" would take the place meant for the name.
    c.console(QStringLiteral("Tournoi « %1 » publié par %2.").arg(title, caller.user.name()));
    return done(QStringLiteral("event_id"), id);
}

QString nameOf(const SandboxDemoUser &user)
{
    return user.firstName + u' ' + user.lastName;
}

// A day relative to `base`, at a full hour in the time zone of `base`. `seed` passes a UTC time,
// so `at(today, -2, 8)` is 08:00 UTC two days ago, whatever the hour of seeding.
QString at(const QDateTime &base, int days, int hour)
{
    QDateTime when = base.addDays(days);
    when.setTime(QTime(hour, 0));
    return SandboxStore::isoTime(when);
}

// A demo tournament of Amani's quarter: football, five a side.
QString addTournament(SandboxStore &store, const SandboxDemoUser &owner, const QString &title, const QString &city,
                      const QString &starts, const QString &ends, qint64 feeUnits)
{
    // Teams and player limits are left to the defaults of `NewTournament`: 8 teams of 2 to 8
    // players.
    return insertTournament(store, {.ownerId = owner.id,
                                    .accountId = owner.accountId,
                                    .title = title,
                                    .discipline = QStringLiteral("Football"),
                                    .venue = QStringLiteral("Terrain de la paroisse Saint-Joseph"),
                                    .city = city,
                                    .description = QStringLiteral("Cinq contre cinq, deux mi-temps de vingt minutes."),
                                    .currency = QStringLiteral("USD"),
                                    .feeUnits = feeUnits,
                                    .startsAt = starts,
                                    .endsAt = ends,
                                    .createdAt = SandboxStore::seedTime()});
}

// Writes the same two rows as `createTeam`, without its checks, so `seed` must itself keep each
// user to one team per tournament. The team has no order until `registerTeam` is called with the
// returned id.
QString addTeam(SandboxStore &store, const QString &tournamentId, const QString &name, const QString &captainId,
                const QString &captainName)
{
    const QString id = SandboxHandlers::newId();
    store.exec(QStringLiteral("INSERT INTO tournament_teams (id, tournament_id, name, captain_id) VALUES (?, ?, ?, ?)"),
               {id, tournamentId, name, captainId});
    store.exec(QStringLiteral("INSERT INTO tournament_members (team_id, user_id, name, state) VALUES (?, ?, ?, 'accepted')"),
               {id, captainId, captainName});
    return id;
}

// Who paid a team's fee: a demo user's wallet, or (a captain outside the
// demo) Mobile Money from outside the service.
struct Payer {
    QString userId;
    // Empty for a captain without a wallet; this is what `registerTeam` goes by to choose the
    // source of the money.
    QString accountId;
    QString accountNumber;
};

// The team's fee paid before the demo began, as the ticketing purchase
// does it: one move from the payer into the event's held pot, and the
// held order the team is registered under.
void registerTeam(SandboxStore &store, const QString &tournamentId, const QString &teamId, const Payer &payer)
{
    QSqlQuery event = store.exec(QStringLiteral("SELECT e.title, e.currency, k.id, k.price_units FROM ticket_events e"
                                                " JOIN ticket_categories k ON k.event_id = e.id WHERE e.id = ?"),
                                 {tournamentId});
    // The result isn't tested: the tournament and its category must already exist, which holds
    // when the id comes from `addTournament`.
    event.next();
    const QString title = event.value(0).toString();
    const QString currency = event.value(1).toString();
    const qint64 units = event.value(3).toLongLong();
    const bool wallet = !payer.accountId.isEmpty();
    // The money moves first because the order records the id of this movement. The pot is keyed by
    // the event id, so all the fees of one tournament gather in a single pot, apart from those of
    // the others.
    const QString operation =
        SandboxLedger::move(store, {.from = wallet ? payer.accountId : SandboxLedger::outside(u"mobile_money"),
                                    .to = SandboxLedger::heldPot(QStringLiteral("ticket_event:") + tournamentId),
                                    .currency = currency,
                                    .units = units,
                                    .kind = QStringLiteral("ticket_purchase"),
                                    .fromText = QStringLiteral("Inscription — ") + title})
            .id;
    const QString order = SandboxHandlers::newId();
    // One team is a quantity of 1, at the category's full price. The order is `held`, with an
    // empty refund operation, and its amount equals the sum just moved, so orders and pot agree.
    store.exec(QStringLiteral("INSERT INTO ticket_orders (id, event_id, user_id, category_id, quantity, amount_units,"
                              " currency, status, source_account_id, source_account_number, operation_id,"
                              " refund_operation_id, created_at) VALUES (?, ?, ?, ?, 1, ?, ?, 'held', ?, ?, ?, '', ?)"),
               {order, tournamentId, payer.userId, event.value(2).toString(), units, currency,
                wallet ? payer.accountId : SandboxLedger::outside(u"mobile_money"), payer.accountNumber, operation,
                SandboxStore::seedTime()});
    // Keeps the places sold in step with the orders, so a demo team takes one of the 8 places.
    store.exec(QStringLiteral("UPDATE ticket_categories SET sold = sold + 1 WHERE id = ?"), {event.value(2).toString()});
    // This link is what makes the team registered: it brings it into the standings, allows matches
    // and freezes its members.
    store.exec(QStringLiteral("UPDATE tournament_teams SET order_id = ? WHERE id = ?"), {order, teamId});
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // Taken once, so all the demo dates are counted from the same day even if seeding runs past
    // midnight.
    const QDateTime today = QDateTime::currentDateTimeUtc();
    const qint64 fee = 5 * SandboxMoney::unitsPerWhole;

    // Amani's tournament, registration open; two teams of the quarter
    // registered (their fees paid before the demo began) and one match played.
    const QString open = addTournament(store, amani, QStringLiteral("Tournoi de quartier"), QStringLiteral("Kinshasa"),
                                       at(today, -2, 8), at(today, 20, 17), fee);
    const QString lionsCaptain = SandboxHandlers::newId();
    const QString lions = addTeam(store, open, QStringLiteral("Les Lions de Matonge"), lionsCaptain,
                                  QStringLiteral("Patrick Ilunga"));
    // The empty account id sends the payment through Mobile Money from outside; the number is
    // merely recorded on the order.
    registerTeam(store, open, lions, {lionsCaptain, QString(), QStringLiteral("243000000000901")});
    const QString eaglesCaptain = SandboxHandlers::newId();
    const QString eagles = addTeam(store, open, QStringLiteral("Les Aigles de Lemba"), eaglesCaptain,
                                   QStringLiteral("Grâce Mbuyi"));
    registerTeam(store, open, eagles, {eaglesCaptain, QString(), QStringLiteral("243000000000902")});
    // Lions 2, Eagles 1, yesterday at 14:00 UTC, thus inside the period and in the past at any
    // hour of seeding. Version 2 is what a match has after one score: created as 1, raised once by
    // `score`.
    store.exec(QStringLiteral("INSERT INTO tournament_matches (id, tournament_id, team_a_id, team_b_id, starts_at, score_a,"
                              " score_b, version) VALUES (?, ?, ?, ?, ?, 2, 1, 2)"),
               {SandboxHandlers::newId(), open, lions, eagles, at(today, -1, 14)});
    // Bintou's own team there: she leads it, Amani is invited.
    const QString bandal = addTeam(store, open, QStringLiteral("Les Étoiles de Bandal"), bintou.id, nameOf(bintou));
    store.exec(QStringLiteral("INSERT INTO tournament_members (team_id, user_id, name, state) VALUES (?, ?, ?, 'invited')"),
               {bandal, amani.id, nameOf(amani)});

    // A cancelled tournament (its refunds open): Bintou's fee is still held.
    const QString cancelled = addTournament(store, amani, QStringLiteral("Coupe de Limete"), QStringLiteral("Kinshasa"),
                                            at(today, 10, 9), at(today, 11, 18), fee);
    const QString limete = addTeam(store, cancelled, QStringLiteral("Les Étoiles de Bandal"), bintou.id, nameOf(bintou));
    store.exec(QStringLiteral("INSERT INTO tournament_members (team_id, user_id, name, state) VALUES (?, ?, ?, 'accepted')"),
               {limete, SandboxHandlers::newId(), QStringLiteral("Yannick Tshibanda")});
    // Her fee came from Mobile Money into her wallet first, so her demo
    // balance stays what the demo world gives her.
    SandboxLedger::move(store, {.from = SandboxLedger::outside(u"mobile_money"),
                                .to = bintou.accountId,
                                .currency = QStringLiteral("USD"),
                                .units = fee,
                                .kind = QStringLiteral("mobile_money_deposit"),
                                .toText = QStringLiteral("Dépôt Mobile Money")});
    registerTeam(store, cancelled, limete, {bintou.id, bintou.accountId, bintou.accountNumber});
    // `refundable` is what `statusOf` shows as `cancelled`. The order itself stays `held`, so the
    // refund is still to be made.
    store.exec(QStringLiteral("UPDATE ticket_events SET status = 'refundable' WHERE id = ?"), {cancelled});

    // Two tournaments of Amani's already played, whose fees wait for her
    // payout: the teams of the quarter paid them before the demo began.
    const struct {
        QString title;
        // The start, in days from today; the end falls on the next day at 17:00. With −6 the
        // tournament ran until five days ago. Both keep the status `active`, but
        // `registrationOpen` is false because their end has passed.
        int days;
        QStringList teams;
    } ended[] = {
        {QStringLiteral("Coupe de Kintambo"), -6, {QStringLiteral("Les Léopards de Kintambo"), QStringLiteral("Les Requins de Ngaliema")}},
        {QStringLiteral("Coupe de Bandalungwa"), -4, {QStringLiteral("Les Faucons de Bandal")}},
    };
    // Continues after the 901 and 902 used above, so the three teams below get 903, 904 and 905
    // and no two captains share a number.
    int captain = 903;
    for (const auto &played : ended) {
        const QString id = addTournament(store, amani, played.title, QStringLiteral("Kinshasa"), at(today, played.days, 8),
                                         at(today, played.days + 1, 17), fee);
        for (const QString &name : played.teams) {
            const QString captainId = SandboxHandlers::newId();
            // The captain is named after the last word of the team's name: "Les Requins de
            // Ngaliema" gives "Capitaine Ngaliema".
            const QString team = addTeam(store, id, name, captainId, QStringLiteral("Capitaine ") + name.section(u' ', -1));
            registerTeam(store, id, team, {captainId, QString(), QStringLiteral("243000000000") + QString::number(captain++)});
        }
    }
}

// The lambda is called on the spot, while the program's static objects are being initialised, so
// it should do no more than describe the feature; the work on the store waits for `seed` and the
// handlers.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tournaments");
    // `IF NOT EXISTS` leaves a table that is already there as it is, so a column added here
    // doesn't reach an existing database. A null `order_id` means not registered and null scores
    // mean not entered; the code above tests for both, so these columns must stay nullable. `seq`
    // supplies the order in which teams and members are listed.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tournament_events (id TEXT PRIMARY KEY, discipline TEXT NOT NULL,"
                       " min_players INTEGER NOT NULL, max_players INTEGER NOT NULL, team_capacity INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tournament_teams (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " id TEXT NOT NULL UNIQUE, tournament_id TEXT NOT NULL, name TEXT NOT NULL, captain_id TEXT NOT NULL,"
                       " order_id TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tournament_members (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " team_id TEXT NOT NULL, user_id TEXT NOT NULL, name TEXT NOT NULL, state TEXT NOT NULL,"
                       " UNIQUE (team_id, user_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tournament_matches (id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL,"
                       " team_a_id TEXT NOT NULL, team_b_id TEXT NOT NULL, starts_at TEXT NOT NULL, score_a INTEGER,"
                       " score_b INTEGER, version INTEGER NOT NULL DEFAULT 1)"),
    };
    feature.seed = seed;
    // The last `true` on each POST route is the `keyed` flag: without it, a repeated request could
    // create a second team, match or tournament. The two GET routes change nothing and leave it
    // out. The names in braces must match those the handlers pass to `c.param`.
    feature.routes = {
        {"GET", "/v1/tournaments", tournaments},
        {"GET", "/v1/tournaments/{id}", tournament},
        {"POST", "/v1/tournaments", publish, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/teams", createTeam, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/teams/{team}/invite", invite, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/teams/{team}/respond", respond, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/teams/{team}/remove", removeMember, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/matches", scheduleMatch, 0, false, false, true},
        {"POST", "/v1/tournaments/{id}/matches/{match}/score", score, 0, false, false, true},
    };
    return feature;
}()};

} // namespace
