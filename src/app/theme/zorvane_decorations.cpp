/*
 * Builds plain decoration values from a theme's colours, gradients and shadows, keeping no state
 * between calls. The versions taking a reference do the work; those taking a pointer are for QML,
 * where a theme may be null, and forward to them.
 */
#include "theme/zorvane_decorations.h"

#include "theme/app_theme.h"
#include "theme/zorvane_palette.h"
#include "theme/zorvane_theme.h"

ZorvaneDecorations::ZorvaneDecorations(QObject *parent)
    : QObject(parent)
{
}

ZorvaneBoxDecoration ZorvaneDecorations::surfaceCard(const ZorvaneThemeView &theme, qreal radius)
{
    ZorvaneBoxDecoration box;
    const bool glass = theme.glass();
    box.color = theme.color(glass ? QStringLiteral("card") : QStringLiteral("surface"));
    box.radius = radius;
    // Without glass the outline keeps its defaults, transparent and of width 0.
    if (glass) {
        box.borderColor = theme.color(QStringLiteral("glassBorderLight"));
        box.borderWidth = 1;
    }
    box.shadows = theme.shadow(QStringLiteral("card"));
    return box;
}

ZorvaneBoxDecoration ZorvaneDecorations::primaryButton(const ZorvaneThemeView &theme)
{
    ZorvaneBoxDecoration box;
    // The fill colour stays at its transparent default, since the gradient paints this box.
    box.gradient = ZorvaneThemeView::gradientValue(
        ZorvaneThemeGradients(ZorvanePalette::of(theme.shown().get())).buttonPrimary());
    box.radius = 18;
    box.shadows = theme.glow(theme.color(QStringLiteral("accent")), 0.26);
    return box;
}

QColor ZorvaneDecorations::pinnedHeaderBackground(const ZorvaneThemeView &theme, bool scrolledUnder)
{
    return scrolledUnder ? theme.color(QStringLiteral("appBackground")) : QColor(Qt::transparent);
}

ZorvaneBoxDecoration ZorvaneDecorations::surfaceCard(ZorvaneThemeView *theme, qreal radius) const
{
    // Dereferencing selects the static overload, so this doesn't call itself. A null theme gives
    // the default box: transparent, square-cornered and without shadows.
    return theme ? surfaceCard(*theme, radius) : ZorvaneBoxDecoration();
}

ZorvaneBoxDecoration ZorvaneDecorations::primaryButton(ZorvaneThemeView *theme) const
{
    return theme ? primaryButton(*theme) : ZorvaneBoxDecoration();
}

QColor ZorvaneDecorations::pinnedHeaderBackground(ZorvaneThemeView *theme, bool scrolledUnder) const
{
    return theme ? pinnedHeaderBackground(*theme, scrolledUnder) : QColor(Qt::transparent);
}
