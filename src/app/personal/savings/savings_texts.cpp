/*
 * Turns the service's loosely typed goal values into what the savings pages display. text() reads
 * a member whatever its scalar type, and goalCard() combines it with money() and progress() into
 * one map for QML. Amounts are compared as digit texts, so targetReached() never rounds, while
 * progress() uses a double because it only feeds a bar and a percentage. Unreadable input gives a
 * neutral value such as a dash, zero or false instead of an exception.
 */
#include "personal/savings/savings_texts.h"

#include "client/intents/financial_intent.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"

#include <QRegularExpression>

#include <cmath>

namespace SavingsTexts {

QDateTime kinshasaNow(const QDateTime &utcNow)
{
    // The hour is added to the UTC time, then date and time are copied out so the zone is dropped:
    // 23:30 UTC becomes 00:30 on the next day.
    const QDateTime shifted = utcNow.toUTC().addSecs(3600);
    return QDateTime(shifted.date(), shifted.time());
}

QString text(const OrderedJson &object, QStringView key)
{
    // A value that is not an object has no members here, so it gives the empty text too.
    const OrderedJson *value = object.isObject() ? object.find(key) : nullptr;
    if (!value || value->isNull())
        return QString();
    if (value->isString())
        return value->toString();
    if (value->isObject() || value->isArray())
        return QString::fromUtf8(value->serialize());
    return value->scalarText();
}

QString date(const OrderedJson &value)
{
    const QString raw = value.isString() ? value.toString().trimmed() : value.scalarText();
    if (raw.isEmpty())
        return QStringLiteral("—");
    static const QRegularExpression zoned(QStringLiteral("(?:Z|[+-]\\d\\d(?::?\\d\\d)?)\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The zone is looked for only after the "T". In a bare "2025-03-05" the final "-05" would
    // otherwise match as an offset.
    const bool hasZone = raw.contains(u'T') ? zoned.match(raw.mid(raw.indexOf(u'T'))).hasMatch() : false;
    QDateTime parsed = QDateTime::fromString(raw, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(raw, Qt::ISODate);
    if (!parsed.isValid())
        return QStringLiteral("—");
    if (hasZone) {
        // With a zone, "2025-03-05T10:00:00Z" reads "05/03/2025 11:00"; without the "Z" it keeps
        // 10:00.
        const QDateTime shifted = parsed.toUTC().addSecs(3600);
        return QDateTime(shifted.date(), shifted.time()).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    return QDateTime(parsed.date(), parsed.time()).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString money(const OrderedJson &value, const QString &currency)
{
    // The amount stays text on its way to the formatter, so no digits are lost in a double.
    const QString raw = value.isString() ? value.toString() : value.scalarText();
    return financialMoneyText(raw, currency);
}

QString shortReference(const QString &operationId)
{
    return DisplayLabels::shortReference(operationId);
}

QString runLabel(const OrderedJson &result, const OrderedJson &code)
{
    // No result means that no run has taken place yet, which is different from a failed run.
    if (result.isNull() || (!result.isString() && result.scalarText().isEmpty()))
        return QStringLiteral("Aucun versement automatique exécuté");
    const QString word = result.isString() ? result.toString() : result.scalarText();
    // The code only refines a "blocked" result; for the other words it is ignored. A word not
    // listed here ends at the general failure label.
    const QString reason = code.isString() ? code.toString() : code.scalarText();
    if (word == u"completed")
        return QStringLiteral("Versement effectué");
    if (word == u"insufficient_funds")
        return QStringLiteral("Solde insuffisant · échéance sautée");
    if (word == u"blocked") {
        if (reason == u"consent_changed")
            return QStringLiteral("Autorisation modifiée · reprise avec PIN requise");
        if (reason == u"savings_custody_review_required")
            return QStringLiteral("Solde de la tirelire à vérifier · aucun prélèvement");
        return QStringLiteral("Versement bloqué · vérifiez le compte et la programmation");
    }
    if (word == u"goal_closed")
        return QStringLiteral("Objectif terminé");
    return QStringLiteral("Versement non effectué");
}

QString frequencyLabel(const QString &frequency)
{
    if (frequency == u"daily")
        return QStringLiteral("Journalier");
    if (frequency == u"weekly")
        return QStringLiteral("Hebdomadaire");
    if (frequency == u"monthly")
        return QStringLiteral("Mensuel");
    // An unknown frequency is shown as received.
    return frequency;
}

QString weekdayName(int weekday)
{
    static const char *const names[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    // Bounded before indexing, so no number reads outside the table: 0 gives "Lundi" and 9 gives
    // "Dimanche".
    return QString::fromUtf8(names[qBound(1, weekday, 7) - 1]);
}

namespace {

// The amount in ten-thousandths as a digit text, or none.
std::optional<QString> tenThousandths(const OrderedJson *value, bool allowZero)
{
    if (!value || value->isNull())
        return std::nullopt;
    try {
        QString exact = exactFinancialAmount(FinancialAmountInput(*value), allowZero);
        exact.remove(u'.');
        // Leading zeros go so that length can stand for size: "0.0500" becomes "00500", then
        // "500". One digit is kept, so zero ends as "0".
        while (exact.size() > 1 && exact.front() == u'0')
            exact.remove(0, 1);
        return exact;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool targetReached(const OrderedJson &goal)
{
    if (!goal.isObject())
        return false;
    const std::optional<QString> current = tenThousandths(goal.find(u"current_amount"), true);
    const std::optional<QString> target = tenThousandths(goal.find(u"target_amount"), false);
    if (!current || !target || *target == u"0")
        return false;
    // Without leading zeros the longer text is the larger number, and equal lengths compare digit
    // by digit. 9.5000 and 10.0000 give "95000" and "100000", which text order alone would rank
    // the wrong way.
    if (current->size() != target->size())
        return current->size() > target->size();
    return *current >= *target;
}

double progress(const OrderedJson &goal)
{
    bool ok = false;
    const double pct = text(goal, u"progress_pct").toDouble(&ok);
    if (!ok || !std::isfinite(pct))
        return 0;
    return qBound(0.0, pct / 100.0, 1.0);
}

QVariantMap goalCard(const OrderedJson &goal)
{
    const QString currency = text(goal, u"currency");
    const QString status = text(goal, u"status");
    QString statusText;
    // A payment operation decides the text before the status is looked at, so a "completed" goal
    // that has been paid reads as paid.
    if (!text(goal, u"paid_operation_id").isEmpty())
        statusText = QStringLiteral("Projet payé");
    else if (status == u"completed")
        statusText = QStringLiteral("Objectif atteint");
    else if (status == u"paid")
        statusText = QStringLiteral("Projet payé");
    else if (status == u"cancelled")
        statusText = QStringLiteral("Clôturé");
    else
        statusText = QStringLiteral("En cours");
    const QString category = text(goal, u"category");
    QString icon = QStringLiteral("savings");
    if (category == u"car")
        icon = QStringLiteral("directions_car");
    else if (category == u"home")
        icon = QStringLiteral("home");
    else if (category == u"education")
        icon = QStringLiteral("school");
    // The bar and the percentage share this value, so they agree: a progress_pct of 45.6 gives
    // 0.456 and "46 %", and 130 gives a full bar and "100 %".
    const double share = progress(goal);
    return QVariantMap{
        {QStringLiteral("goalId"), text(goal, u"goal_id")},
        {QStringLiteral("name"), text(goal, u"name")},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("current"), money(goal.value(u"current_amount"), currency)},
        {QStringLiteral("target"), QStringLiteral("sur ") + money(goal.value(u"target_amount"), currency)},
        {QStringLiteral("progress"), share},
        {QStringLiteral("statusLine"),
         statusText + QStringLiteral(" · ") + QString::number(qRound(share * 100)) + QStringLiteral(" %")},
    };
}

QVariantMap toMap(const OrderedJson &object)
{
    // A value that is not an object gives an empty map.
    return object.toQJson().toObject().toVariantMap();
}

} // namespace SavingsTexts
