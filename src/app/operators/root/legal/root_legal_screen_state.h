#pragma once

// The root's legal space: the dossier loaded for one viewer (the legal file,
// the four reserved-account designations and, when the catalogue holds
// obligations, the regulatory treasury with its occurrences, obligations,
// beneficiary bodies, approvals and processing control), its Markdown
// copied to the clipboard, and the one road of every treasury request: the
// request form, the viewer check, the transaction PIN, the call, the notice
// and the reload of the dossier.
//
// Everything follows the viewer scope: a new scope empties the page, raises
// the generation and loads again for a viewer who is still an active root;
// an answer, a form or a PIN typed under an older scope is dropped.

#include "client/json/ordered_json.h"
#include "root_legal_service.h"
#include "root_legal_treasury.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class WriteOutcome;

class RootLegalScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool hasTreasury READ hasTreasury NOTIFY changed)
    Q_PROPERTY(QString markdown READ markdown NOTIFY changed)
    // {key, label, reserved, lines}
    Q_PROPERTY(QVariantList reserves READ reserves NOTIFY changed)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    // Occurrence cards: {title, lines, occurrenceId, canSubmit, canSettle, canEdit, canCancel}
    Q_PROPERTY(QVariantList occurrenceCards READ occurrenceCards NOTIFY changed)
    // {title, authority, tooltip, canPrepare}
    Q_PROPERTY(QVariantList obligationCards READ obligationCards NOTIFY changed)
    // {key, title, lines, canAssign, canRule}
    Q_PROPERTY(QVariantList beneficiaryCards READ beneficiaryCards NOTIFY changed)
    Q_PROPERTY(QString processingLine READ processingLine NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    // {title, lines, canDecide}
    Q_PROPERTY(QVariantList approvalCards READ approvalCards NOTIFY changed)
    // The register's beneficiary filter: {value, label}.
    Q_PROPERTY(QVariantList beneficiaryChoices READ beneficiaryChoices NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    explicit RootLegalScreenState(QObject *parent = nullptr);
    ~RootLegalScreenState() override;

    bool allowed() const;
    QString actorId() const { return actorId_; }
    QString viewerScope() const { return viewerScope_; }
    int generation() const { return int(generation_); }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    bool loaded() const { return dossier_.has_value(); }
    bool hasTreasury() const { return dossier_ && !dossier_->obligations.isEmpty(); }
    QString markdown() const { return dossier_ ? dossier_->markdown : QString(); }
    QVariantList reserves() const;
    bool installed() const;
    QVariantList occurrenceCards() const;
    QVariantList obligationCards() const;
    QVariantList beneficiaryCards() const;
    QString processingLine() const;
    bool paused() const;
    QVariantList approvalCards() const;
    QVariantList beneficiaryChoices() const;
    bool sending() const { return sending_; }
    QString noticeText() const { return notice_; }
    const std::optional<RootLegalDossier> &dossier() const { return dossier_; }
    RootLegalService *service() const { return service_.get(); }

    // The clock of the due days, for the tests.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyMarkdown();
    // The help dialog of an obligation: {title, markdown}.
    Q_INVOKABLE QVariantMap help(int obligationIndex) const;

    // The actions; each opens its request form (formRequested).
    Q_INVOKABLE void prepare(int obligationIndex);
    Q_INVOKABLE void edit(int occurrenceIndex);
    Q_INVOKABLE void submitOccurrence(int occurrenceIndex);
    Q_INVOKABLE void settle(int occurrenceIndex);
    Q_INVOKABLE void cancelOccurrence(int occurrenceIndex);
    Q_INVOKABLE void proposeAssignment(const QString &beneficiaryKey);
    Q_INVOKABLE void proposeRule(const QString &beneficiaryKey);
    Q_INVOKABLE void decide(int approvalIndex, const QString &decision);
    Q_INVOKABLE void proposePause(bool pause);
    // The form closed: its values (trimmed, blank optional texts left out),
    // or nothing when it was dismissed.
    Q_INVOKABLE void formAccepted(const QVariantMap &values);
    Q_INVOKABLE void formDismissed();

    QCoro::Task<void> load();
    // The request road. With `pin`, the PIN dialog confirms it.
    QCoro::Task<void> send(QString path, OrderedJson body, QString notice, bool pin);

    // Puts the text on the clipboard; whether it holds it afterwards.
    static bool putOnClipboard(const QString &text);
    // What a recorded request shows instead of its own notice: the
    // service's text of a decision it holds for another Root, else nothing.
    static QString heldNotice(const QString &path, const WriteOutcome &outcome);
    // The text of a refused request: the service's, else the page's own.
    static QString refusalText(const WriteOutcome &outcome);

    static const QString sessionRequiredText;
    static const QString unavailableText;

Q_SIGNALS:
    void changed();
    // Open the request form: its title, its fields (fieldsForQml) and the
    // viewer scope it was opened under.
    void formRequested(const QString &title, const QVariantList &fields, const QString &viewerScope);
    void noticeShown(const QString &text);
    // The content was emptied for a new viewer or a new load: the page
    // opens again on its first tab.
    void contentReplaced();

private:
    struct PendingRequest {
        QString path;
        QString notice;
        bool pin = true;
        QList<RootLegalTreasury::Field> fields;
        OrderedJson added = OrderedJson::object();
        quint64 generation = 0;
    };

    void scopeChanged();
    bool isCurrent(quint64 generation) const;
    QList<OrderedJson> occurrences() const;
    QList<OrderedJson> approvals() const;
    OrderedJson overview() const;
    void openForm(const QString &title, PendingRequest request);
    void showNotice(const QString &text);
    // "occurrences/<id>/<step>" with the id as one encoded segment; none for
    // an empty or dot-only id.
    static std::optional<QString> occurrencePath(const OrderedJson &row, const QString &step);

    std::unique_ptr<RootLegalService> service_;
    std::function<QDateTime()> clock_;
    QString viewerScope_;
    bool scopeKnown_ = false;
    QString actorId_;
    quint64 generation_ = 0;
    quint64 loadSequence_ = 0;
    bool loading_ = false;
    bool failed_ = false;
    bool sending_ = false;
    QString notice_;
    std::optional<RootLegalDossier> dossier_;
    std::optional<PendingRequest> pending_;
};
