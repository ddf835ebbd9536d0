#pragma once

// The palette: every colour a screen paints, looked up by role name. Two
// built-in palettes (dark and light, both violet), or one derived from an
// appearance's six colours. Immutable values.

#include "theme/app_appearance.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <QStringList>

class AppTheme;

#define ZORVANE_PALETTE_ROLE(name) \
    QRgb name() const { return color(QStringLiteral(#name)); }

class ZorvanePalette
{
public:
    // The built-in dark palette.
    ZorvanePalette();

    static const ZorvanePalette &builtInDark();
    static const ZorvanePalette &builtInLight();
    static const ZorvanePalette &builtIn(ThemeBrightness brightness);
    // The palette a theme carries; without a theme or a palette in it, the
    // built-in palette of the theme's brightness (dark without a theme).
    static ZorvanePalette of(const AppTheme *theme);
    static ZorvanePalette forAppearance(ThemeBrightness brightness, const AppAppearance &appearance);
    // Black or white, whichever reads on that background.
    static QRgb onColor(QRgb background);

    // The names of the role table (41), then the ten primary shades.
    static const QStringList &roleNames();
    static const QStringList &shadeNames();
    // The fixed shade of that name (primary50 ... primary900), or 0.
    static QRgb defaultShade(const QString &shade);

    ThemeBrightness brightness() const { return brightness_; }
    bool isCustomized() const { return customized_; }
    // Role names held in the map, in order.
    const QStringList &names() const { return names_; }
    bool contains(const QString &role) const { return colors_.contains(role); }
    // The colour of a role: onBrand answers white when absent, a primary
    // shade its default shade; an unknown role answers transparent.
    QRgb color(const QString &role) const;

    ZorvanePalette copyWith(const QList<QPair<QString, QRgb>> &overrides,
                            std::optional<bool> isCustomized = std::nullopt) const;
    ZorvanePalette lerp(const ZorvanePalette *other, double t) const;

    bool operator==(const ZorvanePalette &other) const;

    ZORVANE_PALETTE_ROLE(appBackground)
    ZORVANE_PALETTE_ROLE(appBackgroundSecondary)
    ZORVANE_PALETTE_ROLE(surface)
    ZORVANE_PALETTE_ROLE(surfaceAlt)
    ZORVANE_PALETTE_ROLE(card)
    ZORVANE_PALETTE_ROLE(buttonSecondaryBackground)
    ZORVANE_PALETTE_ROLE(buttonSecondaryBorder)
    ZORVANE_PALETTE_ROLE(textPrimary)
    ZORVANE_PALETTE_ROLE(textSecondary)
    ZORVANE_PALETTE_ROLE(icon)
    ZORVANE_PALETTE_ROLE(iconActive)
    ZORVANE_PALETTE_ROLE(border)
    ZORVANE_PALETTE_ROLE(borderStrong)
    ZORVANE_PALETTE_ROLE(primary)
    ZORVANE_PALETTE_ROLE(onBrand)
    ZORVANE_PALETTE_ROLE(accent)
    ZORVANE_PALETTE_ROLE(accentLight)
    ZORVANE_PALETTE_ROLE(success)
    ZORVANE_PALETTE_ROLE(danger)
    ZORVANE_PALETTE_ROLE(warning)
    ZORVANE_PALETTE_ROLE(info)
    ZORVANE_PALETTE_ROLE(secondary50)
    ZORVANE_PALETTE_ROLE(secondary100)
    ZORVANE_PALETTE_ROLE(secondary200)
    ZORVANE_PALETTE_ROLE(secondary300)
    ZORVANE_PALETTE_ROLE(secondary400)
    ZORVANE_PALETTE_ROLE(secondary500)
    ZORVANE_PALETTE_ROLE(success50)
    ZORVANE_PALETTE_ROLE(success100)
    ZORVANE_PALETTE_ROLE(danger50)
    ZORVANE_PALETTE_ROLE(danger100)
    ZORVANE_PALETTE_ROLE(warning50)
    ZORVANE_PALETTE_ROLE(warning100)
    ZORVANE_PALETTE_ROLE(info50)
    ZORVANE_PALETTE_ROLE(info100)
    ZORVANE_PALETTE_ROLE(glassWhite)
    ZORVANE_PALETTE_ROLE(glassDark)
    ZORVANE_PALETTE_ROLE(glassBorderLight)
    ZORVANE_PALETTE_ROLE(glassBorderDark)
    ZORVANE_PALETTE_ROLE(primaryContainer)
    ZORVANE_PALETTE_ROLE(onPrimaryContainer)
    ZORVANE_PALETTE_ROLE(primary50)
    ZORVANE_PALETTE_ROLE(primary100)
    ZORVANE_PALETTE_ROLE(primary200)
    ZORVANE_PALETTE_ROLE(primary300)
    ZORVANE_PALETTE_ROLE(primary400)
    ZORVANE_PALETTE_ROLE(primary500)
    ZORVANE_PALETTE_ROLE(primary600)
    ZORVANE_PALETTE_ROLE(primary700)
    ZORVANE_PALETTE_ROLE(primary800)
    ZORVANE_PALETTE_ROLE(primary900)

private:
    ZorvanePalette(ThemeBrightness brightness, QStringList names, QHash<QString, QRgb> colors, bool customized);

    ThemeBrightness brightness_ = ThemeBrightness::Dark;
    QStringList names_;
    QHash<QString, QRgb> colors_;
    bool customized_ = false;
};

#undef ZORVANE_PALETTE_ROLE

// A linear gradient: from `start` to `end` in fractions of the painted box
// (0,0 top-left, 1,1 bottom-right), with its colour stops.
struct ZorvaneGradient {
    QPointF start;
    QPointF end;
    QList<QPair<double, QRgb>> stops;

    bool operator==(const ZorvaneGradient &) const = default;
};

class ZorvaneThemeGradients
{
public:
    explicit ZorvaneThemeGradients(ZorvanePalette palette);

    const ZorvanePalette &palette() const { return palette_; }
    ZorvaneGradient hero() const;
    ZorvaneGradient balanceCard() const;
    ZorvaneGradient buttonPrimary() const;
    ZorvaneGradient ambientBackground() const;

private:
    // The stock dark look: dark, not customized, built-in dark primary.
    bool publicDark() const;
    ZorvanePalette palette_;
};
