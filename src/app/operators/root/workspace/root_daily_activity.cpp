/*
 * Turns the service's daily activity map into checked observations, then into the texts and series
 * of a panel and a painted line chart. The map is parsed once per change into a Reading, where a
 * bad row is left out and marks the reading incomplete, while a bad period makes the whole reading
 * invalid. The panel state derives its texts and one series per currency from that reading and the
 * chosen metric. The chart item receives days and values as plain lists, and geometry() scales
 * them for the points, the axis labels and the painting alike. Amounts stay as text for display
 * and become doubles only for plotting.
 */
#include "root_daily_activity.h"

#include "foundation/shell/exact_money.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace RootDailyActivity {

namespace {

// Checks the stored type and not whether a conversion would work, since QVariant would also turn a
// number into a string.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// An integer of at least 0: an integral JSON number, never a text.
std::optional<qint64> count(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // An unsigned value beyond the qint64 range wraps to a negative number here, so the test
        // for at least 0 refuses it too.
        const qint64 n = value.toLongLong();
        return n >= 0 ? std::optional<qint64>(n) : std::nullopt;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Up to 9.0e15, just under 2^53, a double holds each integer exactly, so the cast below
        // loses nothing. 12.0 gives 12, while 12.5, -1, NaN and infinity are refused. The finite
        // test comes first because casting such a value to an integer is undefined.
        if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Gives the amount exactly as the service wrote it, with no pass through a double, so that
// displayed money keeps its digits.
QString Observation::text(Metric metric) const
{
    switch (metric) {
    case Metric::Volume:
        return volume;
    case Metric::Fees:
        return fees;
    case Metric::Operations:
        return QString::number(operations);
    }
    return {};
}

// For plotting only: a double may round a long amount. Observations made by read() parse here,
// since isAmount() and count() have already accepted their fields.
double Observation::value(Metric metric) const
{
    return text(metric).toDouble();
}

// Accepts only a text of the form yyyy-MM-dd and returns its midnight in UTC. With UTC, successive
// days are exactly 86,400,000 ms apart whatever the machine's time zone, which keeps the chart's
// spacing even.
std::optional<QDateTime> day(const QVariant &value)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString();
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // A day that does not exist (2025-02-29, 2025-13-01) is refused.
    if (!date.isValid() || date.toString(Qt::ISODate) != text)
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), QTimeZone::utc());
}

// A plain non-negative decimal with at most four decimals and no leading zeros: "0", "12.5" and
// "1200.0001" pass; "007", "-1", "1." and "1.23456" do not. The pattern sets no limit on the
// integer digits, so the conversion is checked as well: a number too large for a double is
// refused.
bool isAmount(const QVariant &value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9]\\d*)(?:\\.\\d{1,4})?")));
    if (!isText(value) || !pattern.match(value.toString()).hasMatch())
        return false;
    bool ok = false;
    const double parsed = value.toString().toDouble(&ok);
    return ok && std::isfinite(parsed);
}

// A row is taken whole or not at all: one missing or malformed field refuses it, so that no
// default such as 0 can pass for an observed value. Only USD and CDF are accepted, the two
// currencies series() draws.
std::optional<Observation> read(const QVariant &row)
{
    if (row.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = row.toMap();
    const std::optional<QDateTime> when = day(map.value(QStringLiteral("date")));
    const QVariant currency = map.value(QStringLiteral("currency"));
    const QVariant volume = map.value(QStringLiteral("volume"));
    const QVariant fees = map.value(QStringLiteral("fees"));
    const std::optional<qint64> operations = count(map.value(QStringLiteral("operations")));
    if (!when || !isText(currency) || (currency.toString() != u"USD" && currency.toString() != u"CDF")
        || !isAmount(volume) || !isAmount(fees) || !operations)
        return std::nullopt;
    Observation observation;
    observation.date = map.value(QStringLiteral("date")).toString();
    observation.day = *when;
    observation.currency = currency.toString();
    observation.volume = volume.toString();
    observation.fees = fees.toString();
    observation.operations = *operations;
    return observation;
}

// Without a list of rows and a readable period that does not end before it starts, the reading is
// returned as not valid. Otherwise it is valid even with no observation left, and `incomplete`
// tells a period with refused rows from one that is really empty.
Reading readActivity(const QVariantMap &activity)
{
    Reading reading;
    const QVariant rows = activity.value(QStringLiteral("rows"));
    const std::optional<QDateTime> from = day(activity.value(QStringLiteral("from")));
    const std::optional<QDateTime> to = day(activity.value(QStringLiteral("to")));
    if (activity.isEmpty() || rows.typeId() != QMetaType::QVariantList || !from || !to || *to < *from)
        return reading;
    reading.valid = true;
    reading.from = *from;
    reading.to = *to;
    const QVariant zone = activity.value(QStringLiteral("timezone"));
    reading.timezone = isText(zone) ? zone.toString() : QString();
    QSet<QString> taken;
    for (const QVariant &row : rows.toList()) {
        const std::optional<Observation> observation = read(row);
        // Both ends of the period are included. A row outside it is dropped like an unreadable
        // one.
        if (!observation || observation->day < *from || observation->day > *to) {
            reading.incomplete = true;
            continue;
        }
        // The first row of a date and currency wins.
        const QString key = observation->date + u'|' + observation->currency;
        // The key is for instance "2025-03-01|USD", so USD and CDF may share a day. A second row
        // with the same key is not added to the first: it is dropped and the reading marked
        // incomplete.
        if (taken.contains(key)) {
            reading.incomplete = true;
            continue;
        }
        taken.insert(key);
        reading.observations.append(*observation);
    }
    // geometry() measures the time span from the first to the last entry and series() takes its
    // first and last dates the same way, so both need ascending days. Being stable, the sort
    // leaves rows of the same day in the order received.
    std::stable_sort(reading.observations.begin(), reading.observations.end(),
                     [](const Observation &a, const Observation &b) { return a.day < b.day; });
    return reading;
}

QString metricName(Metric metric)
{
    switch (metric) {
    case Metric::Volume:
        return QStringLiteral("volume");
    case Metric::Fees:
        return QStringLiteral("fees");
    case Metric::Operations:
        return QStringLiteral("operations");
    }
    return {};
}

QString metricLabel(Metric metric)
{
    switch (metric) {
    case Metric::Volume:
        return QStringLiteral("Volume");
    case Metric::Fees:
        return QStringLiteral("Frais bruts");
    case Metric::Operations:
        return QStringLiteral("Opérations");
    }
    return {};
}

// Converts to UTC before taking the date, matching the UTC midnight made by day(); local time
// could show the day before or after.
QString dateText(const QDateTime &day)
{
    return day.toUTC().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// `decimals` matters only below 1000; larger values are scaled and keep one decimal, so 3600 gives
// "3,6 k".
QString axisText(double value, int decimals)
{
    if (value == 0)
        return QStringLiteral("0");
    // In the French form: a decimal comma, the unit after a no-break space
    // ("3,6 k", "2,5 M", "3,3 Md").
    const auto scaled = [](double v, const char16_t *unit) {
        return QString::number(v, 'f', 1).replace(u'.', u',') + u'\u00A0' + QString::fromUtf16(unit);
    };
    if (value >= 1e9)
        return scaled(value / 1e9, u"Md");
    if (value >= 1e6)
        return scaled(value / 1e6, u"M");
    if (value >= 1e3)
        return scaled(value / 1e3, u"k");
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point, so "120" keeps its zero. With two decimals, 12.5
    // goes from "12.50" to "12,5", and 5 goes from "5.00" to "5." and then to "5".
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

// Maps days to x by elapsed time and values to y from 0 up to the highest value. Expects days in
// ascending order; a missing day leaves a wider gap and is not drawn as zero.
Geometry geometry(const QList<qint64> &daysMs, const QList<double> &values, const QSizeF &size)
{
    Geometry g;
    const double plotWidth = std::max(0.0, size.width() - leftGutter - margin);
    const double plotHeight = std::max(0.0, size.height() - bottomGutter);
    // The chart receives days and values through separate setters, so the lists can differ in
    // length between the two calls; only the pairs present in both are used.
    const int n = int(std::min(daysMs.size(), values.size()));
    double top = 0;
    for (int i = 0; i < n; ++i)
        top = i == 0 ? values.at(i) : std::max(top, values.at(i));
    // When there is no value or all are 0, a top of 1 avoids dividing by zero below and puts the
    // points on the bottom line.
    g.top = top > 0 ? top : 1;
    if (n == 0)
        return g;
    const double span = double(daysMs.at(n - 1) - daysMs.at(0));
    for (int i = 0; i < n; ++i) {
        // With a plot 200 wide, days 0, 1 and 4 land 0, 50 and 200 to the right of the gutter. A
        // single day has no span and is centred.
        const double x = leftGutter + (span > 0 ? double(daysMs.at(i) - daysMs.at(0)) / span * plotWidth : plotWidth / 2);
        // The y axis points down: the highest value lands at `margin`, and 0 lands at `margin +
        // plotHeight`, where paint() puts its last grid line.
        const double y = margin + (1 - values.at(i) / g.top) * plotHeight;
        g.points.append(QPointF(x, y));
    }
    return g;
}

} // namespace RootDailyActivity

using namespace RootDailyActivity;

RootDailyActivityPanelState::RootDailyActivityPanelState(QObject *parent)
    : QObject(parent)
{
}

// An equal map is ignored, which spares the parsing and the signal. The observations left open are
// kept when the activity changes.
void RootDailyActivityPanelState::setActivity(const QVariantMap &activity)
{
    if (activity == activity_)
        return;
    activity_ = activity;
    reading_ = readActivity(activity_);
    Q_EMIT changed();
}

void RootDailyActivityPanelState::setMetric(int metric)
{
    // The number comes in as a plain int, so it is checked before the cast; outside 0 to 2 the
    // current metric stays.
    if (metric < 0 || metric > 2 || metric == int(metric_))
        return;
    metric_ = Metric(metric);
    Q_EMIT changed();
}

QVariantList RootDailyActivityPanelState::metrics()
{
    QVariantList out;
    for (Metric metric : {Metric::Volume, Metric::Fees, Metric::Operations})
        out.append(QVariantMap{{QStringLiteral("name"), metricName(metric)}, {QStringLiteral("label"), metricLabel(metric)}});
    return out;
}

QString RootDailyActivityPanelState::periodText() const
{
    if (!reading_.valid)
        return {};
    // The days' time zone as a person reads it: Kinshasa's by its name and
    // offset, any other as the service names it.
    QString zone = reading_.timezone.trimmed();
    if (zone.isEmpty())
        zone = QStringLiteral("Fuseau non précisé");
    else if (zone == u"Africa/Kinshasa" || zone == u"WAT")
        zone = QStringLiteral("Heure de Kinshasa (UTC+1)");
    return dateText(reading_.from) + QStringLiteral(" – ") + dateText(reading_.to) + QStringLiteral(" · ") + zone;
}

// Has a text only for a valid reading without observations, when series() returns nothing. Refused
// rows give the "unavailable" text, so that the panel does not claim that no operation took place.
QString RootDailyActivityPanelState::emptyText() const
{
    if (!reading_.valid || !reading_.observations.isEmpty())
        return {};
    return reading_.incomplete ? QStringLiteral("Observations journalières indisponibles.")
                               : QStringLiteral("Aucune opération terminée observée sur cette période.");
}

// Once there is at least one observation, both currencies get an entry, USD first; the one without
// data carries its own `emptyText`. `days` and `values` feed the chart and `rows` the table, built
// in one pass so that the same index means the same day.
QVariantList RootDailyActivityPanelState::series() const
{
    QVariantList out;
    if (!reading_.valid || reading_.observations.isEmpty())
        return out;
    const QString label = metricLabel(metric_);
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
        QVariantList days;
        QVariantList values;
        QVariantList rows;
        // Pointers into `reading_`, which does not change during this const method; they must not
        // outlive it.
        QList<const Observation *> mine;
        for (const Observation &observation : reading_.observations) {
            if (observation.currency != currency)
                continue;
            mine.append(&observation);
            days.append(observation.day.toMSecsSinceEpoch());
            values.append(observation.value(metric_));
            // A count of operations has no currency, so it skips the money formatting.
            const QString value = metric_ == Metric::Operations ? observation.text(metric_)
                                                                : financialMoneyText(observation.text(metric_), currency);
            rows.append(QVariantMap{{QStringLiteral("date"), dateText(observation.day)}, {QStringLiteral("value"), value}});
        }
        QString empty;
        if (mine.isEmpty())
            empty = reading_.incomplete ? QStringLiteral("Données ") + currency + QStringLiteral(" indisponibles.")
                                        : QStringLiteral("Aucune observation ") + currency + QStringLiteral(" sur cette période.");
        const QString first = mine.isEmpty() ? QString() : dateText(mine.first()->day);
        // Left empty for a single day, which would otherwise show the same date twice. The
        // accessible name below reads the last date directly, so it still says "du … au …" in that
        // case.
        const QString last = mine.size() < 2 ? QString() : dateText(mine.last()->day);
        // For instance "daily-observations-USD-fees": each currency and metric opens and closes on
        // its own, and its state is found again after switching metric.
        const QString openKey = QStringLiteral("daily-observations-") + currency + u'-' + metricName(metric_);
        out.append(QVariantMap{
            {QStringLiteral("currency"), currency},
            {QStringLiteral("metricLabel"), label},
            {QStringLiteral("countText"), QString::number(mine.size()) + QStringLiteral(" journée(s) observée(s)")},
            {QStringLiteral("emptyText"), empty},
            {QStringLiteral("days"), days},
            {QStringLiteral("values"), values},
            {QStringLiteral("firstDate"), first},
            {QStringLiteral("lastDate"), last},
            {QStringLiteral("accessibleName"),
             mine.isEmpty() ? QString()
                            : label + u' ' + currency + QStringLiteral(", ") + QString::number(mine.size())
                                  + QStringLiteral(" dates observées, du ") + first + QStringLiteral(" au ")
                                  + dateText(mine.last()->day)},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("openKey"), openKey},
            {QStringLiteral("open"), open_.contains(openKey)},
        });
    }
    return out;
}

void RootDailyActivityPanelState::toggleObservations(const QString &key)
{
    // remove() returns false when the key was not in the set, meaning the list was closed, and it
    // is then opened.
    if (!open_.remove(key))
        open_.insert(key);
    Q_EMIT changed();
}

RootDailyChart::RootDailyChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The setters emit this one signal, which both tells the bindings and schedules the repaint.
    connect(this, &RootDailyChart::chartChanged, this, [this] { update(); });
}

void RootDailyChart::setDays(const QVariantList &days)
{
    days_ = days;
    Q_EMIT chartChanged();
}

void RootDailyChart::setValues(const QVariantList &values)
{
    values_ = values;
    Q_EMIT chartChanged();
}

void RootDailyChart::setLineColor(const QColor &color)
{
    if (color == lineColor_)
        return;
    lineColor_ = color;
    Q_EMIT chartChanged();
}

void RootDailyChart::setGridColor(const QColor &color)
{
    if (color == gridColor_)
        return;
    gridColor_ = color;
    Q_EMIT chartChanged();
}

void RootDailyChart::setLabelColor(const QColor &color)
{
    if (color == labelColor_)
        return;
    labelColor_ = color;
    Q_EMIT chartChanged();
}

void RootDailyChart::setFontFamily(const QString &family)
{
    // The fallback is chosen before the comparison, so an empty family on a chart already using
    // Roboto changes nothing.
    const QString chosen = family.isEmpty() ? QStringLiteral("Roboto") : family;
    if (chosen == fontFamily_)
        return;
    fontFamily_ = chosen;
    Q_EMIT chartChanged();
}

// Computed anew at each call from the lists and the item's current size, so labels, points and
// painting agree without a cache to refresh.
Geometry RootDailyChart::currentGeometry() const
{
    QList<qint64> days;
    QList<double> values;
    for (const QVariant &day : days_)
        days.append(day.toLongLong());
    for (const QVariant &value : values_)
        values.append(value.toDouble());
    return geometry(days, values, QSizeF(width(), height()));
}

// From top to bottom: highest value, half of it, zero. The order must match the three grid lines
// of paint(), as labels and lines are paired by index.
QStringList RootDailyChart::axisLabels() const
{
    const double top = currentGeometry().top;
    return {axisText(top), axisText(top / 2), axisText(0)};
}

QVariantList RootDailyChart::points() const
{
    QVariantList out;
    for (const QPointF &point : currentGeometry().points)
        out.append(point);
    return out;
}

void RootDailyChart::paint(QPainter *painter)
{
    const Geometry g = currentGeometry();
    const double w = width();
    const double h = height();
    const double plotHeight = std::max(0.0, h - bottomGutter);
    painter->setRenderHint(QPainter::Antialiasing, true);

    QColor grid = gridColor_;
    grid.setAlphaF(grid.alphaF() * 0.5);
    QList<double> gridY;
    // Uses the same margin and plot height as geometry(): with a plot height of 100 the lines lie
    // at margin, margin + 50 and margin + 100, which is where the values top, top / 2 and 0 fall.
    for (int j = 0; j < 3; ++j)
        gridY.append(margin + plotHeight * j / 2.0);
    RootDailyActivity::LineChartStyle style;
    style.fontFamily = fontFamily_;
    style.line = lineColor_;
    style.grid = grid;
    style.label = labelColor_;
    RootDailyActivity::paintLineChart(painter, QSizeF(w, h), gridY, axisLabels(), g.points, style);
}

// Draws from back to front: grid and labels, the line, then the dots. Positions arrive already in
// item coordinates; nothing is scaled here. If `gridY` and `labels` differ in length, the extra
// entries are left out.
void RootDailyActivity::paintLineChart(QPainter *painter, const QSizeF &size, const QList<double> &gridY,
                                       const QStringList &labels, const QList<QPointF> &points,
                                       const LineChartStyle &style)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font(style.fontFamily);
    font.setPixelSize(style.labelPixels);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const double h = size.height();
    for (int j = 0; j < gridY.size() && j < labels.size(); ++j) {
        const double y = gridY.at(j);
        // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scale.
        painter->setPen(QPen(style.grid, 0));
        painter->drawLine(QPointF(style.gridLeft, y), QPointF(size.width() - style.rightMargin, y));
        const QString label = metrics.elidedText(labels.at(j), Qt::ElideRight, style.labelWidth);
        const double labelHeight = metrics.height();
        // Centres the label on its line but keeps it inside the item: for y = 4 and a height of
        // 14, -3 becomes 0. The inner max keeps the upper bound at 0 or more when the item is
        // lower than the text, as std::clamp needs ordered bounds.
        const double top = std::clamp(y - labelHeight / 2, 0.0, std::max(0.0, h - labelHeight));
        painter->setPen(style.label);
        painter->drawText(QRectF(0, top, style.labelWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          label);
    }
    if (points.isEmpty())
        return;
    QPainterPath line(points.first());
    for (int i = 1; i < points.size(); ++i)
        line.lineTo(points.at(i));
    painter->setPen(QPen(style.line, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this, drawPath() would also fill the area enclosed by the line with whatever brush
    // the painter holds.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(line);
    painter->setPen(Qt::NoPen);
    painter->setBrush(style.line);
    // With a single point the path has no segment, so its dot is all that shows of the series.
    for (const QPointF &point : points)
        painter->drawEllipse(point, style.dotRadius, style.dotRadius);
}
