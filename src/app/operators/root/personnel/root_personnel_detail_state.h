#pragma once

// One professional identity of the staff registry, for root: its record
// read once and checked to be the identity of the address (same user id,
// same staff number), its assignments to partner banks and cabines, and
// its production activity per day, week, month or year in Kinshasa time.
// The viewer and the root session epoch are those of the page's making:
// once either moved the page shows "La session Root a changé." and reads
// nothing more.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class RootPersonnelAssignmentEditorState;
class RootProvider;
class WalletService;

class RootPersonnelDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant staffNumber READ staffNumberValue WRITE setStaffNumber NOTIFY changed)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    Q_PROPERTY(bool addressValid READ addressValid NOTIFY changed)
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The identity panel: {name, email, role, group, status}.
    Q_PROPERTY(QVariantMap identity READ identity NOTIFY recordChanged)
    // [{entity, branch, function, status, action}]: `action` is the label of
    // the panel's proposal button, empty when it has none.
    Q_PROPERTY(QVariantList assignments READ assignments NOTIFY recordChanged)
    // "bank", "cabine" or "" by the identity's role, and whether it is active.
    Q_PROPERTY(QString proposalScope READ proposalScope NOTIFY recordChanged)
    Q_PROPERTY(bool identityActive READ identityActive NOTIFY recordChanged)
    // The message bar after a proposal; `noticeHeld` when it waits for a second root.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool noticeHeld READ noticeHeld NOTIFY changed)
    // The activity tab.
    Q_PROPERTY(QString period READ period NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // {year, month (1 to 12), day} of the chosen date, else of today in Kinshasa.
    Q_PROPERTY(QVariantMap initialDay READ initialDay NOTIFY changed)
    Q_PROPERTY(QVariantMap lastDay READ lastDay CONSTANT)
    Q_PROPERTY(bool activityLoading READ activityLoading NOTIFY changed)
    Q_PROPERTY(QString activityError READ activityError NOTIFY changed)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)
    // [{title, lines: [text]}]
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
    Q_PROPERTY(bool activityLoaded READ activityLoaded NOTIFY changed)

public:
    static inline const QString otherIdentity =
        QStringLiteral("La fiche reçue ne correspond pas à l’identité sélectionnée.");
    static inline const QString otherReport = QStringLiteral("Le rapport reçu ne correspond pas à la période demandée.");

    explicit RootPersonnelDetailState(QObject *parent = nullptr);
    ~RootPersonnelDetailState() override;

    QVariant staffNumberValue() const { return staffNumber_ ? QVariant(*staffNumber_) : QVariant(); }
    void setStaffNumber(const QVariant &value);
    QString userId() const { return userId_; }
    void setUserId(const QString &id);
    bool addressValid() const { return staffNumber_ && !userId_.trimmed().isEmpty() && !viewer_.isEmpty(); }
    bool usable() const;
    bool loading() const { return loading_; }
    QString error() const { return error_; }
    bool loaded() const { return person_.has_value(); }
    QVariantMap identity() const;
    QVariantList assignments() const;
    QString period() const { return period_; }
    QString dateText() const;
    QVariantMap initialDay() const;
    QVariantMap lastDay() const;
    static QDate kinshasaToday();
    bool activityLoading() const { return activityLoading_; }
    QString activityError() const { return activityError_; }
    QString rangeText() const;
    QVariantList metrics() const;
    bool activityLoaded() const { return report_.has_value(); }

    QString proposalScope() const;
    bool identityActive() const;
    QString notice() const { return notice_; }
    bool noticeHeld() const { return noticeHeld_; }

    // Fills the assignment editor for a scope, with the assignment of the
    // given position (in `assignments`) as the current one, or none when -1.
    Q_INVOKABLE bool prepareEditor(RootPersonnelAssignmentEditorState *editor, const QString &scope, int index);
    // The outcome of the editor, shown only while the session is the page's.
    Q_INVOKABLE void proposalFinished(bool heldForSecondRoot);
    Q_INVOKABLE void dismissNotice();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void setPeriod(const QString &period);
    // A day from 1 January 2020 to today in Kinshasa.
    // (The calendar's day as its three numbers: a QML date crosses to C++
    // in the computer's zone and could land on another day.)
    Q_INVOKABLE void pickDay(int year, int month, int day);
    void pickDate(const QDate &date);
    Q_INVOKABLE void reloadActivity();

    // The record when it is the identity asked for; throws the format error otherwise.
    static OrderedJson checkedPerson(const OrderedJson &answer, const QString &userId, int number);
    static OrderedJson checkedReport(const OrderedJson &answer, int number, const QString &period);
    // One metric as its card's lines.
    static QStringList metricLines(const OrderedJson &metric);

    QCoro::Task<void> doRead();
    QCoro::Task<void> doReadActivity();

Q_SIGNALS:
    void changed();
    // The record read, alone: the assignment panels are rebuilt only then.
    void recordChanged();

private:
    void start();

    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    std::shared_ptr<WalletService> service_;
    QString viewer_;
    qint64 epoch_ = -1;
    std::optional<int> staffNumber_;
    QString userId_;
    bool started_ = false;

    const OrderedJson *assignmentAt(int index) const;
    bool manageable(const OrderedJson &assignment) const;

    bool loading_ = false;
    QString error_;
    QString notice_;
    bool noticeHeld_ = false;
    std::optional<OrderedJson> person_;
    qint64 readGeneration_ = 0;

    QString period_ = QStringLiteral("day");
    std::optional<QDate> date_;
    bool activityLoading_ = false;
    QString activityError_;
    std::optional<OrderedJson> report_;
    qint64 activityGeneration_ = 0;
};
