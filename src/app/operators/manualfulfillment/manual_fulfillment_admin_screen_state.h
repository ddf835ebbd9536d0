#pragma once

// The operators' queue of one manually processed service, Mobile Money
// requests or airtime orders: the rows the service lists (50 a page), each
// with its status, its amounts and the decisions offered (the service's
// `allowed_actions` the authority), and one decision at a time as a
// financial intent carrying the row's `expected_revision`, confirmed with
// the transaction PIN; an airtime delivery or non-delivery carries its
// proof image, uploaded once for that row, action and image however often
// the decision has to be sent again. Every wait is tied to a generation with
// the signed-in operator, his role and the lock: a late answer changes
// nothing.

#include "personal/deposit/manual_fulfillment.h"
#include "manual_pin.h"

#include "foundation/moneystep/money_step.h"

#include "personal/deposit/funding_proof.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyStepOutcome;

class ManualFulfillmentAdminScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "mobile_money" (the default) or "airtime".
    Q_PROPERTY(QString serviceKind READ serviceKind WRITE setServiceKind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool airtime READ airtime NOTIFY changed)
    // Root configures the real collection numbers of Mobile Money.
    Q_PROPERTY(bool channelsOffered READ channelsOffered NOTIFY changed)
    // Why airtime deliveries cannot be taken now (empty: they can).
    Q_PROPERTY(QString suspensionText READ suspensionText NOTIFY changed)
    // The decision dialog's proof image and attestation (airtime deliveries).
    Q_PROPERTY(FundingProofFile proof READ proof WRITE setProof NOTIFY changed)
    Q_PROPERTY(bool attested READ attested WRITE setAttested NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    // OperationFeedbackTone of the notice: a decision carried out, held for
    // a second approval, refused, or whose result is not confirmed.
    Q_PROPERTY(int noticeTone READ noticeTone NOTIFY changed)
    // The decision dialog of one row and action: what it restates, the
    // fields it asks and their messages; once the operator's session is no
    // longer the one it opened for, it only says so.
    Q_PROPERTY(bool decisionOpen READ decisionOpen NOTIFY changed)
    Q_PROPERTY(bool decisionSessionChanged READ decisionSessionChanged NOTIFY changed)
    Q_PROPERTY(QString decisionAction READ decisionAction NOTIFY changed)
    Q_PROPERTY(QString decisionTitle READ decisionTitle NOTIFY changed)
    Q_PROPERTY(QString decisionSubject READ decisionSubject NOTIFY changed)
    Q_PROPERTY(QString decisionAmount READ decisionAmount NOTIFY changed)
    Q_PROPERTY(bool referenceAsked READ referenceAsked NOTIFY changed)
    Q_PROPERTY(bool noteAsked READ noteAsked NOTIFY changed)
    Q_PROPERTY(bool proofAsked READ proofAsked NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
    Q_PROPERTY(QString decisionError READ decisionError NOTIFY changed)
    // The private proof of a row, shown until closed.
    Q_PROPERTY(FundingProofPreviewState *preview READ preview CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    // A later page is shown: the first one can be read again.
    Q_PROPERTY(bool hasEarlier READ hasEarlier NOTIFY changed)
    // [{key, requestId, title, statusLabel, unsettled, verifyLabel, amountText, feeText, lines: [text],
    //   actions: [{word, label, danger}]}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The told outcome of a decision that moves money (the money step of an
    // approval, a withdrawal refused, an airtime order delivered or not):
    // its refusals beside the dialog's fields, its result on the page, its
    // receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    using PinAsk = ManualPinAsk;

    static inline const QString referenceRefusedText = QStringLiteral("Référence vérifiable de 8 à 160 caractères.");
    static inline const QString reasonRefusedText = QStringLiteral("Précisez au moins 10 caractères.");
    static inline const QString proofMissingText =
        QStringLiteral("Joignez une preuve lisible de la livraison ou de la non-livraison réelle.");
    static inline const QString attestationText =
        QStringLiteral("Vérifiez et cochez l’attestation correspondant au résultat réel.");
    static inline const QString proofUnconfirmedText =
        QStringLiteral("Le justificatif n’a pas été confirmé. Aucune décision ne sera envoyée.");
    static inline const QString notManualText =
        QStringLiteral("Le traitement manuel moderne n’est pas activé. Aucune décision n’est autorisée.");
    static inline const QString pinMissingText = QStringLiteral("Configurez votre PIN de transaction avant de traiter un dossier.");
    static inline const QString unconfirmedText = QStringLiteral(
        "Résultat non confirmé. Consultez Reprise des paiements et vérifiez ce dossier avant toute livraison ou restitution.");
    static inline const QString proofUnavailableText =
        QStringLiteral("Justificatif privé indisponible. Aucune image ne vaut confirmation opérateur.");

    explicit ManualFulfillmentAdminScreenState(QObject *parent = nullptr);
    ManualFulfillmentAdminScreenState(HttpClient *client, AuthProvider *auth, FinancialIntentProvider *intents, PinAsk askPin,
                                      QObject *parent = nullptr);
    ~ManualFulfillmentAdminScreenState() override;

    // The French label of an operator action.
    static QString actionLabel(const QString &word);
    // What a decision means for the customer's money, and the attestation
    // it asks (empty: none).
    static QString actionExplanation(const QString &word);
    static QString actionAttestation(const QString &word);

    const QString &serviceKind() const { return serviceKindWord_; }
    void setServiceKind(const QString &kind);
    QString title() const;
    bool airtime() const { return kind_ == ManualServiceKind::airtime; }
    bool channelsOffered() const;
    QString suspensionText() const { return suspension_; }
    const FundingProofFile &proof() const { return proof_; }
    void setProof(const FundingProofFile &file);
    bool attested() const { return attested_; }
    void setAttested(bool on);

    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_; }
    QString noticeText() const { return notice_; }
    int noticeTone() const { return noticeTone_; }
    bool decisionOpen() const { return !decisionId_.isEmpty(); }
    bool decisionSessionChanged() const;
    const QString &decisionAction() const { return decisionAction_; }
    QString decisionTitle() const;
    QString decisionSubject() const;
    QString decisionAmount() const;
    bool referenceAsked() const;
    bool noteAsked() const;
    bool proofAsked() const;
    const QString &reference() const { return reference_; }
    void setReference(const QString &text);
    const QString &note() const { return note_; }
    void setNote(const QString &text);
    QString referenceError() const;
    const QString &noteError() const { return noteError_; }
    QString decisionError() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    FundingProofPreviewState *preview() const { return preview_; }
    bool hasMore() const { return hasMore_; }
    bool hasEarlier() const { return offset_ > 0; }
    QVariantList rows() const;

    QCoro::Task<void> loadPage(bool next);
    Q_INVOKABLE QString explanationOf(const QString &word) const { return actionExplanation(word); }
    Q_INVOKABLE QString attestationOf(const QString &word) const { return actionAttestation(word); }
    // Forgets the decision dialog's proof and attestation.
    Q_INVOKABLE void clearDecision();
    Q_INVOKABLE void removeProof();
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    // One decision on one row: `reference` for an approval, `reason` for a
    // refusal or a verification request; refused before anything is sent
    // when the action is not offered, a field is missing, or another
    // decision is running.
    QCoro::Task<void> runDecision(QString requestId, QString action, QString reference, QString reason);
    Q_INVOKABLE void decide(const QString &requestId, const QString &action, const QString &reference = QString(),
                            const QString &reason = QString());
    // The decision dialog: opened for a row and an action the row offers
    // now; confirmed, it checks its fields in the dialog's order and, when
    // they hold, closes and runs the decision (the PIN next).
    Q_INVOKABLE void openDecision(const QString &requestId, const QString &action);
    Q_INVOKABLE void closeDecision();
    Q_INVOKABLE void confirmDecision();
    // Shows the row's private proof image, read from the service.
    Q_INVOKABLE void showProof(const QString &requestId);
    QCoro::Task<void> proofTask(QString requestId);

Q_SIGNALS:
    void changed();
    // The page says the outcome of the money operation `intentKey` on its
    // own line: the shell's notices of that operation are not shown too.
    void outcomeShownHere(const QString &intentKey);

private:
    // The guard of unsettled writes names a row by its service and id.
    void followUnsettled();
    QString family() const;
    bool unsettled(const QString &requestId) const;
    QString viewerKey() const;
    bool current(quint64 generation, const QString &viewer) const;
    std::optional<OrderedJson> rowOf(const QString &requestId) const;
    QStringList offered(const OrderedJson &row) const;
    QString idKey() const { return airtime() ? QStringLiteral("order_id") : QStringLiteral("request_id"); }
    struct Refusals {
        QString reference;
        QString note;
        QString form; // the proof or the attestation, once the fields hold
        QString first() const { return !reference.isEmpty() ? reference : !note.isEmpty() ? note : form; }
    };
    Refusals refusalsOf(const QString &action, const QString &reference, const QString &note) const;
    void followViewer();
    void setNotice(const QString &text, int tone);
    // Closes the decision dialog and forgets what it held.
    void dropDecision();
    // A decision that moves the money a request holds (an approval of
    // Mobile Money, a withdrawal refused and its reservation given back, an
    // airtime order delivered or not): the road of a money step, checked,
    // reviewed, the PIN, sent once, told once.
    bool movesMoney(const OrderedJson &row, const QString &action) const;
    QCoro::Task<void> runMoneyDecision(OrderedJson row, qint64 revision, QString action, QString reference, QString note);
    // The review of such a decision: what moves, from where, to whom.
    MoneyStepReview decisionReview(const OrderedJson &row, const QString &action, const QString &reference,
                                   const QString &note) const;
    // Sends a decision once under the PIN, its proof uploaded first (once
    // for its row, action and image); the row is held while its answer is
    // unknown.
    QCoro::Task<WriteOutcome> sendDecision(OrderedJson row, qint64 revision, QString action, QString reference, QString note,
                                           FundingProofFile proof, QString pin);

    QPointer<AuthProvider> auth_;
    QPointer<FinancialIntentProvider> intents_;
    std::unique_ptr<ManualFulfillmentService> service_;
    HttpClient *client_ = nullptr;
    PinAsk askPin_;
    // The PIN was given by the one who made the state (a test): the review
    // is then taken as confirmed.
    bool askInjected_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    ManualServiceKind kind_ = ManualServiceKind::mobileMoney;
    QString serviceKindWord_ = QStringLiteral("mobile_money");
    bool deliveryEnabled_ = false;
    bool ready_ = false;
    QString suspension_;
    FundingProofFile proof_;
    bool attested_ = false;
    // Proofs uploaded for decisions whose outcome is not confirmed yet, by
    // row, action and image: sent again, a decision reuses its proof.
    QHash<QString, QString> uploaded_;
    QList<OrderedJson> rows_;
    bool loading_ = false;
    bool busy_ = false;
    bool hasMore_ = false;
    qint64 offset_ = 0;
    QString error_;
    QString notice_;
    int noticeTone_ = 0;
    quint64 generation_ = 0;
    // The viewer the rows were read for.
    QString boundViewer_;
    // The decision dialog.
    QString decisionId_;
    QString decisionAction_;
    QString decisionViewer_;
    QString reference_;
    QString note_;
    QString referenceError_;
    QString noteError_;
    QString decisionError_;
    FundingProofPreviewState *preview_ = nullptr;
    // What the PIN card of a decision restates, and the person served.
    QString pinCardOf(const OrderedJson &row, const QString &action) const;
    static QString decisionSubjectOf(const OrderedJson &row);
    QString pinCard_;
};
