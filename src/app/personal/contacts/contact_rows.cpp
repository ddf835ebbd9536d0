/*
 * Turns JSON rows from the service into display texts, flags and maps for the page. rowsOf() takes
 * the row objects out of a reply; cardOf() and requestOf() then build the maps to show, while
 * factsOf() works out which actions a contact allows. Fields are mostly read through textOf(),
 * where an unusable value becomes an empty text, and the helpers replace that with a default
 * label. The functions keep no state between calls apart from constant tables and patterns.
 */
#include "personal/contacts/contact_rows.h"

#include <QRegularExpression>

namespace ContactRows {

namespace {

bool wholeMatch(const QString &pattern, QStringView text)
{
    // anchoredPattern() groups the pattern before anchoring it, so every alternative has to cover
    // the whole text and a trailing newline is not let through.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

QString trimmedText(const OrderedJson &row, QStringView key)
{
    return textOf(row.value(key)).trimmed();
}

// A service time: a date alone, or a date, "T" or a space, a time with an
// optional fraction and an optional zone (local time without one).
std::optional<QDateTime> serviceTime(QString text)
{
    text = text.trimmed();
    // The captures are the date, the time, the fraction digits and the zone. The last two are
    // possible only after a time.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:\.(\d+))?(Z|[+-]\d{2}(?::?\d{2})?)?)?)")));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The accepted variants are rebuilt into the one form that Qt::ISODateWithMs is given below.
    QString normalised = match.captured(1);
    if (match.hasCaptured(2)) {
        normalised += u'T' + match.captured(2);
        if (match.captured(2).size() == 5)
            normalised += QStringLiteral(":00");
        QString fraction = match.captured(3);
        // Pads or cuts the fraction to milliseconds: "5" becomes "500" and "123456" becomes "123".
        if (!fraction.isEmpty())
            normalised += u'.' + (fraction + QStringLiteral("00")).left(3);
        // The length tells the zone's form: "+0200" gets its colon at position 3, "+02" becomes
        // "+02:00", and "Z" or "+02:00" stays as it is. An empty zone leaves local time.
        QString zone = match.captured(4);
        if (zone.size() == 5)
            zone.insert(3, u':');
        else if (zone.size() == 3)
            zone += QStringLiteral(":00");
        normalised += zone;
    }
    // The pattern checks only the shape; a date such as month 13 is rejected here.
    const QDateTime time = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Column 0 is the label, 1 the icon and any other value the colour role. The comparison is exact,
// so the type must already be in lower case, as contactType() returns it.
QString typeEntry(QStringView type, int column)
{
    struct Entry {
        QStringView type;
        QStringView label;
        QStringView icon;
        QStringView role;
    };
    static const Entry entries[] = {
        {u"agency", u"Agence", u"storefront", u"success"},
        {u"cabine", u"Cabine", u"storefront", u"success"},
        {u"merchant", u"Marchand", u"shopping_bag", u"warning"},
        {u"bank", u"Banque", u"account_balance", u"info"},
        {u"institution", u"Institution", u"account_balance", u"info"},
        {u"public_institution", u"Institution", u"account_balance", u"info"},
        {u"organization", u"Organisation", u"business", u"primary"},
        {u"structure", u"Structure", u"business", u"primary"},
        {u"other", u"Autre", u"person", u"primary"},
    };
    for (const Entry &entry : entries) {
        if (entry.type == type)
            return (column == 0 ? entry.label : column == 1 ? entry.icon : entry.role).toString();
    }
    // Types outside the table, "person" among them, are shown as a person. "other" has its own
    // entry only for its label; its icon and role equal these defaults.
    if (column == 0)
        return QStringLiteral("Personne");
    return column == 1 ? QStringLiteral("person") : QStringLiteral("primary");
}

} // namespace

std::optional<QList<OrderedJson>> rowsOf(const OrderedJson &reply, QStringView key)
{
    const OrderedJson value = reply.value(key);
    QList<OrderedJson> rows;
    // An explicit null is treated as an absent list, not as a malformed reply.
    if (value.isNull())
        return rows;
    if (!value.isArray())
        return std::nullopt;
    for (const OrderedJson &item : value.elements()) {
        if (item.isObject())
            rows.append(item);
    }
    return rows;
}

QString textOf(const OrderedJson &value)
{
    return value.scalarText();
}

bool asBool(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    // Comparing the text covers the number and the string in one test. A string "true" does not
    // count as true.
    return textOf(value) == u"1";
}

QString contactType(const OrderedJson &row)
{
    const QString type = trimmedText(row, u"contact_type").toLower();
    return type.isEmpty() ? QStringLiteral("person") : type;
}

bool isStructure(const OrderedJson &row)
{
    // These are the types of the table in typeEntry() without "other". A new kind of structure has
    // to be added in both places.
    static const QStringList structures = {
        QStringLiteral("agency"),      QStringLiteral("cabine"),
        QStringLiteral("bank"),        QStringLiteral("merchant"),
        QStringLiteral("institution"), QStringLiteral("public_institution"),
        QStringLiteral("organization"), QStringLiteral("structure")};
    return structures.contains(contactType(row));
}

QString typeLabel(QStringView type)
{
    return typeEntry(type, 0);
}

QString typeIcon(QStringView type)
{
    return typeEntry(type, 1);
}

QString typeColorRole(QStringView type)
{
    return typeEntry(type, 2);
}

QString titleOf(const OrderedJson &row)
{
    const QString name = textOf(row.value(u"display_name"));
    return name.isEmpty() ? QStringLiteral("Contact ZORVANE") : name;
}

QString subtitleOf(const OrderedJson &row)
{
    // The order of the keys is the order of preference; the first text that is not empty wins.
    for (QStringView key : {QStringView(u"phone"), QStringView(u"contact_email")}) {
        const QString text = textOf(row.value(key));
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("ID ZORVANE");
}

QString lastTransferText(const OrderedJson &value, const QDateTime &now)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return QStringLiteral("Jamais");
    const std::optional<QDateTime> at = serviceTime(text);
    // A value that is present but unreadable still shows that a transfer took place, so it does
    // not become "Jamais".
    if (!at)
        return QStringLiteral("Recent");
    // Units are tried from the largest down, with integer division: 90000 seconds give "1j", 7199
    // give "1h" and 59 give "Maintenant". A future instant gives a negative count, which passes
    // the two larger tests and stops at the one below 60.
    const qint64 seconds = at->secsTo(now);
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + u'j';
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + u'h';
    if (seconds < 60)
        return QStringLiteral("Maintenant");
    return QString::number(seconds / 60) + QStringLiteral("min");
}

QString requestName(const OrderedJson &row)
{
    // Trimming removes the joining space when one part is missing, and leaves an empty text when
    // both are.
    const QString name = (textOf(row.value(u"first_name")) + u' ' + textOf(row.value(u"last_name"))).trimmed();
    if (!name.isEmpty())
        return name;
    for (QStringView key : {QStringView(u"email"), QStringView(u"phone")}) {
        const OrderedJson value = row.value(key);
        if (!value.isNull() && !textOf(value).isEmpty())
            return textOf(value);
    }
    return QStringLiteral("Utilisateur ZORVANE");
}

bool isUuid(QStringView text)
{
    // The cheap length test comes first, so most other texts never reach the pattern, which is
    // compiled at each call.
    return text.size() == 36
        && wholeMatch(QStringLiteral("[a-fA-F0-9]{8}(?:-[a-fA-F0-9]{4}){3}-[a-fA-F0-9]{12}"), text);
}

bool isAccountNumber(QStringView text)
{
    return wholeMatch(QStringLiteral("[0-9]{15}"), text);
}

ContactFacts factsOf(const OrderedJson &row, const QString &actor)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s().-])"));
    ContactFacts facts;
    facts.name = trimmedText(row, u"display_name");
    facts.contactId = textOf(row.value(u"contact_id"));
    facts.contactUserId = trimmedText(row, u"contact_user_id");
    // Separators are removed before the tests below, which accept only digits and a leading plus:
    // "081 234-56.78" is tested as "0812345678".
    facts.phone = trimmedText(row, u"phone").remove(separators);
    facts.accountNumber = textOf(row.value(u"contact_account_number"));
    facts.hasPhone = wholeMatch(QStringLiteral(R"(\+?[0-9]{9,15})"), facts.phone);
    // Narrower than hasPhone: 243, with or without a plus, or a leading 0, then nine digits of
    // which the first is not 0. "812345678" has nine digits and so sets hasPhone, but not this
    // flag.
    facts.congolesePhone = wholeMatch(QStringLiteral(R"((?:\+?243[1-9][0-9]{8}|0[1-9][0-9]{8}))"), facts.phone);
    facts.isUser = isUuid(facts.contactUserId) && facts.contactUserId != actor;
    // An account number alone is not enough: the row must also name another user of the wallet.
    facts.hasAccount = facts.isUser && isAccountNumber(facts.accountNumber);
    return facts;
}

QVariantMap cardOf(const OrderedJson &row, const QDateTime &now)
{
    // Read once so that label, icon and colour role come from the same normalised type.
    const QString type = contactType(row);
    QVariantMap card;
    card.insert(QStringLiteral("title"), titleOf(row));
    card.insert(QStringLiteral("subtitle"), subtitleOf(row));
    card.insert(QStringLiteral("typeLabel"), typeLabel(type));
    card.insert(QStringLiteral("icon"), typeIcon(type));
    card.insert(QStringLiteral("colorRole"), typeColorRole(type));
    card.insert(QStringLiteral("favorite"), asBool(row.value(u"is_favorite")));
    // Any id that is not empty sets this mark, a wider test than isUser in factsOf(), which also
    // wants a UUID other than the actor's.
    card.insert(QStringLiteral("wallet"), !textOf(row.value(u"contact_user_id")).isEmpty());
    card.insert(QStringLiteral("lastTransfer"), lastTransferText(row.value(u"last_transfer_at"), now));
    return card;
}

QVariantMap requestOf(const OrderedJson &row)
{
    QVariantMap tile;
    tile.insert(QStringLiteral("name"), requestName(row));
    tile.insert(QStringLiteral("note"), textOf(row.value(u"requester_note")));
    return tile;
}

} // namespace ContactRows
