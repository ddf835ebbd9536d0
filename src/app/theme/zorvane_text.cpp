/*
 * Defines the text styles and shadow recipes as plain values. The style functions pass their
 * numbers through one helper, and byName reaches the same functions through a list that runs
 * parallel to names(). The shadow recipes pick their opacities by the theme's brightness and take
 * any tint from the theme's palette. Nothing here keeps state beyond the two constant lists.
 */
#include "theme/zorvane_text.h"

#include "theme/app_theme.h"
#include "theme/theme_color.h"

namespace {

// Leaves family unset. A std::nullopt for spacing or height stays absent in the style, which is
// different from passing 0.
ZorvaneTextStyle style(std::optional<QRgb> color, double size, int weight, std::optional<double> spacing,
                       std::optional<double> height)
{
    ZorvaneTextStyle s;
    s.color = color;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    s.height = height;
    return s;
}

// A null theme counts as not light, which gives the recipes below their stronger dark opacities.
bool lightTheme(const AppTheme *theme)
{
    return theme && theme->colorScheme().brightness == ThemeBrightness::Light;
}

} // namespace

// Like the two methods after it, works on a copy, so calls can be chained and the original style
// is unchanged.
ZorvaneTextStyle ZorvaneTextStyle::withColor(QRgb value) const
{
    ZorvaneTextStyle s = *this;
    s.color = value;
    return s;
}

ZorvaneTextStyle ZorvaneTextStyle::withWeight(int value) const
{
    ZorvaneTextStyle s = *this;
    s.weight = value;
    return s;
}

ZorvaneTextStyle ZorvaneTextStyle::withFamily(const QString &value) const
{
    ZorvaneTextStyle s = *this;
    s.family = value;
    return s;
}

// Colour and line height are not part of a QFont, so whoever paints with this font has to apply
// them separately.
QFont ZorvaneTextStyle::font() const
{
    QFont f;
    // Without a family the font keeps the application's default one.
    if (family)
        f.setFamilies({*family});
    // QFont takes whole pixels, so a size of 14.5 becomes 15.
    f.setPixelSize(qRound(size));
    // QFont::Weight uses the same scale, with 400 as Normal and 700 as Bold, so a cast is enough.
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return f;
}

namespace ZorvaneText {

// The numbers are size, weight, letter spacing and line height. h1 is 28 pixels at 1.2, a line of
// 33.6 pixels; negative spacing tightens the larger styles.
ZorvaneTextStyle display(QRgb color) { return style(color, 36, 900, -1.0, 1.1); }
ZorvaneTextStyle h1(QRgb color) { return style(color, 28, 900, -0.8, 1.2); }
ZorvaneTextStyle h2(QRgb color) { return style(color, 22, 800, -0.5, 1.25); }
ZorvaneTextStyle h3(QRgb color) { return style(color, 18, 800, -0.3, 1.3); }
ZorvaneTextStyle subtitle(QRgb color) { return style(color, 16, 700, -0.2, std::nullopt); }
ZorvaneTextStyle body(QRgb color) { return style(color, 15, 500, std::nullopt, 1.5); }
ZorvaneTextStyle bodySmall(QRgb color) { return style(color, 13, 500, std::nullopt, 1.45); }
ZorvaneTextStyle caption(QRgb color) { return style(color, 11, 600, 0.2, std::nullopt); }
ZorvaneTextStyle buttonLabel(QRgb color) { return style(color, 16, 700, 0.2, std::nullopt); }
ZorvaneTextStyle balanceAmount() { return style(ThemeColor::white, 32, 900, -0.5, 1.1); }
ZorvaneTextStyle onboardingTitle(QRgb color) { return style(color, 30, 900, -0.8, 1.15); }
ZorvaneTextStyle onboardingBody(QRgb color) { return style(color, 16, 500, std::nullopt, 1.6); }

const QList<QString> &names()
{
    // The order must match the makers in byName, which are found by position.
    static const QList<QString> all = {
        QStringLiteral("display"),   QStringLiteral("h1"),          QStringLiteral("h2"),
        QStringLiteral("h3"),        QStringLiteral("subtitle"),    QStringLiteral("body"),
        QStringLiteral("bodySmall"), QStringLiteral("caption"),     QStringLiteral("buttonLabel"),
        QStringLiteral("balanceAmount"), QStringLiteral("onboardingTitle"), QStringLiteral("onboardingBody"),
    };
    return all;
}

std::optional<ZorvaneTextStyle> byName(const QString &name, QRgb color)
{
    using Maker = ZorvaneTextStyle (*)(QRgb);
    // One entry for each name, at the same index. balanceAmount takes no colour and does not fit
    // the Maker signature, so a null marks its place at index 9. A style added to only one of the
    // lists would shift the later names onto the wrong maker.
    static const QList<Maker> makers = {display, h1, h2, h3, subtitle, body, bodySmall, caption, buttonLabel,
                                        nullptr, onboardingTitle, onboardingBody};
    const qsizetype index = names().indexOf(name);
    // indexOf needs an exact, case-sensitive match and answers -1 otherwise, which must not reach
    // makers.at().
    if (index < 0)
        return std::nullopt;
    if (!makers.at(index))
        return balanceAmount();
    return makers.at(index)(color);
}

} // namespace ZorvaneText

namespace ZorvaneShadows {

using ThemeColor::black;
using ThemeColor::withAlpha;

QList<ZorvaneShadow> subtle(const AppTheme *theme)
{
    const bool light = lightTheme(theme);
    // Each shadow is colour, offset, blur radius and spread radius. The negative spread draws the
    // shadow in, so mostly the part pushed down by the offset shows.
    return {{withAlpha(black, light ? 0.05 : 0.18), QPointF(0, 8), 14, -8}};
}

// Two layers: a black one for depth and a fainter one tinted with the palette's primary. A null
// theme still works, since ZorvanePalette::of answers the built-in dark palette for it.
QList<ZorvaneShadow> card(const AppTheme *theme)
{
    const bool light = lightTheme(theme);
    const ZorvanePalette palette = ZorvanePalette::of(theme);
    return {{withAlpha(black, light ? 0.08 : 0.28), QPointF(0, 12), 26, -12},
            {withAlpha(palette.primary(), light ? 0.04 : 0.10), QPointF(0, 10), 20, -16}};
}

// Larger and stronger than card, and tinted with the accent instead of the primary.
QList<ZorvaneShadow> cardElevated(const AppTheme *theme)
{
    const bool light = lightTheme(theme);
    const ZorvanePalette palette = ZorvanePalette::of(theme);
    return {{withAlpha(black, light ? 0.10 : 0.34), QPointF(0, 18), 32, -14},
            {withAlpha(palette.accent(), light ? 0.05 : 0.12), QPointF(0, 12), 26, -14}};
}

// Here the tint leads: the primary layer is stronger than the black one, 0.34 against 0.24 on
// dark.
QList<ZorvaneShadow> balanceCard(const AppTheme *theme)
{
    const bool light = lightTheme(theme);
    const ZorvanePalette palette = ZorvanePalette::of(theme);
    return {{withAlpha(palette.primary(), light ? 0.12 : 0.34), QPointF(0, 14), 30, -10},
            {withAlpha(black, light ? 0.08 : 0.24), QPointF(0, 10), 22, -10}};
}

QList<ZorvaneShadow> glow(QRgb color, double opacity, const AppTheme *theme)
{
    const bool light = lightTheme(theme);
    // The given opacity is meant for dark themes and is halved on a light one, so 0.4 becomes 0.2.
    return {{withAlpha(color, light ? opacity * 0.5 : opacity), QPointF(0, 10), 24, -10}};
}

} // namespace ZorvaneShadows
