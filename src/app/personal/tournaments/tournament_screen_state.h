#pragma once

// The friends' tournaments screen: without a tournament id the list, paged
// by 40 ("Voir plus" appends, a refresh starts again); with one, that
// tournament's detail. Built on the group-finance guard: a change of
// session empties the page and reloads, and only the last load started may
// change it. A failed load keeps what is shown, and the detail's controls
// stay locked until a load succeeds.
// The money of a tournament runs through the ticketing service as
// financial intents: a captain pays the team's fee as a shared money step
// (quote checked against the team and the price shown, then reviewed in
// full with the tournament's terms and checked against the balance before
// the PIN; its outcome told once by the page with its receipt), asks the refund of a cancelled
// tournament's fee or reconfirms a registration; the organiser is paid the
// collected fees (a shared money step over the payout quote) or cancels
// the tournament (its own review and PIN: nothing is debited then, each
// captain asks the refund apart). Each runs only while the money
// context it started in holds (same page generation, actor, accounts
// revision and active account): any change ends it without a word.

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "personal/ticketing/ticket_event_screen_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <memory>

class AuthProvider;
class HttpClient;
class MoneyReviewState;
class TicketingService;
class TournamentService;
enum class FinancialIntentKind;

class TournamentScreenState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("foundation/moneystep/money_review_state.h")
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString tournamentId READ tournamentId WRITE setTournamentId NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    // The review before a money step ("Retour" / "Accepter et continuer").
    Q_PROPERTY(MoneyReviewState *review READ review CONSTANT)
    // The told outcome of the team's registration, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The notice reads as a success (else as a warning or an error).
    Q_PROPERTY(bool noticeSuccess READ noticeSuccess NOTIFY changed)

public:
    static inline const QString unavailableText = QStringLiteral("Le tournoi est momentanément indisponible.");
    static inline const QString checkAccountText =
        QStringLiteral("Vérifiez votre compte Money et votre PIN de transaction.");
    static inline const QString chooseAccountText = QStringLiteral("Sélectionnez votre compte Money personnel.");
    static inline const QString notRefundableText = QStringLiteral("Cette inscription ne peut plus être remboursée.");
    static inline const QString quoteMismatchText =
        QStringLiteral("Ce devis ne correspond pas à l’équipe et au prix affichés.");
    static inline const QString undatedQuoteText = QStringLiteral("Le serveur n’a pas confirmé la durée du devis.");
    static inline const QString expiredQuoteText = QStringLiteral("Le devis a expiré. Ouvrez un nouveau devis.");
    static inline const QString confirmedText = QStringLiteral("Opération confirmée.");
    static inline const QString reconfirmedText = QStringLiteral("Inscription reconfirmée. Aucun nouveau débit.");

    explicit TournamentScreenState(QObject *parent = nullptr);
    TournamentScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TournamentScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString tournamentId() const { return tournamentId_; }
    // Chosen by the route before the first load.
    void setTournamentId(const QString &id);
    QVariantList rows() const;
    bool hasMore() const { return hasMore_; }
    bool hasDetail() const { return tournament_.isObject(); }
    QVariantMap detail() const;
    // No action may start: a load or an action runs, or the last load failed.
    bool locked() const
    {
        return guard_->loading() || guard_->busy() || outcome_->busy() || guard_->error().has_value();
    }
    // The records held (tests).
    const QList<OrderedJson> &tournaments() const { return tournaments_; }
    const OrderedJson &tournament() const { return tournament_; }
    // The present instant the detail is read at (tests).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    Q_INVOKABLE void load() { startLoad(false); }
    Q_INVOKABLE void loadMore() { startLoad(true); }
    // The route of the list's row, or empty.
    Q_INVOKABLE QString routeOf(int index) const;
    // A page opened from this one was left: the page reloads.
    Q_INVOKABLE void returned() { load(); }

    // The checks of the dialogs: the French error, or empty.
    Q_INVOKABLE QString nameError(const QString &text) const;
    Q_INVOKABLE QString scoreError(const QString &text) const;
    // The UTC instant (ISO-8601, "Z") of a Kinshasa day and time, or empty.
    Q_INVOKABLE QString kinshasaInstant(const QDate &day, int hour, int minute) const;
    Q_INVOKABLE QString formatInstant(const QString &iso) const;
    // Where the date and time choice starts for `iso` (UTC; empty: none),
    // in Kinshasa time: `day`, `hour`, `minute`, and the days offered from
    // `today` to `lastDay` (31 December, five years on). A start that is
    // not later than now starts now.
    Q_INVOKABLE QVariantMap pickerStart(const QString &iso) const;
    // The route of a tournament by its id, or empty.
    Q_INVOKABLE QString routeOfTournament(const QString &id) const;
    Q_INVOKABLE QString matchError(const QString &teamA, const QString &teamB, const QString &startsAt) const;

    // The team and match actions, each on the loaded detail; one at a
    // time, nothing sent while the page is locked or a value is refused.
    Q_INVOKABLE void createTeam(const QString &name);
    Q_INVOKABLE void invite(const QString &contactId);
    Q_INVOKABLE void respond(bool accept);
    Q_INVOKABLE void removeMember(const QString &memberId);
    Q_INVOKABLE void leave();
    Q_INVOKABLE void schedule(const QString &teamA, const QString &teamB, const QString &startsAt);
    Q_INVOKABLE void enterScore(int matchIndex, const QString &scoreA, const QString &scoreB);

    // The money holders (the application's unless a test sets them).
    void setMoney(const TicketingMoney &money);
    const TicketingMoney &money() const { return money_; }
    // What the page's dialogs send through and read the time with.
    TournamentService *service() const { return service_.get(); }
    QDateTime now() const { return clock_(); }
    MoneyReviewState *review() const { return review_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A test's review and PIN of the registration's step, instead of the
    // shared dialogs.
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    bool noticeSuccess() const { return noticeSuccess_; }
    // The money steps of the loaded detail, one at a time.
    Q_INVOKABLE void payRegistration();
    Q_INVOKABLE void refund();
    Q_INVOKABLE void cancelTournament();
    Q_INVOKABLE void payout();
    Q_INVOKABLE void reauthorize();

Q_SIGNALS:
    void changed();

private:
    // What a money step captured when it started.
    struct MoneyContext {
        qint64 generation = 0;
        qint64 revision = 0;
        QString accountId;
        QString actorId;
    };
    // The tournament's cancellation, which moves no money at once (each
    // captain asks the refund of the team's fee apart): its review, its
    // body and the intent's own presentation entries.
    struct Flow {
        FinancialIntentKind kind;
        QString title;
        QString text;
        OrderedJson body;
        OrderedJson presentation;
    };
    std::optional<MoneyContext> captureMoney() const;
    // The context a money step starts in; none, told, without an active
    // account or a transaction PIN.
    std::optional<MoneyContext> moneyToStart();
    bool moneyCurrent(const MoneyContext &context) const;
    // None while something runs or the detail is not loaded.
    bool mayStartMoney() const;
    void notice(const QString &text, bool success = false);
    QCoro::Task<bool> accept(MoneyContext context, QString title, QString text);
    QCoro::Task<> financial(Flow flow);
    QCoro::Task<> doPayRegistration();
    QCoro::Task<> doRefund();
    QCoro::Task<> doPayout();
    // Runs a step whose form closed when it was sent, while `context`
    // holds: the page read again after it, and after a refusal.
    QCoro::Task<> runClosedStep(MoneyStep step, MoneyContext context);
    QCoro::Task<> doReauthorize(QString orderId);
    // Why the registration quote may not be paid (it does not match the
    // team and the price shown, or its validity is unknown or over); none
    // when it may.
    std::optional<QString> registrationRefusal(const OrderedJson &quote, const QString &teamId,
                                               const QString &accountId) const;
    // The registration's shared money step over its quote.
    MoneyStep registrationStep(const OrderedJson &team, const OrderedJson &quote, const MoneyContext &context);
    // A new load (the older answers are stale); done when it has answered.
    QCoro::Task<> startLoad(bool append);
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, QString actor, bool append);
    QString teamId() const;
    // Runs one action (the client keeps its key per action and body).
    void change(QStringList action, OrderedJson body);
    QCoro::Task<> doChange(qint64 generation, QString actor, QStringList action, OrderedJson body);

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<TournamentService> service_;
    std::unique_ptr<TicketingService> ticketing_;
    MoneyReviewState *review_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    TicketingMoney money_;
    bool noticeSuccess_ = false;
    std::function<QDateTime()> clock_;
    QString tournamentId_;
    QList<OrderedJson> tournaments_;
    OrderedJson tournament_;
    bool hasMore_ = false;
};
