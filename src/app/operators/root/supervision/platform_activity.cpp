/*
 * Reads activity rows in USD and CDF into points, offers them as one series per currency, and
 * draws a series as a line chart. readActivity() keeps the acceptable rows in time order, and the
 * model's series() picks the chosen metric from them. The chart item takes times and values as two
 * parallel lists, which geometry() maps to its size. Amounts stay strings for display and become
 * doubles only for checking, scaling and plotting.
 */
#include "platform_activity.h"

#include "operators/root/workspace/root_daily_activity.h"

#include "foundation/shell/exact_money.h"
#include "supervision_readers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace PlatformActivity {

namespace {

// Accepts only a JSON string holding a plain decimal without sign or leading zeros and with at
// most four decimals: "0", "12.5" and "0.0001" pass, while "012", "1.", "-3" and "1.00000" do not.
bool isAmount(const OrderedJson &value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9]\\d*)(?:\\.\\d{1,4})?")));
    if (!value.isString() || !pattern.match(value.toString()).hasMatch())
        return false;
    // The pattern does not limit the length, so a number of several hundred digits matches; this
    // refuses what a double cannot hold.
    bool ok = false;
    const double parsed = value.toString().toDouble(&ok);
    return ok && std::isfinite(parsed);
}

} // namespace

// Fees and volume come back exactly as received. Any metric other than operations and fees gives
// the volume.
QString Point::exact(const QString &metric) const
{
    if (metric == u"operations")
        return QString::number(operations);
    return metric == u"fees" ? fees : volume;
}

// Meant for scaling and plotting: a long amount may be rounded as a double, so displayed figures
// use exact() instead.
double Point::value(const QString &metric) const
{
    return exact(metric).toDouble();
}

std::optional<Point> read(const OrderedJson &row)
{
    const std::optional<QDateTime> at = SupervisionReaders::parseInstant(row.value(u"date"));
    const QString currency = row.value(u"currency").toString();
    const OrderedJson volume = row.value(u"volume");
    const OrderedJson fees = row.value(u"fees");
    const std::optional<QString> operations = SupervisionReaders::countDigits(row.value(u"operations"));
    // One unusable field refuses the whole row. With at most 15 digits the count cannot overflow
    // toLongLong(), and it also stays exact as a double.
    if (!at || (currency != u"USD" && currency != u"CDF") || !isAmount(volume) || !isAmount(fees) || !operations
        || operations->size() > 15)
        return std::nullopt;
    return Point{row.value(u"date").toString(), *at, currency, volume.toString(), fees.toString(), operations->toLongLong()};
}

// Without a rows array the default Reading goes back untouched, while an empty array counts as
// available with no points. A dropped row sets incomplete but does not stop the reading of the
// others.
Reading readActivity(const OrderedJson &activity)
{
    Reading reading;
    const OrderedJson rows = activity.isObject() ? activity.value(u"rows") : OrderedJson();
    if (!rows.isArray())
        return reading;
    reading.available = true;
    QSet<QString> seen;
    for (const OrderedJson &row : rows.elements()) {
        const std::optional<Point> point = row.isObject() ? read(row) : std::nullopt;
        if (!point) {
            reading.incomplete = true;
            continue;
        }
        // Duplicates are judged on the date text and currency together, so one date may appear
        // once in USD and once in CDF. The first row of a pair is kept.
        const QString pair = point->date + u'\n' + point->currency;
        if (seen.contains(pair)) {
            reading.incomplete = true;
            continue;
        }
        seen.insert(pair);
        reading.points.append(*point);
    }
    // geometry() takes the first and last times as the ends of its axis, so it needs this order.
    // Points with equal instants keep the order they were received in.
    std::stable_sort(reading.points.begin(), reading.points.end(),
                     [](const Point &a, const Point &b) { return a.instant < b.instant; });
    return reading;
}

QString axisText(double value)
{
    // The home's daily activity chart writes its labels; this one keeps four decimals.
    return RootDailyActivity::axisText(value, 4);
}

// Places points by elapsed time, not by index: with times 0, 10 and 40 and a plot width of 200,
// the second point lies 50 right of the gutter. timesMs must be ascending.
Geometry geometry(const QList<qint64> &timesMs, const QList<double> &values, const QSizeF &size)
{
    Geometry g;
    const double plotWidth = std::max(0.0, size.width() - gutter - margin);
    const double plotHeight = std::max(0.0, size.height() - 2 * margin);
    double largest = 0;
    for (const double v : values)
        largest = std::max(largest, v);
    // The scale runs from zero to the largest value. When nothing is above zero, 1 avoids a
    // division by zero below and puts zero values on the bottom line.
    g.top = largest > 0 ? largest : 1;
    // Top, middle and bottom grid lines, set before the early return so that an empty chart still
    // has them.
    for (int i = 0; i < 3; ++i)
        g.gridY.append(margin + plotHeight * i / 2.0);
    // The setters replace one list at a time, so the lengths can differ for a moment; the surplus
    // is ignored.
    const int n = int(std::min(timesMs.size(), values.size()));
    if (n == 0)
        return g;
    const qint64 t0 = timesMs.first();
    const qint64 t1 = timesMs.at(n - 1);
    for (int i = 0; i < n; ++i) {
        // A single point, or several at the same instant, has no time span to divide by and is
        // centred.
        const double x = t1 == t0 ? gutter + plotWidth / 2 : gutter + double(timesMs.at(i) - t0) / double(t1 - t0) * plotWidth;
        // Painter coordinates grow downward, hence the 1 minus: with a top of 80 and a plot height
        // of 100, a value of 20 lands 75 below the margin.
        const double y = margin + (1 - values.at(i) / g.top) * plotHeight;
        g.points.append(QPointF(x, y));
    }
    return g;
}

} // namespace PlatformActivity

using namespace PlatformActivity;

PlatformActivityModel::PlatformActivityModel(QObject *parent)
    : QObject(parent)
{
}

// Replaces the reading whole; the chosen metric and the opened observation lists survive new data.
void PlatformActivityModel::setActivity(const OrderedJson &activity)
{
    reading_ = readActivity(activity);
    Q_EMIT changed();
}

void PlatformActivityModel::setMetric(const QString &metric)
{
    if (metric == metric_ || (metric != u"volume" && metric != u"fees" && metric != u"operations"))
        return;
    metric_ = metric;
    Q_EMIT changed();
}

void PlatformActivityModel::restart()
{
    setMetric(QStringLiteral("volume"));
}

void PlatformActivityModel::toggleObservations(const QString &key)
{
    // remove() tells whether the key was open, so a single lookup decides between closing and
    // opening.
    if (!open_.remove(key))
        open_.insert(key);
    Q_EMIT changed();
}

// Gives USD then CDF at each call, including a currency without points, which is flagged as empty.
QVariantList PlatformActivityModel::series() const
{
    QVariantList list;
    const QString metricLabel = SupervisionReaders::label(metric_);
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
        QVariantList times;
        QVariantList values;
        QVariantList observations;
        double largest = 0;
        // These point into reading_.points, which this method does not change, and keep its time
        // order.
        QList<const Point *> points;
        for (const Point &point : reading_.points)
            if (point.currency == currency)
                points.append(&point);
        for (const Point *point : points) {
            times.append(point->instant.toMSecsSinceEpoch());
            values.append(point->value(metric_));
            largest = std::max(largest, point->value(metric_));
            const QString exact = point->exact(metric_);
            observations.append(QVariantMap{
                {QStringLiteral("label"), SupervisionReaders::instantText(OrderedJson(point->date))},
                {QStringLiteral("value"), metric_ == u"operations" ? SupervisionReaders::groupDigits(exact)
                                                                   : financialMoneyText(exact, currency)}});
        }
        const double top = largest > 0 ? largest : 1;
        // Labels run from top to bottom: a largest value of 80 labels 80, 40 and 0. When nothing
        // is above zero they are three zeros, not a scale of 1.
        const QStringList axis = largest == 0 ? QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}
                                              : QStringList{axisText(top), axisText(top / 2), axisText(0)};
        // The key holds currency and metric, so each combination remembers separately whether its
        // observations are open.
        const QString key = QStringLiteral("platform-observations-") + currency + u'-' + metric_;
        list.append(QVariantMap{
            {QStringLiteral("currency"), currency},
            {QStringLiteral("title"), metricLabel + QStringLiteral(" · ") + currency},
            {QStringLiteral("empty"), points.isEmpty()},
            {QStringLiteral("times"), times},
            {QStringLiteral("values"), values},
            {QStringLiteral("axisLabels"), axis},
            {QStringLiteral("firstTime"), points.isEmpty() ? QString() : SupervisionReaders::instantText(OrderedJson(points.first()->date))},
            {QStringLiteral("lastTime"),
             points.size() < 2 ? QString() : SupervisionReaders::instantText(OrderedJson(points.last()->date))},
            {QStringLiteral("accessibleName"), metricLabel + QStringLiteral(" en ") + currency + QStringLiteral(", ")
                                                   + QString::number(points.size()) + QStringLiteral(" observation(s)")},
            {QStringLiteral("observations"), observations},
            {QStringLiteral("openKey"), key},
            {QStringLiteral("open"), open_.contains(key)}});
    }
    return list;
}

PlatformActivityChart::PlatformActivityChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // paint() works from the lists and the item's size, so a change of either list or of the width
    // asks for a repaint.
    connect(this, &PlatformActivityChart::chartChanged, this, [this] { update(); });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void PlatformActivityChart::setTimes(const QVariantList &times)
{
    times_ = times;
    Q_EMIT chartChanged();
}

void PlatformActivityChart::setValues(const QVariantList &values)
{
    values_ = values;
    Q_EMIT chartChanged();
}

// Computed afresh at each call and shared by points() and paint(), so both use the same mapping.
Geometry PlatformActivityChart::current() const
{
    QList<qint64> times;
    QList<double> values;
    for (const QVariant &t : times_)
        times.append(t.toLongLong());
    for (const QVariant &v : values_)
        values.append(v.toDouble());
    return geometry(times, values, QSizeF(width(), height()));
}

// The three labels follow the order of gridY, top to bottom, as paint() passes both on together.
QStringList PlatformActivityChart::axisLabels() const
{
    double largest = 0;
    for (const QVariant &v : values_)
        largest = std::max(largest, v.toDouble());
    if (largest == 0)
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    return {axisText(largest), axisText(largest / 2), axisText(0)};
}

QVariantList PlatformActivityChart::points() const
{
    QVariantList list;
    for (const QPointF &point : current().points)
        list.append(point);
    return list;
}

void PlatformActivityChart::paint(QPainter *painter)
{
    const Geometry g = current();
    const double w = width();
    const double h = height();
    RootDailyActivity::LineChartStyle style;
    style.fontFamily = fontFamily_;
    style.labelPixels = 9;
    style.labelWidth = 52;
    // The same gutter and margin that geometry() used, so the grid matches the area where the
    // points were placed.
    style.gridLeft = gutter;
    style.rightMargin = margin;
    style.dotRadius = 3.0;
    style.line = lineColor_;
    style.grid = gridColor_;
    style.label = labelColor_;
    RootDailyActivity::paintLineChart(painter, QSizeF(w, h), g.gridY, axisLabels(), g.points, style);
}
