#pragma once

// "Root Simulation": a proposed value for a business rule (an agency rule,
// the fee of one operation, a system setting) tried against the service
// before the official rule changes. The body sends only the keys that were
// filled in (trimmed), the currency always and the value always, even
// empty; nothing is changed by a simulation.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootRuleSimulatorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ruleKey READ ruleKey WRITE setRuleKey NOTIFY inputsChanged)
    Q_PROPERTY(QString settingKey READ settingKey WRITE setSettingKey NOTIFY inputsChanged)
    Q_PROPERTY(QString operationType READ operationType WRITE setOperationType NOTIFY inputsChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY inputsChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY inputsChanged)
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasSimulation READ hasSimulation NOTIFY changed)
    // "Resultat": the current and proposed values, currency, tier and date,
    // as label and value in this order.
    Q_PROPERTY(QVariantList result READ result NOTIFY changed)
    Q_PROPERTY(QVariantList impact READ impact NOTIFY changed)
    Q_PROPERTY(QVariantList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QVariantList sample READ sample NOTIFY changed)

public:
    explicit RootRuleSimulatorState(QObject *parent = nullptr);

    QString ruleKey() const { return ruleKey_; }
    void setRuleKey(const QString &text);
    QString settingKey() const { return settingKey_; }
    void setSettingKey(const QString &text);
    QString operationType() const { return operationType_; }
    void setOperationType(const QString &text);
    QString value() const { return value_; }
    void setValue(const QString &text);
    QString currency() const { return currency_; }
    // An empty choice is USD; only USD and CDF are kept.
    void setCurrency(const QString &currency);
    QStringList currencies() const { return {QStringLiteral("USD"), QStringLiteral("CDF")}; }
    bool busy() const { return busy_; }
    QString error() const;
    bool hasSimulation() const { return !simulation_.isEmpty(); }
    QVariantList result() const;
    QVariantList impact() const;
    QVariantList warnings() const;
    QVariantList sample() const;
    void setHolder(RootProvider *holder);

    // The request body, keys in the service's order.
    OrderedJson body() const;
    Q_INVOKABLE void simulate();
    QCoro::Task<void> runSimulation();

Q_SIGNALS:
    void changed();
    void inputsChanged();

private:
    void setInput(QString &field, const QString &text);

    QString ruleKey_ = QStringLiteral("agency_min_capital_usd");
    QString settingKey_;
    QString operationType_;
    QString value_ = QStringLiteral("100");
    QString currency_ = QStringLiteral("USD");
    bool busy_ = false;
    // A failure that is not a service error.
    QString failure_;
    QVariantMap simulation_;
    QPointer<RootProvider> holder_;
    QMetaObject::Connection holderConnection_;
};
