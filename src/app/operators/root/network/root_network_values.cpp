/*
 * Turns loosely typed service answers into the values, labels and search texts that the network
 * screens show, and turns typed rule values back into JSON. The functions keep no state between
 * calls; their static tables and patterns are fixed. The readers flag(), integer(), text() and
 * objects() absorb missing or odd input, and the label and filter functions build on them. Entity
 * functions take a tab number whose meaning is shared: 0 banks, 1 agencies, 2 commerces, 3
 * institutions. For agency rules, initialRuleText() fills the field and ruleValue() parses what
 * was typed, so the two must agree on the value types.
 */
#include "root_network_values.h"

#include "foundation/shell/display_labels.h"
#include "client/json/json_objects.h"

#include "foundation/support/app_documentation.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace RootNetworkValues {

// The string "1" counts as set, besides what jsonTrueOrOne() accepts. It is compared exactly,
// without trimming.
bool flag(const OrderedJson &value)
{
    return jsonTrueOrOne(value) || (value.isString() && value.toString() == u"1");
}

// Reads a whole number and falls back to 0, so a caller cannot tell a bad value from a real zero.
// Numbers lose their fraction toward zero (12.7 gives 12, -12.7 gives -12), while a string must be
// whole digits: " 42 " gives 42, "4.2" gives 0.
qint64 integer(const OrderedJson &value)
{
    if (value.isNumber()) {
        bool ok = false;
        const qint64 whole = value.numberText().toLongLong(&ok);
        if (ok)
            return whole;
        // Reached for a fraction, an exponent or a value too large for 64 bits. The 9.0e18 bound
        // sits just under the qint64 limit of about 9.22e18, beyond which the cast would be
        // undefined.
        const double number = value.numberText().toDouble(&ok);
        if (!ok || !std::isfinite(number) || std::fabs(number) > 9.0e18)
            return 0;
        return qint64(std::trunc(number));
    }
    if (value.isString()) {
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?\\d+")));
        const QString trimmed = value.toString().trimmed();
        bool ok = false;
        const qint64 whole = digits.match(trimmed).hasMatch() ? trimmed.toLongLong(&ok) : 0;
        return ok ? whole : 0;
    }
    return 0;
}

QString text(const OrderedJson &value)
{
    return value.scalarText();
}

// Keeps the object members in their order and drops the others. Anything but an array gives an
// empty list, so callers can loop without checking.
QList<OrderedJson> objects(const OrderedJson &list)
{
    QList<OrderedJson> kept;
    if (!list.isArray())
        return kept;
    for (const OrderedJson &member : list.elements())
        if (member.isObject())
            kept.append(member);
    return kept;
}

// The strict counterpart of objects(): one member of another type rejects the whole list. An empty
// array passes.
bool isObjectList(const OrderedJson &value)
{
    if (!value.isArray())
        return false;
    for (const OrderedJson &member : value.elements())
        if (!member.isObject())
            return false;
    return true;
}

// ---- structures ----------------------------------------------------------

QString initialStructureType(const QString &routeType)
{
    const QString type = routeType.trimmed().toLower();
    if (type == u"cabine")
        return QStringLiteral("cabine");
    if (type == u"agency" || type == u"agence" || type == u"agences")
        return QStringLiteral("agency");
    // An unknown or empty route type shows both kinds rather than nothing.
    return QStringLiteral("all");
}

bool isPendingStatus(const QString &status)
{
    return status == u"pending_deposit" || status == u"pending_approval" || status == u"pending";
}

QString structureStatusLabel(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Active");
    if (status == u"suspended")
        return QStringLiteral("Suspendue");
    if (status == u"closed")
        return QStringLiteral("Fermée");
    if (isPendingStatus(status))
        return QStringLiteral("À valider");
    // An unknown status is shown raw in capitals, so a new one from the service stays visible.
    return status.toUpper();
}

QString structureStatusTone(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("success");
    if (status == u"suspended" || status == u"closed")
        return QStringLiteral("danger");
    // Pending and unknown statuses share the warning tone.
    return QStringLiteral("warning");
}

// A missing or null status counts as "pending_deposit", which isPendingStatus() accepts, so such a
// record is labelled "À valider". An empty string is returned as it is.
QString structureStatus(const OrderedJson &record)
{
    const OrderedJson *status = record.find(u"status");
    if (!status || status->isNull())
        return QStringLiteral("pending_deposit");
    return text(*status);
}

bool isAgency(const OrderedJson &record)
{
    return text(record.value(u"agency_type")) == u"agency";
}

// Takes the first value that is not blank, in the order name, email, phone. A name made of spaces
// is passed over.
QString ownerLine(const OrderedJson &record)
{
    for (const char16_t *key : {u"owner_name", u"owner_email", u"owner_phone"}) {
        const QString value = text(record.value(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Propriétaire non renseigné");
}

// Blank parts are left out so that no stray comma appears: city "Goma", no province and country
// "CD" give "Goma, CD".
QString placeLine(const OrderedJson &record)
{
    QStringList parts;
    for (const char16_t *key : {u"city", u"province", u"country_code"}) {
        const QString value = text(record.value(key));
        if (!value.trimmed().isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(", "));
}

// Formats an amount for display only, as it goes through a double. 1500.0 with "USD" gives "1500
// USD", "12.5" gives "12.50", and unreadable input gives "0".
QString amountText(const OrderedJson &value, const OrderedJson &currency)
{
    double number = 0;
    if (value.isNumber() || value.isString()) {
        bool ok = false;
        const QString raw = value.isNumber() ? value.numberText() : value.toString().trimmed();
        static const QRegularExpression decimal(
            QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?")));
        if (decimal.match(raw).hasMatch())
            number = raw.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            number = 0;
    }
    // Below 1e15 a whole double converts exactly to qint64 and is written without decimals; from
    // there on it gets two decimals like a fraction.
    QString shown = number == std::trunc(number) && std::fabs(number) < 1e15 ? QString::number(qint64(number))
                                                                             : QString::number(number, 'f', 2);
    const QString unit = text(currency).trimmed();
    if (!unit.isEmpty())
        shown += u' ' + unit;
    return shown;
}

// ---- entity registry -----------------------------------------------------

int initialEntityTab(const QString &tab)
{
    const QString value = tab.trimmed().toLower();
    if (value == u"agences" || value == u"agencies")
        return 1;
    if (value == u"organisations" || value == u"organizations" || value == u"commerces")
        return 2;
    if (value == u"institutions" || value == u"public-institutions")
        return 3;
    // Banks are the default tab. The indexes returned here must keep the order of the keys in
    // sectionKey().
    return 0;
}

QString sectionKey(int tab)
{
    static const QStringList keys{QStringLiteral("banks"), QStringLiteral("agencies"), QStringLiteral("commerces"),
                                  QStringLiteral("institutions")};
    // An index outside the list gives an empty key instead of failing.
    return keys.value(tab);
}

QString entityStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{QStringLiteral("active"), QStringLiteral("Actif")},
                                                {QStringLiteral("pending"), QStringLiteral("En attente")},
                                                {QStringLiteral("pending_deposit"), QStringLiteral("Dépôt en attente")},
                                                {QStringLiteral("pending_approval"), QStringLiteral("À valider")},
                                                {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
                                                {QStringLiteral("closed"), QStringLiteral("Fermé")}};
    return labels.value(status, status);
}

// Wording for a decision on a request, where "closed" reads "Rejeté" and not "Fermé" as in
// entityStatusLabel(). Statuses outside the four named here, "pending_deposit" among them, come
// back raw.
QString noteStatusLabel(const QString &status)
{
    if (status == u"closed")
        return QStringLiteral("Rejeté");
    if (status == u"active" || status == u"suspended" || status == u"pending")
        return entityStatusLabel(status);
    return status;
}

// Gives the status that the filter compares. A bank's comes from is_active alone, so it is either
// "active" or "closed"; other tabs use the status field, with "pending" when it is missing or
// null.
QString entityFilterStatus(int tab, const OrderedJson &entry)
{
    if (tab == 0)
        return flag(entry.value(u"is_active")) ? QStringLiteral("active") : QStringLiteral("closed");
    const OrderedJson *status = entry.find(u"status");
    if (!status || status->isNull())
        return QStringLiteral("pending");
    return text(*status);
}

QString entityCategory(int tab, const OrderedJson &entry)
{
    if (tab == 0)
        return text(entry.value(u"certification_status"));
    if (tab == 1)
        return text(entry.value(u"agency_type"));
    // The first key that is present and not null wins, even when its text is empty; later keys are
    // then not tried.
    for (const char16_t *key : {u"business_type", u"organization_type", u"subtype"}) {
        const OrderedJson *value = entry.find(key);
        if (value && !value->isNull())
            return text(*value);
    }
    return QString();
}

QString categoryLabel(int tab, const QString &category)
{
    if (tab == 0) {
        static const QHash<QString, QString> banks{{QStringLiteral("certified"), QStringLiteral("Certifiées")},
                                                   {QStringLiteral("pending_review"), QStringLiteral("En révision")},
                                                   {QStringLiteral("pending_payment"), QStringLiteral("Paiement en attente")},
                                                   {QStringLiteral("rejected"), QStringLiteral("Refusées")}};
        if (banks.contains(category))
            return banks.value(category);
    } else if (tab == 1) {
        if (category == u"agency")
            return QStringLiteral("Agences");
        if (category == u"cabine")
            return QStringLiteral("Cabines");
    }
    // Categories without a wording of their own above, and those of tabs 2 and 3, get the shared
    // organization label.
    return DisplayLabels::organizationType(category);
}

// Builds one text from all searchable fields of an entry. Names for the same thing differ between
// kinds of entity, so the keys cover all of them and absent ones add no words. It goes through the
// same normalization as searchTerms(), without which the two could not be compared.
QString entitySearchText(const OrderedJson &entry)
{
    static const char16_t *const keys[] = {
        u"bank_name",      u"agency_name",      u"business_name",  u"name",           u"legal_name",
        u"bank_id",        u"agency_id",        u"merchant_id",    u"organization_id", u"entity_id",
        u"swift_bic",      u"license_number",   u"registration_number", u"zorvane_account_number",
        u"country_code",   u"city",             u"province",       u"owner_email",    u"owner_phone",
        u"contact_email",  u"contact_phone",    u"first_name",     u"last_name"};
    QStringList values;
    for (const char16_t *key : keys)
        values.append(text(entry.value(key)));
    return normalizeDocumentationText(values.join(u' '));
}

// Splits after normalizing, so extra spaces produce no empty term, which would match any text.
QStringList searchTerms(const QString &query)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return normalizeDocumentationText(query.trimmed()).split(space, Qt::SkipEmptyParts);
}

// Finds the identifier under whichever key the entry uses, merchant_id first. The result is empty
// when none is set, so check it before building a request from it.
QString reviewEntityId(const OrderedJson &entry)
{
    for (const char16_t *key : {u"merchant_id", u"organization_id", u"entity_id"}) {
        const OrderedJson *value = entry.find(key);
        if (value && !value->isNull())
            return text(*value);
    }
    return QString();
}

// ---- agency rules --------------------------------------------------------

RuleValue ruleValue(const QString &valueType, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // A boolean is never refused: "true" in any case or "1" is true, and other text, even empty,
    // is false.
    if (valueType == u"boolean")
        return {OrderedJson(trimmed.toLower() == u"true" || trimmed == u"1"), QString()};
    if (valueType == u"integer") {
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?\\d+")));
        bool ok = false;
        const qint64 whole = digits.match(trimmed).hasMatch() ? trimmed.toLongLong(&ok) : 0;
        // Covers overflow as well as bad digits: 9223372036854775808 is one past the qint64 limit
        // and is refused.
        if (!ok)
            return {std::nullopt, QStringLiteral("Saisissez un nombre entier valide.")};
        return {OrderedJson::integer(whole), QString()};
    }
    if (valueType == u"string")
        return {OrderedJson(trimmed), QString()};
    // A decimal, and any other type, as the decimal number typed: written
    // to the wire from its own digits, never through a double.
    const RuleValue refused{std::nullopt, QStringLiteral("Saisissez un nombre décimal valide.")};
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)(\\d*)(?:\\.(\\d*))?([eE][+-]?\\d+)?")));
    QString written = trimmed;
    // A comma is taken as the decimal sign, not as a thousands separator: "12,50" becomes "12.50",
    // but "1,234.5" becomes "1.234.5" and is refused.
    written.replace(u',', u'.');
    const QRegularExpressionMatch parts = decimal.match(written);
    // The pattern lets both digit groups be empty, so "", "." and "e5" match it and have to be
    // turned away here.
    if (!parts.hasMatch() || (parts.captured(2).isEmpty() && parts.captured(3).isEmpty()))
        return refused;
    // JSON allows no leading plus, no extra leading zeros and no bare point, so the literal is
    // rebuilt from its parts. "+007,50" becomes "7.50", ".5" becomes "0.5" and "5." becomes "5";
    // trailing zeros stay.
    const QString sign = parts.captured(1) == u"-" ? QStringLiteral("-") : QString();
    QString whole = parts.captured(2);
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString fraction = parts.captured(3);
    const QString literal = sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction) + parts.captured(4);
    bool ok = false;
    // The double serves only to test the range: "1e400" fits the pattern but is not finite, so it
    // is refused.
    const double number = literal.toDouble(&ok);
    std::optional<OrderedJson> value = OrderedJson::number(literal);
    if (!ok || !std::isfinite(number) || !value)
        return refused;
    return {std::move(value), QString()};
}

// Returns nothing for an unusable id, so that 0 stays distinct from a missing one. The string
// "12.5" is rejected, not cut to 12 as a number would be in integer(), since a cut id could point
// to another rule.
std::optional<qint64> ruleId(const OrderedJson &rule)
{
    const OrderedJson *id = rule.find(u"rule_id");
    if (!id || !(id->isNumber() || id->isString()))
        return std::nullopt;
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?\\d+")));
    const QString raw = text(*id).trimmed();
    bool ok = false;
    const qint64 whole = digits.match(raw).hasMatch() ? raw.toLongLong(&ok) : 0;
    if (ok)
        return whole;
    return std::nullopt;
}

// Gives the starting text of the edit field, in a form ruleValue() reads back for the same type.
// Missing numbers start at "0" or "0.0".
QString initialRuleText(const OrderedJson &rule)
{
    const QString type = text(rule.value(u"value_type"));
    if (type == u"boolean") {
        const OrderedJson on = rule.value(u"value_boolean");
        return (on.isBool() && on.toBool()) || text(on) == u"1" ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (type == u"integer") {
        const OrderedJson *value = rule.find(u"value_integer");
        return value && !value->isNull() ? text(*value) : QStringLiteral("0");
    }
    if (type == u"string")
        return text(rule.value(u"value_string"));
    // Any other type is read as a decimal, matching the last branch of ruleValue().
    const OrderedJson *value = rule.find(u"value_decimal");
    return value && !value->isNull() ? text(*value) : QStringLiteral("0.0");
}

// A value that is not an object gives an empty map. QVariantMap sorts its keys, so the order of
// the fields does not survive a trip through toMap() and fromMap().
QVariantMap toMap(const OrderedJson &object)
{
    return object.toQJson().toObject().toVariantMap();
}

OrderedJson fromMap(const QVariantMap &map)
{
    return OrderedJson::fromQJson(QJsonObject::fromVariantMap(map));
}

// Turns an exception into false, so the caller handles a failed write and a refused one alike. The
// task is taken by value and lives in this coroutine until it finishes.
QCoro::Task<bool> acceptedOrFalse(QCoro::Task<bool> write)
{
    bool accepted = false;
    try {
        accepted = co_await std::move(write);
    } catch (...) {
        accepted = false;
    }
    co_return accepted;
}

} // namespace RootNetworkValues
