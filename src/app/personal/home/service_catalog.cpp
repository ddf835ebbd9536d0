/*
 * Builds the service tiles from constant tables and filters them through AppPermissions. forRole
 * collects the rows a role may see, drops those whose route is closed to it and moves the front
 * routes ahead. forHome starts from that list, adds the wallet tile and sorts the result by
 * homeOrder. The tables are tied together by their texts: homeOrder matches ids and frontRoutes
 * matches routes, so a text changed in one place must be changed in the other.
 */
#include "service_catalog.h"

#include <algorithm>

namespace {

// The texts are plain pointers to literals, which lets the tables be constexpr; entryOf makes the
// Qt values from them when a list is built.
struct Row {
    const char *id;
    const char *label;
    const char *route;
    const char *icon;
    bool outlined;
    const char *color; // null: the caller's primary colour
};

// Rows 1 and 2 need merchant rights, row 3 bank rights; the others are
// offered to every role whose route rules admit them.
constexpr Row merchantRows[] = {
    {"encaissement", "Encaisser", "/merchant/encaissement", "point_of_sale", false, "#22C55E"},
    {"integrations", "Intégrations", "/merchant/api-keys", "hub", false, "#38BDF8"},
};
constexpr Row bankRow = {"bank-desk", "Guichet", "/bank", "account_balance", false, "#6D28D9"};
// The order of these rows is the order forRole keeps inside its front group and inside the rest.
// The ids mix hyphens and underscores (group-purchases, gift_cards) and are compared as they
// stand, so a new id must be spelled the same way in homeOrder.
constexpr Row commonRows[] = {
    {"bills", "Factures", "/bills", "receipt_long", false, nullptr},
    {"contacts", "Contacts", "/beneficiaries", "people_alt", true, nullptr},
    {"exchange", "Change", "/exchange", "currency_exchange", false, "#A855F7"},
    {"mobile-money", "Mobile Money", "/mobile-money", "phone_iphone", false, "#7C3AED"},
    {"airtime", "Crédit & forfaits", "/airtime", "phone_android", false, "#38BDF8"},
    {"escrow", "Sequestre", "/escrow", "lock", false, "#9333EA"},
    {"debts", "Dette", "/debts", "handshake", true, "#7C3AED"},
    {"rentals", "Loyers", "/rentals", "house", true, "#0F766E"},
    {"reservations", "Réservations", "/reservations", "event_available", true, "#7C3AED"},
    {"group-purchases", "Achat groupe", "/group-purchases", "groups", false, "#DB2777"},
    {"savings", "Tirelire", "/savings", "savings", false, "#10B981"},
    {"cagnottes", "Cagnotte", "/cagnottes", "volunteer_activism", false, "#EC4899"},
    {"ticketing", "Billetterie", "/ticket-events", "confirmation_num", false, "#7C3AED"},
    {"transport", "Transport", "/transport", "directions_bus", true, "#2563EB"},
    {"gift_cards", "Bons cadeaux", "/gift-cards", "card_giftcard", false, "#F59E0B"},
    {"loyalty", "Fidélité", "/loyalty", "star_outline", false, "#B7791F"},
    {"merchant_extras", "Bons plans", "/merchant-extras", "local_offer", true, "#B45309"},
    {"sharemix", "Sharemix", "/sharemix", "groups", false, "#0891B2"},
    {"family", "Famille Zorvane", "/family", "family_restroom", false, "#EA580C"},
    {"tontines", "Tontines", "/tontines", "diversity_3", false, "#0EA5E9"},
    {"tirages", "Tirage", "/tirages", "casino", false, "#22D3EE"},
    {"votes", "Votes", "/votes", "how_to_vote", false, "#C084FC"},
    {"cabines", "Mes cabines", "/cabines", "storefront", false, "#14B8A6"},
    {"agences", "Mes agences", "/agences", "public", false, "#2563EB"},
    {"banks", "Banques", "/my-banks", "account_balance", false, "#6D28D9"},
    {"organizations", "Organisations", "/organizations", "business", false, "#9333EA"},
};
// Kept out of commonRows because forHome alone adds it; forRole does not return a wallet tile.
constexpr Row walletRow = {"wallet", "Portefeuille", "/profile/account", "account_balance_wallet", true, "#8B5CF6"};

// Used as a set: the order of these routes has no effect, as front tiles keep the order of the
// tables.
constexpr const char *frontRoutes[] = {"/merchant/encaissement", "/bills", "/beneficiaries", "/exchange"};

// An id listed here without a matching tile is passed over. A tile whose id is not listed, such as
// debts or transport, is still shown, after the listed ones.
constexpr const char *homeOrder[] = {"wallet",  "escrow",  "contacts",        "tontines",   "savings",   "cagnottes",
                                     "group-purchases", "sharemix", "family", "bills",      "airtime",   "gift_cards",
                                     "ticketing",       "votes",    "tirages", "mobile-money"};

// The labels hold accented letters, so the texts must be read as UTF-8; Latin-1 would garble a
// label such as Fidélité.
ZorvaneServiceEntry entryOf(const Row &row, const QColor &primary)
{
    const QColor color = row.color ? QColor(QLatin1String(row.color)) : primary;
    return ZorvaneServiceEntry(QString::fromUtf8(row.id), QString::fromUtf8(row.label), QString::fromUtf8(row.route),
                               QString::fromUtf8(row.icon), row.outlined, color);
}

bool isFrontRoute(const QString &route)
{
    // The whole route must match: a route below a front route, such as /bills/new, would not count
    // as one.
    return std::any_of(std::begin(frontRoutes), std::end(frontRoutes),
                       [&route](const char *front) { return route == QLatin1String(front); });
}

// A colour that is given but invalid is treated like none, so the rows without their own colour
// still get a visible one.
QColor primaryOr(const std::optional<QColor> &color)
{
    return color && color->isValid() ? *color : ZorvaneServiceCatalog::defaultPrimaryColor();
}

} // namespace

ZorvaneServiceEntry::ZorvaneServiceEntry(QString id, QString label, QString route, QString icon, bool outlined,
                                         QColor color)
    : id_(std::move(id))
    , label_(std::move(label))
    , route_(std::move(route))
    , icon_(std::move(icon))
    , outlined_(outlined)
    , color_(std::move(color))
{
}

QVariantMap ZorvaneServiceEntry::toVariant() const
{
    return QVariantMap{{QStringLiteral("id"), id_},           {QStringLiteral("label"), label_},
                       {QStringLiteral("route"), route_},     {QStringLiteral("icon"), icon_},
                       {QStringLiteral("outlined"), outlined_}, {QStringLiteral("color"), color_},
                       {QStringLiteral("enabled"), enabled()}};
}

QColor ZorvaneServiceCatalog::defaultPrimaryColor()
{
    return QColor(0x8B, 0x5C, 0xF6);
}

const QList<ZorvaneServiceEntry> ZorvaneServiceCatalog::forRole(AppRole role, std::optional<QColor> primaryColor)
{
    const QColor primary = primaryOr(primaryColor);
    QList<ZorvaneServiceEntry> all;
    if (AppPermissions::canAccessMerchant(role)) {
        for (const Row &row : merchantRows)
            all.append(entryOf(row, primary));
    }
    if (AppPermissions::canAccessBank(role))
        all.append(entryOf(bankRow, primary));
    for (const Row &row : commonRows)
        all.append(entryOf(row, primary));

    // Splitting into two lists keeps the order inside both. For a role with merchant rights and no
    // closed route, the result begins with encaissement, bills, contacts and exchange, and
    // integrations comes after them although its row is the second one.
    QList<ZorvaneServiceEntry> front;
    QList<ZorvaneServiceEntry> rest;
    for (const ZorvaneServiceEntry &entry : std::as_const(all)) {
        if (!AppPermissions::canAccessRoute(role, entry.route()))
            continue;
        (isFrontRoute(entry.route()) ? front : rest).append(entry);
    }
    return front + rest;
}

const QList<ZorvaneServiceEntry> ZorvaneServiceCatalog::forHome(AppRole role, std::optional<QColor> primaryColor)
{
    // Administrators have no tiles at all, the wallet tile included.
    if (role == AppRole::admin || role == AppRole::superadmin)
        return {};
    QList<ZorvaneServiceEntry> candidates;
    // walletRow has its own colour, so the primary colour passed here does not show.
    candidates.append(entryOf(walletRow, defaultPrimaryColor()));
    candidates.append(forRole(role, primaryColor));

    // Insertion-ordered by identifier; a later duplicate replaces the value
    // and keeps the first place.
    QList<ZorvaneServiceEntry> ordered;
    for (const ZorvaneServiceEntry &entry : std::as_const(candidates)) {
        // The entries from forRole have passed the route check already; the wallet tile was added
        // directly, and this is where its route is checked.
        if (entry.id() == u"exchange" || !AppPermissions::canAccessRoute(role, entry.route()))
            continue;
        auto same = std::find_if(ordered.begin(), ordered.end(),
                                 [&entry](const ZorvaneServiceEntry &kept) { return kept.id() == entry.id(); });
        if (same != ordered.end())
            *same = entry;
        else
            ordered.append(entry);
    }

    QList<ZorvaneServiceEntry> result;
    for (const char *id : homeOrder) {
        // A tile found is copied to the result before it is erased, since erasing invalidates the
        // iterator. What is left in ordered after the loop is then just the tiles that homeOrder
        // does not list, still in their earlier order, and appending them cannot repeat a tile.
        auto it = std::find_if(ordered.begin(), ordered.end(), [id](const ZorvaneServiceEntry &entry) {
            return entry.id() == QLatin1String(id);
        });
        if (it != ordered.end()) {
            result.append(*it);
            ordered.erase(it);
        }
    }
    result.append(ordered);
    return result;
}

double ZorvaneServiceCatalog::actionTileLabelHeight(double textScale)
{
    // Zero, a negative scale and NaN all fail the comparison and count as 1. A scale of 1 gives
    // 27.6, raised to 28; a scale of 1.5 gives 41.4.
    const double scale = textScale > 0 ? textScale : 1.0;
    return std::max(28.0, 12.0 * scale * 2.3);
}
