/*
 * Keeps two layout measures that announce their changes, and computes colours and the logo address
 * on demand from their arguments or the disk.
 */
#include "widget_style.h"

#include "theme/theme_color.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>

WidgetStyle::WidgetStyle(QObject *parent)
    : QObject(parent)
{
}

void WidgetStyle::setTextScale(qreal scale)
{
    // A zero or negative scale is ignored and the former one stays.
    if (qFuzzyCompare(textScale_, scale) || scale <= 0)
        return;
    textScale_ = scale;
    Q_EMIT changed();
}

void WidgetStyle::setBottomOverlay(qreal height)
{
    height = std::max<qreal>(0, height);
    // qFuzzyCompare does not work against zero, a usual value here, so both sides are shifted by
    // one: 0 and 56 compare as 1 and 57.
    if (qFuzzyCompare(bottomOverlay_ + 1, height + 1))
        return;
    bottomOverlay_ = height;
    Q_EMIT bottomOverlayChanged();
}

QColor WidgetStyle::tint(const QColor &colour, qreal opacity, const QColor &base) const
{
    // Each channel is mixed apart: base 0.8 and colour 0.4 at opacity 0.25 give 0.6 + 0.1 = 0.7.
    // The result is opaque.
    const qreal a = qBound(0.0, opacity, 1.0);
    return QColor::fromRgbF(base.redF() * (1 - a) + colour.redF() * a, base.greenF() * (1 - a) + colour.greenF() * a,
                            base.blueF() * (1 - a) + colour.blueF() * a);
}

QColor WidgetStyle::textOn(const QColor &background) const
{
    return QColor::fromRgba(ThemeColor::onColor(background.rgba()));
}

QUrl WidgetStyle::logoUrl() const
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/images/zorvane-logo.png");
    return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}
