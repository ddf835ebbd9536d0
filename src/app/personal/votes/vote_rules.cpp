/*
 * Turns loosely typed vote maps into the texts, colour roles and yes/no answers the vote pages
 * show. Each function works on its arguments alone and keeps no state between calls, so the order
 * of calls is free and the current time has to be passed in. Missing or mistyped fields lead to a
 * fallback value instead of an error. The number texts build on one type test and one lenient
 * parser, while the rules on dates go through parseDate(), which gives no value for a text it
 * can't read.
 */
#include "vote_rules.h"

#include "vote_records.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <cmath>

namespace VoteRules {

namespace {

// Bool and text are left out on purpose: callers treat true/false as its own case, and a text such
// as "3" has to go through parsing or be refused.
bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A missing key gives an empty string, so callers can compare the result with a status word
// without testing for presence first.
QString text(const QVariantMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key)).toString();
}

qint64 roundAway(double value)
{
    return qint64(std::round(value));
}

} // namespace

double number(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble();
    if (!value.isValid() || value.isNull())
        return 0;
    // Reached by texts and other non-numbers. "12,5" becomes "12.5" and reads as 12.5, but
    // "1,234.5" becomes "1.234.5", does not parse and gives 0.
    QString t = value.toString().trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double parsed = t.toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

QString plainText(const QVariant &value)
{
    if (isNumberType(value)) {
        const double v = value.toDouble();
        // Whole values go through qint64 because the shortest 'g' form may switch to an exponent
        // for round numbers such as 1000000. Below 1e15 a double holds every whole number exactly,
        // so the cast loses nothing.
        if (std::floor(v) == v && std::abs(v) < 1e15)
            return QString::number(qint64(v));
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QString compact(double x)
{
    if (x >= 1'000'000)
        return QString::number(x / 1'000'000, 'f', 1) + u'M';
    if (x >= 1'000)
        return QString::number(x / 1'000, 'f', 1) + u'K';
    if (std::floor(x) == x)
        return QString::number(qint64(x));
    return QString::number(x, 'f', 1);
}

QString pointsText(const QVariant &value)
{
    // Lenient parsing comes first, then rounding: the text "12,5" reads as 12.5 and gives "13
    // pts", while an unreadable value gives "0 pts".
    return QString::number(roundAway(number(value))) + QStringLiteral(" pts");
}

QString percentLabel(double share)
{
    // The clamp runs before the format is chosen, so a share of 1.2 prints "100%" and a negative
    // one "0%". Exactly 0 skips the decimal branch, which is why it is not "0.0%".
    const double p = std::clamp(share * 100, 0.0, 100.0);
    if (p > 0 && p < 10)
        return QString::number(p, 'f', 1) + u'%';
    return QString::number(roundAway(p)) + u'%';
}

QString realText(double value)
{
    QString t = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The exponent test keeps ".0" from being glued to a form like "1e+20", which would no longer
    // be a number.
    if (!t.contains(u'.') && !t.contains(u'e'))
        t += QStringLiteral(".0");
    return t;
}

QString statusWord(const QVariantMap &vote)
{
    // The computed status wins over the stored one. Only a missing or null value falls through to
    // the next; an empty string counts as present and is returned.
    const QVariant computed = vote.value(QStringLiteral("computed_status"));
    if (computed.isValid() && !computed.isNull())
        return computed.toString();
    const QVariant status = vote.value(QStringLiteral("status"));
    if (status.isValid() && !status.isNull())
        return status.toString();
    return QStringLiteral("-");
}

QString listStatusLabel(const QString &word)
{
    if (word == u"open")
        return QStringLiteral("Ouvert");
    if (word == u"closed")
        return QStringLiteral("Ferme");
    if (word == u"countdown")
        return QStringLiteral("Compte a rebours");
    if (word == u"submissions")
        return QStringLiteral("Candidatures");
    // Words without a label, such as "draft" or the "-" from statusWord(), are shown unchanged.
    return word;
}

QString shownTitle(const QVariantMap &vote)
{
    const QString title = vote.value(QStringLiteral("title")).toString();
    return title.isEmpty() ? QStringLiteral("Vote") : title;
}

QString detailStatusLabel(const QString &word)
{
    if (word == u"open")
        return QStringLiteral("Vote ouvert");
    if (word == u"closed")
        return QStringLiteral("Vote ferme");
    if (word == u"countdown")
        return QStringLiteral("Compte a rebours");
    if (word == u"submissions")
        return QStringLiteral("Candidatures ouvertes");
    return word;
}

QString statusRole(const QString &word)
{
    if (word == u"open")
        return QStringLiteral("success");
    if (word == u"closed")
        return QStringLiteral("muted");
    if (word == u"countdown" || word == u"submissions")
        return QStringLiteral("warning");
    return QStringLiteral("primary");
}

QString candidateStatusLabel(const QString &word)
{
    if (word == u"approved")
        return QStringLiteral("Valide");
    if (word == u"pending")
        return QStringLiteral("En attente");
    if (word == u"rejected")
        return QStringLiteral("Rejete");
    if (word.isEmpty())
        return QStringLiteral("Statut inconnu");
    return word;
}

QString candidateStatusRole(const QString &word)
{
    if (word == u"approved")
        return QStringLiteral("success");
    if (word == u"pending")
        return QStringLiteral("warning");
    if (word == u"rejected")
        return QStringLiteral("danger");
    return QStringLiteral("muted");
}

// Ascending order puts approved candidates first, then pending, then rejected; any other word
// shares the last rank.
int candidateStatusRank(const QString &word)
{
    if (word == u"approved")
        return 0;
    if (word == u"pending")
        return 1;
    if (word == u"rejected")
        return 2;
    return 3;
}

bool isPaid(const QVariantMap &vote)
{
    return text(vote, "pricing_mode") == u"paid";
}

bool isNationalFinal(const QVariantMap &vote)
{
    return VoteStages::fromVote(vote) == VoteStage::nationalFinal;
}

bool isActive(const QVariantMap &vote)
{
    // Unlike statusWord(), this does not fall back to "status": a vote without a computed status
    // counts as inactive.
    const QString word = text(vote, "computed_status");
    return !word.isEmpty() && word != u"closed" && word != u"cancelled";
}

// No value means that nothing here forbids the ballot. A denial needs an eligibility map whose
// "allowed" is a real boolean false; a missing map, a missing flag or a flag of another type gives
// no denial.
std::optional<QString> ballotDenial(const QVariantMap &vote)
{
    const QVariant eligibility = vote.value(QStringLiteral("ballot_eligibility"));
    if (eligibility.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = eligibility.toMap();
    const QVariant allowed = map.value(QStringLiteral("allowed"));
    if (allowed.typeId() != QMetaType::Bool || allowed.toBool())
        return std::nullopt;
    const QVariant message = map.value(QStringLiteral("message"));
    // The trimmed copy only decides whether the message is blank; the text itself is returned as
    // received.
    if (message.typeId() == QMetaType::QString && !message.toString().trimmed().isEmpty())
        return message.toString();
    return QStringLiteral("Votre résidence ne permet pas de voter à ce scrutin.");
}

std::optional<QDateTime> parseDate(const QString &input)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone, so adding a
    // group shifts the captures read below. The pattern is anchored, which makes trailing text a
    // failure, and being static it is built once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "(\\d{4})-?(\\d{2})-?(\\d{2})(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?")));
    const QRegularExpressionMatch m = pattern.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    // Padding and cutting to three digits gives milliseconds: "5" becomes "500", and "1234567"
    // becomes "123".
    if (!m.captured(7).isEmpty())
        ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    // Groups that did not match convert to 0, so a date without a time means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern only counts digits; this is what refuses month 13, 30 February or hour 25.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    QDateTime out;
    if (zone.isEmpty()) {
        out = QDateTime(date, time);
    } else if (zone == u"Z") {
        out = QDateTime(date, time, QTimeZone::utc());
    } else {
        const int sign = zone.startsWith(u'-') ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(u':');
        // The offset is in seconds. "+05:30" leaves the digits "0530", so 5 * 3600 + 30 * 60 =
        // 19800; "-03" has no minutes and gives -10800.
        const int offset = sign * (digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60);
        out = QDateTime(date, time, QTimeZone(offset));
    }
    if (!out.isValid())
        return std::nullopt;
    return out;
}

// The checks run from strongest to weakest: a national final never takes candidates, then an
// explicit flag (boolean or number) settles it, and only without one do the statuses and the
// deadline decide.
bool canSubmitCandidate(const QVariantMap &vote, const QDateTime &now)
{
    if (isNationalFinal(vote))
        return false;
    const QVariant open = vote.value(QStringLiteral("candidate_submissions_open"));
    if (open.typeId() == QMetaType::Bool)
        return open.toBool();
    if (isNumberType(open))
        return open.toDouble() != 0;
    const QString status = text(vote, "status");
    const QString computed = text(vote, "computed_status");
    if (status != u"submissions" && status != u"countdown" && status != u"open")
        return false;
    if (computed == u"closed" || computed == u"cancelled")
        return false;
    const QString until = text(vote, "submissions_open_until").trimmed();
    if (until.isEmpty())
        return true;
    const std::optional<QDateTime> end = parseDate(until);
    // The deadline itself still counts as open, since only an end strictly before now closes
    // submissions. A deadline text that can't be parsed does not close them.
    return !end || !(*end < now);
}

QString countdownTitle(const QVariantMap &vote, const QDateTime &now)
{
    const QVariant raw = vote.value(QStringLiteral("starts_at"));
    const std::optional<QDateTime> start =
        raw.typeId() == QMetaType::QString ? parseDate(raw.toString()) : std::nullopt;
    if (!start)
        return QStringLiteral("Vote en preparation");
    const qint64 left = now.secsTo(*start);
    if (left < 0)
        return QStringLiteral("Ouverture imminente");
    if (left >= 86400)
        return QStringLiteral("Ouverture dans %1 jour(s)").arg(left / 86400);
    if (left >= 3600)
        return QStringLiteral("Ouverture dans %1 heure(s)").arg(left / 3600);
    // Under an hour remains here, so the division gives 0 to 59. The lower bound shows the last
    // seconds as 1 minute: 30 / 60 = 0 becomes 1.
    return QStringLiteral("Ouverture dans %1 minute(s)").arg(std::clamp<qint64>(left / 60, 1, 59));
}

std::optional<QString> publicFileUrl(const QVariant &value, const QString &baseUrl)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(u"http://") || t.startsWith(u"https://"))
        return t;
    if (t.startsWith(u'/')) {
        QString base = baseUrl;
        while (base.endsWith(u'/'))
            base.chop(1);
        return base + t;
    }
    return std::nullopt;
}

bool isFetchableImage(const QString &url, const QString &baseUrl)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == u"https")
        return true;
    const QUrl base(baseUrl);
    return address.scheme() == base.scheme() && address.host() == base.host()
        && address.port(-1) == base.port(-1);
}

QString candidatePhotoType(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    // In a WebP file bytes 4 to 7 hold the size, so the test skips them and reads the "WEBP" mark
    // at offset 8; the length test makes sure that mark is complete.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QString();
}

// Judges the value, not the storage type: a double 3.0 passes, while 2.5, infinity and the text
// "3" do not.
bool isWholeNumber(const QVariant &value)
{
    if (!isNumberType(value))
        return false;
    const double v = value.toDouble();
    return std::isfinite(v) && std::floor(v) == v;
}

} // namespace VoteRules
