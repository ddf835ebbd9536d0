#include "root_vote_rules.h"

#include "vote_records.h"
#include "vote_rules.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace RootVoteRules {

namespace {

// A missing key and a null value both come back as an empty string, so callers need a single
// isEmpty() test. Where the two must be told from an empty text, as in updatePayloadFromVote(),
// the map itself is asked.
QString textOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isNull() ? QString() : value.toString();
}

// Tests the stored type, not whether the value could be converted. Text such as "5" is therefore
// not a number here, and neither is a boolean, which QVariant would otherwise turn into 0 or 1.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QVariantMap chip(const QString &icon, const QString &text)
{
    return {{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}};
}

QVariantMap button(const QString &key, const QString &label, const QString &icon, const QString &role, bool disabled)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("role"), role},
            {QStringLiteral("disabled"), disabled}};
}

// Blank parts are dropped before joining, so no separator is left dangling: a handle "@a", no
// email, no phone and a city "Lyon" give "@a - Lyon". A "user" that is not a map counts as empty,
// which leaves only the handle and the city.
QString contactLine(const QVariantMap &candidate)
{
    const QVariant userValue = candidate.value(QStringLiteral("user"));
    const QVariantMap user = userValue.typeId() == QMetaType::QVariantMap ? userValue.toMap() : QVariantMap();
    QStringList parts;
    for (const QString &part : {textOf(candidate, "tiktok_handle"), textOf(user, "email"), textOf(user, "phone"),
                                textOf(candidate, "city")}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts.join(QStringLiteral(" - "));
}

// The points appear here as text already shortened by formatNumber(), 1500 becoming "1.5k", so a
// tile can't serve for sorting or ratios. detailOf() keeps the raw candidate for those and then
// adds the rank and bar value to the tile.
QVariantMap candidateTile(const QVariantMap &candidate)
{
    const QString name = textOf(candidate, "display_name");
    return {{QStringLiteral("candidateId"), textOf(candidate, "candidate_id")},
            {QStringLiteral("voteId"), textOf(candidate, "vote_id")},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Candidat") : name},
            {QStringLiteral("contact"), contactLine(candidate)},
            {QStringLiteral("points"), formatNumber(toDouble(candidate.value(QStringLiteral("total_points"))))
                                           + QStringLiteral(" pts - ")
                                           + VoteRules::plainText(candidate.value(QStringLiteral("ballot_count"), 0))
                                           + QStringLiteral(" votes")},
            {QStringLiteral("pointsText"), formatNumber(toDouble(candidate.value(QStringLiteral("total_points"))))}};
}

} // namespace

// Numeric variants are converted directly, anything else goes through its text. A comma is read as
// the decimal sign, so " 12,5 " gives 12.5, while "1,234.5" turns into "1.234.5", can't be parsed
// and gives the fallback.
double toDouble(const QVariant &value, double fallback)
{
    if (isNumber(value))
        return value.toDouble();
    if (!value.isValid() || value.isNull())
        return fallback;
    QString text = value.toString().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double out = text.toDouble(&ok);
    return ok ? out : fallback;
}

// Zero, negative numbers, text that is not a whole number and values too large for an int all give
// nothing, so a returned value is at least 1.
std::optional<int> optionalInt(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

// The largest unit is tested first: 1500000 gives "1.5M" and 2000 gives "2.0k". Below a thousand,
// a whole value loses its decimals and others keep two, so 12 gives "12" and 12.5 gives "12.50".
QString formatNumber(double value)
{
    if (value >= 1'000'000)
        return QString::number(value / 1'000'000, 'f', 1) + u'M';
    if (value >= 1'000)
        return QString::number(value / 1'000, 'f', 1) + u'k';
    if (value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

// The text is tried as it stands first, then once more with its first space replaced by "T", which
// turns "2030-01-02 10:00:00" into "2030-01-02T10:00:00". Empty and unreadable values both give
// nothing.
std::optional<QDateTime> voteDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<QDateTime> read = VoteRules::parseDate(text))
        return read;
    QString second = text;
    const qsizetype blank = second.indexOf(u' ');
    if (blank >= 0)
        second[blank] = u'T';
    return VoteRules::parseDate(second);
}

// A text that can't be read as a date is shown unchanged rather than hidden; only an empty or null
// value gives "non defini".
QString formatDate(const QVariant &value)
{
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (text.trimmed().isEmpty())
        return QStringLiteral("non defini");
    const std::optional<QDateTime> date = voteDate(text);
    if (!date)
        return text;
    // Local times keep their own figures and others are moved to UTC, so 12:00 at offset +02:00 is
    // displayed as 10:00. apiDate() applies the same rule, which keeps the displayed and sent
    // figures in step.
    const QDateTime shown = date->timeSpec() == Qt::LocalTime ? *date : date->toUTC();
    return shown.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Slashes are replaced only after the text has failed as typed, so "2030/01/02 10:00" is retried
// as "2030-01-02 10:00". The separators change but the order of the parts does not. An empty input
// and an unreadable one give the same result, so a caller that must distinguish them has to test
// for empty text itself.
std::optional<QDateTime> parseDateInput(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<QDateTime> read = voteDate(text))
        return read;
    QString slashes = text;
    slashes.replace(u'/', u'-');
    return voteDate(slashes);
}

// The text sent carries no offset, so the conversion must come before formatting: 12:00 at +02:00
// is written as 10:00:00. A local time is written with its own figures.
QString apiDate(const QDateTime &time)
{
    const QDateTime figures = time.timeSpec() == Qt::LocalTime ? time : time.toUTC();
    return figures.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A numeric "points_progress" wins over the computed ratio; one given as text is ignored. With 30
// points out of 120 the ratio is 0.25. A maximum that is not positive gives 0 without dividing,
// and the clamp holds 150 out of 120 at 1.
double progressFrom(const QVariantMap &vote)
{
    const QVariant given = vote.value(QStringLiteral("points_progress"));
    double progress = 0;
    if (isNumber(given)) {
        progress = given.toDouble();
    } else {
        const double max = toDouble(vote.value(QStringLiteral("max_total_points")));
        progress = max > 0 ? toDouble(vote.value(QStringLiteral("total_points"))) / max : 0;
    }
    return std::clamp(progress, 0.0, 1.0);
}

// A status outside the table is shown as its raw word, so a new one stays visible; only an empty
// or null status gives the generic "Statut".
QString statusLabel(const QVariant &status)
{
    const QString word = status.isValid() && !status.isNull() ? status.toString() : QString();
    static const QMap<QString, QString> labels{
        {QStringLiteral("draft"), QStringLiteral("Brouillon")},     {QStringLiteral("submissions"), QStringLiteral("Candidatures")},
        {QStringLiteral("countdown"), QStringLiteral("Compte")},    {QStringLiteral("open"), QStringLiteral("Ouvert")},
        {QStringLiteral("closed"), QStringLiteral("Cloture")},      {QStringLiteral("cancelled"), QStringLiteral("Annule")}};
    if (word.isEmpty())
        return QStringLiteral("Statut");
    return labels.value(word, word);
}

// Returns the name of a color role, not a color. An unknown or empty status gets "accent", the
// same role as "countdown".
QString statusColorRole(const QString &status)
{
    static const QMap<QString, QString> roles{
        {QStringLiteral("draft"), QStringLiteral("primary")},      {QStringLiteral("submissions"), QStringLiteral("warning")},
        {QStringLiteral("countdown"), QStringLiteral("accent")},   {QStringLiteral("open"), QStringLiteral("success")},
        {QStringLiteral("closed"), QStringLiteral("textSecondary")}, {QStringLiteral("cancelled"), QStringLiteral("danger")}};
    return roles.value(status, QStringLiteral("accent"));
}

// Like the other validators here, it returns nothing when the input is accepted and the message to
// show when it is refused. Empty input is accepted, which makes this field optional.
std::optional<QString> validateMinPoints(const QString &input)
{
    QString text = input.trimmed();
    text.replace(u',', u'.');
    if (text.isEmpty())
        return std::nullopt;
    // A digit is required on each side of the decimal point: "0,5" passes once its comma is
    // replaced, while ".5", "5." and "1.23456" are refused.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,14}(?:\\.[0-9]{1,4})?")));
    // The pattern alone would let "0" and "0.0000" through; asking for at least one digit from 1
    // to 9 rules out zero without converting to a floating-point value.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    if (!pattern.match(text).hasMatch() || !nonZero.match(text).hasMatch())
        return QStringLiteral("Saisissez un nombre positif avec jusqu’à 4 décimales.");
    return std::nullopt;
}

std::optional<QString> validatePlace(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Ce lieu est requis.");
    // The limit counts Unicode code points, not UTF-16 units, so an emoji stored as a surrogate
    // pair counts once. Exactly 80 is accepted and 81 is refused.
    if (text.toUcs4().size() > 80)
        return QStringLiteral("80 caractères maximum.");
    return std::nullopt;
}

std::optional<QString> validateCompetitionKey(const QString &input)
{
    // The first character must be a letter or a digit, and up to 63 more may follow, which makes
    // the 64 of the message. "final-a" passes; "-final" and "Final" don't. Spaces are trimmed for
    // this check only, so the caller must trim the value it keeps.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,63}")));
    if (!pattern.match(input.trimmed()).hasMatch())
        return QStringLiteral("Utilisez 1 à 64 lettres minuscules, chiffres, tirets ou « _ ».");
    return std::nullopt;
}

// Both letter cases are accepted and nothing is converted, so "fr" and "FR" pass alike; a caller
// that needs one form has to produce it.
std::optional<QString> validateCountryCode(const QString &input)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2}")));
    if (!pattern.match(input.trimmed()).hasMatch())
        return QStringLiteral("Saisissez un code pays de deux lettres.");
    return std::nullopt;
}

// Rebuilds the editable fields from the vote as received, so that a change to one of them can be
// sent with the others intact. Status and dates are left out here; controlPayload() adds them.
QVariantMap updatePayloadFromVote(const QVariantMap &vote)
{
    // The default replaces a missing or null value, not an empty one: without "pricing_mode" the
    // result is "paid", but a stored empty text stays empty.
    const auto orDefault = [&vote](const char *key, const QString &fallback) {
        const QString text = textOf(vote, key);
        return vote.contains(QString::fromLatin1(key)) && !vote.value(QString::fromLatin1(key)).isNull() ? text : fallback;
    };
    // These fields keep their original type, and a missing key becomes an explicit null instead of
    // an invalid variant. No default is invented, so an absent limit is not turned into a number.
    const auto asSent = [&vote](const char *key) {
        const QVariant value = vote.value(QString::fromLatin1(key));
        return value.isValid() ? value : QVariant::fromValue(nullptr);
    };
    return {{QStringLiteral("vote_id"), vote.value(QStringLiteral("vote_id"))},
            {QStringLiteral("title"), orDefault("title", QString())},
            {QStringLiteral("description"), orDefault("description", QString())},
            {QStringLiteral("pricing_mode"), orDefault("pricing_mode", QStringLiteral("paid"))},
            {QStringLiteral("vote_type"), orDefault("vote_type", QStringLiteral("multi"))},
            {QStringLiteral("currency"), orDefault("currency", QStringLiteral("USD"))},
            {QStringLiteral("points_per_usd"), toDouble(vote.value(QStringLiteral("points_per_usd")), 10)},
            {QStringLiteral("min_paid_amount"), toDouble(vote.value(QStringLiteral("min_paid_amount")), 1)},
            {QStringLiteral("max_total_points"), asSent("max_total_points")},
            {QStringLiteral("max_candidates"), asSent("max_candidates")},
            {QStringLiteral("criteria"), asSent("criteria")},
            {QStringLiteral("countdown_message"), asSent("countdown_message")}};
}

QVariantMap controlPayload(const QVariantMap &vote, const ControlChange &change)
{
    QVariantMap payload = updatePayloadFromVote(vote);
    // A status in the change wins over the vote's own, and "submissions" is used only when the
    // chosen one is empty.
    QString status = change.status.value_or(textOf(vote, "status"));
    if (status.isEmpty())
        status = QStringLiteral("submissions");
    payload.insert(QStringLiteral("status"), status);
    // Inserting a whole map overwrites keys already present, so the round's fields take precedence
    // over those copied from the vote and over the status. The dates below are inserted later and
    // would in turn replace any the round holds.
    if (change.round)
        payload.insert(*change.round);
    // Dates the change doesn't mention are read back from the vote and sent again in the API
    // format.
    const std::optional<QDateTime> start = change.startsAt ? change.startsAt : voteDate(vote.value(QStringLiteral("starts_at")));
    const std::optional<QDateTime> end = change.endsAt ? change.endsAt : voteDate(vote.value(QStringLiteral("ends_at")));
    const std::optional<QDateTime> until = change.submissionsOpenUntil
        ? change.submissionsOpenUntil
        : voteDate(vote.value(QStringLiteral("submissions_open_until")));
    // A date that is neither in the change nor readable from the vote is left out of the payload,
    // not sent as null.
    if (start)
        payload.insert(QStringLiteral("starts_at"), apiDate(*start));
    if (end)
        payload.insert(QStringLiteral("ends_at"), apiDate(*end));
    if (until)
        payload.insert(QStringLiteral("submissions_open_until"), apiDate(*until));
    return payload;
}

// Submissions run until the end of the vote if that is still ahead, otherwise for 30 days from
// now; an end that passed yesterday is therefore not reused. The status moves to "submissions"
// from draft, closed, cancelled or empty, while a vote in "countdown" or "open" keeps its own.
ControlChange openSubmissionsChange(const QVariantMap &vote, const QDateTime &now)
{
    const std::optional<QDateTime> end = voteDate(vote.value(QStringLiteral("ends_at")));
    ControlChange change;
    change.submissionsOpenUntil = end && *end > now ? *end : now.addDays(30);
    QString status = textOf(vote, "status");
    if (status.isEmpty() || status == u"draft" || status == u"closed" || status == u"cancelled")
        status = QStringLiteral("submissions");
    change.status = status;
    return change;
}

// Submissions are closed by moving their limit one minute into the past, 12:00 giving 11:59. The
// status is left unset, so controlPayload() retains the vote's.
ControlChange closeSubmissionsChange(const QVariantMap &, const QDateTime &now)
{
    ControlChange change;
    change.submissionsOpenUntil = now.addSecs(-60);
    return change;
}

ControlChange openVoteWithSubmissionsChange(const QVariantMap &vote, const QDateTime &now)
{
    const std::optional<QDateTime> known = voteDate(vote.value(QStringLiteral("ends_at")));
    // The same end serves the vote and the submissions, so both stop together. A known end is kept
    // only if it is later than now; otherwise both last three days.
    const QDateTime end = known && *known > now ? *known : now.addDays(3);
    ControlChange change;
    change.status = QStringLiteral("open");
    change.startsAt = now;
    change.endsAt = end;
    change.submissionsOpenUntil = end;
    return change;
}

// Anything but a list gives an empty result, and entries that are not maps are skipped, so callers
// can call toMap() on each item without testing it.
QVariantList candidateList(const QVariantMap &vote)
{
    QVariantList out;
    const QVariant list = vote.value(QStringLiteral("candidates"));
    if (list.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &item : list.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            out.append(item.toMap());
    }
    return out;
}

QVariantMap tileOf(const QVariantMap &vote, bool rootTools)
{
    const QString title = textOf(vote, "title");
    // The badge follows "computed_status", while the buttons in detailOf() compare against the
    // stored "status"; the two can differ for one vote.
    const QString computed = textOf(vote, "computed_status");
    const VoteStage stage = VoteStages::fromVote(vote);
    QVariantList chips;
    if (stage != VoteStage::standalone)
        chips.append(chip(QStringLiteral("emoji_events"), VoteStages::label(stage)));
    if (const std::optional<QString> place = VoteGeography::fromVote(vote).label())
        chips.append(chip(QStringLiteral("place"), *place));
    const QVariant max = vote.value(QStringLiteral("max_candidates"));
    chips.append(chip(QStringLiteral("group"), VoteRules::plainText(vote.value(QStringLiteral("approved_candidates"), 0))
                                                   + u'/' + (max.isValid() && !max.isNull() ? VoteRules::plainText(max) : QStringLiteral("illimité"))
                                                   + QStringLiteral(" candidats")));
    const double points = toDouble(vote.value(QStringLiteral("total_points")));
    chips.append(chip(QStringLiteral("bolt"), formatNumber(points) + QStringLiteral(" pts")));
    chips.append(chip(QStringLiteral("receipt_long"), VoteRules::plainText(vote.value(QStringLiteral("ballot_count"), 0)) + QStringLiteral(" votes")));
    chips.append(chip(QStringLiteral("payments"), textOf(vote, "pricing_mode") == u"free" ? QStringLiteral("Gratuit") : QStringLiteral("Payant")));
    const double progress = progressFrom(vote);
    const double maxPoints = toDouble(vote.value(QStringLiteral("max_total_points")));
    // A maximum of 0 counts as no limit, so the line then reads "Sans limite de points" instead of
    // a total over zero.
    const bool limited = vote.contains(QStringLiteral("max_total_points")) && maxPoints > 0;
    const QVariant id = vote.value(QStringLiteral("vote_id"));
    // Finance needs an id that arrived as non-empty text. A numeric id is still displayed, through
    // its text form, but doesn't open that tool.
    const bool textId = id.typeId() == QMetaType::QString && !id.toString().isEmpty();
    return {{QStringLiteral("voteId"), id.isValid() && !id.isNull() ? id.toString() : QString()},
            {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Vote") : title},
            {QStringLiteral("statusLabel"), statusLabel(computed)},
            {QStringLiteral("statusRole"), statusColorRole(computed)},
            {QStringLiteral("startLine"), QStringLiteral("Début : ") + formatDate(vote.value(QStringLiteral("starts_at")))},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("progress"), progress},
            {QStringLiteral("progressRole"), progress >= 0.95 ? QStringLiteral("success") : QStringLiteral("primary")},
            {QStringLiteral("pointsLine"), limited ? formatNumber(points) + QStringLiteral(" / ") + formatNumber(maxPoints) + QStringLiteral(" points")
                                                   : QStringLiteral("Sans limite de points")},
            {QStringLiteral("finance"), rootTools && textId}};
}

QVariantMap detailOf(const QVariantMap &vote, const QDateTime &now, bool busy, bool rootTools)
{
    const VoteStage stage = VoteStages::fromVote(vote);
    const bool final = stage == VoteStage::nationalFinal;
    // The type is tested as well as the value, because toBool() would also accept the text "true"
    // or the number 1. Only a real boolean true locks the qualification and, with it, moderation.
    const bool locked = vote.value(QStringLiteral("qualification_locked")).typeId() == QMetaType::Bool
        && vote.value(QStringLiteral("qualification_locked")).toBool();
    const bool moderation = !final && !locked;
    // Missing, zero or unreadable counts all become 0 here, which for a final means that it can't
    // be published and that an import may still be offered.
    const int finalists = optionalInt(VoteRules::plainText(vote.value(QStringLiteral("finalist_count")))).value_or(0);
    // A final needs two finalists before it can count down, open or close; the other stages have
    // no such condition.
    const bool publishable = !final || finalists >= 2;
    const bool open = VoteRules::canSubmitCandidate(vote, now);
    const QString status = textOf(vote, "status");
    const QString computed = textOf(vote, "computed_status");

    QVariantList chips;
    chips.append(chip(QStringLiteral("flag"), statusLabel(status)));
    if (stage != VoteStage::standalone)
        chips.append(chip(QStringLiteral("emoji_events"), VoteStages::label(stage)));
    if (const std::optional<QString> place = VoteGeography::fromVote(vote).label())
        chips.append(chip(QStringLiteral("place"), *place));
    const QVariant key = vote.value(QStringLiteral("competition_key"));
    if (stage != VoteStage::standalone && key.isValid() && !key.isNull())
        chips.append(chip(QStringLiteral("link"), key.toString()));
    chips.append(chip(QStringLiteral("timer"), QStringLiteral("Debut ") + formatDate(vote.value(QStringLiteral("starts_at")))));
    chips.append(chip(QStringLiteral("event"), QStringLiteral("Fin ") + formatDate(vote.value(QStringLiteral("ends_at")))));
    chips.append(open ? chip(QStringLiteral("person_add"), QStringLiteral("Candidatures ouvertes"))
                      : chip(QStringLiteral("person_off"), QStringLiteral("Candidatures fermees")));
    chips.append(chip(QStringLiteral("event_available"),
                      QStringLiteral("Jusqu au ") + formatDate(vote.value(QStringLiteral("submissions_open_until")))));
    chips.append(chip(QStringLiteral("rule"), textOf(vote, "vote_type") == u"duel" ? QStringLiteral("Duel") : QStringLiteral("Multi")));

    const QVariant maxPoints = vote.value(QStringLiteral("max_total_points"));
    const QVariantList stats{
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Points encaisses")},
                    {QStringLiteral("value"), formatNumber(toDouble(vote.value(QStringLiteral("total_points"))))},
                    {QStringLiteral("icon"), QStringLiteral("bolt")}, {QStringLiteral("role"), QStringLiteral("warning")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Limite points")},
                    {QStringLiteral("value"), maxPoints.isValid() && !maxPoints.isNull() ? formatNumber(toDouble(maxPoints)) : QStringLiteral("Illimite")},
                    {QStringLiteral("icon"), QStringLiteral("speed")}, {QStringLiteral("role"), QStringLiteral("accent")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Candidats")},
                    {QStringLiteral("value"), VoteRules::plainText(vote.value(QStringLiteral("approved_candidates"), 0)) + u'/'
                                                  + VoteRules::plainText(vote.value(QStringLiteral("total_candidates"), 0))},
                    {QStringLiteral("icon"), QStringLiteral("group")}, {QStringLiteral("role"), QStringLiteral("success")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Votes comptes")},
                    {QStringLiteral("value"), VoteRules::plainText(vote.value(QStringLiteral("ballot_count"), 0))},
                    {QStringLiteral("icon"), QStringLiteral("receipt_long")}, {QStringLiteral("role"), QStringLiteral("primary")}}};

    QVariantList statusButtons{button(QStringLiteral("draft"), QStringLiteral("Brouillon"), QStringLiteral("edit_note"),
                                      QStringLiteral("textSecondary"), busy || status == u"draft")};
    // The current status normally disables its own button. This one stays usable in "submissions"
    // when candidates can no longer enter, so the period can be opened again.
    if (!final)
        statusButtons.append(button(QStringLiteral("submissions"), QStringLiteral("Candidatures"), QStringLiteral("person_add"),
                                    QStringLiteral("warning"), busy || (status == u"submissions" && open)));
    statusButtons.append(button(QStringLiteral("countdown"), QStringLiteral("Compte"), QStringLiteral("hourglass_empty"),
                                QStringLiteral("accent"), busy || !publishable || status == u"countdown"));
    statusButtons.append(button(QStringLiteral("open"), QStringLiteral("Ouvrir"), QStringLiteral("play_arrow"),
                                QStringLiteral("success"), busy || !publishable || status == u"open"));
    statusButtons.append(button(QStringLiteral("closed"), QStringLiteral("Cloturer"), QStringLiteral("lock"),
                                QStringLiteral("danger"), busy || !publishable || status == u"closed"));
    statusButtons.append(button(QStringLiteral("cancelled"), QStringLiteral("Annuler"), QStringLiteral("cancel"),
                                QStringLiteral("danger"), busy || status == u"cancelled"));
    QVariantList calendarButtons{button(QStringLiteral("schedule"), QStringLiteral("Dates vote"), QStringLiteral("more_time"),
                                        QStringLiteral("accent"), busy)};
    // A final keeps only the date button, since every action below touches submissions or resets
    // the vote. Of the open and close buttons, exactly one is enabled when no request is running.
    if (!final) {
        calendarButtons.append(button(QStringLiteral("voteWithSubmissions"), QStringLiteral("Vote + candidatures"),
                                      QStringLiteral("groups"), QStringLiteral("success"), busy));
        calendarButtons.append(button(QStringLiteral("openSubmissions"), QStringLiteral("Ouvrir candidatures"),
                                      QStringLiteral("person_add"), QStringLiteral("success"), busy || open));
        calendarButtons.append(button(QStringLiteral("closeSubmissions"), QStringLiteral("Fermer candidatures"),
                                      QStringLiteral("person_off"), QStringLiteral("danger"), busy || !open));
        calendarButtons.append(button(QStringLiteral("reset"), QStringLiteral("Reinitialiser"), QStringLiteral("restart_alt"),
                                      QStringLiteral("warning"), busy));
    }

    QVariantList pending;
    QVariantList rejected;
    // Approved candidates stay as raw maps until they are sorted, because their tiles hold the
    // points only as shortened text. A candidate whose status is none of the three words appears
    // in no list.
    QList<QVariantMap> approved;
    for (const QVariant &item : candidateList(vote)) {
        const QVariantMap candidate = item.toMap();
        const QString word = textOf(candidate, "status");
        if (word == u"pending")
            pending.append(candidateTile(candidate));
        else if (word == u"rejected")
            rejected.append(candidateTile(candidate));
        else if (word == u"approved")
            approved.append(candidate);
    }
    // Highest points come first, and the stable sort leaves equal candidates in the order
    // received, so a tie doesn't reshuffle between refreshes of the same list.
    std::stable_sort(approved.begin(), approved.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return toDouble(a.value(QStringLiteral("total_points"))) > toDouble(b.value(QStringLiteral("total_points")));
    });
    // Bars are measured against the best score: 200 and 50 points give 1.0 and 0.25. If nobody has
    // points, leader stays 0 and each bar is 0.0 without a division.
    double leader = 0;
    for (const QVariantMap &candidate : approved)
        leader = std::max(leader, toDouble(candidate.value(QStringLiteral("total_points"))));
    QVariantList ranking;
    for (int i = 0; i < approved.size(); ++i) {
        QVariantMap bar = candidateTile(approved.at(i));
        // The rank is the position in the sorted list, so scores of 50, 50 and 20 are ranked 1, 2
        // and 3; a tie doesn't share a rank.
        bar.insert(QStringLiteral("rank"), i + 1);
        bar.insert(QStringLiteral("value"),
                   leader > 0 ? std::clamp(toDouble(approved.at(i).value(QStringLiteral("total_points"))) / leader, 0.0, 1.0) : 0.0);
        ranking.append(bar);
    }

    QString finalistsLine;
    if (final)
        finalistsLine = finalists >= 1 ? QString::number(finalists) + QStringLiteral(" finalistes qualifiés.")
                                       : QStringLiteral("Un Root doit importer au moins deux gagnants provinciaux avant de publier la finale.");
    const QString title = textOf(vote, "title");
    const QVariant id = vote.value(QStringLiteral("vote_id"));
    const bool textId = id.typeId() == QMetaType::QString && !id.toString().isEmpty();
    // "canImport" requires a final still in draft with no finalists counted, so the offer ends
    // once the vote reports some. The two edit flags follow the same strict boolean rule as the
    // lock and are also off while a request is running.
    return {{QStringLiteral("voteId"), id.isValid() && !id.isNull() ? id.toString() : QString()},
            {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Vote") : title},
            {QStringLiteral("description"), textOf(vote, "description")},
            {QStringLiteral("statusLabel"), statusLabel(computed)},
            {QStringLiteral("statusRole"), statusColorRole(computed)},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("stats"), stats},
            {QStringLiteral("final"), final},
            {QStringLiteral("locked"), locked},
            {QStringLiteral("moderation"), moderation},
            {QStringLiteral("finalistsLine"), finalistsLine},
            {QStringLiteral("canImport"), final && rootTools && status == u"draft" && finalists == 0},
            {QStringLiteral("calendarTitle"), final ? QStringLiteral("Calendrier") : QStringLiteral("Calendrier et candidatures")},
            {QStringLiteral("statusButtons"), statusButtons},
            {QStringLiteral("calendarButtons"), calendarButtons},
            {QStringLiteral("pending"), pending},
            {QStringLiteral("rejected"), rejected},
            {QStringLiteral("ranking"), ranking},
            {QStringLiteral("canEditRound"), !busy && vote.value(QStringLiteral("scope_editable")).toBool()
                                                 && vote.value(QStringLiteral("scope_editable")).typeId() == QMetaType::Bool},
            {QStringLiteral("canEditPrizes"), !busy && vote.value(QStringLiteral("prize_tiers_editable")).toBool()
                                                  && vote.value(QStringLiteral("prize_tiers_editable")).typeId() == QMetaType::Bool},
            {QStringLiteral("finance"), rootTools && textId}};
}

// Supplies the rounds RootVoteFinalistsState lets the operator tick; its toggle() accepts only the
// "voteId" values returned here.
QVariantList eligibleRounds(const QVariantList &votes, const QVariantMap &final)
{
    const QVariant key = final.value(QStringLiteral("competition_key"));
    const std::optional<QString> country = VoteGeography::fromVote(final).countryCode();
    QVariantList out;
    for (const QVariant &item : votes) {
        const QVariantMap vote = item.toMap();
        // The stored status is tested, not the computed one, so a round whose status field is
        // still "open" is left out even if its computed status says closed.
        if (textOf(vote, "status") != u"closed" || VoteStages::fromVote(vote) != VoteStage::provincial)
            continue;
        if (vote.value(QStringLiteral("competition_key")) != key)
            continue;
        if (VoteGeography::fromVote(vote).countryCode() != country)
            continue;
        // An untitled round still gets a readable name, and a missing province becomes an empty
        // text so that the key is present in each entry.
        const QString title = textOf(vote, "title");
        out.append(QVariantMap{{QStringLiteral("voteId"), textOf(vote, "vote_id")},
                               {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Scrutin provincial") : title},
                               {QStringLiteral("province"), VoteGeography::fromVote(vote).province().value_or(QString())}});
    }
    return out;
}

} // namespace RootVoteRules
