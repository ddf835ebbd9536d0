#pragma once

// Paying a public institution: a payment definition or a free amount, the
// information the definition asks of the payer (and, for an education fee,
// the pupil, the class and the instalment), the shared review and PIN of a
// money step, one request. A refusal keeps the form; success closes the
// page and the next one offers the receipt.
//
// The payment travels under the key the client's door keeps for its intent
// (user, institution and form). An answer lost after sending leaves the
// payment uncertain; the door's key outlives the page, a sign-out and
// sign-in and a restart, and the same form paid again later is sent under
// that same key, so the service can never charge it twice.

#include "client/json/ordered_json.h"
#include "payment_context.h"
#include "payment_step_checks.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PublicInstitutionService;

class PayInstitutionScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId NOTIFY orgIdChanged)
    Q_PROPERTY(QString institutionName READ institutionName NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QStringList definitionTitles READ definitionTitles NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY changed)
    Q_PROPERTY(bool educationFee READ educationFee NOTIFY changed)
    Q_PROPERTY(QString studentName READ studentName WRITE setStudentName NOTIFY changed)
    Q_PROPERTY(QString classroom READ classroom WRITE setClassroom NOTIFY changed)
    Q_PROPERTY(QString tranche READ tranche WRITE setTranche NOTIFY changed)
    Q_PROPERTY(QString studentNameError READ studentNameError NOTIFY changed)
    Q_PROPERTY(QString classroomError READ classroomError NOTIFY changed)
    // The inputs of the selected definition's required fields, in order:
    // maps of `name`, `label`, `type` ("text", "number", "email", "date")
    // and `required`. Changes only with the definition.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged)
    // Their texts and their refusals by field name.
    Q_PROPERTY(QVariantMap fieldTexts READ fieldTexts NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(bool amountEditable READ amountEditable NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool uncertain READ uncertain NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString successText READ successText NOTIFY changed)
    // The payment's told outcome (its refusal, or a result to verify).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
    static inline const QString requiredText = QStringLiteral("Champ requis");
    // The prefix of the name one payment of a form is claimed under.
    static inline const QString recordPrefix = QStringLiteral("institution_payment_v1_");

    explicit PayInstitutionScreenState(QObject *parent = nullptr);
    PayInstitutionScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~PayInstitutionScreenState() override;

    // The exact amount sent for a typed text ("1 500,5" gives "1500.5000"),
    // or none for an unreadable or zero amount or more than four decimals.
    static std::optional<QString> exactAmount(const QString &text);
    // Whether the exact decimal `amount` is above `balance` (four decimals at most).
    static bool exceeds(const QString &amount, double balance);
    // The name a payment of `body` (without PIN and key) by `userId` to
    // `orgId` is claimed under while it is being sent.
    static QString recordKey(const QString &userId, const QString &orgId, const OrderedJson &body);

    const QString &orgId() const { return orgId_; }
    void setOrgId(const QString &id);
    QString institutionName() const;
    bool loading() const { return loading_; }
    QStringList definitionTitles() const;
    int selectedIndex() const { return selected_; }
    void select(int index);
    bool educationFee() const;
    const QString &studentName() const { return studentName_; }
    void setStudentName(const QString &text);
    const QString &classroom() const { return classroom_; }
    void setClassroom(const QString &text);
    const QString &tranche() const { return tranche_; }
    void setTranche(const QString &text);
    QString studentNameError() const;
    QString classroomError() const;
    QVariantList fields() const;
    QVariantMap fieldTexts() const;
    QVariantMap fieldErrors() const;
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    bool amountEditable() const;
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString amountError() const;
    bool submitting() const { return submitting_; }
    bool uncertain() const { return uncertain_; }
    bool canSubmit() const { return !submitting_ && !uncertain_ && session_.usable(); }
    QString errorText() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A test's answer to the payment's review (with its PIN script).
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }
    const QString &successText() const { return success_; }

    Q_INVOKABLE void setFieldText(const QString &name, const QString &text);
    // A date field's value from the picker: "2024-09-01".
    Q_INVOKABLE void setFieldDate(const QString &name, int year, int month, int day);
    Q_INVOKABLE void submit();

Q_SIGNALS:
    // A refusal for a too low identity level, with the service's kyc_data.
    void kycRefused(const QVariantMap &kycData);
    void orgIdChanged();
    void changed();
    void fieldsChanged();
    void paid(const QString &message);

private:
    struct Field {
        QString name;
        QString label;
        QString type;
        bool required = false;
        bool shown = true;
        QString text;
    };

    void dependenciesChanged();
    const OrderedJson *selectedDefinition() const;
    bool editable() const { return !submitting_ && !uncertain_; }
    QString fieldError(const Field &field) const;
    // Whether every input accepts its text; marks them all as checked.
    bool formAccepted();
    OrderedJson formData() const;
    QCoro::Task<> load();
    QCoro::Task<> doSubmit();

    PaymentHolders holders_;
    // A test's PIN script (none in the program: the shared PIN card).
    PinAsk askPin_;
    PaymentReviewAsk stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<PublicInstitutionService> service_;
    PaymentSession session_;
    bool sessionSeen_ = false;
    QString orgId_;
    QList<OrderedJson> definitions_;
    int selected_ = 0; // 0: free amount, then the definitions in order
    QString studentName_;
    QString classroom_;
    QString tranche_;
    QList<Field> fields_;
    QString amountText_;
    QString currency_ = QStringLiteral("USD");
    bool amountTouched_ = false;
    bool checked_ = false; // a payment was asked: every input shows its refusal
    bool loading_ = false;
    bool submitting_ = false;
    bool uncertain_ = false;
    QString error_;
    QString success_;
    qint64 generation_ = 0;
};
