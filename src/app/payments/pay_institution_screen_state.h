#pragma once

// Paying a public institution: a payment definition or a free amount, the
// PIN, one request. The request carries no idempotency key, so an answer
// lost after sending leaves the payment uncertain: the page says so and
// refuses to send it again.

#include "client/json/ordered_json.h"
#include "payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PublicInstitutionService;

class PayInstitutionScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY orgIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QStringList definitionTitles READ definitionTitles NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(bool amountEditable READ amountEditable NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool uncertain READ uncertain NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString successText READ successText NOTIFY changed)

public:
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");

    explicit PayInstitutionScreenState(QObject *parent = nullptr);
    PayInstitutionScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~PayInstitutionScreenState() override;

    // The exact amount sent for a typed text ("1 500,5" gives "1500.5000"),
    // or none for an unreadable or zero amount or more than four decimals.
    static std::optional<QString> exactAmount(const QString &text);
    // Whether the exact decimal `amount` is above `balance` (four decimals at most).
    static bool exceeds(const QString &amount, double balance);

    const QString &orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    bool loading() const { return loading_; }
    QStringList definitionTitles() const;
    int selectedIndex() const { return selected_; }
    void select(int index);
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    bool amountEditable() const;
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString amountError() const;
    bool submitting() const { return submitting_; }
    bool uncertain() const { return uncertain_; }
    bool canSubmit() const { return !submitting_ && !uncertain_ && session_.usable(); }
    const QString &errorText() const { return error_; }
    const QString &successText() const { return success_; }

    Q_INVOKABLE void submit();

Q_SIGNALS:
    void orgIdChanged();
    void changed();
    void paid(const QString &message);

private:
    void dependenciesChanged();
    const OrderedJson *selectedDefinition() const;
    QCoro::Task<> load();
    QCoro::Task<> doSubmit();

    PaymentHolders holders_;
    PinAsk askPin_;
    std::unique_ptr<PublicInstitutionService> service_;
    PaymentSession session_;
    bool sessionSeen_ = false;
    QString orgId_;
    QList<OrderedJson> definitions_;
    int selected_ = 0; // 0: free amount, then the definitions in order
    QString amountText_;
    QString currency_ = QStringLiteral("USD");
    bool amountTouched_ = false;
    bool loading_ = false;
    bool submitting_ = false;
    bool uncertain_ = false;
    QString error_;
    QString success_;
    qint64 generation_ = 0;
};
