/*
 * Holds the schedule dialog's dates as editable texts and turns them into real dates only when the
 * user confirms. init() fills the texts, the offered statuses and the tick from a vote; the
 * setters then change single fields, and apply() parses all three texts and checks their order.
 * The parsed dates are meaningful only after apply() has returned true, and a later failed call
 * leaves the previously accepted ones in place.
 */
#include "vote_schedule_state.h"

#include "root_vote_rules.h"
#include "vote_records.h"
#include "vote_rules.h"

namespace R = RootVoteRules;

VoteScheduleState::VoteScheduleState(QObject *parent)
    : QObject(parent)
{
}

void VoteScheduleState::initFromVote(const QVariantMap &vote)
{
    init(vote, QDateTime::currentDateTime());
}

void VoteScheduleState::init(const QVariantMap &vote, const QDateTime &now)
{
    final_ = VoteStages::fromVote(vote) == VoteStage::nationalFinal;
    // Going through plainText() lets a count stored as 2.0 read like 2; a count that gives no
    // number is taken as 0.
    const int finalists = R::optionalInt(VoteRules::plainText(vote.value(QStringLiteral("finalist_count")))).value_or(0);
    const auto entry = [](const char *key, const QString &label) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)}, {QStringLiteral("label"), label}};
    };
    statuses_ = {entry("draft", QStringLiteral("Brouillon"))};
    if (!final_)
        statuses_.append(entry("submissions", QStringLiteral("Candidatures")));
    if (!final_ || finalists >= 2) {
        statuses_.append(entry("countdown", QStringLiteral("Compte à rebours")));
        statuses_.append(entry("open", QStringLiteral("Ouvert")));
        statuses_.append(entry("closed", QStringLiteral("Clôturé")));
    }
    statuses_.append(entry("cancelled", QStringLiteral("Annulé")));
    // Each missing date leans on the one before it: start on now, end on three days after start,
    // deadline on start. With no dates at all on 1 May, the end is 4 May and the deadline 1 May.
    const QDateTime start = R::voteDate(vote.value(QStringLiteral("starts_at"))).value_or(now);
    const QDateTime end = R::voteDate(vote.value(QStringLiteral("ends_at"))).value_or(start.addDays(3));
    const QDateTime deadline = R::voteDate(vote.value(QStringLiteral("submissions_open_until"))).value_or(start);
    start_ = R::apiDate(start);
    end_ = R::apiDate(end);
    deadline_ = R::apiDate(deadline);
    const QVariant word = vote.value(QStringLiteral("status"));
    // This default stays unless the vote's own status is among those offered. A final stored as
    // "open" with one finalist therefore starts as "draft".
    status_ = final_ ? QStringLiteral("draft") : QStringLiteral("submissions");
    for (const QVariant &offered : std::as_const(statuses_)) {
        if (!word.isNull() && offered.toMap().value(QStringLiteral("key")).toString() == word.toString())
            status_ = word.toString();
    }
    // The tick is inferred from the dates: a deadline at or after the end means candidatures stay
    // open throughout. A final never starts ticked.
    keepOpen_ = !final_ && !(deadline < end);
    error_.clear();
    Q_EMIT changed();
}

void VoteScheduleState::setStartText(const QString &text)
{
    // Signalling only on a real change keeps a text field bound in both directions from looping.
    if (start_ != text) {
        start_ = text;
        Q_EMIT changed();
    }
}

void VoteScheduleState::setEndText(const QString &text)
{
    if (end_ != text) {
        end_ = text;
        Q_EMIT changed();
    }
}

void VoteScheduleState::setDeadlineText(const QString &text)
{
    if (deadline_ != text) {
        deadline_ = text;
        Q_EMIT changed();
    }
}

void VoteScheduleState::setKeepOpen(bool keep)
{
    if (keepOpen_ == keep)
        return;
    keepOpen_ = keep;
    // Unticking later leaves this copy in place; the deadline typed earlier is not restored.
    if (keep)
        deadline_ = end_;
    Q_EMIT changed();
}

void VoteScheduleState::setStatus(const QString &status)
{
    if (status_ != status) {
        status_ = status;
        Q_EMIT changed();
    }
}

bool VoteScheduleState::apply()
{
    // The end may have been edited after the tick, and setEndText() does not touch the deadline,
    // so it is copied again before parsing.
    if (keepOpen_)
        deadline_ = end_;
    const std::optional<QDateTime> start = R::parseDateInput(start_);
    const std::optional<QDateTime> end = R::parseDateInput(end_);
    const std::optional<QDateTime> deadline = R::parseDateInput(deadline_);
    if (!start || !end || !deadline) {
        error_ = QStringLiteral("Utiliser le format YYYY-MM-DD HH:mm pour toutes les dates.");
        Q_EMIT changed();
        return false;
    }
    // An end equal to the start is refused as well.
    if (!(*end > *start)) {
        error_ = QStringLiteral("La fin du vote doit etre apres le debut.");
        Q_EMIT changed();
        return false;
    }
    startAt_ = *start;
    endAt_ = *end;
    deadlineAt_ = *deadline;
    error_.clear();
    Q_EMIT changed();
    return true;
}
