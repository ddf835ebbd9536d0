#include "theme/zorvane_theme_values.h"

#include "theme/app_theme.h"

ZorvanePaletteColors ZorvanePaletteColors::from(const ZorvanePalette &palette)
{
    ZorvanePaletteColors c;
    c.appBackground = QColor::fromRgba(palette.appBackground());
    c.appBackgroundSecondary = QColor::fromRgba(palette.appBackgroundSecondary());
    c.surface = QColor::fromRgba(palette.surface());
    c.surfaceAlt = QColor::fromRgba(palette.surfaceAlt());
    c.card = QColor::fromRgba(palette.card());
    c.buttonSecondaryBackground = QColor::fromRgba(palette.buttonSecondaryBackground());
    c.buttonSecondaryBorder = QColor::fromRgba(palette.buttonSecondaryBorder());
    c.textPrimary = QColor::fromRgba(palette.textPrimary());
    c.textSecondary = QColor::fromRgba(palette.textSecondary());
    c.icon = QColor::fromRgba(palette.icon());
    c.iconActive = QColor::fromRgba(palette.iconActive());
    c.border = QColor::fromRgba(palette.border());
    c.borderStrong = QColor::fromRgba(palette.borderStrong());
    c.primary = QColor::fromRgba(palette.primary());
    c.onBrand = QColor::fromRgba(palette.onBrand());
    c.accent = QColor::fromRgba(palette.accent());
    c.accentLight = QColor::fromRgba(palette.accentLight());
    c.success = QColor::fromRgba(palette.success());
    c.danger = QColor::fromRgba(palette.danger());
    c.warning = QColor::fromRgba(palette.warning());
    c.info = QColor::fromRgba(palette.info());
    c.secondary50 = QColor::fromRgba(palette.secondary50());
    c.secondary100 = QColor::fromRgba(palette.secondary100());
    c.secondary200 = QColor::fromRgba(palette.secondary200());
    c.secondary300 = QColor::fromRgba(palette.secondary300());
    c.secondary400 = QColor::fromRgba(palette.secondary400());
    c.secondary500 = QColor::fromRgba(palette.secondary500());
    c.success50 = QColor::fromRgba(palette.success50());
    c.success100 = QColor::fromRgba(palette.success100());
    c.danger50 = QColor::fromRgba(palette.danger50());
    c.danger100 = QColor::fromRgba(palette.danger100());
    c.warning50 = QColor::fromRgba(palette.warning50());
    c.warning100 = QColor::fromRgba(palette.warning100());
    c.info50 = QColor::fromRgba(palette.info50());
    c.info100 = QColor::fromRgba(palette.info100());
    c.glassWhite = QColor::fromRgba(palette.glassWhite());
    c.glassDark = QColor::fromRgba(palette.glassDark());
    c.glassBorderLight = QColor::fromRgba(palette.glassBorderLight());
    c.glassBorderDark = QColor::fromRgba(palette.glassBorderDark());
    c.primaryContainer = QColor::fromRgba(palette.primaryContainer());
    c.onPrimaryContainer = QColor::fromRgba(palette.onPrimaryContainer());
    c.primary50 = QColor::fromRgba(palette.primary50());
    c.primary100 = QColor::fromRgba(palette.primary100());
    c.primary200 = QColor::fromRgba(palette.primary200());
    c.primary300 = QColor::fromRgba(palette.primary300());
    c.primary400 = QColor::fromRgba(palette.primary400());
    c.primary500 = QColor::fromRgba(palette.primary500());
    c.primary600 = QColor::fromRgba(palette.primary600());
    c.primary700 = QColor::fromRgba(palette.primary700());
    c.primary800 = QColor::fromRgba(palette.primary800());
    c.primary900 = QColor::fromRgba(palette.primary900());
    return c;
}

ZorvaneTextStyleValue ZorvaneTextStyles::style(const QString &name, const AppTheme &theme)
{
    const QRgb textColor = ZorvanePalette::of(&theme).textPrimary();
    ZorvaneTextStyleValue value;
    const std::optional<ZorvaneTextStyle> found = ZorvaneText::byName(name, textColor);
    if (!found)
        return value;
    const ZorvaneTextStyle s = found->withFamily(theme.fontFamily());
    value.font = s.font();
    value.lineHeight = s.height.value_or(1.0);
    value.color = QColor::fromRgba(s.color.value_or(textColor));
    return value;
}

ZorvaneTextStyles ZorvaneTextStyles::from(const AppTheme &theme)
{
    ZorvaneTextStyles s;
    s.display = style(QStringLiteral("display"), theme);
    s.h1 = style(QStringLiteral("h1"), theme);
    s.h2 = style(QStringLiteral("h2"), theme);
    s.h3 = style(QStringLiteral("h3"), theme);
    s.subtitle = style(QStringLiteral("subtitle"), theme);
    s.body = style(QStringLiteral("body"), theme);
    s.bodySmall = style(QStringLiteral("bodySmall"), theme);
    s.caption = style(QStringLiteral("caption"), theme);
    s.buttonLabel = style(QStringLiteral("buttonLabel"), theme);
    s.balanceAmount = style(QStringLiteral("balanceAmount"), theme);
    s.onboardingTitle = style(QStringLiteral("onboardingTitle"), theme);
    s.onboardingBody = style(QStringLiteral("onboardingBody"), theme);
    return s;
}
