#pragma once

// The platform's completed operations day by day, as the dashboard's
// `daily_activity` object proves them: one series per currency (USD and CDF
// are never added together), each point a date really observed (a missing
// day is never drawn as a zero), the exact decimal texts kept for the list.
// Rows that do not pass the checks are left out and announced.
//
// RootDailyActivityPanelState reads the object for the panel;
// RootDailyChart draws one series.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace RootDailyActivity {

enum class Metric { Volume, Fees, Operations };

struct Observation {
    QString date;   // as received
    QDateTime day;  // that day at 00:00 UTC
    QString currency;
    QString volume; // exact decimal texts
    QString fees;
    qint64 operations = 0;

    QString text(Metric metric) const;
    // Only for drawing.
    double value(Metric metric) const;
};

// Midnight UTC of a real calendar day written YYYY-MM-DD; nothing else.
std::optional<QDateTime> day(const QVariant &value);
// A text 0 or without leading zero, at most four decimals, no sign.
bool isAmount(const QVariant &value);
std::optional<Observation> read(const QVariant &row);

struct Reading {
    bool valid = false; // a present object with a real period and a list of rows
    QDateTime from;
    QDateTime to;
    QString timezone;
    QList<Observation> observations; // ascending by day
    bool incomplete = false;         // some row was rejected
};
Reading readActivity(const QVariantMap &activity);

QString metricName(Metric metric);
QString metricLabel(Metric metric);
// dd/MM/yyyy of the UTC calendar day.
QString dateText(const QDateTime &day);
// The abbreviated axis label: 0, 1.2k, 2.5M, 1.0Md, 617.25 (below a
// thousand, at most `decimals` decimals, trailing zeros dropped).
QString axisText(double value, int decimals = 5);

// The chart's geometry for a canvas of `size`: the points of the
// observations (ascending days) and the top value of the scale.
struct Geometry {
    double top = 1;
    QList<QPointF> points;
};
Geometry geometry(const QList<qint64> &daysMs, const QList<double> &values, const QSizeF &size);

inline constexpr double leftGutter = 68;
inline constexpr double margin = 8;
inline constexpr double bottomGutter = 16;

// How an activity line chart is drawn: three grid lines at `gridY` from
// `gridLeft` to the right margin with their labels at the left (in a fixed
// pixel size, whatever the reader's text scaling), then the line through
// the points with a dot on each.
struct LineChartStyle {
    QString fontFamily;
    int labelPixels = 10;
    double labelWidth = 63;
    double gridLeft = leftGutter;
    double rightMargin = margin;
    double dotRadius = 3.5;
    QColor line;
    QColor grid;
    QColor label;
};
void paintLineChart(QPainter *painter, const QSizeF &size, const QList<double> &gridY, const QStringList &labels,
                    const QList<QPointF> &points, const LineChartStyle &style);

} // namespace RootDailyActivity

// The panel: the chosen metric, the period line, the incomplete line and the
// two currency cards, read afresh whenever `activity` changes.
class RootDailyActivityPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap activity READ activity WRITE setActivity NOTIFY changed)
    // 0 volume, 1 fees, 2 operations.
    Q_PROPERTY(int metric READ metric WRITE setMetric NOTIFY changed)
    Q_PROPERTY(QVariantList metrics READ metrics CONSTANT)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(bool incomplete READ incomplete NOTIFY changed)
    // Set when no row was accepted.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Per currency, USD then CDF: {currency, metricLabel, countText, emptyText,
    // days (ms), values, firstDate, lastDate, accessibleName, rows: [{date,
    // value}], openKey, open}.
    Q_PROPERTY(QVariantList series READ series NOTIFY changed)

public:
    explicit RootDailyActivityPanelState(QObject *parent = nullptr);

    const QVariantMap &activity() const { return activity_; }
    void setActivity(const QVariantMap &activity);
    int metric() const { return int(metric_); }
    void setMetric(int metric);
    static QVariantList metrics();
    bool available() const { return reading_.valid; }
    QString periodText() const;
    bool incomplete() const { return reading_.valid && reading_.incomplete; }
    QString emptyText() const;
    QVariantList series() const;

    // The "Voir les observations" section of a card, remembered by its key.
    Q_INVOKABLE void toggleObservations(const QString &key);

Q_SIGNALS:
    void changed();

private:
    QVariantMap activity_;
    RootDailyActivity::Reading reading_;
    RootDailyActivity::Metric metric_ = RootDailyActivity::Metric::Volume;
    QSet<QString> open_;
};

// One series drawn: a line with a dot on every observed date over three
// grid lines labelled with abbreviated values.
class RootDailyChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList days READ days WRITE setDays NOTIFY chartChanged)
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY chartChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY chartChanged)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY chartChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY chartChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY chartChanged)
    // The three axis labels, top to bottom, as drawn.
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY chartChanged)

public:
    explicit RootDailyChart(QQuickItem *parent = nullptr);

    const QVariantList &days() const { return days_; }
    void setDays(const QVariantList &days);
    const QVariantList &values() const { return values_; }
    void setValues(const QVariantList &values);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor &color);
    QColor gridColor() const { return gridColor_; }
    void setGridColor(const QColor &color);
    QColor labelColor() const { return labelColor_; }
    void setLabelColor(const QColor &color);
    const QString &fontFamily() const { return fontFamily_; }
    void setFontFamily(const QString &family);
    QStringList axisLabels() const;
    // The points as drawn on the current size.
    Q_INVOKABLE QVariantList points() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void chartChanged();

private:
    RootDailyActivity::Geometry currentGeometry() const;

    QVariantList days_;
    QVariantList values_;
    QColor lineColor_;
    QColor gridColor_;
    QColor labelColor_;
    QString fontFamily_ = QStringLiteral("Roboto");
};
