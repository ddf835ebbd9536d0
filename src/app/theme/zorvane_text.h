#pragma once

// The twelve text styles and five shadow recipes every screen uses. A text
// style names no family: it inherits the theme's, which the theme builder
// adds where it places the styles in the theme.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <optional>

class AppTheme;

struct ZorvaneTextStyle {
    std::optional<QRgb> color;
    double size = 14;
    int weight = 400;                     // 100 to 900
    std::optional<double> letterSpacing;  // logical pixels; absent: inherited
    std::optional<double> height;         // multiple of the size; absent: inherited
    std::optional<QString> family;        // absent: inherited

    ZorvaneTextStyle withColor(QRgb value) const;
    ZorvaneTextStyle withWeight(int value) const;
    ZorvaneTextStyle withFamily(const QString &value) const;
    // The style as a font (pixel size, weight, letter spacing, family).
    QFont font() const;

    bool operator==(const ZorvaneTextStyle &) const = default;
};

namespace ZorvaneText {
ZorvaneTextStyle display(QRgb color);
ZorvaneTextStyle h1(QRgb color);
ZorvaneTextStyle h2(QRgb color);
ZorvaneTextStyle h3(QRgb color);
ZorvaneTextStyle subtitle(QRgb color);
ZorvaneTextStyle body(QRgb color);
ZorvaneTextStyle bodySmall(QRgb color);
ZorvaneTextStyle caption(QRgb color);
ZorvaneTextStyle buttonLabel(QRgb color);
// Always white.
ZorvaneTextStyle balanceAmount();
ZorvaneTextStyle onboardingTitle(QRgb color);
ZorvaneTextStyle onboardingBody(QRgb color);
// The twelve style names, in table order.
const QList<QString> &names();
// The named style in that colour (balanceAmount stays white); nothing for
// an unknown name.
std::optional<ZorvaneTextStyle> byName(const QString &name, QRgb color);
} // namespace ZorvaneText

struct ZorvaneShadow {
    QRgb color = 0;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    bool operator==(const ZorvaneShadow &) const = default;
};

// Each recipe is lighter when a theme is given and its colour scheme is
// light; without a theme the dark variant applies.
namespace ZorvaneShadows {
QList<ZorvaneShadow> subtle(const AppTheme *theme = nullptr);
QList<ZorvaneShadow> card(const AppTheme *theme);
QList<ZorvaneShadow> cardElevated(const AppTheme *theme);
QList<ZorvaneShadow> balanceCard(const AppTheme *theme);
QList<ZorvaneShadow> glow(QRgb color, double opacity, const AppTheme *theme = nullptr);
} // namespace ZorvaneShadows
