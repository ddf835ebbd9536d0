/*
 * Stateless helpers that turn loosely typed JSON rows and status words into amounts, labels,
 * colour roles, tiles and date checks. JSON figures are read through finiteOr0, mostly by way of
 * numberOf, so unreadable input becomes 0 and never reaches a formatter as NaN or infinity.
 * Several functions only forward to StructureRules, StructureFundingForm or Formatter, and a
 * change of wording there shows here too. The current time is passed in by the caller, and today()
 * produces the text that isValidClosureDate() compares with.
 */
#include "professional/agencydesk/agency_rules.h"

#include "professional/structures/structure_funding.h"
#include "professional/structures/structure_rules.h"

#include "client/outcomes/outcome_members.h"

#include "client/core/identifiers.h"
#include "foundation/shell/formatter.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace AgencyRules {

namespace {

using outcome_members::textOf;

using StructureRules::currencyOf;

double finiteOr0(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

// Two decimals; a value that rounds to zero carries no minus.
QString twoDecimals(double value)
{
    // -0.004 prints as "-0.00" and is replaced, while -0.006 prints as "-0.01" and keeps its
    // minus.
    QString text = QString::number(value, 'f', 2);
    if (text == u"-0.00")
        text = QStringLiteral("0.00");
    return text;
}

// The value is a fraction despite the "percent" in its keys: 0.015 with the prefix "Agence " gives
// "Agence 1.5%". A missing, non-numeric, zero or negative fee gives an empty text, which routeTile
// leaves out.
QString fee(const OrderedJson *value, const QString &prefix)
{
    if (!value || !value->isNumber())
        return QString();
    const double fraction = finiteOr0(value->numberText());
    if (!(fraction > 0))
        return QString();
    return prefix + QString::number(fraction * 100, 'f', 1) + QStringLiteral("%");
}

} // namespace

QString statusLabel(const QString &status)
{
    return StructureRules::deskStatusTitle(status);
}

QString getStatusLabel(const QString &status)
{
    return StructureRules::deskStatusWord(status);
}

QString formatCurrency(double amount)
{
    return StructureRules::deskCompactDollars(amount);
}

QString formatTimeAgo(const QString &createdAt, const QDateTime &now)
{
    if (createdAt.isEmpty())
        return QString();
    QDateTime at = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(createdAt, Qt::ISODate);
    if (!at.isValid() || !now.isValid())
        return QString();
    return Formatter::timeAgo(at, now);
}

QString formatTransferAmount(const QString &operationKind, const QString &status, double amount)
{
    return StructureRules::signedTransferAmount(operationKind, status, amount);
}

QString formatMoney(const QString &currency, double amount)
{
    return Formatter::formatCurrencyAmount(currency, amount);
}

// Accepts a number or a text holding one, with spaces around it: " 12.50 " gives 12.5. Null,
// arrays and objects count as 0.
double numberOf(const OrderedJson &value)
{
    if (value.isNumber())
        return finiteOr0(value.numberText());
    if (value.isNull() || value.isArray() || value.isObject())
        return 0;
    return finiteOr0(value.scalarText().trimmed());
}

QString balanceCurrency(const OrderedJson &dashboardStructure, const OrderedJson &row)
{
    QString currency = QStringLiteral("USD");
    const std::pair<const OrderedJson *, QStringView> order[] = {{&dashboardStructure, u"balance_currency"},
                                                                  {&dashboardStructure, u"capital_currency"},
                                                                  {&row, u"balance_currency"},
                                                                  {&row, u"capital_currency"}};
    // The dashboard comes before the row. The first value that is not null ends the search, even
    // if it is neither of the two supported codes: "EUR" there gives USD without a look at the
    // row.
    for (const auto &[map, key] : order) {
        const OrderedJson *value = map->find(key);
        if (value && !value->isNull()) {
            currency = value->scalarText();
            break;
        }
    }
    return currency.toUpper() == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
}

double accountBalance(const QList<OrderedJson> &balances, const OrderedJson &dashboardStructure,
                      const OrderedJson &row, const QString &currency)
{
    // The first entry in the wanted currency decides, whatever the case of its code, even when its
    // balance reads as 0. The two structures are consulted only when no entry matches.
    const QString wanted = currency.toUpper();
    for (const OrderedJson &entry : balances) {
        if (textOf(entry, u"currency").toUpper() == wanted)
            return numberOf(entry.value(u"balance"));
    }
    // A current_balance counts only when its own structure is in the wanted currency, so an amount
    // in CDF is never returned as USD. A structure with no known currency holds an empty optional,
    // which equals no code.
    if (currencyOf(dashboardStructure) == std::optional<QString>(wanted))
        return numberOf(dashboardStructure.value(u"current_balance"));
    if (currencyOf(row) == std::optional<QString>(wanted))
        return numberOf(row.value(u"current_balance"));
    return 0;
}

// The recipient comes first, then the sender. A last name without a first name is not used and
// gives "Transfert".
QString transferTitle(const QString &recipientName, const std::optional<QString> &senderFirstName,
                      const std::optional<QString> &senderLastName)
{
    if (!recipientName.isEmpty())
        return recipientName;
    if (senderFirstName)
        return *senderFirstName + u' ' + senderLastName.value_or(QString());
    return QStringLiteral("Transfert");
}

QString transferStatusRole(const QString &status)
{
    if (status == u"paid" || status == u"completed")
        return QStringLiteral("success");
    if (status == u"pending" || status == u"issued")
        return QStringLiteral("warning");
    return QStringLiteral("neutral");
}

// Each filter covers a group of statuses, and an unknown filter lets everything through. "funded"
// counts as pending here, while transferStatusRole gives it the neutral role.
bool transferMatchesFilter(const QString &status, const QString &filter)
{
    if (filter == u"paid")
        return status == u"paid" || status == u"completed";
    if (filter == u"pending")
        return status == u"pending" || status == u"issued" || status == u"funded";
    if (filter == u"failed")
        return status == u"failed" || status == u"rejected" || status == u"cancelled" || status == u"expired";
    return true;
}

ClientTile locationTile(const OrderedJson &location)
{
    ClientTile tile;
    const OrderedJson *name = location.find(u"location_name");
    // Only a JSON string is taken as the name; otherwise the tile is named after the location's
    // id.
    tile.name = name && name->isString() ? name->toString()
                                         : QStringLiteral("Point ") + textOf(location, u"location_id");
    const QString city = textOf(location, u"city");
    const QString address = textOf(location, u"address_line");
    tile.subtitle = address.isEmpty() ? city : address;
    const OrderedJson *flag = location.find(u"is_active");
    // Active means the boolean true or the number 1. A missing flag, or the text "1", leaves the
    // tile inactive.
    tile.active = flag && ((flag->isBool() && flag->toBool()) || (flag->isNumber() && numberOf(*flag) == 1));
    tile.trailing = city.isEmpty() ? QStringLiteral("-") : city;
    return tile;
}

ClientTile routeTile(const OrderedJson &route)
{
    ClientTile tile;
    tile.name = textOf(route, u"origin_city") + QStringLiteral(" • ") + textOf(route, u"destination_city");
    QStringList parts;
    const QString agency = fee(route.find(u"agency_fee_percent"), QStringLiteral("Agence "));
    if (!agency.isEmpty())
        parts.append(agency);
    const QString platform = fee(route.find(u"zorvane_fee_percent"), QStringLiteral("ZORVANE "));
    if (!platform.isEmpty())
        parts.append(platform);
    // Fees of 0.015 and 0.005 give "Frais: Agence 1.5% + ZORVANE 0.5%"; with neither fee the
    // subtitle stays empty, without the "Frais: " label.
    tile.subtitle = parts.isEmpty() ? QString() : QStringLiteral("Frais: ") + parts.join(QStringLiteral(" + "));
    tile.active = true;
    const QString currency = textOf(route, u"currency");
    tile.trailing = currency.isEmpty() ? QStringLiteral("USD") : currency;
    return tile;
}

QString initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // One character, never half of a surrogate pair.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

QString fundingCurrency(const OrderedJson &row)
{
    return StructureFundingForm::currencyOf(row);
}

QString fundingAccount(const OrderedJson &row)
{
    return StructureFundingForm::accountOf(row);
}

QString fundingReference(const OrderedJson &row)
{
    return StructureFundingForm::referenceOf(row);
}

double num(const OrderedJson &value)
{
    return numberOf(value);
}

QString money(double value)
{
    // The value is tested before rounding: 1234.6 gives "1235", while 999.999 is still under the
    // limit and gives "1000.00".
    if (std::abs(value) >= 1000) {
        const QString text = QString::number(value, 'f', 0);
        return text == u"-0" ? QStringLiteral("0") : text;
    }
    return twoDecimals(value);
}

QString money(const OrderedJson &value)
{
    return money(num(value));
}

// Entries that are not objects are dropped and the order is kept, so callers can read keys from
// each row without checking its type. Anything but an array gives an empty list.
QList<OrderedJson> mapsOf(const OrderedJson &value)
{
    QList<OrderedJson> maps;
    if (!value.isArray())
        return maps;
    for (const OrderedJson &entry : value.elements())
        if (entry.isObject())
            maps.append(entry);
    return maps;
}

QString amount(const OrderedJson &value, const QString &currency)
{
    return Formatter::formatCurrencyAmount(currency, numberOf(value));
}

QString closureStatus(const OrderedJson &closure)
{
    // root_status wins over status; a null or missing one passes the turn to the next key.
    for (QStringView key : {u"root_status", u"status"}) {
        const OrderedJson *value = closure.find(key);
        if (value && !value->isNull())
            return value->scalarText();
    }
    return QString();
}

// An unknown status is shown as it came. A new one needs its entry here and in closureStatusRole,
// which otherwise gives it "primary".
QString closureStatusLabel(const QString &status)
{
    if (status == u"approved")
        return QStringLiteral("approuvee");
    if (status == u"balanced")
        return QStringLiteral("equilibree");
    if (status == u"pending_root_review")
        return QStringLiteral("revue root");
    if (status == u"difference")
        return QStringLiteral("ecart");
    if (status == u"rejected")
        return QStringLiteral("rejetee");
    if (status == u"none")
        return QStringLiteral("aucune revue requise");
    return status;
}

QString closureStatusRole(const QString &status)
{
    if (status == u"approved" || status == u"balanced" || status == u"none")
        return QStringLiteral("success");
    if (status == u"pending_root_review" || status == u"difference")
        return QStringLiteral("warning");
    if (status == u"rejected")
        return QStringLiteral("danger");
    return QStringLiteral("primary");
}

QString today(const QDateTime &now)
{
    // The day is the local one, so an instant late in the UTC evening can already be the next
    // date. The zero padding is what lets isValidClosureDate compare dates as text.
    const QDate date = now.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool isValidClosureDate(const QString &text, const QString &todayText)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    const QString date = text.trimmed();
    if (!pattern.match(date).hasMatch())
        return false;
    // The pattern checks only the shape and lets "2023-02-29" through; reading it as a calendar
    // date refuses it.
    const QDate read = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!read.isValid() || !read.toString(Qt::ISODate).startsWith(date))
        return false;
    // With fixed width and the year first, text order is date order: "2024-09-30" sorts before
    // "2024-10-01". Today itself is accepted and a later day refused, provided todayText has the
    // form today() gives.
    return date <= todayText;
}

} // namespace AgencyRules
