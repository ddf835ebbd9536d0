/*
 * Works on 8-bit channels turned into fractions; contrastRatio() and onColor() both rest on
 * relativeLuminance(), which ignores alpha.
 */
#include "theme/theme_color.h"

#include <algorithm>
#include <cmath>

namespace ThemeColor {

namespace {

int channelFrom(double fraction)
{
    // Adding 0.5 before floor rounds halves up: 0.5 gives 127.5, then 128. Clamping first keeps
    // the result within 0 to 255.
    return static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 255.0 + 0.5));
}

double linearised(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

QRgb mix(QRgb a, QRgb b, double t)
{
    auto lerp = [t](int x, int y) {
        const double fx = x / 255.0;
        const double fy = y / 255.0;
        return channelFrom(fx + (fy - fx) * t);
    };
    return qRgba(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)),
                 lerp(qAlpha(a), qAlpha(b)));
}

QRgb withAlpha(QRgb c, double alpha)
{
    return qRgba(qRed(c), qGreen(c), qBlue(c), channelFrom(alpha));
}

double relativeLuminance(QRgb c)
{
    return 0.2126 * linearised(qRed(c)) + 0.7152 * linearised(qGreen(c)) + 0.0722 * linearised(qBlue(c));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    const double hi = std::max(la, lb);
    const double lo = std::min(la, lb);
    // The lighter colour is on top, so argument order doesn't matter and the ratio runs from 1 to
    // 21.
    return (hi + 0.05) / (lo + 0.05);
}

QRgb onColor(QRgb background)
{
    // Near 0.179 black and white contrast equally: 1.05 / 0.229 and 0.229 / 0.05 are both about
    // 4.6.
    return relativeLuminance(background) >= 0.179 ? black : white;
}

} // namespace ThemeColor
