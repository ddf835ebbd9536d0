/*
 * Declares the state object a QML view binds to, and the session value that ties its work to one
 * signed-in user. The properties share the one signal changed, so a method that alters several
 * fields emits it once they agree. The invokable methods check their preconditions and ignore
 * calls that do not fit the current state. The private coroutines do the waiting and hand control
 * back through session_, queue_ and dialogClosed.
 */
#pragma once

// The managers' queue of pending account downgrade requests and its
// decision dialog (dossier, then the transaction PIN on a keypad, sent
// 120 ms after the fourth digit). Everything is tied to the staff session
// it was asked in: when the user, his role, his rights or a session
// generation moves, answers in flight are dropped, the queue starts again
// and an open dialog closes itself.

#include "personal/accountlevel/account_downgrade_review_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

class AdminPermissionsProvider;
class AuthProvider;
class HttpClient;

// Identity of the work in progress, compared field by field by the defaulted operator. A field
// added here joins those comparisons, so one that moves often would drop answers and restart the
// queue each time.
struct StaffSession {
    // User id sent with reads and decisions, and compared with the requester's id in canDecide().
    QString actor;
    std::optional<qint64> admin;
    // Session epoch of the HTTP client, 0 when there is none.
    qint64 http = 0;
    std::optional<qint64> root;
    // Role word and user id joined by a colon, so a change of role alone makes another session.
    QString viewer;
    friend bool operator==(const StaffSession &, const StaffSession &) = default;
};

class AccountDowngradeReviewScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(bool rootRole READ rootRole NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    // [{id, requestId, offset, title, subtitle}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The decision dialog.
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(QStringList dossierLines READ dossierLines NOTIFY changed)
    Q_PROPERTY(bool canDecide READ canDecide NOTIFY changed)
    Q_PROPERTY(QString decision READ decisionWord NOTIFY changed)
    Q_PROPERTY(QString pinDescription READ pinDescription NOTIFY changed)
    Q_PROPERTY(int pinLength READ pinLength NOTIFY changed)
    Q_PROPERTY(QString dialogError READ dialogError NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)

public:
    explicit AccountDowngradeReviewScreenState(QObject *parent = nullptr);
    // Takes the dependencies directly. Null ones are accepted and are not connected.
    AccountDowngradeReviewScreenState(AuthProvider *auth, AdminPermissionsProvider *permissions, HttpClient *client,
                                      QObject *parent = nullptr);
    ~AccountDowngradeReviewScreenState() override;

    static constexpr int autoSubmitMs = 120;

    std::optional<StaffSession> staffSession() const;
    bool hasSession() const { return session_.has_value(); }
    bool rootRole() const;
    bool loading() const { return loading_; }
    bool reviewing() const { return reviewing_; }
    // True also while the dialog is open, since the review flow ends only after it closes.
    bool busy() const { return loading_ || reviewing_; }
    bool hasMore() const { return hasMore_; }
    QString error() const { return error_.value_or(QString()); }
    QString notice() const { return notice_.value_or(QString()); }
    bool emptyShown() const;
    QVariantList rows() const;
    qint64 nextOffset() const { return nextOffset_; }

    bool dialogOpen() const { return dialog_.has_value(); }
    QStringList dossierLines() const;
    bool canDecide() const;
    QString decisionWord() const;
    QString pinDescription() const;
    // The view learns how many digits are typed, not which ones.
    int pinLength() const { return int(pin_.size()); }
    QString dialogError() const { return dialogError_.value_or(QString()); }
    bool submitting() const { return submitting_; }
    QString note() const { return note_; }
    void setNote(const QString &text);
    bool autoSubmitPending() const { return autoSubmit_.isActive(); }

    // A note keeps no control character, no DEL and no chevron, at most
    // 500 characters.
    static QString cleanNote(const QString &text);
    // UTC plus one hour, "dd/MM/yyyy HH:mm (Kinshasa)".
    static QString kinshasa(const QDateTime &at);

    // Without append it reads from offset 0, with append from nextOffset(). Ignored while busy().
    Q_INVOKABLE void load(bool append = false);
    // The offset must be the one given with the row, as that page is searched for the request.
    Q_INVOKABLE void review(const QString &requestId, qint64 offset);
    // Accepts the words "approve" and "reject"; others are ignored.
    Q_INVOKABLE void confirm(const QString &decision);
    Q_INVOKABLE void digit(const QString &key);
    Q_INVOKABLE void erase();
    Q_INVOKABLE void backToDossier();
    Q_INVOKABLE void closeDialog();

Q_SIGNALS:
    void changed();
    // Emitted after the dialog is gone and its result stored. The waiting review flow resumes on
    // it.
    void dialogClosed();

private:
    struct Dialog {
        AccountDowngradeReviewRequest request;
        StaffSession session;
        // Empty while the dossier is shown, set once the PIN entry is open.
        std::optional<AccountDowngradeDecision> decision;
    };

    bool isCurrent(const StaffSession &session, quint64 queue) const;
    void endFlow(const std::exception_ptr &failure, bool &running);
    bool dialogCurrent() const;
    void dependenciesChanged();
    void finishDialog(std::optional<AccountDowngradeDecisionResult> result);
    AccountDowngradeReviewService *service();
    QCoro::Task<> doLoad(bool append);
    QCoro::Task<> doReview(QString requestId, qint64 offset);
    QCoro::Task<> confirmPin();

    QPointer<AuthProvider> auth_;
    QPointer<AdminPermissionsProvider> permissions_;
    // Not owned and not tracked, unlike the two pointers above, so it has to stay alive while this
    // object uses it.
    HttpClient *client_ = nullptr;
    std::unique_ptr<AccountDowngradeReviewService> service_;

    std::optional<StaffSession> session_;
    // Raised at each change of session. A flow holding an older number may no longer write.
    quint64 queue_ = 0;
    // In the order they were loaded. The same request may occur in two of them; rows() merges it.
    QList<AccountDowngradeReviewPage> pages_;
    qint64 nextOffset_ = 0;
    // Starts true so the view shows loading, not an empty queue, before the first read.
    bool loading_ = true;
    bool hasMore_ = false;
    bool reviewing_ = false;
    std::optional<QString> error_;
    std::optional<QString> notice_;

    std::optional<Dialog> dialog_;
    // Last dialog's outcome, empty if it closed without a decision.
    std::optional<AccountDowngradeDecisionResult> dialogResult_;
    QString note_;
    // At most four digits, cleared on closing, on going back and after a failed sending.
    QString pin_;
    std::optional<QString> dialogError_;
    bool submitting_ = false;
    QTimer autoSubmit_;
};
