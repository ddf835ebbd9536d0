/*
 * Paints the vault from its properties and holds no state between frames. paint draws the glow,
 * then the bubbles that layout places, then the tray over them. layout is a pure function of its
 * arguments: it starts a new generator from the seed at each call, so a bubble keeps its character
 * from frame to frame while `progress` moves it.
 */
#include "tirage_bubble_vault.h"

#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace {

// A value from 0 up to `divisor` (excluded).
qreal wrapped(qreal value, qreal divisor)
{
    if (divisor <= 0)
        return 0;
    // fmod keeps the sign of the value, so a bubble drifting past the left edge needs the shift:
    // -5 in a width of 200 gives 195.
    const qreal r = std::fmod(value, divisor);
    return r < 0 ? r + divisor : r;
}

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

} // namespace

TirageBubbleVault::TirageBubbleVault(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TirageBubbleVault::changed, this, [this] { update(); });
}

QList<TirageBubbleVault::Bubble> TirageBubbleVault::layout(QSizeF size, qreal progress, int bubbles, int seed)
{
    QRandomGenerator random{quint32(seed)};
    const qreal w = size.width();
    const qreal h = size.height();
    QList<Bubble> out;
    out.reserve(bubbles);
    for (int i = 0; i < bubbles; ++i) {
        // Each bubble takes its random values in this fixed order. Adding, removing or swapping a
        // draw changes the vault for the same seed.
        const qreal x0 = random.generateDouble();
        const qreal y0 = random.generateDouble();
        const qreal s = random.generateDouble();
        Bubble b;
        b.radius = 3 + 13 * random.generateDouble();
        b.colour = int(random.bounded(4));
        b.opacity = 0.22 + 0.3 * random.generateDouble();
        // `s` sets the pace: between 0.45 and 1.85 turns while progress goes from 0 to 1.
        const qreal phase = progress * 2 * std::numbers::pi * (1.4 * s + 0.45);
        // With a height of 400 the resting heights run from 70 to 360, before a sway of up to 10
        // each way.
        b.centre = QPointF(wrapped(x0 * w + 18 * std::sin(phase + i), w),
                           wrapped(y0 * (h - 110) + 70 + 10 * std::cos(phase + 0.7 * i), h));
        out.append(b);
    }
    return out;
}

void TirageBubbleVault::paint(QPainter *painter)
{
    const QSizeF area = size();
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(area.width() / 2, area.height() / 2);
    QRadialGradient glow(centre, std::min(area.width(), area.height()) / 2);
    const QColor tone = won_ ? success_ : accent_;
    glow.setColorAt(0, withOpacity(tone, 0.32));
    glow.setColorAt(1, withOpacity(tone, 0));
    painter->fillRect(QRectF(QPointF(0, 0), area), glow);

    // The order must match Bubble::colour, which indexes this array with 0 to 3.
    const QColor colours[] = {accent_, primary_, success_, warning_};
    const QPen highlight(withOpacity(Qt::white, 0.24), 1);
    for (const Bubble &b : layout(area, progress_, bubbles_, seed_)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(colours[b.colour], b.opacity));
        painter->drawEllipse(b.centre, b.radius, b.radius);
        painter->setPen(highlight);
        painter->setBrush(Qt::NoBrush);
        const qreal r = 0.45 * b.radius;
        painter->drawEllipse(b.centre - QPointF(0.22 * b.radius, 0.22 * b.radius), r, r);
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(Qt::black, 0.22));
    painter->drawRoundedRect(QRectF(22, area.height() - 112, area.width() - 44, 82), 22, 22);
}
