#pragma once

// The validation center of the root control center: the service's queue of
// requests a root approves or rejects, in groups that link to their module,
// by tab (to validate, validated, rejected). Only the pending tab acts; a
// mobile-money request is only rejected; a rejection needs its reason; a
// decision is dropped once the root session changed, and told as done only
// when the service accepted it.

#include "client/json/ordered_json.h"
#include "root_sensitive_approvals.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

namespace ValidationCenter {

// The `target_type` sent for a record of a group.
QString targetType(const QString &groupKey, const QVariantMap &record);
// The `target_id` sent for a record: its first id among the known keys.
QString targetId(const QVariantMap &record);
// Whether the record may only be rejected (mobile money).
bool suspended(const QString &groupKey, const QVariantMap &record);
// The groups of an answer, each as `key`, `title`, `route` and `items`.
QVariantList groups(const QVariantMap &answer);

} // namespace ValidationCenter

// The page's tabs; `attach` gives the data screen the reader of the tab.
class RootValidationCenterState : public RootDecisionTabsState
{
    Q_OBJECT
    QML_ELEMENT
    // Records of the pending tab carry their decision actions.
    Q_PROPERTY(bool actionable READ actionable NOTIFY changed)

public:
    using RootDecisionTabsState::RootDecisionTabsState;
    bool actionable() const { return currentTab() == SensitiveApprovals::Tab::pending; }
    Q_INVOKABLE void attach(RootDataScreenState *screen) const;
    Q_INVOKABLE QVariantList groupsOf(const QVariantMap &answer) const { return ValidationCenter::groups(answer); }
};

// One request of a group and its decision.
class ValidationTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString groupKey READ groupKey WRITE setGroupKey NOTIFY changed)
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY changed)
    Q_PROPERTY(QString groupRoute READ groupRoute WRITE setGroupRoute NOTIFY changed)
    Q_PROPERTY(QString route READ route NOTIFY changed)
    Q_PROPERTY(bool suspended READ isSuspended NOTIFY changed)
    // Four-eyes requests are decided on their own page.
    Q_PROPERTY(bool opensApprovals READ opensApprovals NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit ValidationTileState(QObject *parent = nullptr);

    QString groupKey() const { return groupKey_; }
    void setGroupKey(const QString &key);
    QVariantMap record() const { return record_; }
    void setRecord(const QVariantMap &record);
    QString groupRoute() const { return groupRoute_; }
    void setGroupRoute(const QString &route);
    QString route() const;
    bool isSuspended() const { return ValidationCenter::suspended(groupKey_, record_); }
    bool opensApprovals() const { return groupKey_ == u"sensitive_approvals"; }
    bool busy() const { return busy_; }

    Q_INVOKABLE void approve();
    // Starts a rejection: the page asks the reason (`reasonRequested`),
    // then calls `reject` with it, or `cancelReject` when dismissed.
    Q_INVOKABLE void beginReject();
    Q_INVOKABLE void reject(const QString &reason);
    Q_INVOKABLE void cancelReject();

    // Runs a decision to its end (tests await it); `reason` none is a
    // dismissed dialog.
    QCoro::Task<void> act(QString action, std::optional<QString> reason);

Q_SIGNALS:
    void changed();
    void reasonRequested();
    // The decision was applied, held or may have been: the page reloads
    // (a reading of the list releases a decision left to check).
    void decided();
    // The outcome of a decision not applied at once, keyed by its request:
    // held (information), left to check (a warning) or refused.
    void decisionNotice(const QString &text, OperationFeedbackTone::Tone tone, const QString &key);

private:
    RootProvider *holder() const;
    void setBusy(bool busy);

    QString groupKey_;
    QVariantMap record_;
    QString groupRoute_;
    bool busy_ = false;
    bool rejecting_ = false;
    qint64 rejectEpoch_ = -1;
};
