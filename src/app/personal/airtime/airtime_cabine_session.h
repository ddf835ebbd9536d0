#pragma once

// The session rules the airtime screens share: a screen is bound to the user
// who opened it; every answer that arrives after that user, his role or his
// lock state changed is dropped (by `generation`); a mutation starts only
// when `canMutate` holds; confirmations are guarded dialogs that show
// "Session modifiée" once their flow is no longer current; the PIN is asked
// under the same guard; and every change goes as a financial intent through
// FinancialIntentProvider::execute with that guard as its session test.

#include "personal/airtime/airtime_flow.h"
#include "foundation/moneystep/money_step.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "personal/payments/guarded_confirmation.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AirtimeCabineSession : public QObject
{
    Q_OBJECT

public:
    using Guard = std::function<bool()>;

    AirtimeCabineSession(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~AirtimeCabineSession() override;

    // The session of an airtime page: its changes and the financial
    // intents' changes are the page's `changed()`. The page sets the hooks,
    // then starts it.
    static AirtimeCabineSession *forPage(QObject *page, PaymentHolders holders, PinAsk askPin);
    // The shared PIN dialog over the page, found once the page exists.
    static PinAsk pinOver(QObject *page);
    // The extra permission of the root pages: the signed-in user is root.
    static std::function<bool()> rootOnly(QPointer<AuthProvider> auth);

    // The host's conditions on top of "signed in and not locked" (a role, a
    // review mode); `clearPrivateState` forgets everything of the previous
    // user, `reload` loads the screen's data.
    void setHooks(std::function<bool()> extraPermission, std::function<void()> clearPrivateState,
                  std::function<void()> reload);
    // Listens to the holders and runs the first dependency change.
    void start();
    void dispose();
    void dependencyChanged();

    const PaymentHolders &holders() const { return holders_; }
    const QString &actorId() const { return actorId_; }
    const QString &role() const { return role_; }
    qint64 generation() const { return generation_; }
    bool allowed() const { return allowed_; }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    void setLoading(bool on);
    void setBusy(bool on);
    const std::optional<QString> &failure() const { return failure_; }
    void clearFailure();

    bool permitted() const;
    bool current(qint64 generation) const;
    bool canMutate() const;
    void showFailure(std::exception_ptr error);
    // Starts a load of the page: the loading flag goes up; the generation
    // the load belongs to.
    qint64 startLoad();
    // Ends a load started at `generation` while that session is still
    // current: shows its failure, if any, and drops the loading flag.
    void endLoad(qint64 generation, std::exception_ptr failure);
    // A transient line at the bottom of the screen.
    const QString &notice() const { return notice_; }
    void showNotice(const QString &text);

    QCoro::Task<std::optional<QString>> requestPin(Guard guard,
                                                   QString title = QStringLiteral("PIN de confirmation"));
    QCoro::Task<OrderedJson> command(QString kind, OrderedJson body, QString pin, Guard guard,
                                     OrderedJson presentation);
    // The command as a money step sends it: its outcome as the client
    // library reads it (applied, held, refused, not confirmed), its answer
    // kept in `answered` (the intent's key, for its acknowledgement).
    QCoro::Task<WriteOutcome> stepCommand(QString kind, OrderedJson body, QString pin, Guard guard,
                                          OrderedJson presentation, std::shared_ptr<OrderedJson> answered);
    // The receipt of a money step's answer about an order (the order is its
    // reference), completed by `review` as it stands when the answer comes.
    static MoneyStep::ReceiptOf orderReceiptOf(std::shared_ptr<MoneyStepReview> review, QString title, QString payer);
    // An order acted on since it was listed (its revision moved).
    static inline const QString orderMovedText =
        QStringLiteral("Cette commande a changé depuis son affichage. Vérifiez-la dans la liste actualisée.");
    QCoro::Task<void> acknowledge(OrderedJson result);
    // After a command: false when the guard no longer holds, else the
    // result is acknowledged and the guard is asked again.
    QCoro::Task<bool> acknowledged(OrderedJson result, Guard guard);
    // A flow that started at `generation` still belongs to that session.
    Guard guardFor(qint64 generation);
    // Marks the session busy until the returned end is gone (however the
    // flow ends); the flag drops only while that session is current.
    Airtime::BusyEnd busyUntilEnd(qint64 generation);

    // The guarded dialog: true only for the confirmation button while the
    // guard still holds.
    QCoro::Task<bool> ask(Guard guard, QString title, QStringList lines, QString confirmLabel);
    void answerDialog(bool confirmed);
    bool dialogOpen() const { return dialog_.isOpen(); }
    bool dialogCurrent() const { return dialog_.isCurrent(); }
    QString dialogTitle() const { return dialog_.title(); }
    QStringList dialogLines() const { return dialog_.lines(); }
    QString dialogConfirmLabel() const { return dialog_.confirmLabel(); }

Q_SIGNALS:
    void changed();

private:
    struct Snapshot {
        QString userId;
        QString userType;
        bool permitted = false;
    };
    Snapshot snapshot() const;
    bool basePermitted() const;

    PaymentHolders holders_;
    PinAsk askPin_;
    std::function<bool()> extraPermission_;
    std::function<void()> clearPrivateState_;
    std::function<void()> reload_;
    QString actorId_;
    QString role_;
    qint64 generation_ = 0;
    bool allowed_ = false;
    bool loading_ = false;
    bool busy_ = false;
    bool disposed_ = false;
    std::optional<QString> failure_;
    QString notice_;
    GuardedConfirmation dialog_{QStringLiteral("Fermez ce dossier et rouvrez-le depuis votre compte actif.")};
};
