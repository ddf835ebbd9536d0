#pragma once

// Colour arithmetic shared by the palette, the appearance checks and the
// theme builder. Colours are 32-bit ARGB values (QRgb).

#include <QColor>
#include <QRgb>

namespace ThemeColor {

inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;

// Each channel as a fraction: a + (b - a) * t, clamped to 0..1; written
// back as round(fraction * 255) with halves rounded up.
QRgb mix(QRgb a, QRgb b, double t);
// `c` with its alpha replaced by the fraction `alpha`.
QRgb withAlpha(QRgb c, double alpha);
// WCAG 2 relative luminance of the sRGB channels.
double relativeLuminance(QRgb c);
// WCAG 2 contrast ratio of two colours.
double contrastRatio(QRgb a, QRgb b);
// Black or white, whichever reads on a background of `background`.
QRgb onColor(QRgb background);

inline QColor toQColor(QRgb c)
{
    return QColor::fromRgba(c);
}

} // namespace ThemeColor
