#pragma once

// The payroll dossier of one staff member of the platform, for a root
// operator: the personal account linked to receive salaries, the salary
// history page by page, and the proposals that change them (link, unlink,
// a salary for a period, a cancellation), each sent with the operator's
// PIN and applied only once another root approved it.
//
// An approved salary is paid through a quote, the summary, the PIN and a
// confirmation sent once under an idempotency key; the quote and the key
// are written to the secure store (and read back) before the confirmation
// leaves, and the outcome is read from the dossier only. A payment whose
// outcome stays open blocks every other action until the dossier settles
// it or it is resumed with the very same quote and key.
//
// Everything belongs to one scope (operator, staff number, session
// generation), present only for a signed-in, unlocked root and a staff
// number from 1 to 1000; an answer of another scope changes nothing.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class MoneyStepOutcome;
class WriteOutcome;
class PersonnelSalaryPayment;
class SecureStore;

class PersonnelSalaryPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int staffNumber READ staffNumber WRITE setStaffNumber NOTIFY changed)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A salary proposal refused after its PIN: told once, in its form
    // reopened with what was typed (`salaryAmount`, `salaryCurrency`; the
    // period stays chosen), not on the panel's line.
    Q_PROPERTY(QString salaryRefusal READ salaryRefusal NOTIFY changed)
    Q_PROPERTY(QString salaryAmount READ salaryAmount NOTIFY changed)
    Q_PROPERTY(QString salaryCurrency READ salaryCurrency NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // OperationFeedbackTone of the notice: a payment confirmed, a proposal
    // held for another root.
    Q_PROPERTY(int noticeTone READ noticeTone NOTIFY changed)
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(bool hasDossier READ hasDossier NOTIFY changed)
    Q_PROPERTY(QString proposalsText READ proposalsText NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(bool sourceConfigured READ sourceConfigured NOTIFY changed)
    // The employee of the staff number ("Admin Zorvane · personnel n° 7"),
    // named apart from the account his salaries are paid into.
    Q_PROPERTY(QString employee READ employeeText NOTIFY changed)
    // Said when the linked account is not the employee's own.
    Q_PROPERTY(QString beneficiaryWarning READ beneficiaryWarning NOTIFY changed)
    Q_PROPERTY(bool hasBeneficiary READ hasBeneficiary NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName NOTIFY changed)
    Q_PROPERTY(QString beneficiaryNumber READ beneficiaryNumber NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(bool beneficiaryActive READ beneficiaryActive NOTIFY changed)
    Q_PROPERTY(bool linkActive READ linkActive NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // [{id, title, status, paidAt, reference, operation, approved}]
    Q_PROPERTY(QVariantList entries READ entryRows NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool payable READ payable NOTIFY changed)
    Q_PROPERTY(bool pendingLoaded READ pendingLoaded NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    // The period of the salary being prepared, as chosen ("yyyy-MM-dd"),
    // and as the date buttons read it ("Premier jour : 01/11/2026").
    Q_PROPERTY(QString periodStart READ periodStart NOTIFY periodChanged)
    Q_PROPERTY(QString periodEnd READ periodEnd NOTIFY periodChanged)
    Q_PROPERTY(QString periodStartText READ periodStartText NOTIFY periodChanged)
    Q_PROPERTY(QString periodEndText READ periodEndText NOTIFY periodChanged)
    // The review shown before the PIN of a payment.
    Q_PROPERTY(bool summaryOpen READ summaryOpen NOTIFY changed)
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryNote READ summaryNote NOTIFY changed)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;
    // Shows the review rows ({label, value}) with a note and a title; true
    // only when the operator chose to go on with the PIN.
    using SummaryAsk = std::function<QCoro::Task<bool>(QVariantList rows, QString note, QString title)>;
    struct Scope {
        QString actor;
        int staffNumber = 0;
        qint64 generation = 0;
        bool operator==(const Scope &) const = default;
    };

    static inline const QString unavailableText = QStringLiteral("Dossier de paie indisponible.");
    static inline const QString unconfirmedText = QStringLiteral("Le résultat ne peut pas être confirmé.");
    static inline const QString otherFailureText = QStringLiteral("La paie ne peut pas être actualisée pour le moment.");
    static inline const QString noPinText = QStringLiteral("Configurez votre PIN transactionnel dans Sécurité.");
    static inline const QString proposalUnclearText =
        QStringLiteral("La proposition doit être vérifiée dans Double validation.");
    static inline const QString localRecordText =
        QStringLiteral("Le suivi local de la paie est inaccessible. Vérifiez-le avant tout versement.");
    static inline const QString incompleteRecordText = QStringLiteral("Suivi de paie incomplet.");
    static inline const QString mismatchText =
        QStringLiteral("Le devis et le dossier de paie ne correspondent plus. Actualisez le dossier.");
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");
    static inline const QString alreadyPendingText =
        QStringLiteral("Un versement est déjà en cours de vérification. Actualisez le dossier.");
    static inline const QString toVerifyText = QStringLiteral("Le versement reste à vérifier. Reprenez uniquement ce même devis.");
    static inline const QString verifyAfterFailureText = QStringLiteral("Vérifiez le résultat ou reprenez ce même devis.");
    static inline const QString paidText = QStringLiteral("Versement confirmé. Le reçu figure dans l’historique.");
    static inline const QString cancelledText = QStringLiteral("Salaire annulé dans le registre.");
    static inline const QString quoteExpiredText =
        QStringLiteral("Le devis a expiré et la paie reste approuvée. Demandez un nouveau devis.");
    static inline const QString proposedText = QStringLiteral("Proposition en attente de la validation d’un autre Root.");
    static inline const QString notEmployeeAccountText =
        QStringLiteral("Ce compte personnel n’est pas celui de l’employé : un salaire se verse sur son propre compte."
                       " Proposez le rattachement de son compte.");
    // Pages read at most while looking for the paid entry.
    static constexpr int reconcilePages = 50;

    explicit PersonnelSalaryPanelState(QObject *parent = nullptr);
    // `store` holds the record of a payment awaiting its outcome; without
    // one no payment can start.
    PersonnelSalaryPanelState(AuthProvider *auth, HttpClient *client, SecureStore *store, QObject *parent = nullptr);
    ~PersonnelSalaryPanelState() override;

    // The PIN and the review of a payment, given by a test (else the
    // shared review and PIN card of a money step).
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinGiven_ = true;
    }
    void setSummaryAsk(SummaryAsk ask)
    {
        summaryAsk_ = std::move(ask);
        summaryGiven_ = true;
    }
    // The told outcome of a salary payment (its receipt too).
    MoneyStepOutcome *outcome() const { return outcome_; }

    int staffNumber() const { return staffNumber_; }
    void setStaffNumber(int number);
    bool hasScope() const { return scope_.has_value(); }
    bool busy() const { return busy_; }
    // The panel's lines, a payment's outcome among them (told once).
    QString errorText() const;
    const QString &salaryRefusal() const { return salaryRefusal_; }
    const QString &salaryAmount() const { return salaryAmount_; }
    const QString &salaryCurrency() const { return salaryCurrency_; }
    QString notice() const;
    int noticeTone() const;
    bool hasDossier() const { return dossier_.has_value(); }
    QString proposalsText() const;
    bool canPrepare() const;
    bool sourceConfigured() const;
    QString staffName() const;
    QString staffAccountNumber() const;
    QString employeeText() const;
    QString beneficiaryWarning() const;
    QString periodDayText(bool start) const;
    bool hasBeneficiary() const;
    QString beneficiaryName() const;
    QString beneficiaryNumber() const;
    QString linkText() const;
    bool beneficiaryActive() const;
    bool linkActive() const;
    bool canAct() const;
    QVariantList entryRows() const;
    bool hasMore() const { return nextOffset_.has_value(); }
    bool payable() const { return sourceConfigured() && linkActive(); }
    bool pendingLoaded() const { return pendingLoaded_; }
    bool hasPending() const;
    QString pendingText() const;
    bool summaryOpen() const { return summaryOpen_; }
    QVariantList summaryRows() const { return summaryRows_; }
    QString summaryTitle() const { return summaryTitle_; }
    QString summaryNote() const { return summaryNote_; }
    // The payment awaiting its outcome (tests).
    std::optional<PersonnelSalaryPayment> pendingPayment() const;

    // The checks of the input dialog: the error text, empty when valid.
    Q_INVOKABLE static QString accountError(const QString &text);
    Q_INVOKABLE static QString amountError(const QString &text, const QString &currency);
    Q_INVOKABLE static QString periodError(const QString &start, const QString &end);

    QString periodStart() const { return periodStart_; }
    QString periodEnd() const { return periodEnd_; }
    QString periodStartText() const { return periodDayText(true); }
    QString periodEndText() const { return periodDayText(false); }
    // A day chosen in the date picker for the first or the last day.
    Q_INVOKABLE void chooseDay(bool start, int year, int month, int day);
    Q_INVOKABLE void resetPeriod();
    // {year, month (1–12), day} the picker opens on.
    Q_INVOKABLE QVariantMap periodPickerDay(bool start) const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void proposeLink(const QString &accountNumber);
    Q_INVOKABLE void proposeUnlink();
    Q_INVOKABLE void proposeSalary(const QString &start, const QString &end, const QString &amount, const QString &currency);
    Q_INVOKABLE void proposeCancel(const QString &payrollId);
    // "Vérifier et verser" on an approved entry.
    Q_INVOKABLE void pay(const QString &payrollId);
    // "Reprendre ce même devis": the pending payment with its quote and key.
    Q_INVOKABLE void resume();
    // The operator's answer to the review.
    Q_INVOKABLE void answerSummary(bool confirmed);

    // Display rules.
    static QString day(const QDate &date);
    static QString dateText(const QVariant &value);
    static QString kinshasa(const QVariant &value);
    static bool isUuid(const QVariant &value);

Q_SIGNALS:
    void changed();
    void summaryAnswered(bool confirmed);
    void periodChanged();
    // The salary form is to open again with its draft and its refusal.
    void salaryRefused();

private:
    void applyScope();
    bool current(const Scope &scope) const;
    std::optional<Scope> liveScope() const;
    void run(std::function<QCoro::Task<void>(Scope)> action);
    QCoro::Task<void> guarded(std::function<QCoro::Task<void>(Scope)> action, Scope scope);
    QCoro::Task<void> readPage(Scope scope, int offset);
    QCoro::Task<void> propose(Scope scope, QVariantMap fields, QString subtitle);
    QCoro::Task<std::optional<QString>> pin(Scope scope, QString title, QString subtitle);
    QCoro::Task<void> loadRecord(Scope scope);
    QCoro::Task<void> payEntry(Scope scope, QVariantMap entry);
    QCoro::Task<void> confirm(Scope scope, PersonnelSalaryPayment payment, bool resumed);
    // Keeps the record, sends the confirmation once and reads the entry
    // back: what the payment did, as one outcome.
    QCoro::Task<WriteOutcome> sendSalary(Scope scope, PersonnelSalaryPayment payment, bool resumed, QString pin);
    // The entry's status read back from the dossier (none: not found).
    QCoro::Task<std::optional<QString>> statusOf(Scope scope, QString payrollId);
    // `sent`: the outcome of the confirmation just sent, none for a reading
    // of a kept record.
    QCoro::Task<void> reconcile(Scope scope, PersonnelSalaryPayment payment, std::optional<WriteOutcome> sent);
    QCoro::Task<bool> showSummary(QVariantList rows, QString note, QString title);
    static QString failureText(std::exception_ptr failure);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    QPointer<SecureStore> store_;
    PinAsk pinAsk_;
    SummaryAsk summaryAsk_;
    bool pinGiven_ = false;
    bool summaryGiven_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    int staffNumber_ = 0;
    std::optional<Scope> scope_;
    std::optional<QVariantMap> dossier_;
    QList<QVariantMap> entries_;
    std::optional<int> nextOffset_;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    std::shared_ptr<const PersonnelSalaryPayment> pending_;
    bool pendingLoaded_ = false;
    bool summaryOpen_ = false;
    QVariantList summaryRows_;
    QString summaryTitle_;
    QString summaryNote_;
    QString periodStart_;
    QString periodEnd_;
    // The salary proposal under way (its form closed before the PIN).
    bool salaryDraft_ = false;
    QString salaryAmount_;
    QString salaryCurrency_;
    QString salaryRefusal_;
};
