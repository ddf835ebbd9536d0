#pragma once

// The escrow page: the creation form (title, beneficiary typed, scanned or
// handed over by the contacts page, amount, currency, conditions), the
// escrows of the trust-payment holder as cards with the actions of the
// user's role, and the dispute. Every flow captures the session (user and
// generation) when it starts and drops what comes back under another one.

#include "foundation/moneystep/money_step.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/trust/trust_flow.h"
#include "personal/trust/trust_list_page_state.h"
#include "personal/tontines/holder_read.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class ContactEscrowIntent;
class TrustPaymentProvider;
class WalletProvider;

class EscrowScreenState : public TrustListPageState
{
    Q_OBJECT
    QML_ELEMENT
    // The route's contact intent (a ContactEscrowIntent, else ignored).
    Q_PROPERTY(QVariant intent READ intent WRITE setIntent NOTIFY inputsChanged)

    // The escrow whose card tells the last outcome of one of its actions
    // (its feedback or its money step's, with the receipt): "" when the
    // page's line tells the feedback.
    Q_PROPERTY(QString toldEscrow READ toldEscrow NOTIFY changed)

    // The form.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString beneficiary READ beneficiary NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString conditions READ conditions WRITE setConditions NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QVariantMap formErrors READ formErrors NOTIFY changed)
    Q_PROPERTY(bool hasScan READ hasScan NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity scannedIdentity READ scannedIdentity NOTIFY changed)
    // "Bloquer les fonds" may be pressed: the holder is idle and no earlier
    // creation waits for a list that shows whether it was made.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    // The told outcome of the creation: a refusal beside its field (the
    // beneficiary, the amount) or the action, the result and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The told outcome of a card's money step (the receipt accepted, the
    // escrow cancelled), beside the list, and its receipt.
    Q_PROPERTY(MoneyStepOutcome *cardOutcome READ cardOutcome CONSTANT)
    // "Bloquer les fonds" was pressed on the content of an earlier creation
    // whose outcome is unknown: nothing is sent until the user, once the
    // reloaded list was read, confirms that he wants a second escrow.
    Q_PROPERTY(bool secondEscrowAsked READ secondEscrowAsked NOTIFY changed)
    Q_PROPERTY(bool canConfirmSecondEscrow READ canConfirmSecondEscrow NOTIFY changed)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    explicit EscrowScreenState(QObject *parent = nullptr);
    // Without `askPin` the shared PIN dialog asks.
    EscrowScreenState(TrustPaymentProvider *holder, AuthProvider *auth, WalletProvider *wallet,
                      QObject *parent = nullptr, PinAsk askPin = nullptr);
    ~EscrowScreenState() override;

    // What a card shows of an escrow map.
    static QVariantMap cardOf(const QVariantMap &escrow);

    QVariant intent() const { return intent_; }
    void setIntent(const QVariant &intent);

    QVariantList cards() const override;
    QString toldEscrow() const { return toldEscrow_; }

    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString beneficiary() const { return beneficiary_; }
    QString amount() const { return amount_; }
    void setAmount(const QString &amount);
    QString conditions() const { return conditions_; }
    void setConditions(const QString &conditions);
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QVariantMap formErrors() const { return formErrors_; }
    bool hasScan() const { return scanned_.has_value(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    MoneyStepOutcome *cardOutcome() const { return cardOutcome_; }
    ZorvaneQrIdentity scannedIdentity() const;
    bool canCreate() const;
    bool secondEscrowAsked() const;
    bool canConfirmSecondEscrow() const;

    // The user typed in "Beneficiaire Zorvane": a scan or a contact is dropped.
    Q_INVOKABLE void typeBeneficiary(const QString &text);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void create();
    // "Créer un second séquestre": the list was read; the same content is
    // sent as a new escrow, under a new key.
    Q_INVOKABLE void confirmSecondEscrow();
    // The scanner's payload for the beneficiary.
    Q_INVOKABLE void scanned(const ZorvaneQrPayload &payload);
    // A card's action: "delivery", "receipt" or "cancel".
    Q_INVOKABLE void runAction(const QVariantMap &escrow, const QString &action);
    // "Litige": the dialog is asked (disputeRequested); its reason comes
    // back through submitDispute.
    Q_INVOKABLE void dispute(const QVariantMap &escrow);
    Q_INVOKABLE void submitDispute(const QString &escrowId, const QString &reason);

Q_SIGNALS:
    void disputeRequested(const QString &escrowId);
    // A card's action has ended and its card tells it: the keys go back to
    // the card's control that started it, or to its "Reçu" after success.
    void cardStepEnded(const QString &escrowId, bool applied);

private:
    void start();
    void examineIntent();
    void sessionChanged();
    bool intentMatches() const;
    void dropSources();
    void setFeedback(const QString &message, bool error);
    using TrustListPageState::setFeedback;
    QCoro::Task<void> load();
    // What the form would send, as one text: the creation's identity.
    QString formContent() const;
    QString sentBeneficiary() const;
    void forgetUncertainCreation();
    QCoro::Task<void> doCreate(QString beneficiary, QString conditions, QString currency, QString title,
                               QString amount, QString content);
    // The beneficiary's declaration: a PIN that moves no money (the funds
    // stay held).
    using PinCall = TrustFlow::PinCall;
    QCoro::Task<void> doAction(PinCall call, QString pinTitle, QString success, QString escrowId);
    // The held money released to the beneficiary (`release`) or given back
    // to the payer, as a money step: the escrow read again before the
    // review, refused with no PIN when it no longer offers that action.
    QCoro::Task<void> doSettle(QVariantMap escrow, bool release);
    QCoro::Task<void> doDispute(Session session, QString escrowId, QString reason);

    QPointer<WalletProvider> wallet_;
    PinAsk askPin_;
    MoneyStepOutcome *outcome_ = nullptr;
    MoneyStepOutcome *cardOutcome_ = nullptr;
    // The beneficiary is being read before the review.
    bool resolving_ = false;
    QVariant intent_;
    bool intentExamined_ = false;
    std::optional<QString> adoptedActor_;
    qint64 adoptedGeneration_ = 0;
    QString adoptedContact_;
    std::optional<ZorvaneQrPayload> scanned_;
    std::optional<Session> disputeSession_;
    QString toldEscrow_;
    QString title_;
    QString beneficiary_;
    QString amount_;
    QString conditions_;
    QString currency_ = QStringLiteral("USD");
    QVariantMap formErrors_;
    // The key of the form last sent without a definite answer, and the
    // content of a creation whose outcome is unknown.
    QString keptContent_;
    QString keptKey_;
    QString uncertainContent_;
    bool secondConfirmed_ = false;
    bool askedSecond_ = false;
};
