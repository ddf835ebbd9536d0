/*
 * Turns role names into colours and builds the palettes and gradients made of them. One role table
 * feeds both built-in palettes; forAppearance lays colours mixed from an appearance's six over the
 * matching built-in one, and lerp blends two palettes. A palette pairs an ordered name list with a
 * colour hash over the same roles, and a change goes through copyWith or lerp into a new object.
 * Lookups that miss the hash fall back to white for onBrand, then to the fixed shades. The
 * gradients read a palette and swap in fixed stops only for the stock dark look.
 */
#include "theme/zorvane_palette.h"

#include "theme/theme_color.h"

#include <utility>

namespace {

using ThemeColor::mix;
using ThemeColor::withAlpha;

struct RoleValue {
    const char *name;
    QRgb dark;
    QRgb light; // 0 where the light palette has no entry
};

// Row order is the order of roleNames() and of the built-in names(). Values are 0xAARRGGBB, so
// success50 in the dark column is the success colour at 0x33 / 255 = 20 percent opacity. A new row
// keeps its built-in colour under a custom appearance unless forAppearance overrides it too.
const RoleValue roleTable[] = {
    {"appBackground", 0xFF080612, 0xFFF6F3FC},
    {"appBackgroundSecondary", 0xFF120D24, 0xFFFFFDFF},
    {"surface", 0xFF1B1333, 0xFFFFFFFF},
    {"surfaceAlt", 0xFF251A45, 0xFFF0EAF8},
    {"card", 0xFF1B1333, 0xFFFFFFFF},
    {"buttonSecondaryBackground", 0xFF281D48, 0xFFF0EAF8},
    {"buttonSecondaryBorder", 0xFF443166, 0xFFD4C4E7},
    {"textPrimary", 0xFFF4EDFF, 0xFF241636},
    {"textSecondary", 0xFFB8A9D6, 0xFF6D627E},
    {"icon", 0xFFE1D2FF, 0xFF57446E},
    {"iconActive", 0xFFC084FC, 0xFF6D28D9},
    {"border", 0xFF3A2A59, 0xFFE1D7ED},
    {"borderStrong", 0xFF513A78, 0xFFC7B4DE},
    {"primary", 0xFF8B5CF6, 0xFF6D28D9},
    {"onBrand", 0xFF080612, 0},
    {"accent", 0xFFC084FC, 0xFF7C3AED},
    {"accentLight", 0xFFD8B4FE, 0xFF6D28D9},
    {"success", 0xFF1FD18A, 0xFF087A53},
    {"danger", 0xFFFF5B7A, 0xFFC42F4F},
    {"warning", 0xFFFFC24D, 0xFF94600A},
    {"info", 0xFF60A5FA, 0xFF2563EB},
    {"secondary50", 0xFFF4EDFF, 0xFFF5F0FF},
    {"secondary100", 0xFFDFD2F4, 0xFFEBE2F5},
    {"secondary200", 0xFF3A2A59, 0xFFE1D7ED},
    {"secondary300", 0xFF5A4380, 0xFFC7B4DE},
    {"secondary400", 0xFF826AA7, 0xFF8E7BA5},
    {"secondary500", 0xFFB8A9D6, 0xFF6D627E},
    {"success50", 0x331FD18A, 0x14087A53},
    {"success100", 0x4D1FD18A, 0x26087A53},
    {"danger50", 0x33FF5B7A, 0x14C42F4F},
    {"danger100", 0x4DFF5B7A, 0x26C42F4F},
    {"warning50", 0x33FFC24D, 0x1494600A},
    {"warning100", 0x4DFFC24D, 0x2694600A},
    {"info50", 0x3360A5FA, 0x142563EB},
    {"info100", 0x4D60A5FA, 0x262563EB},
    {"glassWhite", 0xCC281D48, 0xE8FFFFFF},
    {"glassDark", 0xCC120D24, 0xE8F4EFFA},
    {"glassBorderLight", 0x80513A78, 0xB3D4C4E7},
    {"glassBorderDark", 0x99513A78, 0xCCBEA7D9},
    {"primaryContainer", 0xFF352151, 0xFFEDE4FF},
    {"onPrimaryContainer", 0xFFE9DFFF, 0xFF5B21B6},
};

// `standard` answers for a palette that holds no entry for the shade; `towards` and `weight`
// derive the shade from an appearance's own primary.
struct Shade {
    const char *name;
    QRgb standard;
    QRgb towards; // white or black
    // Share of `towards` in the mix: 0.9 makes primary50 nine tenths white, 0.0 leaves the primary
    // as it is.
    double weight;
};

const Shade shadeTable[] = {
    {"primary50", 0xFFF5F0FF, ThemeColor::white, 0.9},
    {"primary100", 0xFFEDE4FF, ThemeColor::white, 0.81},
    {"primary200", 0xFFD8C5FF, ThemeColor::white, 0.67},
    {"primary300", 0xFFC4A6FF, ThemeColor::white, 0.45},
    {"primary400", 0xFFA982F7, ThemeColor::white, 0.23},
    {"primary500", 0xFF8B5CF6, ThemeColor::white, 0.0},
    {"primary600", 0xFF7C3AED, ThemeColor::black, 0.14},
    {"primary700", 0xFF6D28D9, ThemeColor::black, 0.28},
    {"primary800", 0xFF5B21B6, ThemeColor::black, 0.42},
    {"primary900", 0xFF3B1678, ThemeColor::black, 0.6},
};

const QString onBrandRole = QStringLiteral("onBrand");

} // namespace

// Copies the shared dark palette. builtInDark() goes through the four-argument constructor, so
// this delegation does not loop back here.
ZorvanePalette::ZorvanePalette()
    : ZorvanePalette(builtInDark())
{
}

// The list must name each key of the hash exactly once: lerp walks the names, while color() and
// operator== read the hash.
ZorvanePalette::ZorvanePalette(ThemeBrightness brightness, QStringList names, QHash<QString, QRgb> colors,
                               bool customized)
    : brightness_(brightness)
    , names_(std::move(names))
    , colors_(std::move(colors))
    , customized_(customized)
{
}

const ZorvanePalette &ZorvanePalette::builtInDark()
{
    // Built on the first call and kept until exit, so the returned reference stays valid for
    // callers that hold on to it.
    static const ZorvanePalette dark = [] {
        QStringList names;
        QHash<QString, QRgb> colors;
        for (const RoleValue &role : roleTable) {
            names << QString::fromLatin1(role.name);
            colors.insert(names.last(), role.dark);
        }
        return ZorvanePalette(ThemeBrightness::Dark, names, colors, false);
    }();
    return dark;
}

const ZorvanePalette &ZorvanePalette::builtInLight()
{
    static const ZorvanePalette light = [] {
        QStringList names;
        QHash<QString, QRgb> colors;
        for (const RoleValue &role : roleTable) {
            // Only onBrand has no light value. It is left out rather than stored as 0, because
            // color() would find a stored 0 and answer transparent instead of reaching its white
            // fallback.
            if (role.light == 0)
                continue;
            names << QString::fromLatin1(role.name);
            colors.insert(names.last(), role.light);
        }
        return ZorvanePalette(ThemeBrightness::Light, names, colors, false);
    }();
    return light;
}

const ZorvanePalette &ZorvanePalette::builtIn(ThemeBrightness brightness)
{
    return brightness == ThemeBrightness::Dark ? builtInDark() : builtInLight();
}

const QStringList &ZorvanePalette::roleNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const RoleValue &role : roleTable)
            list << QString::fromLatin1(role.name);
        return list;
    }();
    return names;
}

const QStringList &ZorvanePalette::shadeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Shade &shade : shadeTable)
            list << QString::fromLatin1(shade.name);
        return list;
    }();
    return names;
}

QRgb ZorvanePalette::defaultShade(const QString &shade)
{
    // 0 can stand for "no such shade" because each standard value in the table is opaque and
    // therefore non-zero. lerp relies on this too.
    for (const Shade &s : shadeTable) {
        if (shade == QLatin1String(s.name))
            return s.standard;
    }
    return 0;
}

QRgb ZorvanePalette::onColor(QRgb background)
{
    return ThemeColor::onColor(background);
}

QRgb ZorvanePalette::color(const QString &role) const
{
    // The hash comes first so that a customized shade or onBrand wins over its fallback. The
    // built-in palettes hold no primary shades, so primary50 on them falls through to defaultShade
    // and gives 0xFFF5F0FF.
    const auto it = colors_.constFind(role);
    if (it != colors_.constEnd())
        return *it;
    if (role == onBrandRole)
        return ThemeColor::white;
    return defaultShade(role);
}

// Leaves this palette untouched. Roles it already has keep their place in the names, new ones go
// to the end, and without isCustomized the flag is inherited.
ZorvanePalette ZorvanePalette::copyWith(const QList<QPair<QString, QRgb>> &overrides,
                                        std::optional<bool> isCustomized) const
{
    QStringList names = names_;
    QHash<QString, QRgb> colors = colors_;
    for (const auto &[role, value] : overrides) {
        // Tested before the insert, so a new role listed twice in the overrides is named once and
        // ends up with its last value.
        if (!colors.contains(role))
            names << role;
        colors.insert(role, value);
    }
    return ZorvanePalette(brightness_, names, colors, isCustomized.value_or(customized_));
}

ZorvanePalette ZorvanePalette::forAppearance(ThemeBrightness brightness, const AppAppearance &appearance)
{
    const ZorvanePalette &base = builtIn(brightness);
    // With the default colours, glass changes nothing but the card, which becomes the surface at
    // 84 percent opacity. The flag stays false, so publicDark() still holds for the dark palette
    // and the stock gradients remain in use.
    if (appearance.usesDefaultPalette(brightness)) {
        if (!appearance.glass())
            return base;
        return base.copyWith({{QStringLiteral("card"), withAlpha(base.surface(), 0.84)}}, false);
    }

    const bool dark = brightness == ThemeBrightness::Dark;
    // The six values are dereferenced without a test, so effectiveColorsFor has to supply all of
    // them for an appearance that reaches this point.
    const AppAppearanceColors colors = appearance.effectiveColorsFor(brightness);
    const QRgb B = *colors.background();
    const QRgb S = *colors.surface();
    const QRgb P = *colors.primary();
    const QRgb A = *colors.accent();
    const QRgb T = *colors.text();
    const QRgb M = *colors.muted();

    // The third argument of mix is the share of the second colour: on dark, this is the surface
    // moved 7.3 percent towards the text colour.
    const QRgb secondaryBackground = mix(S, T, dark ? 0.073 : 0.045);
    const QRgb strongBorder = mix(S, M, 0.35);
    const QRgb softBorder = mix(S, M, 0.22);
    // Covers 29 of the 41 roles. The other twelve, which are success, danger, warning, info and
    // their 50 and 100 tints, keep the built-in values for this brightness. On a light base
    // onBrand is a new entry, chosen here to read on the new primary.
    QList<QPair<QString, QRgb>> overrides{
        {QStringLiteral("appBackground"), B},
        {QStringLiteral("appBackgroundSecondary"), mix(B, S, 0.65)},
        {QStringLiteral("surface"), S},
        {QStringLiteral("surfaceAlt"), secondaryBackground},
        {QStringLiteral("buttonSecondaryBackground"), secondaryBackground},
        {QStringLiteral("card"), appearance.glass() ? withAlpha(S, 0.84) : S},
        {QStringLiteral("buttonSecondaryBorder"), strongBorder},
        {QStringLiteral("borderStrong"), strongBorder},
        {QStringLiteral("secondary300"), strongBorder},
        {QStringLiteral("border"), softBorder},
        {QStringLiteral("secondary200"), softBorder},
        {QStringLiteral("textPrimary"), T},
        {QStringLiteral("secondary50"), T},
        {QStringLiteral("onPrimaryContainer"), T},
        {QStringLiteral("textSecondary"), M},
        {QStringLiteral("secondary500"), M},
        {QStringLiteral("icon"), mix(T, M, 0.28)},
        {QStringLiteral("iconActive"), A},
        {QStringLiteral("accent"), A},
        {QStringLiteral("primary"), P},
        {onBrandRole, onColor(P)},
        {QStringLiteral("accentLight"), mix(P, T, 0.5)},
        {QStringLiteral("secondary100"), mix(T, M, 0.42)},
        {QStringLiteral("secondary400"), mix(M, T, 0.22)},
        {QStringLiteral("glassWhite"), withAlpha(mix(S, A, dark ? 0.14 : 0.07), 0.79)},
        {QStringLiteral("glassDark"), withAlpha(mix(B, S, 0.65), 0.83)},
        {QStringLiteral("glassBorderLight"), withAlpha(strongBorder, 0.52)},
        {QStringLiteral("glassBorderDark"), withAlpha(strongBorder, 0.67)},
        {QStringLiteral("primaryContainer"), mix(S, P, dark ? 0.22 : 0.14)},
    };
    // Stores all ten shades in the hash, where they hide the fixed violet ones. primary500 has
    // weight 0.0 and takes P unmixed, so it equals the primary role exactly.
    for (const Shade &shade : shadeTable)
        overrides.append({QString::fromLatin1(shade.name), shade.weight == 0.0 ? P : mix(P, shade.towards, shade.weight)});
    // Marking the result customized makes publicDark() false, so the gradients follow these
    // colours even if the chosen primary equals the built-in one.
    return base.copyWith(overrides, true);
}

// Blends role by role over the names of both palettes, this one's first. Colours move gradually
// with t, while brightness and onBrand switch at 0.5. t is not clamped here.
ZorvanePalette ZorvanePalette::lerp(const ZorvanePalette *other, double t) const
{
    if (!other)
        return *this;
    QStringList names = names_;
    for (const QString &name : other->names_) {
        if (!names.contains(name))
            names << name;
    }
    // Falls back to the fixed shade, so a customized primary50 blends with the standard 0xFFF5F0FF
    // of a built-in palette instead of fading in from nothing. onBrand's white fallback is not
    // covered here; the loop below handles that role itself.
    auto sideColor = [](const ZorvanePalette &p, const QString &role) -> std::optional<QRgb> {
        const auto it = p.colors_.constFind(role);
        if (it != p.colors_.constEnd())
            return *it;
        const QRgb shade = defaultShade(role);
        if (shade != 0)
            return shade;
        return std::nullopt;
    };
    // Multiplies the colour's own alpha, so a translucent role fades from where it stands: alpha
    // 0xCC is 0.8, and weight 0.25 leaves 0.2.
    auto scaled = [](QRgb c, double weight) { return withAlpha(c, qAlpha(c) / 255.0 * weight); };

    QHash<QString, QRgb> colors;
    for (const QString &role : std::as_const(names)) {
        // Switched rather than mixed, so it is never a tone in between. The accessor supplies
        // white for a side without an entry: from built-in dark to built-in light it stays
        // 0xFF080612 below 0.5 and is white from there on.
        if (role == onBrandRole) {
            colors.insert(role, t >= 0.5 ? other->onBrand() : onBrand());
            continue;
        }
        const std::optional<QRgb> a = sideColor(*this, role);
        const std::optional<QRgb> b = sideColor(*other, role);
        // A role known to one side only, such as a name added through copyWith, keeps its colour
        // and fades out as t rises, or in if it belongs to the other palette.
        if (a && b)
            colors.insert(role, mix(*a, *b, t));
        else if (a)
            colors.insert(role, scaled(*a, 1.0 - t));
        else if (b)
            colors.insert(role, scaled(*b, t));
    }
    // The flag is set if either end is customized, whatever t is, so a blend that involves a
    // custom palette does not jump to the stock gradients on the way.
    return ZorvanePalette(t >= 0.5 ? other->brightness_ : brightness_, names, colors,
                          customized_ || other->customized_);
}

// Compares stored entries, not resolved colours: a light palette with an explicit white onBrand
// differs from the built-in one, though both answer white. The order of names is ignored.
bool ZorvanePalette::operator==(const ZorvanePalette &other) const
{
    return brightness_ == other.brightness_ && customized_ == other.customized_ && colors_ == other.colors_;
}

// ---------------------------------------------------------------- gradients

ZorvaneThemeGradients::ZorvaneThemeGradients(ZorvanePalette palette)
    : palette_(std::move(palette))
{
}

// The primary is checked as well because a blend of the two built-in palettes below t 0.5 is still
// dark and not customized, yet its primary has already moved away from the stock one.
bool ZorvaneThemeGradients::publicDark() const
{
    return palette_.brightness() == ThemeBrightness::Dark && !palette_.isCustomized()
        && palette_.primary() == ZorvanePalette::builtInDark().primary();
}

namespace {

ZorvaneGradient evenly(QPointF start, QPointF end, const QList<QRgb> &colors)
{
    ZorvaneGradient g{start, end, {}};
    // Three colours land at 0, 0.5 and 1. A single colour is put at 0.0 to avoid dividing by zero,
    // and an empty list gives a gradient without stops.
    for (qsizetype i = 0; i < colors.size(); ++i)
        g.stops.append({colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors.at(i)});
    return g;
}

const QPointF topLeft(0, 0);
const QPointF bottomRight(1, 1);

} // namespace

ZorvaneGradient ZorvaneThemeGradients::hero() const
{
    if (publicDark())
        return evenly(topLeft, bottomRight, {0xFF120D24, 0xFF1B1333, 0xFF281D48});
    return evenly(topLeft, bottomRight, {palette_.surface(), palette_.surfaceAlt(), palette_.primaryContainer()});
}

// Follows the primary in each palette, with no stock variant: black carrying 22, 55 and then 35
// percent of the primary, so the middle stop is the strongest.
ZorvaneGradient ZorvaneThemeGradients::balanceCard() const
{
    const QRgb p = palette_.primary();
    return evenly(topLeft, bottomRight,
                  {mix(ThemeColor::black, p, 0.22), mix(ThemeColor::black, p, 0.55), mix(ThemeColor::black, p, 0.35)});
}

// Runs left to right at mid-height. The stock version starts from the primary600 violet, not from
// the palette's primary, and ends on the built-in dark accent.
ZorvaneGradient ZorvaneThemeGradients::buttonPrimary() const
{
    const QPointF left(0, 0.5);
    const QPointF right(1, 0.5);
    if (publicDark())
        return evenly(left, right, {0xFF7C3AED, 0xFFC084FC});
    return evenly(left, right, {palette_.primary(), palette_.accent()});
}

ZorvaneGradient ZorvaneThemeGradients::ambientBackground() const
{
    // Both lists need exactly four colours, one for each position in `at` below. The positions are
    // uneven, which is why evenly() is not used here.
    const QList<QRgb> colors = publicDark()
        ? QList<QRgb>{0xFF080612, 0xFF160D2E, 0xFF24134A, 0xFF0B0718}
        : QList<QRgb>{palette_.appBackground(), palette_.appBackgroundSecondary(), palette_.surfaceAlt(),
                      palette_.appBackground()};
    ZorvaneGradient g{topLeft, bottomRight, {}};
    const double at[] = {0.0, 0.42, 0.72, 1.0};
    for (int i = 0; i < 4; ++i)
        g.stops.append({at[i], colors.at(i)});
    return g;
}
