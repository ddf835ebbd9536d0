/*
 * Turns service values and typed text into what the cash point desk shows or sends. Status words,
 * compact dollars and signed amounts are left to StructureRules and currency amounts to Formatter,
 * while closure labels, the business date and typed amounts are worked out here. The functions
 * keep no state, and those that depend on the time receive it from the caller.
 */
#include "professional/cashpointdesk/cabine_rules.h"

#include "foundation/shell/formatter.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "professional/structures/structure_rules.h"


#include <cmath>

namespace CabineRules {

QString statusTitle(const QString &status)
{
    return StructureRules::deskStatusTitle(status);
}

QString statusWord(const QString &status)
{
    return StructureRules::deskStatusWord(status);
}

double numberOf(const OrderedJson &value)
{
    const std::optional<QString> text = jsonNumericText(value);
    if (!text)
        return 0;
    bool ok = false;
    const double number = text->toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

QString compactDollars(double value)
{
    return StructureRules::deskCompactDollars(value);
}

QString balanceCardMoney(double value, const QString &currency)
{
    return Formatter::formatCurrencyAmount(currency, value);
}

QString signedAmount(const QString &operationKind, const QString &status, double amount)
{
    return StructureRules::signedTransferAmount(operationKind, status, amount);
}

QString timeAgo(const QString &createdAt, const QDateTime &now)
{
    if (createdAt.trimmed().isEmpty())
        return QString();
    QDateTime when = QDateTime::fromString(createdAt.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(createdAt.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return QString();
    return Formatter::timeAgo(when, now);
}

QString revenueMoney(double value)
{
    // The threshold looks at the value before rounding: 999.999 is written "1000.00", but 1000 is
    // written "1000".
    return QString::number(value, 'f', std::abs(value) >= 1000 ? 0 : 2);
}

QString tillMoney(const OrderedJson &value, const QString &currency)
{
    return Formatter::formatCurrencyAmount(currency, numberOf(value));
}

ClosureStatus closureStatus(const OrderedJson &closure)
{
    // root_status wins whenever it is filled: "none" there with status "difference" gives "aucune
    // revue requise", not "ecart".
    QString status = closure.value(u"root_status").scalarText();
    if (status.isEmpty())
        status = closure.value(u"status").scalarText();
    if (status == u"approved")
        return {QStringLiteral("approuvee"), QStringLiteral("success")};
    if (status == u"balanced")
        return {QStringLiteral("equilibree"), QStringLiteral("success")};
    if (status == u"none")
        return {QStringLiteral("aucune revue requise"), QStringLiteral("success")};
    if (status == u"pending_root_review")
        return {QStringLiteral("revue root"), QStringLiteral("warning")};
    if (status == u"difference")
        return {QStringLiteral("ecart"), QStringLiteral("warning")};
    if (status == u"rejected")
        return {QStringLiteral("rejetee"), QStringLiteral("danger")};
    return {status, QStringLiteral("primary")};
}

QString kinshasaDate(const QDateTime &now)
{
    // Going through UTC first makes the result independent of the device's time zone. 23:30 UTC on
    // 31 January becomes 00:30, so the date is 1 February.
    return now.toUTC().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> exactAmount(const QString &typed, bool allowZero)
{
    const std::optional<QString> normalised = normalizeMoneyInput(typed, allowZero);
    if (!normalised)
        return std::nullopt;
    QString text = *normalised;
    const qsizetype point = text.indexOf(u'.');
    // Twelve whole digits keep every amount exact once the service reads
    // it as a number.
    if ((point < 0 ? text.size() : point) > 12)
        return std::nullopt;
    // Zeros are cut only after a decimal point, so "100" stays whole. "12.50" becomes "12.5", and
    // "12.00" becomes "12." and then "12".
    if (point >= 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace CabineRules
