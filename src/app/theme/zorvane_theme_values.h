#pragma once

// The palette and the text styles as QML values: every colour role and text
// style of the current theme, read by name in QML
// (ZorvaneTheme.palette.textPrimary, ZorvaneTheme.text.h1.font).

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ZorvanePalette;
class AppTheme;

class ZorvanePaletteColors
{
    Q_GADGET
    QML_VALUE_TYPE(zorvanePaletteColors)
    Q_PROPERTY(QColor appBackground MEMBER appBackground CONSTANT)
    Q_PROPERTY(QColor appBackgroundSecondary MEMBER appBackgroundSecondary CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor surfaceAlt MEMBER surfaceAlt CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor buttonSecondaryBackground MEMBER buttonSecondaryBackground CONSTANT)
    Q_PROPERTY(QColor buttonSecondaryBorder MEMBER buttonSecondaryBorder CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor iconActive MEMBER iconActive CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor borderStrong MEMBER borderStrong CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onBrand MEMBER onBrand CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor accentLight MEMBER accentLight CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor info MEMBER info CONSTANT)
    Q_PROPERTY(QColor secondary50 MEMBER secondary50 CONSTANT)
    Q_PROPERTY(QColor secondary100 MEMBER secondary100 CONSTANT)
    Q_PROPERTY(QColor secondary200 MEMBER secondary200 CONSTANT)
    Q_PROPERTY(QColor secondary300 MEMBER secondary300 CONSTANT)
    Q_PROPERTY(QColor secondary400 MEMBER secondary400 CONSTANT)
    Q_PROPERTY(QColor secondary500 MEMBER secondary500 CONSTANT)
    Q_PROPERTY(QColor success50 MEMBER success50 CONSTANT)
    Q_PROPERTY(QColor success100 MEMBER success100 CONSTANT)
    Q_PROPERTY(QColor danger50 MEMBER danger50 CONSTANT)
    Q_PROPERTY(QColor danger100 MEMBER danger100 CONSTANT)
    Q_PROPERTY(QColor warning50 MEMBER warning50 CONSTANT)
    Q_PROPERTY(QColor warning100 MEMBER warning100 CONSTANT)
    Q_PROPERTY(QColor info50 MEMBER info50 CONSTANT)
    Q_PROPERTY(QColor info100 MEMBER info100 CONSTANT)
    Q_PROPERTY(QColor glassWhite MEMBER glassWhite CONSTANT)
    Q_PROPERTY(QColor glassDark MEMBER glassDark CONSTANT)
    Q_PROPERTY(QColor glassBorderLight MEMBER glassBorderLight CONSTANT)
    Q_PROPERTY(QColor glassBorderDark MEMBER glassBorderDark CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor primary50 MEMBER primary50 CONSTANT)
    Q_PROPERTY(QColor primary100 MEMBER primary100 CONSTANT)
    Q_PROPERTY(QColor primary200 MEMBER primary200 CONSTANT)
    Q_PROPERTY(QColor primary300 MEMBER primary300 CONSTANT)
    Q_PROPERTY(QColor primary400 MEMBER primary400 CONSTANT)
    Q_PROPERTY(QColor primary500 MEMBER primary500 CONSTANT)
    Q_PROPERTY(QColor primary600 MEMBER primary600 CONSTANT)
    Q_PROPERTY(QColor primary700 MEMBER primary700 CONSTANT)
    Q_PROPERTY(QColor primary800 MEMBER primary800 CONSTANT)
    Q_PROPERTY(QColor primary900 MEMBER primary900 CONSTANT)

public:
    static ZorvanePaletteColors from(const ZorvanePalette &palette);

    QColor appBackground;
    QColor appBackgroundSecondary;
    QColor surface;
    QColor surfaceAlt;
    QColor card;
    QColor buttonSecondaryBackground;
    QColor buttonSecondaryBorder;
    QColor textPrimary;
    QColor textSecondary;
    QColor icon;
    QColor iconActive;
    QColor border;
    QColor borderStrong;
    QColor primary;
    QColor onBrand;
    QColor accent;
    QColor accentLight;
    QColor success;
    QColor danger;
    QColor warning;
    QColor info;
    QColor secondary50;
    QColor secondary100;
    QColor secondary200;
    QColor secondary300;
    QColor secondary400;
    QColor secondary500;
    QColor success50;
    QColor success100;
    QColor danger50;
    QColor danger100;
    QColor warning50;
    QColor warning100;
    QColor info50;
    QColor info100;
    QColor glassWhite;
    QColor glassDark;
    QColor glassBorderLight;
    QColor glassBorderDark;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor primary50;
    QColor primary100;
    QColor primary200;
    QColor primary300;
    QColor primary400;
    QColor primary500;
    QColor primary600;
    QColor primary700;
    QColor primary800;
    QColor primary900;
};

// One text style: its font (family, pixel size, weight, letter spacing),
// its line height as a multiple of the size (1 when inherited) and its
// default colour (the primary text colour; always white for balanceAmount).
class ZorvaneTextStyleValue
{
    Q_GADGET
    QML_VALUE_TYPE(zorvaneTextStyle)
    Q_PROPERTY(QFont font MEMBER font CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QFont font;
    qreal lineHeight = 1.0;
    QColor color;
};

class ZorvaneTextStyles
{
    Q_GADGET
    QML_VALUE_TYPE(zorvaneTextStyles)
    Q_PROPERTY(ZorvaneTextStyleValue display MEMBER display CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue h1 MEMBER h1 CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue h2 MEMBER h2 CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue h3 MEMBER h3 CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue body MEMBER body CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue caption MEMBER caption CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue buttonLabel MEMBER buttonLabel CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue balanceAmount MEMBER balanceAmount CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue onboardingTitle MEMBER onboardingTitle CONSTANT)
    Q_PROPERTY(ZorvaneTextStyleValue onboardingBody MEMBER onboardingBody CONSTANT)

public:
    // The twelve styles in the theme's font family, in the theme's primary
    // text colour.
    static ZorvaneTextStyles from(const AppTheme &theme);
    static ZorvaneTextStyleValue style(const QString &name, const AppTheme &theme);

    ZorvaneTextStyleValue display, h1, h2, h3, subtitle, body, bodySmall, caption, buttonLabel, balanceAmount,
        onboardingTitle, onboardingBody;
};
