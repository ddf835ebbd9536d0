#pragma once

// The customer's manual Mobile Money requests: whether the manual service
// runs, the request form (a withdrawal to or a deposit from a Mobile Money
// number, on one of the person's own Money accounts, through an operator
// the service lists), its quote reviewed while valid, the transaction PIN
// and the request sent once as a financial intent; below, the person's
// requests a page at a time with the cancellation and the reconfirmation
// the service allows. Every wait is tied to the signed-in user, his role
// and the lock (and, for a submission, to the active money account): a late
// answer changes nothing, and the review and PIN card refuse to go on.

#include "manual_fulfillment.h"

#include "client/json/ordered_json.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_step_checks.h"
#include "personal/payments/payment_context.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ManualServiceScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The service kind the screen serves ("mobile_money"); only Mobile
    // Money has a customer form.
    Q_PROPERTY(QString serviceKind READ serviceKind WRITE setServiceKind NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool intentsPresent READ intentsPresent NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString operationType READ operationType WRITE setOperationType NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    // [{value, text}]
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
    Q_PROPERTY(QVariantList providers READ providers NOTIFY changed)
    Q_PROPERTY(QString provider READ provider NOTIFY changed)
    // The chosen operator's collection number, for a deposit (empty: none).
    Q_PROPERTY(QStringList collectionLines READ collectionLines NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // [{key, status, operatorLine, amountText, feeText, referenceLine, message, trackLine, actions: [{word, label}]}]
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)
    Q_PROPERTY(QString historyError READ historyError NOTIFY changed)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool paged READ paged NOTIFY changed)
    // The request's told outcome: a balance short of the total at the
    // amount, a refusal or the recorded request under the button, with
    // the receipt of what a withdrawal reserved.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // What the outcome tells is of a listed request's cancellation or
    // reconfirmation (told above the list), not of the form's request.
    Q_PROPERTY(bool actionTold READ actionTold NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    using Guard = std::function<bool()>;

    static inline const QString unsettledText =
        QStringLiteral("Résultat non confirmé. Consultez Reprise des paiements avant une autre demande.");
    static inline const QString actionUnsettledText =
        QStringLiteral("Résultat non confirmé. Vérifiez la demande avant de réessayer.");
    static inline const QString invalidQuoteText = QStringLiteral("Le devis n’est pas valide. Actualisez votre demande.");
    static inline const QString notCancellableText =
        QStringLiteral("Cette demande ne peut plus être annulée : un opérateur l’a déjà prise en charge ou elle est close.");
    static inline const QString notReconfirmableText = QStringLiteral("Cette demande n’attend plus de reconfirmation.");
    static inline const QString requestMovedText =
        QStringLiteral("Cette demande a changé depuis son affichage. Vérifiez-la avant de réessayer.");
    static inline const QString chooseText =
        QStringLiteral("Choisissez votre compte et acceptez les conditions du traitement manuel.");

    explicit ManualServiceScreenState(QObject *parent = nullptr);
    ManualServiceScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~ManualServiceScreenState() override;

    // The exact amount sent for a typed text: whole francs for CDF, two
    // decimals for USD, at most 14 integer digits; none when refused.
    static std::optional<QString> quoteAmount(const QString &typed, const QString &currency);
    static bool phoneIsValid(const QString &typed);

    const QString &serviceKind() const { return serviceKind_; }
    void setServiceKind(const QString &kind);
    QString title() const { return ManualServicePresentation::title(ManualServiceKind::mobileMoney); }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    bool available() const { return manualServiceEnabled(capabilities_); }
    bool intentsPresent() const { return holders_.intents != nullptr; }
    QString bannerTitle() const;
    QString bannerText() const;
    const QString &operationType() const { return operationType_; }
    void setOperationType(const QString &type);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QVariantList accounts() const;
    QString accountId() const;
    QVariantList providers() const;
    QString provider() const;
    QStringList collectionLines() const;
    const QString &phone() const { return phone_; }
    void setPhone(const QString &text);
    const QString &amount() const { return amount_; }
    void setAmount(const QString &text);
    const QString &reference() const { return reference_; }
    void setReference(const QString &text);
    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool on);
    QString termsText() const;
    QString phoneError() const;
    QString amountError() const;
    QString referenceError() const;
    bool canSubmit() const;
    QVariantList requests() const;
    QString historyError() const { return historyError_.value_or(QString()); }
    bool historyEmpty() const { return !loading_ && !historyError_ && requests_.isEmpty(); }
    bool hasMore() const { return hasMore_; }
    bool paged() const { return offset_ > 0; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A test's answer to the road's review (with its PIN script).
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }
    bool actionTold() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void chooseAccount(const QString &accountId);
    Q_INVOKABLE void chooseProvider(const QString &code);
    Q_INVOKABLE void submit();
    // A follow-up action ("cancel" or "reauthorize") on the request shown
    // at `index`.
    Q_INVOKABLE void action(int index, const QString &word);

    // The running flows, for the tests to await.
    QCoro::Task<void> loadTask(bool next);
    QCoro::Task<void> submitTask();
    QCoro::Task<void> actionTask(int index, QString word);

Q_SIGNALS:
    void changed();

private:
    void bind();
    bool current(qint64 generation) const;
    QList<OrderedJson> eligibleAccounts() const;
    QList<OrderedJson> eligibleProviders() const;
    std::optional<OrderedJson> chosenProvider() const;
    bool formValid() const;
    bool unsettledTwin(const QString &amount) const;
    void readBalanceAgain();
    void endBusy(qint64 generation);
    QCoro::Task<void> acknowledge(OrderedJson result);
    QCoro::Task<void> runStep(MoneyStep step, Guard guard, std::shared_ptr<OrderedJson> written);

    PaymentHolders holders_;
    PinAsk askPin_;
    // A test's PIN script, and its answer to the review.
    bool scripted_ = false;
    PaymentReviewAsk stepReview_;
    Clock clock_;
    std::unique_ptr<ManualFulfillmentService> service_;
    QString serviceKind_ = QStringLiteral("mobile_money");
    QString userId_;
    QString userType_;
    bool ready_ = false;
    bool bound_ = false;
    bool disposed_ = false;
    qint64 generation_ = 0;
    qint64 loadGeneration_ = 0;
    bool loading_ = false;
    bool busy_ = false;
    bool validated_ = false;
    OrderedJson capabilities_ = OrderedJson::object();
    std::optional<QString> capabilitiesError_;
    QList<OrderedJson> requests_;
    std::optional<QString> historyError_;
    qint64 offset_ = 0;
    bool hasMore_ = false;
    QString operationType_ = QStringLiteral("withdrawal");
    QString currency_ = QStringLiteral("USD");
    mutable std::optional<QString> accountId_;
    mutable std::optional<QString> provider_;
    QString phone_;
    QString amount_;
    QString reference_;
    bool termsAccepted_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
};
