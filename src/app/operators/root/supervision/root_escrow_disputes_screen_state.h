#pragma once

// "Litiges de séquestre": the disputed escrows page by page, one root's
// proposal of an outcome and another root's decision on it, each confirmed
// with the transaction PIN sent in the request body only. The board belongs
// to one root session (the signed-in root and the HTTP client's session
// epoch): another session starts a fresh board and drops the old one's late
// answers. A party to the escrow and the author of the proposal never act.
// A step is reported done only when the answer names the same escrow, the
// expected status and, for a decision, the same proposal (and for an
// approval the operation that moved the money). A definite refusal keeps
// the PIN dialog open for another try; a lost answer (or an applied one
// without its proof) closes it, says so, and holds the dispute on
// "Résultat à vérifier" until a reading of the list names it again; the
// same step then goes again under its first key, whatever PIN is typed.

#include "foundation/auth/pin_dialog_state.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

class RootEscrowDisputesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // [{escrowId, title, line, unsettled, verifyLabel}]
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    // {title, lines, proposalLines, notice, mayAct, hasProposal, reasonLabel}
    Q_PROPERTY(QVariantMap dialog READ dialog NOTIFY changed)
    Q_PROPERTY(QString outcome READ outcome WRITE setOutcome NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString evidence READ evidence WRITE setEvidence NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    static inline const QString unavailable = QStringLiteral("La réponse est indisponible. Actualisez le dossier.");
    static inline const QString lostAnswer = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
    static inline const QString proposed = QStringLiteral("Proposition transmise à un autre Root.");
    static inline const QString applied = QStringLiteral("Arbitrage appliqué et fonds transférés.");
    static inline const QString rejected = QStringLiteral("Proposition rejetée. Le litige reste ouvert.");
    static constexpr int reasonLimit = 500;
    static constexpr int evidenceLimit = 160;

    explicit RootEscrowDisputesScreenState(QObject *parent = nullptr);
    ~RootEscrowDisputesScreenState() override;

    bool hasSession() const { return session_.has_value(); }
    bool busy() const { return busy_; }
    bool hasMore() const { return hasMore_; }
    bool emptyShown() const { return loaded_ && disputes_.isEmpty() && error_.isEmpty(); }
    QString errorMessage() const { return error_; }
    QVariantList cards() const;
    bool dialogOpen() const { return open_.has_value(); }
    QVariantMap dialog() const;
    QString outcome() const { return outcome_; }
    void setOutcome(const QString &outcome);
    QString reason() const { return reason_; }
    void setReason(const QString &reason);
    QString evidence() const { return evidence_; }
    void setEvidence(const QString &evidence);
    bool ready() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void showMore();
    Q_INVOKABLE void examine(const QString &escrowId);
    Q_INVOKABLE void closeDialog();
    // "propose", or "approve" / "reject" on a pending proposal.
    Q_INVOKABLE void choose(const QString &step);

    QCoro::Task<void> load(bool append);
    // The step with the typed PIN, as the PIN dialog's validation runs it.
    QCoro::Task<PinValidationResult> confirm(QString escrowId, QString action, OrderedJson fields, QString pin);

    // An answer of the list accepted for the offset sent.
    static bool acceptablePage(const OrderedJson &answer, qint64 offset);
    // An answer of a step accepted: same escrow, status and proposal.
    static bool acceptableStep(const OrderedJson &answer, const QString &escrowId, const QString &action,
                               const OrderedJson &fields);
    static QString message(std::exception_ptr failure);

Q_SIGNALS:
    void changed();
    void notice(const QString &text, const QString &role);

private:
    struct Session {
        QString actor;
        qint64 generation = 0;
        friend bool operator==(const Session &, const Session &) = default;
    };
    static std::optional<Session> sessionNow();
    bool current(const Session &session) const;
    void sessionChanged();
    QCoro::Task<void> settle(QString escrowId, QString action, OrderedJson fields, QString reference);
    std::optional<OrderedJson> disputeOf(const QString &escrowId) const;
    bool mayAct(const OrderedJson &dispute) const;
    // Whether a lost step holds the dispute until its state was read.
    static bool held(const QString &escrowId);

    std::optional<Session> session_;
    QList<OrderedJson> disputes_;
    std::optional<OrderedJson> open_;
    QString outcome_ = QStringLiteral("released");
    QString reason_;
    QString evidence_;
    QString error_;
    QString success_;
    // The colour role of the notice that tells it: a decision still held
    // is never told in the success colour.
    QString successRole_;
    qint64 nextOffset_ = 0;
    bool busy_ = false;
    bool hasMore_ = false;
    bool loaded_ = false;
    bool lost_ = false;
    bool disposed_ = false;
};
