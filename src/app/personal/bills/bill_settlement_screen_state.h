#pragma once

// "Règlement des factures": the back office where the platform's officers
// finish the bill payments the service does not settle by itself. One
// officer claims a payment and documents its real outcome with a proof and
// a reference; a second officer checks the proof and validates or returns
// the proposal; an unclaimed payment may be refused, which refunds the
// payer. Which officer may do what is the service's word (the `can_` flags
// of each payment); the page presents and asks, one action at a time, each
// confirmed with the officer's transaction PIN under a fresh key. An action
// whose answer was lost holds its payment on "Résultat à vérifier" until the
// queue was read again, and the same action then goes under its first key.

#include "client/json/ordered_json.h"
#include "personal/deposit/funding_proof.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;

// What the officer decided in the decision dialog.
struct BillDecision {
    QString outcome;
    QString note;
    QString reference;
    FundingProofFile proof;
    bool attested = false;
};

// The decision dialog of one action on one payment. It is open between
// `begin` and `finished`; while open it asks the page's current test at
// every change, and once the test fails it shows "Session modifiée" and
// cannot submit.
class BillDecisionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settlement page owns its decision dialog.")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QString action READ action NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString clientLine READ clientLine NOTIFY changed)
    // What the decision moves: the bill's amount, then what the payer has
    // reserved (or paid, or got back) with the fee; empty when not known.
    Q_PROPERTY(QString amountLine READ amountLine NOTIFY changed)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QVariantList outcomes READ outcomes NOTIFY changed)
    Q_PROPERTY(QString outcome READ outcome WRITE setOutcome NOTIFY changed)
    Q_PROPERTY(bool referenceShown READ referenceShown NOTIFY changed)
    Q_PROPERTY(QString referenceLabel READ referenceLabel NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(bool referenceReadOnly READ referenceReadOnly NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(bool proofWanted READ proofWanted NOTIFY changed)
    Q_PROPERTY(QString proofHint READ proofHint NOTIFY changed)
    Q_PROPERTY(bool proofKept READ proofKept NOTIFY changed)
    Q_PROPERTY(FundingProofFile proof READ proof NOTIFY changed)
    Q_PROPERTY(bool noteShown READ noteShown NOTIFY changed)
    Q_PROPERTY(QString noteLabel READ noteLabel NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
    Q_PROPERTY(bool restitution READ restitution NOTIFY changed)
    Q_PROPERTY(bool attested READ attested WRITE setAttested NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using IsCurrent = std::function<bool()>;

    explicit BillDecisionState(AuthProvider *auth, QObject *parent = nullptr);

    void begin(const OrderedJson &payment, const QString &action, IsCurrent isCurrent);

    bool isOpen() const { return open_; }
    bool sessionCurrent() const { return open_ && isCurrent_ && isCurrent_(); }
    const QString &action() const { return action_; }
    QString title() const;
    QString clientLine() const;
    QString amountLine() const;
    QString totalLine() const;
    QString explanation() const;
    QVariantList outcomes() const;
    const QString &outcome() const { return outcome_; }
    void setOutcome(const QString &outcome);
    bool referenceShown() const { return action_ == u"propose"; }
    QString referenceLabel() const;
    const QString &reference() const { return reference_; }
    void setReference(const QString &reference);
    bool referenceReadOnly() const { return hasEvidence(); }
    QString referenceError() const;
    bool proofWanted() const { return action_ == u"propose" && !hasEvidence(); }
    QString proofHint() const;
    bool proofKept() const { return action_ == u"propose" && hasEvidence(); }
    const FundingProofFile &proof() const { return proof_; }
    bool noteShown() const { return !action_.isEmpty() && action_ != u"claim"; }
    QString noteLabel() const;
    const QString &note() const { return note_; }
    void setNote(const QString &note);
    QString noteError() const;
    bool restitution() const;
    bool attested() const { return attested_; }
    void setAttested(bool attested);
    const QString &errorText() const { return error_; }

    // A picked or removed proof takes effect only while the session holds.
    Q_INVOKABLE void setProof(const FundingProofFile &file);
    Q_INVOKABLE void removeProof();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

    // The decision of the last closing, none when closed without one.
    std::optional<BillDecision> takeDecision();
    // What the PIN card restates of the decision the dialog showed: its
    // title, the client, the amount and the total, on one line.
    QString restated() const;

Q_SIGNALS:
    void changed();
    void finished();

private:
    bool hasEvidence() const;
    bool reconciliation() const;
    QString paymentText(QStringView key) const;
    void close(std::optional<BillDecision> decision);

    QPointer<AuthProvider> auth_;
    IsCurrent isCurrent_;
    QVariantMap payment_;
    QString action_;
    QString outcome_;
    QString reference_;
    QString note_;
    FundingProofFile proof_;
    bool attested_ = false;
    bool checked_ = false;
    bool open_ = false;
    QString error_;
    std::optional<BillDecision> decision_;
};

class BillSettlementScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString processingId READ processingId NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(BillDecisionState *decision READ decision CONSTANT)
    Q_PROPERTY(FundingProofPreviewState *preview READ preview CONSTANT)

public:
    // Asks the officer's PIN; an answer after `stillCurrent` failed is none.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;

    explicit BillSettlementScreenState(QObject *parent = nullptr);
    BillSettlementScreenState(AuthProvider *auth, HttpClient *client, PinAsk askPin, QObject *parent = nullptr);
    ~BillSettlementScreenState() override;

    static QString statusLabel(const QString &word);

    bool allowed() const;
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    const QString &processingId() const { return processingId_; }
    QString errorText() const { return error_.value_or(QString()); }
    QVariantList cards() const;
    bool emptyShown() const { return !loading_ && !error_ && payments_.isEmpty(); }
    BillDecisionState *decision() const { return decision_; }
    FundingProofPreviewState *preview() const { return preview_; }

    Q_INVOKABLE void load();
    // One of claim, propose, review and reject on the payment shown at
    // `index` (its id said again, so that a reloaded list never takes an
    // action meant for another payment).
    Q_INVOKABLE void act(int index, const QString &paymentId, const QString &action);
    Q_INVOKABLE void viewProof(int index, const QString &paymentId);

Q_SIGNALS:
    void changed();
    void notice(const QString &text, int tone, const QString &key);
    void routeRequested(const QString &route);

private:
    QString scopeKey() const;
    bool isCurrent(qint64 generation) const;
    void applyScope();
    std::optional<OrderedJson> paymentAt(int index, const QString &paymentId) const;
    // Whether a lost action holds the payment until the queue was read.
    bool unsettledPayment(const QString &paymentId) const;
    bool proofViewable(const OrderedJson &payment) const;
    QCoro::Task<void> loadTask();
    QCoro::Task<bool> proofTask(OrderedJson payment, qint64 generation);
    QCoro::Task<void> actionTask(OrderedJson payment, QString action);

    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    PinAsk askPin_;
    BillDecisionState *decision_ = nullptr;
    FundingProofPreviewState *preview_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QString scopeKey_;
    QString officerId_;
    QString officerType_;
    qint64 generation_ = 0;
    qint64 loadSequence_ = 0;
    bool loading_ = false;
    bool busy_ = false;
    QString processingId_;
    std::optional<QString> error_;
    QList<OrderedJson> payments_;
};
