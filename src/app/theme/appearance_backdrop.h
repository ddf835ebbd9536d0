#pragma once

// The geometry of the appearance backdrop: the background graphic in thin
// lines (dots filled) and the glass glow in the top-right corner, computed
// here for a box of w by h logical pixels (origin top-left, y downwards) and
// drawn by AppearanceBackdrop.qml. Positions follow the shorter side s and
// the longer side L of the box.

#include "theme/app_appearance.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One figure of a graphic.
struct BackdropFigure {
    enum class Kind { Circle, Line, Cubic, Ellipse, Dot };
    Kind kind = Kind::Line;
    QPointF from;     // line and curve start, circle, ellipse and dot centre
    QPointF to;       // line and curve end
    QPointF control1; // curve control points
    QPointF control2;
    double radiusX = 0; // circle, dot: the radius; ellipse: half its width
    double radiusY = 0; // ellipse: half its height
    double rotation = 0; // ellipse: radians, negative turns counter-clockwise on screen

    bool operator==(const BackdropFigure &) const = default;
};

namespace AppearanceBackdropGeometry {

// Whether a painter is needed at all (a graphic to draw, or glass).
bool paints(AppearanceGraphic graphic, bool glass);
// The figures of the graphic; none for an empty box, `theme` and `none`.
QList<BackdropFigure> figures(AppearanceGraphic graphic, double width, double height);
// Dots are filled; every other graphic is stroked 1 wide.
bool filled(AppearanceGraphic graphic);
// The figures as an SVG path text.
QString svgPath(const QList<BackdropFigure> &figures);
// The line colour: the accent at 0.15 (dark) or 0.12 (light).
QRgb lineColor(QRgb accent, bool dark);
// The glow: a radial gradient centred at 87.5 % of the width and 7.5 % of
// the height, radius 0.82 s, stops 0, 0.48 and 1.
QPointF glowCentre(double width, double height);
double glowRadius(double width, double height);
QList<QRgb> glowColors(QRgb primary, QRgb accent, bool dark);
inline constexpr double glowStops[] = {0.0, 0.48, 1.0};

} // namespace AppearanceBackdropGeometry

// The same for QML: graphics by their wire word.
class AppearanceBackdropShapes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool paints(const QString &graphic, bool glass) const;
    Q_INVOKABLE QString path(const QString &graphic, qreal width, qreal height) const;
    Q_INVOKABLE bool filled(const QString &graphic) const;
    Q_INVOKABLE QColor lineColor(const QColor &accent, bool dark) const;
    Q_INVOKABLE QPointF glowCentre(qreal width, qreal height) const;
    Q_INVOKABLE qreal glowRadius(qreal width, qreal height) const;
    // The three glow colours, in stop order.
    Q_INVOKABLE QVariantList glowColors(const QColor &primary, const QColor &accent, bool dark) const;

    static AppearanceGraphic graphicOf(const QString &word);
};
