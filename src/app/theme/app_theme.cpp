/*
 * Builds complete themes and shares them: themeFor resolves a font face, looks for an equal
 * request in a process-wide list and, on a miss, has the factory build a theme and stores it. The
 * factory derives one palette from the brightness and appearance, fills the colours and text
 * styles mainly from it, and attaches the palette, audience and appearance last.
 * ZorvanePalette::of and appearanceOf read two of those extensions back, with fallbacks for a null
 * or bare theme.
 */
#include "theme/app_theme.h"

#include "theme/app_font_catalogue.h"
#include "theme/theme_color.h"

#include <QColor>
#include <QList>

#include <algorithm>
#include <utility>

namespace {

using ThemeColor::white;
using ThemeColor::withAlpha;

// A tone of the seed's hue rotated by `hueShift` degrees, at the given
// lightness: the generated roles nobody sets.
QRgb tone(QRgb seed, int hueShift, double lightness)
{
    // Only the hue, the saturation capped at 0.6 and the given lightness reach the result; the
    // seed's alpha is dropped, so the tone is opaque.
    const QColor c = QColor::fromRgba(seed).toHsl();
    // A grey seed has no hue and Qt reports -1, which is taken as 0. The remainder wraps the sum
    // back onto the circle: hue 330 shifted by 60 gives 390, so 30. This relies on shifts that are
    // not negative.
    const int hue = ((c.hslHue() < 0 ? 0 : c.hslHue()) + hueShift) % 360;
    return QColor::fromHslF(float(hue / 360.0), float(std::min(double(c.hslSaturationF()), 0.6)), float(lightness)).rgba();
}

// The line height is stored as a multiple of the size: 52 over 45 gives about 1.156. The size must
// not be zero, and the family is left for the caller to set.
ZorvaneTextStyle defaultSlot(double size, double lineHeight, QRgb color)
{
    ZorvaneTextStyle s;
    s.color = color;
    s.size = size;
    s.weight = 400;
    s.height = lineHeight / size;
    return s;
}

} // namespace

AppTheme::AppTheme(ThemeBrightness brightness)
{
    colorScheme_.brightness = brightness;
}

class AppThemeFactory
{
public:
    static AppTheme build(const AppAppearance &appearance, AppAudience audience, ThemeBrightness brightness,
                          const AppFontFace &face);
};

AppTheme AppThemeFactory::build(const AppAppearance &appearance, AppAudience audience, ThemeBrightness brightness,
                                const AppFontFace &face)
{
    const bool dark = brightness == ThemeBrightness::Dark;
    const ZorvanePalette p = ZorvanePalette::forAppearance(brightness, appearance);
    const QRgb onBrand = p.onBrand();
    const QString &family = face.family;
    // Puts the chosen face's family on a style. A style added below without this call would not
    // follow the requested font.
    auto fam = [&family](const ZorvaneTextStyle &s) { return s.withFamily(family); };

    AppTheme t(brightness);
    t.fontFamily_ = family;
    t.fontFaceId_ = face.id;

    // Type scale.
    AppTypeScale &ts = t.typeScale_;
    ts.displayLarge = fam(ZorvaneText::display(p.textPrimary()));
    ts.displayMedium = fam(defaultSlot(45, 52, p.textPrimary()));
    ts.displaySmall = fam(defaultSlot(36, 44, p.textPrimary()));
    ts.headlineLarge = fam(ZorvaneText::h1(p.textPrimary()));
    ts.headlineMedium = fam(ZorvaneText::h2(p.textPrimary()));
    ts.headlineSmall = fam(ZorvaneText::h3(p.textPrimary()));
    ts.titleLarge = fam(ZorvaneText::h3(p.textPrimary()));
    ts.titleMedium = fam(ZorvaneText::subtitle(p.textPrimary()));
    ts.titleSmall = fam(ZorvaneText::bodySmall(p.textSecondary()));
    ts.bodyLarge = fam(ZorvaneText::body(p.textPrimary()));
    ts.bodyMedium = fam(ZorvaneText::body(p.textPrimary()));
    ts.bodySmall = fam(ZorvaneText::bodySmall(p.textSecondary()));
    ts.labelLarge = fam(ZorvaneText::buttonLabel(p.textPrimary()));
    ts.labelMedium = fam(ZorvaneText::bodySmall(p.textPrimary()));
    ts.labelSmall = fam(ZorvaneText::caption(p.textSecondary()));

    // Colour scheme.
    AppColorScheme &cs = t.colorScheme_;
    cs.primary = p.primary();
    cs.onPrimary = onBrand;
    cs.primaryContainer = p.primaryContainer();
    cs.onPrimaryContainer = p.onPrimaryContainer();
    cs.secondary = p.accent();
    // A customized accent can be light or dark, so its foreground is computed from the accent
    // itself; the built-in palettes use fixed choices, the app background in dark and white in
    // light.
    cs.onSecondary = p.isCustomized() ? ZorvanePalette::onColor(p.accent()) : (dark ? p.appBackground() : white);
    // Container and text lightness trade places with the brightness: 0.3 under 0.9 in dark, 0.9
    // under 0.1 in light, which keeps the pair far apart in both.
    cs.secondaryContainer = tone(p.accent(), 0, dark ? 0.3 : 0.9);
    cs.onSecondaryContainer = tone(p.accent(), 0, dark ? 0.9 : 0.1);
    // The tertiary roles have no palette colour of their own: they take the primary's hue turned
    // by 60 degrees, and lightness alone separates the four.
    cs.tertiary = tone(p.primary(), 60, dark ? 0.8 : 0.4);
    cs.onTertiary = tone(p.primary(), 60, dark ? 0.2 : 1.0);
    cs.tertiaryContainer = tone(p.primary(), 60, dark ? 0.3 : 0.9);
    cs.onTertiaryContainer = tone(p.primary(), 60, dark ? 0.9 : 0.1);
    cs.surface = p.surface();
    cs.onSurface = p.textPrimary();
    cs.onSurfaceVariant = p.textSecondary();
    cs.surfaceContainerLowest = p.appBackground();
    cs.surfaceContainerLow = p.surface();
    cs.surfaceContainer = p.surface();
    cs.surfaceContainerHigh = p.surfaceAlt();
    cs.surfaceContainerHighest = p.surfaceAlt();
    cs.outline = p.borderStrong();
    cs.outlineVariant = p.border();
    cs.error = p.danger();
    cs.onError = white;
    cs.inverseSurface = p.textPrimary();
    cs.onInverseSurface = p.surface();
    cs.shadow = ThemeColor::black;
    cs.scrim = ThemeColor::black;

    // Theme-wide settings.
    t.scaffoldBackground_ = p.appBackground();
    t.primaryColor_ = p.primary();
    t.canvasColor_ = p.appBackgroundSecondary();
    t.cardColor_ = p.card();
    t.dividerColor_ = withAlpha(p.border(), 0.9);
    t.iconColor_ = p.icon();
    t.iconSize_ = 22;

    // Component themes.
    AppComponentThemes &c = t.components_;
    // A colour of 0 has zero alpha, so in the public space whatever lies behind the bar shows
    // through; other audiences get a nearly opaque 0.94.
    c.appBar.background = audience == AppAudience::PublicSpace ? 0x00000000u
                                                               : withAlpha(p.appBackgroundSecondary(), 0.94);
    c.appBar.foreground = p.textPrimary();
    c.appBar.icon = p.icon();
    c.appBar.title = fam(ZorvaneText::h3(p.textPrimary()));
    c.appBar.navigationBar = p.appBackgroundSecondary();
    c.appBar.navigationBarDivider = p.border();

    c.card.color = p.card();
    c.card.cornerRadius = 20;
    // Without glass the optional border colour stays unset and the width stays 0, so the two are
    // set together.
    if (appearance.glass()) {
        c.card.borderColor = p.glassBorderLight();
        c.card.borderWidth = 1;
    }

    c.textField.fill = p.surfaceAlt();
    c.textField.icon = p.icon();
    c.textField.label = fam(ZorvaneText::bodySmall(p.textSecondary()));
    c.textField.helper = fam(ZorvaneText::caption(p.textSecondary()));
    c.textField.hint = fam(ZorvaneText::bodySmall(withAlpha(p.textSecondary(), 0.72)));
    c.textField.error = fam(ZorvaneText::caption(p.danger()));
    c.textField.border = p.buttonSecondaryBorder();
    c.textField.focusedBorder = p.accent();
    c.textField.errorBorder = p.danger();

    AppButtonTheme elevated;
    elevated.background = p.primary();
    elevated.foreground = onBrand;
    elevated.disabledBackground = p.buttonSecondaryBackground();
    elevated.disabledForeground = p.textSecondary();
    elevated.fullWidth = true;
    elevated.minHeight = 52;
    elevated.padding = QMarginsF(18, 14, 18, 14);
    elevated.label = fam(ZorvaneText::buttonLabel(onBrand));
    c.elevatedButton = elevated;
    c.filledButton = elevated;
    // The filled button differs from the elevated one in width alone. It is an independent copy,
    // so this leaves the elevated button at full width.
    c.filledButton.fullWidth = false;
    c.outlinedButton.background = p.buttonSecondaryBackground();
    c.outlinedButton.foreground = p.textPrimary();
    c.outlinedButton.fullWidth = true;
    c.outlinedButton.minHeight = 52;
    c.outlinedButton.padding = QMarginsF(18, 14, 18, 14);
    c.outlinedButton.label = fam(ZorvaneText::buttonLabel(p.textPrimary()));

    c.segmentedButton.background = p.surfaceAlt();
    c.segmentedButton.selectedBackground = p.primaryContainer();

    c.textButton.foreground = p.accent();
    c.textButton.label = fam(ZorvaneText::body(p.accent()).withWeight(700));

    c.floatingActionButton.background = p.accent();
    c.floatingActionButton.foreground = p.isCustomized() ? ZorvanePalette::onColor(p.accent()) : p.appBackground();

    c.bottomNavigationBar.background = p.appBackgroundSecondary();
    c.bottomNavigationBar.selected = p.iconActive();
    c.bottomNavigationBar.unselected = p.textSecondary();
    c.bottomNavigationBar.selectedLabel = fam(ZorvaneText::caption(p.iconActive()));
    c.bottomNavigationBar.unselectedLabel = fam(ZorvaneText::caption(p.textSecondary()));

    c.navigationBar.background = p.appBackgroundSecondary();
    c.navigationBar.indicator = withAlpha(p.accent(), 0.18);
    c.navigationBar.selectedIcon = p.iconActive();
    c.navigationBar.unselectedIcon = p.textSecondary();
    c.navigationBar.selectedLabel = fam(ZorvaneText::caption(p.iconActive()).withWeight(700));
    c.navigationBar.unselectedLabel = fam(ZorvaneText::caption(p.textSecondary()));

    c.snackBar.background = p.surfaceAlt();
    c.snackBar.action = p.iconActive();
    c.snackBar.content = fam(ZorvaneText::bodySmall(p.textPrimary()));

    c.dialog.background = p.surface();
    c.dialog.title = fam(ZorvaneText::h3(p.textPrimary()));
    c.dialog.content = fam(ZorvaneText::body(p.textSecondary()));

    c.divider.color = withAlpha(p.border(), 0.8);

    c.popupMenu.color = p.surface();
    c.popupMenu.text = fam(ZorvaneText::body(p.textPrimary()));

    c.listRow.selected = p.iconActive();
    c.listRow.icon = p.icon();
    c.listRow.text = p.textPrimary();
    c.listRow.selectedBackground = p.primaryContainer();
    c.listRow.title = fam(ZorvaneText::body(p.textPrimary()));
    c.listRow.subtitle = fam(ZorvaneText::bodySmall(p.textSecondary()));
    c.listRow.leadingAndTrailing = fam(ZorvaneText::caption(p.textSecondary()));

    c.tabBar.selected = p.primary();
    c.tabBar.unselected = p.textSecondary();
    // A style carries its own colour, so the label repeats the colour given in `selected`; change
    // both together.
    c.tabBar.selectedLabel = fam(ZorvaneText::bodySmall(p.primary()));
    c.tabBar.unselectedLabel = fam(ZorvaneText::bodySmall(p.textSecondary()));

    c.dataTable.cell = fam(ZorvaneText::bodySmall(p.textPrimary()));
    c.dataTable.heading = fam(ZorvaneText::bodySmall(p.textPrimary()).withWeight(700));

    c.tooltip.background = p.primary();
    c.tooltip.text = fam(ZorvaneText::caption(onBrand));

    c.dropdownMenu.text = fam(ZorvaneText::body(p.textPrimary()));

    c.textSelection.cursor = p.primary();
    c.textSelection.selection = withAlpha(p.primary(), 0.24);
    c.textSelection.handle = p.primary();

    c.progressIndicator.color = p.primary();

    c.chip.background = p.buttonSecondaryBackground();
    c.chip.label = fam(ZorvaneText::caption(p.textPrimary()));

    c.bottomSheet.background = p.surface();
    c.bottomSheet.dragHandle = p.borderStrong();

    // Extensions, in order: palette, audience, appearance.
    t.palette_ = p;
    t.audience_ = AppAudienceTheme{audience};
    t.appearance_ = appearance;
    return t;
}

// Returns a copy, so the result may outlive the theme. A theme without a palette falls back to the
// built-in one of its own brightness, and a null theme to the dark one.
ZorvanePalette ZorvanePalette::of(const AppTheme *theme)
{
    if (theme && theme->palette())
        return *theme->palette();
    return builtIn(theme ? theme->brightness() : ThemeBrightness::Dark);
}

// For a theme that carries an appearance the reference points into that theme, so it must not be
// kept longer than the theme.
const AppAppearance &appearanceOf(const AppTheme *theme)
{
    if (theme && theme->appearance())
        return *theme->appearance();
    return AppAppearance::defaultAppearance();
}

namespace AppConstants {

namespace {

// Everything build() depends on, with the face reduced to its id. A new input to build() must be
// added here too, or two different themes would share an entry.
struct CacheKey {
    ThemeBrightness brightness;
    AppAudience audience;
    QString faceId;
    AppAppearance appearance;

    bool operator==(const CacheKey &) const = default;
};

constexpr qsizetype cacheLimit = 24;

// Created on the first call and kept oldest first, the order that eviction relies on.
QList<std::pair<CacheKey, std::shared_ptr<const AppTheme>>> &themeCache()
{
    static QList<std::pair<CacheKey, std::shared_ptr<const AppTheme>>> cache;
    return cache;
}

} // namespace

std::shared_ptr<const AppTheme> themeFor(ThemeBrightness brightness, const QString &fontId,
                                         const AppAppearance &appearance, AppAudience audience)
{
    // The appearance is consulted before the catalogue, so the key holds the face really used: two
    // font ids that lead to one face share a theme if the rest matches.
    const AppFontFace &face = AppFontCatalogue::face(appearance.effectiveFontFor(fontId));
    CacheKey key{brightness, audience, face.id, appearance};
    auto &cache = themeCache();
    for (const auto &[cachedKey, theme] : std::as_const(cache)) {
        // A hit does not move the entry, so eviction follows build age and not last use.
        if (cachedKey == key)
            return theme;
    }
    auto theme = std::make_shared<const AppTheme>(AppThemeFactory::build(appearance, audience, brightness, face));
    // Makes room before appending: at 24 entries one goes, leaving 23 plus the new one. A removed
    // theme lives on while someone holds its pointer, but an equal request afterwards builds a new
    // object.
    while (cache.size() >= cacheLimit)
        cache.removeFirst();
    cache.append({std::move(key), theme});
    return theme;
}

} // namespace AppConstants
