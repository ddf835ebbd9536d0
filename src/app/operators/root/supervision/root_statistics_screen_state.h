#pragma once

// "Statistiques": six current counts, the daily activity, the volumes and
// gross fees per currency and the establishments by state, read from the
// root dashboard and the entity registry. Each source keeps its last
// accepted answer when a load of it fails and is then named as not up to
// date; a value that is not valid shows as unavailable, never as zero.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SupervisionViewer;

class RootStatisticsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool sourceFailed READ sourceFailed NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY changed)
    // [{label, value}], six tiles.
    Q_PROPERTY(QVariantList indicators READ indicators NOTIFY changed)
    Q_PROPERTY(QVariantMap dailyActivity READ dailyActivity NOTIFY changed)
    // [{currency, volume, fees}] when usable; else `volumesMessage`.
    Q_PROPERTY(QVariantList volumes READ volumes NOTIFY changed)
    Q_PROPERTY(QString volumesMessage READ volumesMessage NOTIFY changed)
    // The lines of the breakdown, or the one unavailable line.
    Q_PROPERTY(QStringList establishments READ establishments NOTIFY changed)

public:
    explicit RootStatisticsScreenState(QObject *parent = nullptr);
    ~RootStatisticsScreenState() override;

    bool allowed() const;
    bool loading() const { return loading_; }
    bool sourceFailed() const { return !failed_.isEmpty(); }
    QString errorTitle() const;
    QString errorLine() const;
    QVariantList indicators() const;
    QVariantMap dailyActivity() const;
    QVariantList volumes() const;
    QString volumesMessage() const;
    QStringList establishments() const;

    Q_INVOKABLE void refresh();
    QCoro::Task<void> load();

    // Whether an answer of the source is accepted.
    static bool acceptable(const QString &source, const OrderedJson &answer);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> loadSource(QString source, qint64 generation, QString scope);
    bool current(qint64 generation, const QString &scope) const;
    void viewerChanged();
    bool volumesUsable() const;

    SupervisionViewer *viewer_ = nullptr;
    QHash<QString, OrderedJson> answers_;
    QSet<QString> failed_;
    qint64 generation_ = 0;
    bool loading_ = false;
    bool disposed_ = false;
};
