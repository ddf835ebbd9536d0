#pragma once

// The read-only portal of one partner bank. The answer is held by the
// wallet holder's desk (its partner-portal object); this state only reads
// it into the page's sections, tolerant of any JSON value, and asks the
// holder to load it.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BankPartnerPortalScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString bankId READ bankId WRITE setBankId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasPortal READ hasPortal NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString bankName READ bankName NOTIFY contentChanged)
    Q_PROPERTY(QString bankLine READ bankLine NOTIFY contentChanged)
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY contentChanged)
    Q_PROPERTY(bool apiOperational READ apiOperational NOTIFY contentChanged)
    Q_PROPERTY(QVariantList apiRows READ apiRows NOTIFY contentChanged)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY contentChanged)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit BankPartnerPortalScreenState(QObject *parent = nullptr);
    explicit BankPartnerPortalScreenState(PaymentHolders holders, QObject *parent = nullptr);

    const QString &bankId() const { return bankId_; }
    void setBankId(const QString &id);
    bool loading() const;
    bool hasPortal() const { return content_.value(QStringLiteral("hasPortal")).toBool(); }
    QString errorText() const;
    QString bankName() const { return content_.value(QStringLiteral("bankName")).toString(); }
    QString bankLine() const { return content_.value(QStringLiteral("bankLine")).toString(); }
    QVariantList metrics() const { return content_.value(QStringLiteral("metrics")).toList(); }
    bool apiOperational() const { return content_.value(QStringLiteral("apiOperational")).toBool(); }
    QVariantList apiRows() const { return content_.value(QStringLiteral("apiRows")).toList(); }
    // Settlements, incidents, reconciliations, staff and recent tickets:
    // each {title, icon, role, rows: [{title, subtitle, right}], empty}.
    QVariantList sections() const { return content_.value(QStringLiteral("sections")).toList(); }
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();
    // Only when what the page shows differs: the lists are not handed to
    // the page again (its repeaters would rebuild) for every notification.
    void contentChanged();

private:
    std::optional<OrderedJson> portal() const;
    void rebuild();
    QString readBankName() const;
    QString readBankLine() const;
    QVariantList readMetrics() const;
    bool readApiOperational() const;
    QVariantList readApiRows() const;
    QVariantList readSections() const;
    OrderedJson part(QStringView key) const;

    PaymentHolders holders_;
    QString bankId_;
    bool pageCurrent_ = true;
    qint64 walletGeneration_ = -1;
    QVariantMap content_;
};
