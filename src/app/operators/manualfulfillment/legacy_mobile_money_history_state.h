#pragma once

// The earlier Mobile Money deposit and withdrawal requests, read only:
// filters by operation and status (the status always sent, "all" among
// them), the service's summary of amounts and fees by status, pages of
// requests as expandable cards, and each request's proof capture, fetched
// from the service into a bounded viewer. No decision and no delivery
// leaves from here.

#include "operators/admin/admin_list_screen.h"

#include <QCoroTask>
#include <QImage>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class LegacyMobileMoneyHistoryState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString operationType READ operationType WRITE setOperationType NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QVariantList operationTypes READ operationTypes CONSTANT)
    Q_PROPERTY(QVariantList statuses READ statuses CONSTANT)
    // [{title, amount, fees}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    // [{key, title, amount, statusLabel, statusTone, user, details: [{label, value}], proofShown, expanded}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The capture viewer: open while a capture is read or shown; the image
    // decoded no larger than the viewer allows, or the failure.
    Q_PROPERTY(bool proofOpen READ proofOpen NOTIFY changed)
    Q_PROPERTY(bool proofLoading READ proofLoading NOTIFY changed)
    Q_PROPERTY(bool proofFailed READ proofFailed NOTIFY changed)
    Q_PROPERTY(QImage proofImage READ proofImage NOTIFY changed)

public:
    explicit LegacyMobileMoneyHistoryState(QObject *parent = nullptr);
    LegacyMobileMoneyHistoryState(AdminProvider *admin, AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~LegacyMobileMoneyHistoryState() override;

    static QString statusLabel(const QString &status);
    static QString statusTone(const QString &status);
    // The amount with exactly two decimals, a point and no grouping, then
    // its currency.
    static QString amountText(const OrderedJson &value, const QString &currency);

    const QString &operationType() const { return operationType_; }
    void setOperationType(const QString &word);
    const QString &status() const { return status_; }
    void setStatus(const QString &word);
    QVariantList operationTypes() const;
    QVariantList statuses() const;
    QVariantList summary() const;
    QVariantList rows() const;
    bool proofOpen() const { return proofOpen_; }
    bool proofLoading() const { return proofLoading_; }
    bool proofFailed() const { return proofFailed_; }
    const QImage &proofImage() const { return proofImage_; }
    // The largest capture read, in bytes (8 MiB).
    static constexpr qint64 maxProofBytes = qint64(8) * 1024 * 1024;

    QCoro::Task<void> loadRequests();
    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString &key);
    Q_INVOKABLE void showProof(const QString &key);
    Q_INVOKABLE void closeProof();
    QCoro::Task<void> readProof(QString path, quint64 generation);

private:
    HttpClient *client_ = nullptr;
    QString operationType_ = QStringLiteral("all");
    QString status_ = QStringLiteral("pending_review");
    QSet<QString> expanded_;
    bool proofOpen_ = false;
    bool proofLoading_ = false;
    bool proofFailed_ = false;
    QImage proofImage_;
    quint64 proofGeneration_ = 0;
};
