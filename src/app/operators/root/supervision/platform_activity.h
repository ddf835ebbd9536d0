#pragma once

// The completed operations of the statistics period, per currency (USD then
// CDF, never added together), over the time buckets the service returned:
// each accepted row keeps its exact decimal texts for the list under the
// chart, and its value as a real number only for drawing. Rows that fail
// the checks, and a second row of the same date text and currency, are left
// out and announced by one note.
//
// PlatformActivityModel reads the `activity` object for the panel;
// PlatformActivityChart draws one series.

#include "client/json/ordered_json.h"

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
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace PlatformActivity {

struct Point {
    QString date; // as received
    QDateTime instant;
    QString currency;
    QString volume; // exact decimal texts
    QString fees;
    qint64 operations = 0;

    // "operations": the count; "fees": the fees text; else the volume text.
    QString exact(const QString &metric) const;
    // Only for drawing.
    double value(const QString &metric) const;
};

std::optional<Point> read(const OrderedJson &row);

struct Reading {
    bool available = false; // `rows` is a list
    bool incomplete = false;
    QList<Point> points; // accepted, ascending in time
};
Reading readActivity(const OrderedJson &activity);

// D, D/2 and 0 written short: 1.5k, 2.5M, 1.0Md, 12.5, 0.
QString axisText(double value);

inline constexpr double gutter = 56;
inline constexpr double margin = 8;
inline constexpr double chartHeight = 145;

struct Geometry {
    double top = 1;
    QList<double> gridY;
    QList<QPointF> points;
};
Geometry geometry(const QList<qint64> &timesMs, const QList<double> &values, const QSizeF &size);

} // namespace PlatformActivity

class PlatformActivityModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the statistics page")
    Q_PROPERTY(QString metric READ metric WRITE setMetric NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool incomplete READ incomplete NOTIFY changed)
    // USD then CDF: {currency, title, empty, times (ms), values, axisLabels,
    // firstTime, lastTime, accessibleName, observations: [{label, value}],
    // openKey, open}.
    Q_PROPERTY(QVariantList series READ series NOTIFY changed)

public:
    explicit PlatformActivityModel(QObject *parent = nullptr);

    void setActivity(const OrderedJson &activity);
    QString metric() const { return metric_; }
    void setMetric(const QString &metric);
    bool available() const { return reading_.available; }
    bool incomplete() const { return reading_.available && reading_.incomplete; }
    QVariantList series() const;
    // A panel shown anew starts again at the volume.
    Q_INVOKABLE void restart();
    Q_INVOKABLE void toggleObservations(const QString &key);

Q_SIGNALS:
    void changed();

private:
    PlatformActivity::Reading reading_;
    QString metric_ = QStringLiteral("volume");
    QSet<QString> open_;
};

class PlatformActivityChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList times READ times WRITE setTimes NOTIFY chartChanged)
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY chartChanged)
    Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY chartChanged)
    Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY chartChanged)
    Q_PROPERTY(QColor labelColor MEMBER labelColor_ NOTIFY chartChanged)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily_ NOTIFY chartChanged)
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY chartChanged)

public:
    explicit PlatformActivityChart(QQuickItem *parent = nullptr);

    const QVariantList &times() const { return times_; }
    void setTimes(const QVariantList &times);
    const QVariantList &values() const { return values_; }
    void setValues(const QVariantList &values);
    QStringList axisLabels() const;
    // The points as drawn on the current size.
    Q_INVOKABLE QVariantList points() const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void chartChanged();

private:
    PlatformActivity::Geometry current() const;

    QVariantList times_;
    QVariantList values_;
    QColor lineColor_;
    QColor gridColor_;
    QColor labelColor_;
    QString fontFamily_ = QStringLiteral("Roboto");
};
