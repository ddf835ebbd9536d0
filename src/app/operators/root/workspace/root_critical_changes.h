#pragma once

// The critical security changes of user accounts (a phone number or an
// e-mail address changed, outgoing operations suspended meanwhile): the
// list panel of the root workspace and the details dialog where root
// records a review with a note and the transaction PIN.
//
// The panel reads the list through the root holder and reads it again on
// "Réessayer", after a recorded review and under each new root session
// (the one that settles after sign-in among them), never showing a list
// read under an earlier one. The dialog captures the
// signed-in root and the root session epoch when it opens: once either
// moved (sign-out, lock, a pending security step, another actor, a new
// root session) it shows nothing of the change any more, and a PIN typed
// then is refused without anything being sent.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class RootProvider;

namespace CriticalChangeRules {

// An id that may be opened from a link: 36 lower-case hexadecimal digits
// and hyphens, nothing else.
bool linkableId(const QString &id);
// The review state label of `status` ("À examiner", "En cours",
// "Examinée", else "État indisponible").
QString reviewLabel(const QVariant &status);
// The e-mail alert label of `notification_status`; empty for any other
// value (the line is then left out).
QString notificationLabel(const QVariant &value);
// "dd/MM/yyyy HH:mm": a time with a zone in Kinshasa time, a time without
// one as written; "Date non renseignée" when it does not read.
QString dateText(const QVariant &value);
// The change's `title`, else "Modification sensible".
QString title(const QVariantMap &item);
// The rows of the list: {id, title, dateText, level} of every object of
// `items` (a missing or non-list `items` is an empty list).
QVariantList listRows(const QVariantMap &answer);
// The details of one change as the dialog draws them, in order: every
// line {kind: "text" | "field" | "heading", text}.
QVariantList detailLines(const QVariantMap &item, const QString &viewerUserId);
// The change concerns another user than the viewer.
bool concernsOther(const QVariantMap &item, const QString &viewerUserId);
// The change can still be reviewed (another user's, "new" or "in_review").
bool reviewable(const QVariantMap &item, const QString &viewerUserId);

} // namespace CriticalChangeRules

// Whether the signed-in user may act as root now: signed in with a user id,
// the root role, unlocked and no security step pending.
bool criticalChangeViewerIsRoot(const AuthProvider *auth);

class RootCriticalChangesPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ visibleRows NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)

public:
    static constexpr int pageStep = 10;

    explicit RootCriticalChangesPanelState(QObject *parent = nullptr);
    ~RootCriticalChangesPanelState() override;

    bool isLoading() const { return loading_; }
    bool isFailed() const { return failed_; }
    QVariantList visibleRows() const { return rows_.mid(0, visibleCount_); }
    int total() const { return int(rows_.size()); }
    int visibleCount() const { return visibleCount_; }
    bool hasMore() const { return visibleCount_ < rows_.size(); }

    // Reads the list (a reread supersedes an older read still running).
    Q_INVOKABLE void reload();
    Q_INVOKABLE void showMore();
    // Whether the viewer may open a change now (a non-empty id, a signed-in
    // unlocked root).
    Q_INVOKABLE bool canOpen(const QString &id) const;
    // Whether a link's change id may be opened automatically.
    Q_INVOKABLE bool linkable(const QString &id) const { return CriticalChangeRules::linkableId(id); }
    // What an opening captures: {userId, epoch}.
    Q_INVOKABLE QVariantMap openingContext() const;

    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();

private:
    // Follows the holder's root session: a read made under an earlier one
    // (the root session settling after sign-in, a new root session) is made
    // again under the new one.
    void watch(RootProvider *holder);

    bool loading_ = true;
    bool failed_ = false;
    QVariantList rows_;
    int visibleCount_ = pageStep;
    qint64 generation_ = 0;
    QPointer<RootProvider> watched_;
    qint64 readEpoch_ = -1;
    bool askedAgainWithoutHolder_ = false;
};

class RootCriticalChangeDetailsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Fixed when the dialog opens.
    Q_PROPERTY(QString changeId READ changeId WRITE setChangeId NOTIFY changed)
    Q_PROPERTY(QString viewerUserId READ viewerUserId WRITE setViewerUserId NOTIFY changed)
    Q_PROPERTY(qint64 rootEpoch READ rootEpoch WRITE setRootEpoch NOTIFY changed)
    // The dialog is still shown (the QML binds it).
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool failed READ isFailed NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool concernsOther READ concernsOther NOTIFY changed)
    Q_PROPERTY(bool reviewable READ isReviewable NOTIFY changed)
    Q_PROPERTY(bool canTakeCharge READ canTakeCharge NOTIFY changed)
    Q_PROPERTY(bool pinConfigured READ pinConfigured NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
    // The text of a decision held for another root or to be checked.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // A decision whose outcome is not confirmed: no new one before the
    // change was read again.
    Q_PROPERTY(bool held READ isHeld NOTIFY changed)

public:
    static constexpr int noteLimit = 500;

    explicit RootCriticalChangeDetailsState(QObject *parent = nullptr);
    ~RootCriticalChangeDetailsState() override;

    QString changeId() const { return changeId_; }
    void setChangeId(const QString &id);
    QString viewerUserId() const { return viewerUserId_; }
    void setViewerUserId(const QString &id);
    qint64 rootEpoch() const { return rootEpoch_; }
    void setRootEpoch(qint64 epoch);
    bool isShown() const { return shown_; }
    void setShown(bool shown);

    bool isCurrent() const;
    bool isLoading() const { return loading_; }
    bool isFailed() const { return failed_; }
    QVariantList lines() const;
    bool concernsOther() const;
    bool isReviewable() const;
    bool canTakeCharge() const;
    bool pinConfigured() const;
    bool isBusy() const { return busy_; }
    QString noteError() const { return noteError_; }
    QString notice() const { return notice_; }
    bool isHeld() const;
    QString protectionUserId() const;
    QString protectionEmail() const;

    // Starts the one read of the change.
    Q_INVOKABLE void start();
    // Records a review ("in_review" or "reviewed") with `note` after the
    // PIN dialog; `reviewed` is emitted once the service applied it; a
    // review held or not confirmed sets `notice` and reads the change again.
    Q_INVOKABLE void review(const QString &status, const QString &note);
    // Opens the protection cases of the change's user (another user's only).
    Q_INVOKABLE void openProtection();

    QCoro::Task<void> load();
    QCoro::Task<void> doReview(QString status, QString note);

Q_SIGNALS:
    void changed();
    void reviewed();
    void closeRequested();

private:
    void watch();

    QString changeId_;
    QString viewerUserId_;
    qint64 rootEpoch_ = -1;
    bool shown_ = true;
    bool started_ = false;
    bool loading_ = true;
    bool failed_ = false;
    QVariantMap item_;
    bool busy_ = false;
    QString noteError_;
    QString notice_;
    QMetaObject::Connection authConnection_;
    QMetaObject::Connection holderConnection_;
};
