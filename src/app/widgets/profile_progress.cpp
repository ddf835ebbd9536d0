/*
 * Turns a completed fraction, clamped to 0..1, into a colour or a percentage, and gives QML the
 * same table of stops, so that a gradient and a single colour agree.
 */
#include "widgets/profile_progress.h"

#include <algorithm>
#include <cmath>

namespace {

struct Stop {
    double at;
    QRgb color;
};

// Positions must rise strictly from 0 to 1, as milestoneColor divides by the gap between
// neighbours. Two stops of one colour hold it flat between them.
constexpr Stop scale[] = {
    {0.0, 0xF54C57}, {0.25, 0xF54C57}, {0.35, 0xFA9435}, {0.5, 0xFA9435},
    {0.6, 0xF4D34E}, {0.75, 0xF4D34E}, {0.85, 0x30CA7B}, {1.0, 0x30CA7B},
};

int channel(int from, int to, double t)
{
    return int(std::lround(from + (to - from) * t));
}

} // namespace

QColor milestoneColor(double fraction)
{
    // std::clamp lets NaN through, so it becomes 0 first.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(scale); ++i) {
        if (scale[i].at < f)
            continue;
        const Stop &a = scale[i - 1];
        const Stop &b = scale[i];
        // 0.3 falls between 0.25 and 0.35: t is about 0.5, and green, going from 76 to 148, gives
        // 112.
        const double t = (f - a.at) / (b.at - a.at);
        return QColor(channel(qRed(a.color), qRed(b.color), t), channel(qGreen(a.color), qGreen(b.color), t),
                      channel(qBlue(a.color), qBlue(b.color), t));
    }
    return QColor(scale[std::size(scale) - 1].color);
}

QString completionPercentText(double fraction)
{
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return QString::number(std::lround(f * 100.0)) + QStringLiteral(" %");
}

ProfileProgress::ProfileProgress(QObject *parent)
    : QObject(parent)
{
}

QVariantList ProfileProgress::stops()
{
    QVariantList out;
    for (const Stop &stop : scale)
        out.append(QVariantMap{{QStringLiteral("position"), stop.at}, {QStringLiteral("color"), QColor(stop.color)}});
    return out;
}
