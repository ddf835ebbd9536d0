#pragma once

// One entity's health score as root reads it: the score (a number or a
// decimal text, else 0), the whole score out of 100 (halves away from
// zero), the filled part of its bar, its components and its signals in
// words.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootHealthScoreState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY changed)
    Q_PROPERTY(double score READ score NOTIFY changed)
    Q_PROPERTY(int wholeScore READ wholeScore NOTIFY changed)
    Q_PROPERTY(QString scoreTitle READ scoreTitle NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString statusRole READ statusRole NOTIFY changed)
    Q_PROPERTY(QVariantMap components READ components NOTIFY changed)
    Q_PROPERTY(QStringList signalLabels READ signalLabels NOTIFY changed)

public:
    explicit RootHealthScoreState(QObject *parent = nullptr);

    const QVariantMap &record() const { return record_; }
    void setRecord(const QVariantMap &record);

    double score() const;
    int wholeScore() const;
    QString scoreTitle() const;
    double fraction() const;
    QString accessibleName() const;
    QString statusRole() const;
    QVariantMap components() const;
    QStringList signalLabels() const;

Q_SIGNALS:
    void changed();

private:
    QVariantMap record_;
};
