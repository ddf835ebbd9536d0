/*
 * Sorts loosely typed records for the cash point list and picks form texts from them. Both
 * functions read through valueText(), so a missing key counts as an empty text and needs no test
 * of its own.
 */
#include "cabine_list_rules.h"

#include "professional/structures/structure_rules.h"

namespace CabineListRules {

namespace {

QString valueText(const OrderedJson *value)
{
    return value ? StructureRules::textOf(value) : QString();
}

} // namespace

QString normalizedVisibleType(const OrderedJson &record)
{
    const OrderedJson *type = record.find(u"agency_type");
    // An explicit null counts as missing; an empty agency_type does not, and gives "other".
    if (!type || type->isNull())
        type = record.find(u"structure_type");
    const QString word = valueText(type).trimmed().toLower();
    // The flag wins over the type word.
    if (StructureRules::truthy(record.find(u"is_international_enabled")))
        return QStringLiteral("other");
    if (word == u"cabine" || word == u"cabin" || word == u"cabinet")
        return QStringLiteral("cabine");
    return QStringLiteral("other");
}

QString firstText(const OrderedJson &record, std::initializer_list<QStringView> keys, const QString &fallback)
{
    for (QStringView key : keys) {
        const QString text = valueText(record.find(key)).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

} // namespace CabineListRules
