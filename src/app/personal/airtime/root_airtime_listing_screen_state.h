#pragma once

// Root's public listing policy of the airtime cash points: whether partner
// cash points may buy paid periods of visibility, at which USD and CDF price
// and for how long, or whether the public service is reserved to the
// platform's own cash points. A change applies to new quotes only and is one
// financial intent confirmed with the PIN.

#include "personal/airtime/airtime_cabine_service.h"
#include "client/json/ordered_json.h"
#include "personal/airtime/airtime_session_page.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AirtimeCabineSession;

class RootAirtimeListingScreenState : public AirtimeDialogPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QStringList policyLines READ policyLines NOTIFY changed)
    Q_PROPERTY(bool configureEnabled READ configureEnabled NOTIFY changed)
    // The policy form.
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY changed)
    Q_PROPERTY(bool formCurrent READ formCurrent NOTIFY changed)
    Q_PROPERTY(QString formMode READ formMode WRITE setFormMode NOTIFY changed)
    Q_PROPERTY(QString formUsd READ formUsd WRITE setFormUsd NOTIFY changed)
    Q_PROPERTY(QString formCdf READ formCdf WRITE setFormCdf NOTIFY changed)
    Q_PROPERTY(QString formDays READ formDays WRITE setFormDays NOTIFY changed)
    Q_PROPERTY(QString modeError READ modeError NOTIFY changed)
    Q_PROPERTY(QString usdError READ usdError NOTIFY changed)
    Q_PROPERTY(QString cdfError READ cdfError NOTIFY changed)
    Q_PROPERTY(QString daysError READ daysError NOTIFY changed)

public:
    explicit RootAirtimeListingScreenState(QObject *parent = nullptr);
    RootAirtimeListingScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~RootAirtimeListingScreenState() override;

    bool allowed() const;
    QStringList policyLines() const;
    bool configureEnabled() const;

    bool formOpen() const { return formGuard_ != nullptr; }
    bool formCurrent() const { return formGuard_ && formGuard_(); }
    const QString &formMode() const { return mode_; }
    void setFormMode(const QString &mode);
    const QString &formUsd() const { return usd_; }
    void setFormUsd(const QString &text);
    const QString &formCdf() const { return cdf_; }
    void setFormCdf(const QString &text);
    const QString &formDays() const { return days_; }
    void setFormDays(const QString &text);
    QString modeError() const;
    QString usdError() const;
    QString cdfError() const;
    QString daysError() const;
    bool tariffRequired() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void configure();
    Q_INVOKABLE void submitForm();
    Q_INVOKABLE void cancelForm();

    QCoro::Task<void> reloadTask();
    QCoro::Task<void> configureTask();

Q_SIGNALS:
    void formClosed(bool submitted);

private:
    void clearPrivateState();
    AirtimeCabineService &service();
    void closeForm(bool submitted);
    std::optional<qint64> daysValue() const;

    PaymentHolders holders_;
    std::unique_ptr<AirtimeCabineService> service_;
    OrderedJson policy_ = OrderedJson::object();
    qint64 reloadCounter_ = 0;
    std::function<bool()> formGuard_;
    QString mode_;
    QString usd_;
    QString cdf_;
    QString days_;
    bool formValidated_ = false;
};
