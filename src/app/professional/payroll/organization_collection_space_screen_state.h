#pragma once

// The collection space of one organization: its identity, the institution
// QR that payers scan, the collected totals per currency, its payment
// requests, its recent payers and payments, and its reports. The data is
// the organizations holder's collection dashboard; this state only lays it
// out.
//
// The holder keeps the last dashboard read for whichever organization, so
// the page shows a dashboard only once its own read for its `orgId` ended
// well: it keeps a copy of that answer, and a read of another organization
// (another page) or a failed read leaves the copy as it was. A reset of the
// holder (another user or account) forgets the copy and, while the page is
// the current one, reads again.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class OrganizationProvider;

class OrganizationCollectionSpaceScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasDashboard READ hasDashboard NOTIFY changed)
    // Only the spinner: a read runs and no dashboard of this page is held.
    Q_PROPERTY(bool spinnerOnly READ spinnerOnly NOTIFY changed)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY changed)
    Q_PROPERTY(QString organizationLine READ organizationLine NOTIFY changed)
    Q_PROPERTY(QString qrPayload READ qrPayload NOTIFY changed)
    Q_PROPERTY(QString qrAccount READ qrAccount NOTIFY changed)
    // [{label, value}]
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    // [{title, subtitle, amount}]
    Q_PROPERTY(QVariantList definitions READ definitions NOTIFY changed)
    Q_PROPERTY(QVariantList payers READ payers NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)
    Q_PROPERTY(QVariantList reports READ reports NOTIFY changed)

public:
    static constexpr int listLimit = 12;
    static constexpr int reportLimit = 6;

    explicit OrganizationCollectionSpaceScreenState(QObject *parent = nullptr);
    OrganizationCollectionSpaceScreenState(OrganizationProvider *holder, QObject *parent = nullptr);
    ~OrganizationCollectionSpaceScreenState() override;

    const QString &orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    bool loading() const;
    QString errorText() const;
    bool hasDashboard() const { return dashboard_.has_value(); }
    bool spinnerOnly() const { return loading() && !hasDashboard(); }
    QString organizationName() const;
    QString organizationLine() const;
    QString qrPayload() const;
    QString qrAccount() const;
    QVariantList summary() const;
    QVariantList definitions() const;
    QVariantList payers() const;
    QVariantList payments() const;
    QVariantList reports() const;

    // Reads the dashboard of `orgId` through the holder (the refresh
    // button, pull-to-refresh, the first frame).
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();

    // Reading rules of every panel.
    // The value's text, trimmed; the fallback when absent, null or blank.
    static QString textOr(const OrderedJson &object, QStringView key, const QString &fallback = QString());
    // The value read as a number (0 when absent or not one), two decimals.
    static QString amountText(const OrderedJson &object, QStringView key);
    // Who paid: first and last names, else the first present of the
    // student's name, the phone and the e-mail, else "Payeur".
    static QString payerName(const OrderedJson &payment);
    // The object elements of a list member (none when it is not a list).
    static QList<OrderedJson> objects(const OrderedJson &object, QStringView key);

Q_SIGNALS:
    void changed();

private:
    OrderedJson section(QStringView key) const;

    QPointer<OrganizationProvider> holder_;
    QString orgId_;
    bool pageCurrent_ = true;
    bool started_ = false;
    // The dashboard this page's own read for `orgId_` brought.
    std::optional<OrderedJson> dashboard_;
    quint64 serial_ = 0;
};
