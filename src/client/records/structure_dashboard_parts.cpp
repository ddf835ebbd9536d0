/*
 * Splits a dashboard answer into checked raw parts, then reads the summary and single transfers
 * into plain structs. readDashboard runs first and guarantees that the summary is an object and
 * that each list holds only objects; readSummary and readTransfer then take those objects one at a
 * time. Containers of the wrong kind throw JsonFormatError, whereas missing ones become empty.
 * Amounts are read leniently, so an unreadable amount text shows as 0 and does not reject the
 * answer.
 */
#include "structure_dashboard_parts.h"

#include "client/core/identifiers.h"
#include "record_readers.h"

#include <cmath>
#include <limits>

using namespace RecordReaders;

namespace StructureDashboardParts {

namespace {

const OrderedJson *optionalObject(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = present(json, key);
    // Null and missing were already merged by present, so only a value of another kind throws.
    if (value && !value->isObject())
        throw JsonFormatError(QStringLiteral("%1 doit être un objet.").arg(key.toString()));
    return value;
}

QList<OrderedJson> objectList(const OrderedJson &json, QStringView key)
{
    QList<OrderedJson> maps;
    const OrderedJson *value = present(json, key);
    if (!value)
        return maps;
    if (!value->isArray())
        throw JsonFormatError(QStringLiteral("%1 doit être une liste.").arg(key.toString()));
    for (const OrderedJson &element : value->elements()) {
        // One wrong element rejects the whole list; none is skipped silently.
        if (!element.isObject())
            throw JsonFormatError(QStringLiteral("chaque élément de %1 doit être un objet.").arg(key.toString()));
        maps.append(element);
    }
    return maps;
}

qint64 totalTransfers(const OrderedJson &json)
{
    const OrderedJson *value = present(json, u"total_transfers");
    if (!value)
        return 0;
    // Stricter than the amounts beside it: a count sent as the text "12" throws, while an amount
    // sent as "12" is read.
    if (!value->isNumber())
        throw JsonFormatError(QStringLiteral("total_transfers doit être un nombre."));
    const double number = value->numberText().toDouble();
    // A literal such as 1e999 overflows to infinity and counts as 0, not as the largest integer.
    if (!std::isfinite(number))
        return 0;
    // The bound lies a little under 2^63, about 9.223e18, so that the cast below stays in range.
    // Values from 9.2e18 up go straight to the limit.
    if (std::abs(number) >= 9.2e18)
        return number > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(number));
}

} // namespace

Summary readSummary(const OrderedJson &json, std::initializer_list<QStringView> feeKeys)
{
    Summary s;
    s.totalTransfers = totalTransfers(json);
    s.totalAmount = summaryAmount(json, u"total_amount");
    for (QStringView key : feeKeys) {
        // The first key present decides, even if its value is unreadable and gives 0. Later keys
        // are not added or tried, so their order is their priority.
        if (present(json, key)) {
            s.fees = summaryAmount(json, key);
            break;
        }
    }
    s.platformFees = summaryAmount(json, u"zorvane_fees");
    s.pendingAmount = summaryAmount(json, u"pending_amount");
    return s;
}

Transfer readTransfer(const OrderedJson &json, bool strictTexts, const QString &defaultKind)
{
    // In strict mode a number sent as a name throws; otherwise it becomes its decimal text. The
    // choice covers only the fields read through this function: the amount and the details below
    // are lenient in both modes.
    const auto text = [&](QStringView key) { return strictTexts ? strictText(json, key) : textOf(json, key); };
    Transfer t;
    t.recipientName = text(u"recipient_name").value_or(QString());
    t.amount = summaryAmount(json, u"amount");
    t.currency = text(u"currency").value_or(QStringLiteral("USD"));
    t.status = text(u"status").value_or(QString());
    t.createdAt = text(u"created_at");
    t.senderFirstName = text(u"sender_first_name");
    t.senderLastName = text(u"sender_last_name");
    t.operationKind = text(u"operation_kind").value_or(defaultKind);
    // A blank text counts as absent, and the others are trimmed, so "  " gives nothing and " AB "
    // gives "AB".
    const auto detail = [&json](QStringView key) -> std::optional<QString> {
        const OrderedJson *value = present(json, key);
        if (!value || !value->isString() || value->toString().trimmed().isEmpty())
            return std::nullopt;
        return value->toString().trimmed();
    };
    t.reference = detail(u"reference");
    // Kept as text to preserve the digits: a fee of "2,50" becomes "2.50".
    t.fee = exactDecimalText(present(json, u"fee_amount"));
    t.destinationCountry = detail(u"destination_country");
    t.destinationCity = detail(u"destination_city");
    return t;
}

Dashboard readDashboard(const OrderedJson &json, std::initializer_list<QStringView> structureKeys)
{
    Dashboard d;
    // Every named structure key must have the right shape, even when an
    // earlier one already supplied the structure.
    bool found = false;
    for (QStringView key : structureKeys) {
        const OrderedJson *structure = optionalObject(json, key);
        // The first structure present wins, but the loop goes on so that the later keys are
        // checked too.
        if (structure && !found) {
            d.structure = *structure;
            found = true;
        }
    }
    if (const OrderedJson *summary = optionalObject(json, u"summary"))
        d.summary = *summary;
    d.balances = objectList(json, u"balances");
    d.locations = objectList(json, u"locations");
    d.routes = objectList(json, u"routes");
    d.recentTransfers = objectList(json, u"recent_transfers");
    return d;
}

// Each element becomes the variant form of its JSON object, in the order of the list.
QVariantList toVariantList(const QList<OrderedJson> &maps)
{
    QVariantList list;
    list.reserve(maps.size());
    for (const OrderedJson &map : maps)
        list.append(map.toQJson().toVariant());
    return list;
}

} // namespace StructureDashboardParts
