#pragma once

// Root's audit workspace: the critical alerts, and "Journal et risques"
// with the risk report, the journal under a risk filter, the service's CSV
// exports and the reversal of an operation. The reversal moves money: the
// operation is read first (one unknown or already reversed goes no
// further), reviewed in full as a money step (amount, who is credited and
// who is debited), sent once through the client's money path, and a lost
// answer is told as such; the journal is then read again and the same
// operation cannot be reversed again until that read ended. The service
// asks no PIN for it: the review's confirmation sends it.

#include "client/json/ordered_json.h"

#include "widgets/operation_review.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class MoneyStepOutcome;
class RootProvider;

class RootAuditScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QString riskFilter READ riskFilter NOTIFY changed)
    Q_PROPERTY(bool auditLoading READ auditLoading NOTIFY changed)
    Q_PROPERTY(bool riskLoading READ riskLoading NOTIFY changed)
    Q_PROPERTY(QString auditError READ auditError NOTIFY changed)
    Q_PROPERTY(QString riskError READ riskError NOTIFY changed)
    // [{title, date, level, details: [text], references: [text]}], by
    // importance; only the visible ones. The details read in French (a
    // person by name and account, an id by its short reference); the
    // references hold the whole ids, to be copied.
    Q_PROPERTY(QVariantList journalRows READ journalRows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList riskRows READ riskRows NOTIFY rowsChanged)
    Q_PROPERTY(bool journalMore READ journalMore NOTIFY rowsChanged)
    Q_PROPERTY(bool riskMore READ riskMore NOTIFY rowsChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY changed)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY changed)
    Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
    // The reversal's form: the operation (its id or its reference) and why.
    Q_PROPERTY(QString operationId READ operationId WRITE setOperationId NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    // The operation is being read, reviewed or reversed: the press is spent.
    Q_PROPERTY(bool reversing READ reversing NOTIFY changed)
    // The reversal's told outcome (a refusal beside its button, the
    // success with its receipt).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // "success", "danger" or "warning".
    Q_PROPERTY(QString messageTone READ messageTone NOTIFY changed)

public:
    static inline const QString lostAnswer = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
    static inline const QString reversed = QStringLiteral("Opération extournée");
    static inline const QString notReversed = QStringLiteral("Extourne impossible");
    static inline const QString alreadyReversed = QStringLiteral("Cette opération a déjà été extournée.");
    static inline const QString notCompleted =
        QStringLiteral("Seule une opération terminée peut être extournée.");
    static inline const QString exportUnavailable = QStringLiteral("Export indisponible");
    static inline const QString operationUnread =
        QStringLiteral("Opération introuvable : son montant et ses parties n’ont pas pu être lus.");
    static constexpr qsizetype previewLimit = 1200;

    explicit RootAuditScreenState(QObject *parent = nullptr);
    ~RootAuditScreenState() override;

    int tab() const { return tab_; }
    QString riskFilter() const { return risk_; }
    bool auditLoading() const { return auditLoading_; }
    bool riskLoading() const { return riskLoading_; }
    QString auditError() const { return auditError_; }
    QString riskError() const { return riskError_; }
    QVariantList journalRows() const { return journal_.mid(0, journalVisible_); }
    QVariantList riskRows() const { return risky_.mid(0, riskVisible_); }
    bool journalMore() const { return journal_.size() > journalVisible_; }
    bool riskMore() const { return risky_.size() > riskVisible_; }
    bool exporting() const { return exporting_; }
    QString previewTitle() const { return previewTitle_; }
    QString previewText() const { return previewText_; }
    QString operationId() const { return operationId_; }
    QString reason() const { return reason_; }
    void setOperationId(const QString &text);
    void setReason(const QString &text);
    bool reversing() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    QString message() const { return message_; }
    QString messageTone() const { return tone_; }

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void setRisk(const QString &key);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void showMoreJournal();
    Q_INVOKABLE void showMoreRisk();
    Q_INVOKABLE void exportCsv(const QString &kind);
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void clearMessage();
    // The confirmation's text; empty when the id is blank (nothing to do).
    Q_INVOKABLE QString confirmation(const QString &operationId, const QString &reason) const;
    // The operation id of a proof's receipt; empty when it gives none.
    static QString operationOf(const OrderedJson &proof);
    // Reverses the operation typed (its id or its reference) for `reason`:
    // reads it, refuses one unknown, already reversed or not completed,
    // then reviews what moves back (amount, the account credited, the
    // account debited) and, once confirmed, sends it by the id its proof
    // gives. Nothing is sent while its amount and parties are unknown.
    Q_INVOKABLE void prepareReversal(const QString &operationId, const QString &reason);
    // Tests answer the review through this.
    using ReviewAsk = std::function<QCoro::Task<bool>(QObject *where, OperationReview review, QString description)>;
    void setReviewAsk(ReviewAsk ask) { reviewAsk_ = std::move(ask); }

    // The rows of an answer, each {title, date, level, details}, by importance.
    static QVariantList journalOf(const OrderedJson &answer);
    static QVariantList riskOf(const OrderedJson &answer);
    // Critical and urgent first, then high, medium, low, then any other; stable.
    static QVariantList ordered(QVariantList rows);
    static QString importance(const QString &level);
    static QString preview(const QString &csv);

    QCoro::Task<void> doReload();
    QCoro::Task<void> doExport(QString kind);
    QCoro::Task<void> doReversal(QString operationId, QString reason);

Q_SIGNALS:
    void changed();
    void rowsChanged();

private:
    void say(const QString &text, const QString &tone);

    QPointer<RootProvider> root_;
    qint64 epoch_ = -1;
    int tab_ = 0;
    QString risk_ = QStringLiteral("all");
    bool auditLoading_ = false;
    bool riskLoading_ = false;
    QString auditError_;
    QString riskError_;
    QVariantList journal_;
    QVariantList risky_;
    int journalVisible_ = 5;
    int riskVisible_ = 5;
    qint64 generation_ = 0;
    bool exporting_ = false;
    QString previewTitle_;
    QString previewText_;
    QString operationId_;
    QString reason_;
    // The operation is read before its review.
    bool preparing_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    ReviewAsk reviewAsk_;
    QString message_;
    QString tone_;
};
