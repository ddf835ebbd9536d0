/*
 * Turns catalogue JSON into publications, checks the pairs that name them, and supplies the texts,
 * icons and routes shown for them. The parse functions all end in checkPair(), which answers
 * nothing for a bad pair, while fromJson() throws on a malformed record. One static table gives
 * each kind its label and icon; cardData() combines these with the record's own fields. Statuses,
 * sorts and service routes have separate branches, so a new value there needs its own edit.
 */
#include "personal/discover/discover_item.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/publication_reference.h"

#include "client/core/wallet_exception.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>

namespace {

const QString incompleteAnswer = QStringLiteral("Réponse du catalogue incomplète");

// The kind is checked first, so matches() is only asked about kinds in the table.
std::optional<DiscoverReference> checkPair(const QString &kind, const QString &reference)
{
    if (!DiscoverTables::isKind(kind) || !PublicationReference::matches(kind, reference))
        return std::nullopt;
    return DiscoverReference{kind, reference};
}

// Only a missing or non-text value throws; an empty text is accepted as it stands.
QString requiredText(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || !value->isString())
        throw WalletException(incompleteAnswer);
    return value->toString();
}

// A missing key and a JSON null both give nothing, but an empty text is kept as a value. A number
// or an object throws.
std::optional<QString> optionalText(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isString())
        throw WalletException(incompleteAnswer);
    return value->toString();
}

// Unlike optionalText(), a wrong type gives nothing here instead of throwing, so a bad date never
// costs the whole record.
std::optional<QDateTime> optionalDate(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(value->toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(value->toString(), Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

struct KindRow {
    const char16_t *kind;
    const char16_t *label;
    const char16_t *icon;
};

// The row order is the order kinds() returns. A new row reaches isKind(), kindLabel() and
// kindIcon() by itself, but serviceRoute() needs its own branch, or the kind gets an empty route.
const KindRow kindRows[] = {
    {u"tontine", u"Tontines", u"groups"},
    {u"group_purchase", u"Achats groupés", u"shopping_basket"},
    {u"cagnotte", u"Cagnottes", u"volunteer_activism"},
    {u"ticket_event", u"Billetterie", u"confirmation_number"},
    {u"vote", u"Votes", u"how_to_vote"},
    {u"draw", u"Tirages", u"casino"},
    {u"transport", u"Transport", u"directions_bus"},
    {u"weekend_pass", u"Pass du week-end", u"weekend"},
    {u"tournament", u"Tournois entre amis", u"emoji_events"},
    {u"pickup_offer", u"Bons plans", u"local_offer"},
    {u"neighborhood_challenge", u"Défis de quartier", u"stars"},
};

// The match is exact, so "Vote" does not find "vote". The pointer leads into a static table and
// stays valid; callers must handle null for an unknown kind.
const KindRow *kindRow(const QString &kind)
{
    for (const KindRow &row : kindRows) {
        if (kind == QStringView(row.kind))
            return &row;
    }
    return nullptr;
}

} // namespace

std::optional<DiscoverReference> parseDiscoverReference(const QVariant &kind, const QVariant &reference)
{
    // The type is tested before toString() because QVariant would convert other types: the number
    // 12 would otherwise pass on as "12".
    if (kind.typeId() != QMetaType::QString || reference.typeId() != QMetaType::QString)
        return std::nullopt;
    return checkPair(kind.toString(), reference.toString());
}

std::optional<DiscoverReference> parseDiscoverReference(const OrderedJson &kind, const OrderedJson &reference)
{
    if (!kind.isString() || !reference.isString())
        return std::nullopt;
    return checkPair(kind.toString(), reference.toString());
}

// split() keeps empty parts, so "vote/a/b" and "vote//a" both give three parts and are refused, as
// is "vote" alone with one.
std::optional<DiscoverReference> parseDiscoverReferenceText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    return checkPair(parts.at(0), parts.at(1));
}

// The kind is not checked against the table, nor the status: an unknown one still gives an item,
// and cardData() falls back to general texts or leaves the status out. A throw part-way returns no
// partial item.
DiscoverItem DiscoverItem::fromJson(const OrderedJson &json)
{
    if (!json.isObject())
        throw WalletException(incompleteAnswer);
    DiscoverItem item;
    item.kind_ = requiredText(json, u"kind");
    item.reference_ = requiredText(json, u"reference");
    item.title_ = requiredText(json, u"title");
    item.status_ = requiredText(json, u"status");
    item.description_ = optionalText(json, u"description");
    item.location_ = optionalText(json, u"location");
    item.startsAt_ = optionalDate(json, u"starts_at");
    item.endsAt_ = optionalDate(json, u"ends_at");
    return item;
}

// Absent values go in as empty texts, so the map has the same keys for every item. The headline
// joins what is present: an open vote located in Goma gives "Votes · Ouvert · Goma".
QVariantMap DiscoverItem::cardData(bool tappable) const
{
    QStringList head{DiscoverTables::kindLabel(kind_)};
    const QString status = DiscoverTables::statusLabel(status_);
    if (!status.isEmpty())
        head.append(status);
    if (location_)
        head.append(*location_);
    QVariantMap card;
    card.insert(QStringLiteral("kind"), kind_);
    card.insert(QStringLiteral("reference"), reference_);
    card.insert(QStringLiteral("icon"), DiscoverTables::kindIcon(kind_));
    card.insert(QStringLiteral("headline"), head.join(QStringLiteral(" · ")));
    card.insert(QStringLiteral("title"), title_);
    card.insert(QStringLiteral("description"), description_.value_or(QString()));
    // With both dates, a tappable card shows only the end and the full page (tappable false) shows
    // both. With a start alone, both forms show it.
    const bool showStart = startsAt_ && (!endsAt_ || !tappable);
    card.insert(QStringLiteral("startText"),
                showStart ? QStringLiteral("Début le ") + DiscoverTables::dateText(*startsAt_) : QString());
    card.insert(QStringLiteral("endText"),
                endsAt_ ? QStringLiteral("Jusqu’au ") + DiscoverTables::dateText(*endsAt_) : QString());
    return card;
}

namespace DiscoverTables {

const QStringList &kinds()
{
    // Built once, on the first call, from the table; the returned reference stays valid for the
    // life of the program.
    static const QStringList all = [] {
        QStringList list;
        for (const KindRow &row : kindRows)
            list.append(QString::fromUtf16(row.kind));
        return list;
    }();
    return all;
}

bool isKind(const QString &kind)
{
    return kindRow(kind) != nullptr;
}

QString kindLabel(const QString &kind)
{
    const KindRow *row = kindRow(kind);
    return row ? QString::fromUtf16(row->label) : QStringLiteral("Publication");
}

QString kindIcon(const QString &kind)
{
    const KindRow *row = kindRow(kind);
    return row ? QString::fromUtf16(row->icon) : QStringLiteral("public");
}

// statusLabel() does not read this list, so a status added here alone would pass isStatus() and
// still have an empty label.
const QStringList &statuses()
{
    static const QStringList all{QStringLiteral("open"), QStringLiteral("upcoming"), QStringLiteral("closed")};
    return all;
}

bool isStatus(const QString &status)
{
    return statuses().contains(status);
}

QString statusLabel(const QString &status)
{
    if (status == u"open")
        return QStringLiteral("Ouvert");
    if (status == u"upcoming")
        return QStringLiteral("À venir");
    if (status == u"closed")
        return QStringLiteral("Terminé");
    return {};
}

const QStringList &sorts()
{
    static const QStringList all{QStringLiteral("recent"), QStringLiteral("upcoming")};
    return all;
}

// Any value other than "upcoming" gets the label of the recent order, unknown ones included.
QString sortLabel(const QString &sort)
{
    return sort == u"upcoming" ? QStringLiteral("Dates les plus proches") : QStringLiteral("Publications récentes");
}

// The reference lands in a path or a query value, so it is percent-encoded first: a "/" becomes
// %2F and an "&" becomes %26, and neither can split the route. The encoded bytes are plain ASCII,
// so fromLatin1() loses nothing. An unknown kind gives an empty route, which the detail page takes
// as having no service to open.
QString serviceRoute(const QString &kind, const QString &reference)
{
    const QString ref = QString::fromLatin1(QUrl::toPercentEncoding(reference));
    if (kind == u"tontine")
        return QStringLiteral("/tontines/") + ref;
    if (kind == u"group_purchase")
        return QStringLiteral("/group-purchases?campaign=") + ref;
    if (kind == u"cagnotte")
        return QStringLiteral("/cagnottes/invite/") + ref;
    if (kind == u"ticket_event")
        return QStringLiteral("/ticket-events/invite/") + ref;
    if (kind == u"vote")
        return QStringLiteral("/votes/") + ref;
    if (kind == u"draw")
        return QStringLiteral("/tirages?game=") + ref;
    if (kind == u"transport")
        return QStringLiteral("/transport/") + ref;
    if (kind == u"weekend_pass")
        return QStringLiteral("/ticket-events/weekend-passes?pass=") + ref;
    if (kind == u"tournament")
        return QStringLiteral("/ticket-events/tournaments/") + ref;
    if (kind == u"pickup_offer")
        return QStringLiteral("/merchant-extras?reference=") + ref;
    if (kind == u"neighborhood_challenge")
        return QStringLiteral("/merchant-extras?tab=challenges&reference=") + ref;
    return {};
}

QString dateText(const QDateTime &at)
{
    // The quotes around à mark it as literal text in the date pattern, giving for example
    // "05/03/2025 à 14:30".
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

} // namespace DiscoverTables
