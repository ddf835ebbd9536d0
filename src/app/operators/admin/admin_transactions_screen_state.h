#pragma once

// The administrators' read-only view of every wallet operation: filters by
// type, status and currency (a filter at "all" is not sent), the service's
// summary of volumes and fees for the same filters, and pages of
// operations as expandable cards.

#include "admin_list_screen.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AdminTransactionsScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString operationType READ operationType WRITE setOperationType NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList operationTypes READ operationTypes CONSTANT)
    Q_PROPERTY(QVariantList statuses READ statuses CONSTANT)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)
    // [{title, volume, fees}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    // [{key, type, amount, statusLabel, statusTone, user, details: [{label, value}], expanded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit AdminTransactionsScreenState(QObject *parent = nullptr);
    AdminTransactionsScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminTransactionsScreenState() override;

    static QString statusLabel(const QString &status);
    static QString statusTone(const QString &status);
    static QString typeLabel(const QString &type);

    QString operationType() const { return operationType_; }
    void setOperationType(const QString &word);
    QString status() const { return status_; }
    void setStatus(const QString &word);
    QString currency() const { return currency_; }
    void setCurrency(const QString &word);
    QVariantList operationTypes() const;
    QVariantList statuses() const;
    QVariantList currencies() const;
    QVariantList summary() const;
    QVariantList rows() const;

    QCoro::Task<void> loadOperations();
    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString &key);

private:
    QString operationType_ = QStringLiteral("all");
    QString status_ = QStringLiteral("all");
    QString currency_ = QStringLiteral("all");
    QSet<QString> expanded_;
};
