/*
 * Checks typed text and chosen instants against fixed limits, returning the first error found or
 * an empty string, with score() left to read what scoreError() accepted.
 */
#include "tournaments/tournament_forms.h"

#include "tournaments/tournament_texts.h"

#include <QRegularExpression>

QString TournamentForms::nameError(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return nameText;
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts once.
    if (name.toUcs4().size() > nameLength)
        return QStringLiteral("Le nom est trop long (80 caractères au plus).");
    return {};
}

QString TournamentForms::scoreError(const QString &text)
{
    // The whole trimmed text must match: "007" passes and reads as 7, "1000" fails.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,3}")));
    return digits.match(text.trimmed()).hasMatch() ? QString() : scoreText;
}

int TournamentForms::score(const QString &text)
{
    return text.trimmed().toInt();
}

QString TournamentForms::matchError(const QString &teamA, const QString &teamB, const QDateTime &startsAt,
                                    const OrderedJson &tournament, const QDateTime &now)
{
    if (teamA.isEmpty() || teamB.isEmpty() || teamA == teamB)
        return teamsText;
    const QDateTime from = TournamentTexts::instant(tournament.value(u"starts_at"));
    const QDateTime to = TournamentTexts::instant(tournament.value(u"ends_at"));
    // The end is excluded: from 10:00 to 12:00, a start at 10:00 passes if still ahead, one at
    // 12:00 does not.
    if (!from.isValid() || !to.isValid() || !startsAt.isValid() || startsAt <= now || startsAt < from || startsAt >= to)
        return startText;
    return {};
}
