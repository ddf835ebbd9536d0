#pragma once

// The loans page: bound to the session it was opened in (user, role text,
// HTTP session epoch), it reads the service's capabilities, then the
// user's agreements (or the one agreement of /debts/<id>), and words what
// it shows: statuses, parties, Kinshasa dates and the terms. Answers that
// come back under another session are dropped.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class AuthProvider;
class ContactPaymentIntent;
class DebtProposalForm;
struct PinValidationResult;
class DebtService;
class HttpClient;

class DebtScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's inputs: a ContactPaymentIntent, a DebtProposalMode, the
    // path's debt id.
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY inputsChanged)
    Q_PROPERTY(QVariant proposalMode READ proposalMode WRITE setProposalMode NOTIFY inputsChanged)
    Q_PROPERTY(QString debtId READ debtId WRITE setDebtId NOTIFY inputsChanged)

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "list", "proposal", "detail" or "unavailable".
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString detailStatus READ detailStatus NOTIFY changed)
    Q_PROPERTY(QString detailTerms READ detailTerms NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // The proposer's role: the route's mode, else a borrower.
    Q_PROPERTY(bool lender READ lender NOTIFY changed)
    // The proposal page's form.
    Q_PROPERTY(DebtProposalForm *form READ form CONSTANT)

    // The review of terms before the PIN: its title and text, or "Session
    // modifiée" alone once the session or the money account changed.
    Q_PROPERTY(bool reviewOpen READ reviewOpen NOTIFY changed)
    Q_PROPERTY(bool reviewStale READ reviewStale NOTIFY changed)
    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY changed)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY changed)
    // The repayment amount asked before its quote.
    Q_PROPERTY(bool amountOpen READ amountOpen NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString amountPrefill READ amountPrefill NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    // The told outcome of paying the loan out or repaying it, with its
    // receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

    // The detail page below the terms: the borrower's reminder line, the
    // repayment progress, the buttons of this stage ({action, text,
    // filled, enabled}) and the movements ({title, subtitle}).
    Q_PROPERTY(bool reminderShown READ reminderShown NOTIFY changed)
    Q_PROPERTY(QStringList progressLines READ progressLines NOTIFY changed)
    Q_PROPERTY(QVariantList detailActions READ detailActions NOTIFY changed)
    Q_PROPERTY(QVariantList movements READ movements NOTIFY changed)
    Q_PROPERTY(bool paymentsAvailable READ paymentsAvailable NOTIFY changed)

public:
    // The PIN typed under a title, or nothing.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    explicit DebtScreenState(QObject *parent = nullptr);
    // Without `askPin` the shared PIN dialog asks.
    DebtScreenState(HttpClient *client, AuthProvider *auth, QObject *parent = nullptr, PinAsk askPin = nullptr);
    ~DebtScreenState() override;

    // The words of every page.
    static QString statusText(const QVariantMap &agreement);
    static QString personText(const QVariantMap &agreement, const QString &partyKey);
    static QString dateText(const QVariant &value);
    static QString termsText(const QVariantMap &agreement);
    static bool positive(const QVariant &value);
    static QString automaticCollectionText();
    static QString unverifiedText();

    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    QVariant proposalMode() const { return proposalMode_; }
    void setProposalMode(const QVariant &mode);
    QString debtId() const { return debtId_; }
    void setDebtId(const QString &debtId);

    bool signedIn() const;
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString page() const;
    QString unavailableText() const { return unavailableText_; }
    QVariantList cards() const;
    QString detailStatus() const;
    QString detailTerms() const;
    QString notice() const { return notice_; }
    bool lender() const;
    DebtProposalForm *form() const { return form_; }

    // The route extra of "Demander un prêt" ("borrower") and "Prêter de
    // l’argent" ("lender").
    Q_INVOKABLE QVariant modeOf(const QString &role) const;
    Q_INVOKABLE void refresh();

    bool reviewOpen() const { return reviewOpen_; }
    bool reviewStale() const;
    QString reviewTitle() const;
    QString reviewText() const;
    bool amountOpen() const { return amountOpen_; }
    QString amountLabel() const { return amountLabel_; }
    QString amountPrefill() const { return amountPrefill_; }
    QString amountError() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    // The repayment amount kept after a refusal (empty after success).
    QString keptAmount() const { return keptAmount_; }
    // The payments' review and PIN (a test's; the shared ones when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    bool reminderShown() const;
    QStringList progressLines() const;
    QVariantList detailActions() const;
    QVariantList movements() const;
    bool paymentsAvailable() const;

    // "Continuer avec mon PIN" (true), "Retour", "Fermer" or a tap outside.
    Q_INVOKABLE void answerReview(bool proceed);
    // "Vérifier le montant": false with the field's error when the text is
    // no amount. "Retour" dismisses.
    Q_INVOKABLE bool submitAmount(const QString &text);
    Q_INVOKABLE void dismissAmount();
    // A button of the detail page: accept, decline, cancel,
    // revoke-automatic, fund or repay.
    Q_INVOKABLE void act(const QString &action);

    // The review of `text` under `title`: true when the user continued while
    // `check` still held.
    QCoro::Task<bool> review(QString title, QString text, std::function<bool()> check);

    // A signed request (a proposal or a decision): the PIN under `title`,
    // then POST /v1/debts`path` with the body, the PIN and the key kept for
    // this very request until the service accepts it. The answer, or
    // nothing (no PIN, dismissed, refused: the notice tells, session
    // changed).
    QCoro::Task<std::optional<OrderedJson>> confirm(QString path, OrderedJson body, QString title);
    // The same under the still-current check of an action.
    QCoro::Task<std::optional<OrderedJson>> confirm(QString path, OrderedJson body, QString title,
                                                    std::function<bool()> check);

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void reviewAnswered(bool proceed);
    void amountAnswered(QString exact);

private:
    friend class DebtProposalForm;
    struct Session {
        QString actor;
        QString role;
        qint64 epoch = 0;
        friend bool operator==(const Session &, const Session &) = default;
    };
    // One signed request as the PIN dialog's check sends it.
    struct SignedRequest {
        QString actor;
        QString path;
        OrderedJson body;
        std::function<bool()> check;
        std::shared_ptr<std::optional<OrderedJson>> answer;
    };
    QCoro::Task<PinValidationResult> sign(QString pin, SignedRequest request);
    std::optional<Session> openSession() const;
    bool current() const;
    bool proposal() const;
    // The route's contact when it belongs to this user and session.
    std::optional<ContactPaymentIntent> contactIntent() const;
    void setNotice(const QString &text);
    void sessionChanged();
    QCoro::Task<void> load();
    // The still-current check of one action: this session, the same money
    // account and revision of the money-accounts holder.
    std::function<bool()> actionCheck();
    void watchHolders();
    QVariantMap agreementMap() const;
    QCoro::Task<void> decide(QVariantMap agreement, QString action, QString title, std::function<bool()> check);
    QCoro::Task<void> pay(QVariantMap agreement, bool fund, std::function<bool()> check);
    QCoro::Task<void> runAction(QString action);
    MoneyStep paymentStep(const QVariantMap &agreement, bool fund, const OrderedJson &quote,
                          std::function<bool()> check);

    QPointer<HttpClient> client_;
    QPointer<AuthProvider> auth_;
    PinAsk askPin_;
    std::unique_ptr<DebtService> service_;
    std::optional<Session> bound_;
    QVariant contact_;
    QVariant proposalMode_;
    QString debtId_;
    quint64 serial_ = 0;
    bool loading_ = true;
    bool busy_ = false;
    bool available_ = false;
    QString unavailableText_;
    OrderedJson data_;
    OrderedJson capabilities_;
    DebtProposalForm *form_ = nullptr;
    QString notice_;
    bool reviewOpen_ = false;
    QString reviewTitle_;
    QString reviewText_;
    std::function<bool()> reviewCheck_;
    bool amountOpen_ = false;
    QString amountLabel_;
    QString amountPrefill_;
    QString amountError_;
    // What the open amount dialog holds the amount to: the rest to repay
    // and its currency ("" when the agreement states none).
    QString amountRemaining_;
    QString amountCurrency_;
    MoneyStepOutcome *outcome_ = nullptr;
    QString keptAmount_;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
};
