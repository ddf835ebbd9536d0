/*
 * Turns tournament records into the string-keyed maps that a list and a detail view display.
 * Nothing is fetched or stored: the result depends on the arguments alone, the current instant
 * included. detail() first reads the facts about the tournament and the member's team, then
 * combines them into the `can…` flags, so a change to one fact reaches several flags. Dates pass
 * through instant(), both for display and for comparison with the current time.
 */
#include "personal/tournaments/tournament_texts.h"
#include "foundation/shell/display_labels.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "personal/tournaments/tournament_service.h"

#include <QStringList>
#include <QVariantList>

namespace {

QString text(const OrderedJson &record, QStringView key)
{
    return record.value(key).scalarText();
}

} // namespace

QDateTime TournamentTexts::instant(const OrderedJson &value)
{
    // A time written without a zone is taken as UTC. Kinshasa is one hour ahead, so a zoneless
    // 17:05 is displayed as 18:05.
    return Formatter::readServiceTime(value.scalarText(), Formatter::ZonelessTime::utc);
}

QString TournamentTexts::date(const OrderedJson &value)
{
    const QDateTime when = instant(value);
    // An invalid instant is replaced by a visible text here, so callers can join the result into
    // longer lines without testing it.
    if (!when.isValid())
        return unreadableDateText;
    return Formatter::formatKinshasa(when, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

QVariantMap TournamentTexts::listRow(const OrderedJson &row)
{
    const QString invitation =
        TournamentService::flag(row, u"invited") ? QStringLiteral("Invitation à rejoindre une équipe") : QString();
    // A cancelled tournament says so in the list too, before its invitation.
    QStringList marks;
    if (text(row, u"status") == u"cancelled")
        marks << QStringLiteral("Tournoi annulé");
    if (!invitation.isEmpty())
        marks << invitation;
    // `invitation` holds the invitation alone, while `extra` holds every mark, one per line: a
    // cancelled tournament with an invitation has two lines in `extra`, cancellation first.
    return {
        {QStringLiteral("title"), text(row, u"title")},
        {QStringLiteral("subtitle"), DisplayLabels::joinedParts({text(row, u"discipline"), text(row, u"city")}) + u'\n'
                                         + date(row.value(u"starts_at"))},
        {QStringLiteral("invitation"), invitation},
        {QStringLiteral("extra"), marks.join(u'\n')},
    };
}

QVariantMap TournamentTexts::detail(const OrderedJson &tournament, const QString &actorId, const QDateTime &now)
{
    // Without a team this is null, and the team facts below are then read from a null record;
    // `hasTeam` tells the two cases apart.
    const OrderedJson team = TournamentService::map(tournament.value(u"team"));
    const bool hasTeam = team.isObject();
    const bool owner = TournamentService::flag(tournament, u"is_owner");
    const bool salesOpen = TournamentService::flag(tournament, u"sales_open");
    const bool cancelled = text(tournament, u"status") == u"cancelled";
    const QDateTime ends = instant(tournament.value(u"ends_at"));
    // An unreadable end counts as not ended. The payout therefore stays hidden until a valid end
    // has passed.
    const bool ended = ends.isValid() && ends < now;
    const bool captain = TournamentService::flag(team, u"is_captain");
    const bool accepted = text(team, u"state") == u"accepted";
    // The presence of an order id is what counts as registered here, whatever the order's status;
    // a refunded order that keeps its id still counts.
    const bool registered = !text(team, u"order_id").isEmpty();
    // The minimum falls back to 2 when absent or not whole, and it serves both the displayed team
    // size and the payment condition.
    const int minPlayers = TournamentService::integerOf(tournament, u"tournament_min_players", 2);

    QVariantMap view;
    view.insert(QStringLiteral("title"), text(tournament, u"title"));
    view.insert(QStringLiteral("place"), DisplayLabels::joinedParts({text(tournament, u"tournament_discipline"), text(tournament, u"venue"),
                                                 text(tournament, u"city")}));
    view.insert(QStringLiteral("period"), date(tournament.value(u"starts_at")) + QStringLiteral(" – ")
                                              + date(tournament.value(u"ends_at")) + QStringLiteral(" (Kinshasa)"));
    view.insert(QStringLiteral("cancelled"), cancelled);
    view.insert(QStringLiteral("description"), text(tournament, u"description").trimmed());
    const QList<OrderedJson> categories = TournamentService::rowsOf(tournament, u"categories");
    // Only the first category sets the fee, while the currency comes from the tournament itself.
    // Without categories the line is empty.
    view.insert(QStringLiteral("fee"), categories.isEmpty()
                                           ? QString()
                                           : QStringLiteral("Inscription par équipe · ")
                                                 + financialMoneyText(text(categories.first(), u"price"),
                                                                      text(tournament, u"currency")));
    const OrderedJson maxPlayers = tournament.value(u"tournament_max_players");
    // The maximum is displayed as text and takes part in no condition. With neither bound in the
    // record, the line reads "Effectif · 2 à — personnes".
    view.insert(QStringLiteral("players"), QStringLiteral("Effectif · %1 à %2 personnes")
                                               .arg(minPlayers)
                                               .arg(maxPlayers.scalarText().isEmpty() ? QStringLiteral("—")
                                                                                      : maxPlayers.scalarText()));

    // The member's own team.
    view.insert(QStringLiteral("hasTeam"), hasTeam);
    view.insert(QStringLiteral("salesOpen"), salesOpen);
    view.insert(QStringLiteral("owner"), owner);
    view.insert(QStringLiteral("ended"), ended);
    view.insert(QStringLiteral("captain"), captain);
    view.insert(QStringLiteral("registered"), registered);
    view.insert(QStringLiteral("invited"), hasTeam && text(team, u"state") == u"invited");
    QString line = text(team, u"name");
    // The refund is tested first because the order id may still be present; the other way round, a
    // refunded team would read as "Inscrite".
    if (text(team, u"order_status") == u"refunded")
        line += QStringLiteral(" · Remboursée");
    else if (registered)
        line += QStringLiteral(" · Inscrite");
    view.insert(QStringLiteral("teamLine"), line);
    QVariantList members;
    bool openInvitation = false;
    for (const OrderedJson &member : TournamentService::rowsOf(team, u"members")) {
        const bool invited = text(member, u"state") == u"invited";
        // One pending member is enough to set this for the whole team, and it then blocks the
        // payment below.
        openInvitation = openInvitation || invited;
        const QString memberId = text(member, u"user_id");
        // `removable` is for the captain, before registration, and never for the captain's own row
        // when the actor is that captain. A member without an id cannot be removed, since there
        // would be nothing to name in the request.
        members.append(QVariantMap{
            {QStringLiteral("memberId"), memberId},
            {QStringLiteral("name"), text(member, u"name")},
            {QStringLiteral("subtitle"), invited ? QStringLiteral("Invité") : QStringLiteral("A accepté")},
            {QStringLiteral("removable"), captain && !registered && !memberId.isEmpty() && memberId != actorId},
        });
    }
    view.insert(QStringLiteral("members"), members);
    // Inviting and seeing the payment share this condition, so both disappear as soon as sales
    // close or an order id exists.
    const bool leading = accepted && captain && salesOpen && !registered;
    view.insert(QStringLiteral("canInvite"), leading);
    view.insert(QStringLiteral("showPay"), leading);
    // Showing the payment and enabling it are separate. With a minimum of 5, four accepted members
    // leave it shown but disabled; five enable it, provided no invitation is pending. A missing
    // count is 0 and never reaches the fallback minimum of 2.
    view.insert(QStringLiteral("canPay"), leading && !openInvitation
                                              && TournamentService::integerOf(team, u"accepted_count", 0) >= minPlayers);
    view.insert(QStringLiteral("canLeave"), accepted && !captain && !TournamentService::flag(team, u"registered"));
    view.insert(QStringLiteral("canReconfirm"), captain && TournamentService::flag(team, u"consent_required") && !cancelled);
    // A refund needs both an order still `held` and a cancelled tournament; once the status is
    // `refunded`, the flag goes false.
    view.insert(QStringLiteral("canRefund"), captain && text(team, u"order_status") == u"held" && cancelled);
    view.insert(QStringLiteral("orderReference"), captain && registered
                                                      ? QStringLiteral("Référence de commande · ") + text(team, u"order_id")
                                                      : QString());

    // The calendar.
    const QList<OrderedJson> standingRows = TournamentService::rowsOf(tournament, u"standings");
    view.insert(QStringLiteral("canSchedule"), owner && !cancelled && !ended && standingRows.size() >= 2);
    QVariantList matches;
    for (const OrderedJson &match : TournamentService::rowsOf(tournament, u"matches")) {
        QString subtitle = date(match.value(u"starts_at"));
        // `score_a` alone decides whether the result line appears. A played match reads as its
        // date, then "2 – 1" on a second line; a null or absent score leaves the date alone.
        if (match.contains(u"score_a") && !match.value(u"score_a").isNull())
            subtitle += u'\n' + text(match, u"score_a") + QStringLiteral(" – ") + text(match, u"score_b");
        const QDateTime starts = instant(match.value(u"starts_at"));
        // A score can be entered only once the start has passed. The validity test keeps a match
        // with an unreadable start from being scorable.
        matches.append(QVariantMap{
            {QStringLiteral("title"), text(match, u"team_a") + QStringLiteral(" – ") + text(match, u"team_b")},
            {QStringLiteral("teamA"), text(match, u"team_a")},
            {QStringLiteral("teamB"), text(match, u"team_b")},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("scorable"), owner && !cancelled && starts.isValid() && starts < now},
        });
    }
    view.insert(QStringLiteral("matches"), matches);

    // The standings: the rank is the position.
    QVariantList standings;
    int rank = 0;
    for (const OrderedJson &standing : standingRows) {
        // Rows keep the order they were received in and ranks are never shared: two teams level on
        // points get 1 and 2.
        ++rank;
        standings.append(QVariantMap{
            {QStringLiteral("teamId"), text(standing, u"team_id")},
            {QStringLiteral("rank"), QString::number(rank)},
            {QStringLiteral("name"), text(standing, u"name")},
            {QStringLiteral("subtitle"), text(standing, u"played") + QStringLiteral(" matchs · Différence ")
                                             + text(standing, u"difference")},
            {QStringLiteral("points"), text(standing, u"points") + QStringLiteral(" pts")},
        });
    }
    view.insert(QStringLiteral("standings"), standings);
    // Cancelling depends on open sales and not on the dates, whereas the payout depends on the end
    // having passed.
    view.insert(QStringLiteral("canCancel"), owner && salesOpen);
    view.insert(QStringLiteral("canPayout"), owner && ended && !cancelled);
    return view;
}
