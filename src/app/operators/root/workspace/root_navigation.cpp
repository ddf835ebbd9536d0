/*
 * Builds the plain lists and maps that describe the root menu, the home switch and the service
 * tiles, and computes the tile sizes. Nothing is kept between calls apart from constant tables.
 * `tileWidth()` takes its column count from `gridColumns()`, while `tileHeight()` repeats the same
 * 18 px text threshold on its own, so the two must change together.
 */
#include "root_navigation.h"

#include "foundation/auth/app_permissions.h"
#include "personal/home/service_catalog.h"
#include "foundation/shell/route_table.h"
#include "theme/app_audience.h"

#include <algorithm>

QVariantList RootNavigation::destinations(const QString &location)
{
    struct Destination {
        const char *label;
        const char *route;
        const char *icon;
    };
    static const Destination all[] = {
        {"Accueil public", "/dashboard", "home"},
        {"Accueil root", "/root", "admin_panel_settings"},
        {"Tous les outils", "/root/modules", "apps"},
        {"Espace légal", "/root/legal", "gavel"},
        {"À traiter", "/root/work-queue", "assignment"},
        {"Gestion des comptes recettes", "/root/revenue-account-management", "account_balance_wallet"},
        {"Comptes de recettes", "/root/revenue-accounts", "savings"},
        {"Guide de l’espace root", "/root/guide", "help"},
    };
    // Cuts the query, then the fragment: "/root/modules?tab=x#y" becomes "/root/modules". The
    // match below is exact, so a deeper path such as "/root/legal/x" marks no entry, not even
    // "/root".
    const QString path = location.section(u'?', 0, 0).section(u'#', 0, 0);
    QVariantList out;
    for (const Destination &d : all) {
        const QString route = QString::fromLatin1(d.route);
        out.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(d.label)},
                               {QStringLiteral("route"), route},
                               {QStringLiteral("icon"), QString::fromLatin1(d.icon)},
                               {QStringLiteral("current"), !path.isEmpty() && path == route},
                               {QStringLiteral("available"), ScreenCatalogue::opens(route)}});
    }
    return out;
}

QVariantMap RootNavigation::switchTarget(const QString &location)
{
    if (AppAudiences::forRoute(location) == AppAudience::Root)
        return {{QStringLiteral("route"), QStringLiteral("/dashboard")},
                {QStringLiteral("label"), QStringLiteral("Accueil public")},
                {QStringLiteral("icon"), QStringLiteral("home")}};
    return {{QStringLiteral("route"), QStringLiteral("/root")},
            {QStringLiteral("label"), QStringLiteral("Accueil root")},
            {QStringLiteral("icon"), QStringLiteral("admin_panel_settings")}};
}

QVariantList RootNavigation::primaryServices()
{
    static const QList<ZorvaneServiceEntry> entries{
        {QStringLiteral("transfer"), QStringLiteral("Transférer"), QStringLiteral("/root/transfer"), QStringLiteral("send"), false,
         QColor::fromRgba(0xFF8B5CF6)},
        {QStringLiteral("deposit"), QStringLiteral("Dépôt"), QStringLiteral("/root/deposit"), QStringLiteral("add_card"), false,
         QColor::fromRgba(0xFF22C55E)},
        {QStringLiteral("withdraw"), QStringLiteral("Retrait"), QStringLiteral("/root/withdraw"), QStringLiteral("payments"),
         false, QColor::fromRgba(0xFFA855F7)},
        {QStringLiteral("qr"), QStringLiteral("Mon QR"), QStringLiteral("/root/receive"), QStringLiteral("qr_code_2"), false,
         QColor::fromRgba(0xFF22D3EE)},
    };
    QVariantList out;
    for (const ZorvaneServiceEntry &entry : entries)
        out.append(entry.toVariant());
    return out;
}

QVariantList RootNavigation::catalogServices(const QColor &primary)
{
    QVariantList out;
    for (const ZorvaneServiceEntry &entry : ZorvaneServiceCatalog::forRole(AppRole::root, primary))
        out.append(entry.toVariant());
    return out;
}

int RootNavigation::gridColumns(qreal width, qreal textScale)
{
    // Both limits are strict: width 340 at scale 1.5 (exactly 18 px) still gives 4 columns, while
    // width 339, or scale 1.6 (19.2 px), gives 2.
    return width < 340 || 12 * textScale > 18 ? 2 : 4;
}

qreal RootNavigation::tileWidth(qreal width, qreal textScale)
{
    const int columns = gridColumns(width, textScale);
    // A gap of 10 lies between columns: width 400 at scale 1 gives (400 - 30) / 4 = 92.5. Under a
    // width of 10 the two-column result would be negative, hence the floor at 0.
    return std::max<qreal>(0, (width - (columns - 1) * 10) / columns);
}

qreal RootNavigation::tileHeight(qreal textScale)
{
    const qreal s12 = 12 * textScale;
    const qreal s10 = 10 * textScale;
    const int lines = s12 > 18 ? 4 : 3;
    // At scale 1 the sum is 43.2 + 66 + 12 = 121.2, so the minimum of 126 applies; at 1.6, with
    // four lines, it is 92.16 + 66 + 19.2 = 177.36.
    return std::max<qreal>(126, s12 * 1.2 * lines + 66 + s10 * 1.2);
}

QColor RootNavigation::accent(const QColor &color, bool dark)
{
    if (dark)
        return color;
    const QColor hsl = color.toHsl();
    if (hsl.lightnessF() <= 0.32)
        return color;
    // Qt gives hue -1 for a grey, which is raised to 0; with saturation 0 the hue has no effect.
    // For 0xFF22D3EE, lightness 0.53 drops to 0.32.
    return QColor::fromHslF(std::max<float>(0, hsl.hslHueF()), hsl.hslSaturationF(), 0.32, hsl.alphaF()).toRgb();
}
