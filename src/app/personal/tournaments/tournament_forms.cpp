/*
 * Checks the text fields of the tournament forms and reads their numbers. The error methods return
 * an empty text when a field is accepted and the notice to show otherwise. The readers do not
 * report errors, so the matching check belongs before them.
 */
#include "personal/tournaments/tournament_forms.h"

#include "personal/tournaments/tournament_texts.h"

#include <QRegularExpression>

QString TournamentForms::nameError(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return nameText;
    // Counted in code points, not UTF-16 units, so an emoji stored as two units counts as one
    // character.
    if (name.toUcs4().size() > nameLength)
        return QStringLiteral("Le nom est trop long (80 caractères au plus).");
    return {};
}

QString TournamentForms::scoreError(const QString &text)
{
    // The pattern is anchored, so signs, decimals and "1000" are refused while "007" passes and
    // reads as 7.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,3}")));
    return digits.match(text.trimmed()).hasMatch() ? QString() : scoreText;
}

int TournamentForms::score(const QString &text)
{
    // Text that is not a number gives 0, the same as a real zero, so call scoreError() first.
    return text.trimmed().toInt();
}

QString TournamentForms::matchError(const QString &teamA, const QString &teamB, const QDateTime &startsAt,
                                    const OrderedJson &tournament, const QDateTime &now)
{
    if (teamA.isEmpty() || teamB.isEmpty() || teamA == teamB)
        return teamsText;
    const QDateTime from = TournamentTexts::instant(tournament.value(u"starts_at"));
    const QDateTime to = TournamentTexts::instant(tournament.value(u"ends_at"));
    // The start is included and the end is not: for 18:00 to 20:00, a match at 18:00 passes if
    // still ahead, and one at 20:00 is refused. An unreadable tournament date refuses every start.
    if (!from.isValid() || !to.isValid() || !startsAt.isValid() || startsAt <= now || startsAt < from || startsAt >= to)
        return startText;
    return {};
}

QString TournamentForms::textError(const QString &text, int limit, bool required)
{
    const QString trimmed = text.trimmed();
    if (required && trimmed.isEmpty())
        return requiredText;
    if (trimmed.toUcs4().size() > limit)
        return QStringLiteral("%1 caractères au plus.").arg(limit);
    return {};
}

QString TournamentForms::numberError(const QString &text, int lowest, int highest)
{
    // Six digits at most keep toInt() clear of overflow.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}")));
    const QString trimmed = text.trimmed();
    if (digits.match(trimmed).hasMatch()) {
        const int value = trimmed.toInt();
        if (value >= lowest && value <= highest)
            return {};
    }
    return QStringLiteral("Entrez un nombre de %1 à %2.").arg(lowest).arg(highest);
}

int TournamentForms::number(const QString &text, int fallback)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}")));
    const QString trimmed = text.trimmed();
    // The fallback covers unreadable text only; no range is applied.
    return digits.match(trimmed).hasMatch() ? trimmed.toInt() : fallback;
}

QString TournamentForms::price(const QString &text)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,14}(?:\\.[0-9]{1,2})?")));
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    QString sent = text.trimmed();
    // A decimal comma is accepted, so "12,50" returns "12.50", while "1.000,50" ends up with two
    // points and is refused, as is "0.00". The price stays text, so no floating-point rounding
    // occurs.
    sent.replace(u',', u'.');
    if (!shape.match(sent).hasMatch() || !nonZero.match(sent).hasMatch())
        return {};
    return sent;
}

int TournamentForms::lowestMaximum(const QString &minimum)
{
    // The typed minimum is the floor for the maximum, held between 2 and 20: blank gives 2, "8"
    // gives 8 and "50" gives 20.
    return qBound(2, number(minimum, 2), 20);
}
