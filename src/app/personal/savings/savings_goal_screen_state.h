#pragma once

// One savings goal's page: its card, deposits and withdrawals as financial
// intents, the automatic funding schedule (program, pause, resume, against
// the schedule's revision), the dealer of a car project and its payment,
// the movements page by page and the runs of the automatic funding.

#include "foundation/moneystep/money_step.h"
#include "personal/savings/savings_context.h"
#include "personal/savings/savings_guard.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class SavingsDealerChoiceState;
class SavingsFormState;
class SavingsService;

class SavingsGoalScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString goalId READ goalId WRITE setGoalId NOTIFY changed)
    Q_PROPERTY(SavingsGuard *guard READ guard CONSTANT)
    Q_PROPERTY(SavingsFormState *form READ form CONSTANT)
    // The deposits' and withdrawals' told outcome: a refusal in the form,
    // the success on the page with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(SavingsDealerChoiceState *dealerChoice READ dealerChoice CONSTANT)
    Q_PROPERTY(bool hasGoal READ hasGoal NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    Q_PROPERTY(bool canDeposit READ canDeposit NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    Q_PROPERTY(bool canReload READ canReload NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    // A deposit or withdrawal refused before its PIN, told under the
    // buttons that started it (empty: none).
    Q_PROPERTY(QString actionRefusal READ actionRefusal NOTIFY changed)
    // The outcome told is the dealer payment's: said in the dealer's
    // section, not under the deposit and withdrawal buttons.
    Q_PROPERTY(bool dealerTold READ dealerTold NOTIFY changed)
    Q_PROPERTY(bool hasSchedule READ hasSchedule NOTIFY changed)
    Q_PROPERTY(QStringList scheduleLines READ scheduleLines NOTIFY changed)
    Q_PROPERTY(QString scheduleHeadline READ scheduleHeadline NOTIFY changed)
    Q_PROPERTY(QString programText READ programText NOTIFY changed)
    Q_PROPERTY(bool showToggle READ showToggle NOTIFY changed)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY changed)
    Q_PROPERTY(QString toggleIcon READ toggleIcon NOTIFY changed)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY changed)
    Q_PROPERTY(bool scheduleStale READ scheduleStale NOTIFY changed)
    Q_PROPERTY(QString staleNotice READ staleNotice NOTIFY changed)
    Q_PROPERTY(bool isCar READ isCar NOTIFY changed)
    Q_PROPERTY(bool hasDealer READ hasDealer NOTIFY changed)
    Q_PROPERTY(QString dealerName READ dealerName NOTIFY changed)
    Q_PROPERTY(QString dealerCity READ dealerCity NOTIFY changed)
    Q_PROPERTY(bool showPay READ showPay NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool hasDealerPayment READ hasDealerPayment NOTIFY changed)
    Q_PROPERTY(QStringList dealerPaymentLines READ dealerPaymentLines NOTIFY changed)
    Q_PROPERTY(QVariantList movements READ movements NOTIFY changed)
    Q_PROPERTY(QString movementsError READ movementsError NOTIFY changed)
    Q_PROPERTY(bool showMore READ showMore NOTIFY changed)
    Q_PROPERTY(bool canMore READ canMore NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(QVariantList runs READ runs NOTIFY changed)
    Q_PROPERTY(QString runsError READ runsError NOTIFY changed)

public:
    static inline const QString noAccountText =
        QStringLiteral("Choisissez un compte Money personnel disponible depuis votre profil.");
    static inline const QString noScheduleAccountText =
        QStringLiteral("Aucun compte Money personnel disponible. Actualisez vos comptes dans votre profil.");
    static inline const QString staleRevisionText =
        QStringLiteral("Actualisez la tirelire pour vérifier la version de sa programmation.");
    static inline const QString incompleteMovementsText = QStringLiteral("L’historique reçu est incomplet.");
    static inline const QString receiptToVerifyText =
        QStringLiteral("Le reçu doit être vérifié dans Reprise des paiements.");

    explicit SavingsGoalScreenState(QObject *parent = nullptr);
    SavingsGoalScreenState(SavingsContext context, QObject *parent = nullptr);
    ~SavingsGoalScreenState() override;

    const QString &goalId() const { return goalId_; }
    void setGoalId(const QString &goalId);
    SavingsGuard *guard() const { return guard_; }
    SavingsFormState *form() const { return form_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool dealerTold() const;
    SavingsDealerChoiceState *dealerChoice() const { return dealerChoice_; }

    const std::optional<OrderedJson> &goal() const { return goal_; }
    bool hasGoal() const { return goal_.has_value(); }
    QString title() const;
    QVariantMap card() const;
    bool paid() const;
    bool canDeposit() const;
    bool canAct() const;
    bool canReload() const;
    bool locked() const;
    // A refusal said under the buttons: the page's own, or a money step's
    // refused before its form (a locked goal).
    QString actionRefusal() const;
    static inline const QString lockedWithdrawalText =
        QStringLiteral("Cette tirelire est verrouillée : aucun retrait n’est possible.");
    bool hasSchedule() const { return schedule().has_value(); }
    QString scheduleHeadline() const;
    QStringList scheduleLines() const;
    QString programText() const { return hasSchedule() ? QStringLiteral("Modifier") : QStringLiteral("Programmer"); }
    bool showToggle() const;
    QString toggleText() const;
    QString toggleIcon() const;
    bool canSchedule() const { return canDeposit() && !scheduleStale_; }
    bool scheduleStale() const { return scheduleStale_; }
    const QString &staleNotice() const { return staleNotice_; }
    bool isCar() const;
    bool hasDealer() const;
    QString dealerName() const;
    QString dealerCity() const;
    bool showPay() const { return hasDealer() && !paid(); }
    bool canPay() const;
    bool hasDealerPayment() const;
    QStringList dealerPaymentLines() const;
    QVariantList movements() const;
    const QList<OrderedJson> &movementRows() const { return movements_; }
    qint64 movementTotal() const { return movementTotal_; }
    QString movementsError() const { return movementsError_.value_or(QString()); }
    bool showMore() const { return movements_.size() < movementTotal_; }
    bool canMore() const;
    bool loadingMore() const { return loadingMore_; }
    QVariantList runs() const;
    QString runsError() const { return runsError_.value_or(QString()); }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void deposit();
    Q_INVOKABLE void withdraw();
    Q_INVOKABLE void program();
    Q_INVOKABLE void toggleSchedule();
    Q_INVOKABLE void chooseDealer();
    Q_INVOKABLE void unlinkDealer();
    Q_INVOKABLE void payDealer();
    Q_INVOKABLE void loadMore();
    // The stale-schedule notice: its "Actualiser", or dismissed.
    Q_INVOKABLE void refreshFromNotice();
    Q_INVOKABLE void dismissNotice();

    QCoro::Task<void> load();
    void setActionRefusal(const QString &text);
    // The movement as the shared money-step road checks it before its PIN.
    struct MoneyStep movementStep(bool withdrawal, const OrderedJson &fields, const QList<OrderedJson> &accounts) const;
    QCoro::Task<void> move(bool withdrawal);
    // What a deposit or withdrawal will do, shown before its PIN.
    OperationReview movementReview(bool withdrawal, const OrderedJson &fields, const QList<OrderedJson> &accounts) const;
    QCoro::Task<void> programSchedule();
    QCoro::Task<void> toggle();
    QCoro::Task<void> choose();
    QCoro::Task<void> pay();
    QCoro::Task<void> loadMovements(qint64 generation, bool more);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    SavingsService &service();
    std::optional<OrderedJson> schedule() const;
    // The revision a schedule write names: 0 without a schedule; none (and
    // the stale state) for anything but a positive integer.
    std::optional<qint64> scheduleRevision(const std::optional<OrderedJson> &schedule);
    QCoro::Task<void> changeSchedule(SavingsGuard::Action write, QString successText);
    QCoro::Task<void> loadRuns(qint64 generation);
    QString currency() const;
    void clearData();
    // The session check of a money operation: this page, its generation,
    // the accounts' revision and the active account unchanged.
    std::function<std::optional<bool>()> moneyCheck(qint64 generation, qint64 revision, const QString &sourceId);
    // A test's review and PIN handed to `step` when the guard's PIN is
    // scripted; else whether a PIN is set up (the page told how otherwise).
    bool scriptedOrReady(MoneyStep &step);

    SavingsContext context_;
    std::unique_ptr<SavingsService> service_;
    SavingsGuard *guard_ = nullptr;
    SavingsFormState *form_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    SavingsDealerChoiceState *dealerChoice_ = nullptr;
    QString goalId_;
    std::optional<OrderedJson> goal_;
    QString actionRefusal_;
    QList<OrderedJson> runs_;
    std::optional<QString> runsError_;
    QList<OrderedJson> movements_;
    std::optional<QString> movementsError_;
    qint64 movementTotal_ = 0;
    bool loadingMore_ = false;
    bool scheduleStale_ = false;
    QString staleNotice_;
    qint64 staleGeneration_ = -1;
};
