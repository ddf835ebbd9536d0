#pragma once

// The support tickets page, for the signed-in user (his own tickets) and for
// the root operator (the shared queue with staff actions, the queue's
// figures and its audit journal). Either a list of tickets or, when a ticket
// id is given, that one ticket. Every answer is applied only while the
// session it was asked for is still the current one.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;

// Who the page works for: a change of any field is another session.
struct SupportSessionKey {
    QString userId;
    QString userType;
    qint64 sessionGeneration = 0;

    friend bool operator==(const SupportSessionKey &, const SupportSessionKey &) = default;

    // None when nobody is signed in and unlocked, or when the operator's
    // variant is asked for by someone who is not root.
    static std::optional<SupportSessionKey> of(const AuthProvider *auth, bool root);
};

class TransactionSupportScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool rootMode READ rootMode WRITE setRootMode NOTIFY changed)
    Q_PROPERTY(QString dossier READ dossier WRITE setDossier NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool detailMode READ detailMode NOTIFY changed)
    // List mode.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasNextPage READ hasNextPage NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QStringList metricsLines READ metricsLines NOTIFY changed)
    Q_PROPERTY(QVariantList statusChoices READ statusChoices CONSTANT)
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY changed)
    // Detail mode.
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    Q_PROPERTY(QString ticketId READ ticketId NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY changed)
    Q_PROPERTY(QStringList financialLines READ financialLines NOTIFY changed)
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY changed)
    Q_PROPERTY(bool showStaffActions READ showStaffActions NOTIFY changed)
    Q_PROPERTY(QString assigneeText READ assigneeText NOTIFY changed)
    Q_PROPERTY(QVariantList staffButtons READ staffButtons NOTIFY changed)
    // The operator's audit journal dialog, one page at a time.
    Q_PROPERTY(bool auditLoading READ auditLoading NOTIFY auditChanged)
    Q_PROPERTY(QString auditError READ auditError NOTIFY auditChanged)
    Q_PROPERTY(bool auditReady READ auditReady NOTIFY auditChanged)
    Q_PROPERTY(QString auditCountText READ auditCountText NOTIFY auditChanged)
    Q_PROPERTY(bool auditHasNextPage READ auditHasNextPage NOTIFY auditChanged)

public:
    explicit TransactionSupportScreenState(QObject *parent = nullptr);
    TransactionSupportScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TransactionSupportScreenState() override;

    static QString statusLabelOf(const QString &status);
    static QString historyLabelOf(const QString &action);
    static QString actionLabelOf(const QString &action);
    static QString priorityLabelOf(const OrderedJson &priority);
    // "dd/MM/yyyy HH:mm" of a service time read as UTC, "—" otherwise.
    static QString timeText(const OrderedJson &value);

    bool rootMode() const { return root_; }
    void setRootMode(bool root);
    QString dossier() const { return dossier_; }
    void setDossier(const QString &dossier);
    QString title() const;
    bool hasSession() const { return body_.has_value(); }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool detailMode() const { return !dossier_.isEmpty(); }
    QVariantList rows() const;
    bool hasNextPage() const { return nextOffset_.has_value(); }
    QString emptyText() const;
    QStringList metricsLines() const;
    QVariantList statusChoices() const;
    int statusIndex() const;
    bool hasTicket() const { return ticket_.has_value(); }
    QString ticketId() const;
    QString statusLabel() const;
    QString categoryLabel() const;
    QStringList financialLines() const;
    QVariantList historyRows() const;
    bool showStaffActions() const;
    QString assigneeText() const;
    QVariantList staffButtons() const;
    bool auditLoading() const { return auditLoading_; }
    QString auditError() const { return auditError_; }
    bool auditReady() const { return auditPage_.has_value(); }
    QString auditCountText() const;
    bool auditHasNextPage() const { return auditNextOffset_.has_value(); }

    // Loads again from the first page (pull-down, "Actualiser", the return
    // from a ticket); ignored while a load or an action runs.
    Q_INVOKABLE void reload();
    // "Dossiers suivants".
    Q_INVOKABLE void loadNextPage();
    // The operator's queue: an index of statusChoices.
    Q_INVOKABLE void chooseStatus(int index);
    // The choices of a staff action, as [{code, label}], empty when none.
    Q_INVOKABLE QVariantList actionChoices(const QString &action) const;
    // Runs a staff action with one of its choices' codes.
    Q_INVOKABLE void act(const QString &action, const QString &code);
    // The page of a row: the variant's own path with the ticket id.
    Q_INVOKABLE QString ticketRoute(const QString &ticketId) const;
    // The session has not changed since the body began.
    Q_INVOKABLE bool stillCurrent() const;
    // The audit dialog opens on its first page; "Page suivante" asks the
    // next one.
    Q_INVOKABLE void openAudit();
    Q_INVOKABLE void auditNextPage();
    // Puts the page's events on the clipboard as indented JSON; false when
    // nothing was copied (no page, or the session changed).
    Q_INVOKABLE bool copyAuditPage();
    // What copyAuditPage() puts on the clipboard.
    QString auditPageJson() const;

    // For tests: the running work, awaited.
    QCoro::Task<> load(bool append);
    QCoro::Task<> runAction(QString action, QString code);
    QCoro::Task<> loadAudit(qint64 offset);

Q_SIGNALS:
    void changed();
    void auditChanged();

private:
    void rebuild();
    QString actor() const { return body_ ? body_->userId : QString(); }
    QVariantMap memberMap() const;

    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    bool root_ = false;
    QString dossier_;
    bool completed_ = false;

    std::optional<SupportSessionKey> body_;
    qint64 bodyGeneration_ = 0;
    std::optional<OrderedJson> ticket_;
    std::optional<OrderedJson> tools_;
    std::vector<OrderedJson> rows_;
    std::optional<qint64> nextOffset_;
    std::optional<QString> statusFilter_;
    std::optional<QString> error_;
    bool loading_ = false;
    bool busy_ = false;

    qint64 auditGeneration_ = 0;
    bool auditLoading_ = false;
    QString auditError_;
    std::optional<OrderedJson> auditPage_;
    std::optional<qint64> auditNextOffset_;
};
