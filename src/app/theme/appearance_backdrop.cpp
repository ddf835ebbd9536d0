/*
 * Computes the backdrop as data without painting anything: a graphic and a box size become a list
 * of figures, and svgPath turns that list into one path text. Line colour, fill choice and glow
 * are separate small functions that depend on their arguments alone. AppearanceBackdropShapes
 * offers the same to QML by translating words to the enum and QColor to QRgb before calling them,
 * so no state is kept between calls.
 */
#include "theme/appearance_backdrop.h"

#include "theme/theme_color.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace AppearanceBackdropGeometry {

namespace {

// Fixed lengths: a larger box gets more grid lines and dots, not larger gaps. The other graphics
// scale with the box.
constexpr double gridPitch = 34.0;
constexpr double dotPitch = 27.0;
constexpr double dotRadius = 1.35;

BackdropFigure circle(QPointF centre, double radius, BackdropFigure::Kind kind = BackdropFigure::Kind::Circle)
{
    BackdropFigure figure;
    figure.kind = kind;
    figure.from = centre;
    figure.radiusX = radius;
    figure.radiusY = radius;
    return figure;
}

BackdropFigure line(QPointF from, QPointF to)
{
    BackdropFigure figure;
    figure.kind = BackdropFigure::Kind::Line;
    figure.from = from;
    figure.to = to;
    return figure;
}

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

QString point(QPointF p)
{
    return number(p.x()) + QLatin1Char(' ') + number(p.y());
}

// A closed ellipse as two half arcs from the end of its turned x axis.
QString ellipsePath(const BackdropFigure &figure)
{
    // An SVG arc whose ends coincide draws nothing, so a full outline needs two halves. A dot at
    // 13.5, 13.5 with radius 1.35 goes from x 14.85 to 12.15 and back.
    const QPointF axis(figure.radiusX * std::cos(figure.rotation), figure.radiusX * std::sin(figure.rotation));
    const QPointF start = figure.from + axis;
    const QPointF opposite = figure.from - axis;
    // Leaves out the end point, so both halves can share it. SVG wants the turn in degrees: -0.41
    // radians becomes -23.49.
    const QString arc = QStringLiteral(" A %1 %2 %3 1 0 ")
                            .arg(number(figure.radiusX), number(figure.radiusY),
                                 number(qRadiansToDegrees(figure.rotation)));
    return QStringLiteral("M ") + point(start) + arc + point(opposite) + arc + point(start) + QStringLiteral(" Z");
}

} // namespace

bool paints(AppearanceGraphic graphic, bool glass)
{
    return glass || graphic != AppearanceGraphic::None;
}

bool filled(AppearanceGraphic graphic)
{
    return graphic == AppearanceGraphic::Dots;
}

QList<BackdropFigure> figures(AppearanceGraphic graphic, double w, double h)
{
    QList<BackdropFigure> out;
    if (!(w > 0) || !(h > 0))
        return out;
    const double s = std::min(w, h);
    const double longer = std::max(w, h);
    switch (graphic) {
    case AppearanceGraphic::Arcs:
        // Radii run from 0.33 to 0.93 of the shorter side, around the top-right corner: 132 to 372
        // in a box of 400 by 800.
        for (int i = 1; i <= 5; ++i)
            out.append(circle(QPointF(w, 0), s * (0.18 + 0.15 * i)));
        break;
    case AppearanceGraphic::Grid:
        // The first line lies on the edge and the far edge is excluded: a width of 100 gives lines
        // at 0, 34 and 68.
        for (double x = 0; x < w; x += gridPitch)
            out.append(line(QPointF(x, 0), QPointF(x, h)));
        for (double y = 0; y < h; y += gridPitch)
            out.append(line(QPointF(0, y), QPointF(w, y)));
        break;
    case AppearanceGraphic::Waves:
        for (int i = 0; i < 6; ++i) {
            // The curves start at 0.5 to 0.885 of the height. With a height of 1000 the first
            // starts at 500, is pulled up towards 330, then down towards 700, and ends at 460.
            const double y = (0.5 + 0.077 * i) * h;
            BackdropFigure curve;
            curve.kind = BackdropFigure::Kind::Cubic;
            curve.from = QPointF(0, y);
            curve.control1 = QPointF(0.36 * w, y - 0.17 * h);
            curve.control2 = QPointF(0.59 * w, y + 0.2 * h);
            curve.to = QPointF(w, y - 0.04 * h);
            out.append(curve);
        }
        break;
    case AppearanceGraphic::Dots:
        for (double y = dotPitch / 2; y < h; y += dotPitch) {
            for (double x = dotPitch / 2; x < w; x += dotPitch)
                out.append(circle(QPointF(x, y), dotRadius, BackdropFigure::Kind::Dot));
        }
        break;
    case AppearanceGraphic::Rays: {
        const QPointF origin(0.83 * w, 0.12 * h);
        for (int i = 0; i < 24; ++i) {
            // Steps of 15 degrees, 24 for the full turn. The farthest corner is at most about 1.21
            // times the longer side away, so a length of 1.5 reaches past the box in every
            // direction.
            const double angle = i * M_PI / 12.0;
            out.append(line(origin, origin + QPointF(std::cos(angle), std::sin(angle)) * (1.5 * longer)));
        }
        break;
    }
    case AppearanceGraphic::Orbits:
        for (int i = 0; i < 4; ++i) {
            // Scales of 0.71, 0.93, 1.15 and 1.37 give ellipses of one shape: with s at 400 the
            // smallest has radii of about 228.6 and 79.5.
            const double g = 0.71 + 0.22 * i;
            BackdropFigure ellipse;
            ellipse.kind = BackdropFigure::Kind::Ellipse;
            ellipse.from = QPointF(0.72 * w, 0.28 * h);
            ellipse.radiusX = 1.61 * s * g / 2.0;
            ellipse.radiusY = 0.56 * s * g / 2.0;
            ellipse.rotation = -0.41;
            out.append(ellipse);
        }
        break;
    case AppearanceGraphic::Theme:
    case AppearanceGraphic::None:
        break;
    }
    return out;
}

QString svgPath(const QList<BackdropFigure> &figures)
{
    QStringList parts;
    parts.reserve(figures.size());
    // Each figure starts with its own move command, so figures stay unconnected in the joined
    // path; an empty list gives an empty text.
    for (const BackdropFigure &figure : figures) {
        switch (figure.kind) {
        case BackdropFigure::Kind::Line:
            parts.append(QStringLiteral("M ") + point(figure.from) + QStringLiteral(" L ") + point(figure.to));
            break;
        case BackdropFigure::Kind::Cubic:
            parts.append(QStringLiteral("M ") + point(figure.from) + QStringLiteral(" C ") + point(figure.control1)
                         + QLatin1Char(' ') + point(figure.control2) + QLatin1Char(' ') + point(figure.to));
            break;
        case BackdropFigure::Kind::Circle:
        case BackdropFigure::Kind::Dot:
        case BackdropFigure::Kind::Ellipse:
            parts.append(ellipsePath(figure));
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QRgb lineColor(QRgb accent, bool dark)
{
    return ThemeColor::withAlpha(accent, dark ? 0.15 : 0.12);
}

QPointF glowCentre(double width, double height)
{
    return QPointF(0.875 * width, 0.075 * height);
}

double glowRadius(double width, double height)
{
    return 0.82 * std::min(width, height);
}

QList<QRgb> glowColors(QRgb primary, QRgb accent, bool dark)
{
    // The colours must match glowStops in number and order. The last has zero opacity, so the glow
    // has faded out at its radius.
    return {ThemeColor::withAlpha(ThemeColor::mix(primary, ThemeColor::white, dark ? 0.4 : 0.25), 0.22),
            ThemeColor::withAlpha(accent, 0.1), ThemeColor::withAlpha(primary, 0.0)};
}

} // namespace AppearanceBackdropGeometry

// The match is exact. An unknown word becomes None, which gives an empty path instead of an error.
AppearanceGraphic AppearanceBackdropShapes::graphicOf(const QString &word)
{
    for (AppearanceGraphic graphic : AppearanceWords::graphics()) {
        if (AppearanceWords::wireWord(graphic) == word)
            return graphic;
    }
    return AppearanceGraphic::None;
}

bool AppearanceBackdropShapes::paints(const QString &graphic, bool glass) const
{
    return AppearanceBackdropGeometry::paints(graphicOf(graphic), glass);
}

QString AppearanceBackdropShapes::path(const QString &graphic, qreal width, qreal height) const
{
    return AppearanceBackdropGeometry::svgPath(AppearanceBackdropGeometry::figures(graphicOf(graphic), width, height));
}

bool AppearanceBackdropShapes::filled(const QString &graphic) const
{
    return AppearanceBackdropGeometry::filled(graphicOf(graphic));
}

QColor AppearanceBackdropShapes::lineColor(const QColor &accent, bool dark) const
{
    // fromRgba keeps the alpha set by lineColor; the QColor constructor taking a QRgb would ignore
    // it and give an opaque line.
    return QColor::fromRgba(AppearanceBackdropGeometry::lineColor(accent.rgba(), dark));
}

QPointF AppearanceBackdropShapes::glowCentre(qreal width, qreal height) const
{
    return AppearanceBackdropGeometry::glowCentre(width, height);
}

qreal AppearanceBackdropShapes::glowRadius(qreal width, qreal height) const
{
    return AppearanceBackdropGeometry::glowRadius(width, height);
}

QVariantList AppearanceBackdropShapes::glowColors(const QColor &primary, const QColor &accent, bool dark) const
{
    QVariantList colors;
    for (QRgb c : AppearanceBackdropGeometry::glowColors(primary.rgba(), accent.rgba(), dark))
        colors.append(QColor::fromRgba(c));
    return colors;
}
