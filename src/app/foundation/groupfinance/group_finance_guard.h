#pragma once

// The session guard of the group-finance screen states. A screen state owns
// one and gives it its two operations: `load` (which starts a new generation
// with beginLoad and applies answers only while it is current) and
// `clearPrivate` (which forgets everything that belongs to a person, paging
// flags included, without touching the loading flag). The guard reads the
// acting user from the authentication holder, drops every answer of an
// older generation, empties and reloads the screen when the acting user or
// the user type changes, asks the transaction PIN on the screen's behalf and
// turns the last failure into the page's banner.

#include "foundation/moneystep/money_step_session.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsHolder;

// Ends a page's guard once: the answers of its generation become stale and
// it stops listening to the session. False when it had ended already.
bool endPageGuard(bool &disposed, qint64 &generation, QMetaObject::Connection &listener);

class GroupFinanceGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(QString actorId READ actorIdText NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorValue NOTIFY changed)
    Q_PROPERTY(bool hasFeedback READ hasFeedback NOTIFY changed)
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)
    // The banner's tone: a refusal the service stated is told as one (never
    // "à vérifier"), anything else as a result left open.
    Q_PROPERTY(int feedbackTone READ feedbackTone NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    // Asks the PIN in a dialog; none when it was dismissed.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;

    // The money step's own words, which the group pages say too.
    static inline const QString &connectionFailedText = MoneyStepSession::connectionFailedText;
    static inline const QString &pinMissingText = MoneyStepSession::pinMissingText;
    static inline const QString &pinSubtitle = MoneyStepSession::pinSubtitle;
    static inline const QString bannerTitle = QStringLiteral("Action non confirmée");
    static inline const QString refusedTitle = QStringLiteral("Opération refusée");

    // `load` and `clearPrivate` are the screen's own; `parent` is the screen
    // state (its window hosts the PIN dialog).
    GroupFinanceGuard(std::function<void()> load, std::function<void()> clearPrivate, QObject *parent);
    ~GroupFinanceGuard() override;

    // First dependencies: reads the acting user, listens to `auth` and
    // schedules the first load after the current frame. Later calls do
    // nothing.
    void attach(AuthProvider *auth);
    // Replaces the shared PIN dialog (tests).
    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }

    const std::optional<QString> &actorId() const { return actorId_; }
    const std::optional<QString> &userType() const { return userType_; }
    QString actorIdText() const { return actorId_.value_or(QString()); }
    bool signedIn() const { return actorId_.has_value(); }
    AuthProvider *auth() const;

    // The generation answers are applied under.
    qint64 generation() const { return generation_; }
    // Starts a new load: every answer still out is stale from now on.
    qint64 beginLoad();
    // beginLoad for a load shown with the loading flag and no banner; none,
    // the flag down again, when the screen cannot load (`possible` false).
    std::optional<qint64> startLoad(bool possible);
    // beginLoad for the signed-in user's data: nobody signed in, or
    // `canLoad` (asked only for someone signed in) false, drops the loading
    // flag and clears the screen's private data (none); else the loading
    // flag rises and the banner goes.
    std::optional<qint64> beginSignedInLoad(const std::function<bool()> &canLoad);
    // The screen is still alive and `generation` is the current one.
    bool current(qint64 generation) const { return !disposed_ && generation == generation_; }
    // current, an actor, and the money context unchanged since the action
    // captured the accounts holder's revision and source account.
    bool contextCurrent(qint64 generation, const MoneyAccountsHolder *accounts, qint64 revision,
                        const QString &sourceAccountId) const;

    // What a money operation of the page captured when it started.
    using MoneyContext = MoneyOperationContext;
    // The context now; none without an actor or an active source account.
    std::optional<MoneyContext> captureMoney(const MoneyAccountsHolder *accounts) const;
    // contextCurrent for `context`, and the same actor.
    bool moneyCurrent(const MoneyContext &context, const MoneyAccountsHolder *accounts) const;
    bool disposed() const { return disposed_; }

    // The typed PIN, or none: nobody may act, the generation is stale, the
    // transaction PIN is not set (with the notice), the dialog was dismissed
    // or the session moved while it was open.
    QCoro::Task<std::optional<QString>> pin(QString title, qint64 generation);

    // After a review: the PIN of `title` when the user `confirmed` and
    // `still` holds before and after the dialog; none otherwise.
    QCoro::Task<std::optional<QString>> pinAfter(bool confirmed, QString title, qint64 generation,
                                                 std::function<bool()> still);
    // pinAfter once `review` (already started) tells whether the user
    // confirmed; none when the screen left meanwhile.
    QCoro::Task<std::optional<QString>> pinAfterReview(QCoro::Task<bool> review, QString title, qint64 generation,
                                                       std::function<bool()> still);
    // A write of the page under the PIN of `title`, outside the financial
    // intents (asked while `still` holds): `send` runs with the typed PIN under the busy flag, then
    // `doneText` is shown and the page reloaded while `generation` is
    // current; a failure becomes the banner.
    QCoro::Task<> pinnedWrite(QString title, qint64 generation, std::function<bool()> still,
                              std::function<QCoro::Task<void>(QString pin)> send, QString doneText);

    bool busy() const { return busy_; }
    void setBusy(bool busy);
    // The screen is busy from now on, with no banner.
    void startBusy();
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    const std::optional<QString> &error() const { return error_; }
    QString errorValue() const { return error_.value_or(QString()); }
    void setError(std::optional<QString> error);
    // The failure's text: a wallet failure's own message, else the
    // connection text.
    static QString failureText(std::exception_ptr failure) { return MoneyStepSession::failureText(failure); }
    // A refusal the service answered for this very request, that a new
    // attempt under the same key cannot change: a WalletException of HTTP
    // status 400 to 499 other than 408, 409, 425 and 429. Anything else
    // (no answer, 5xx, one of those four, a refusal of the client itself)
    // leaves the outcome open.
    static bool definiteRefusal(std::exception_ptr failure);
    // setError(failureText(failure)), told as a refusal when it is a
    // definite one.
    void fail(std::exception_ptr failure);
    // The end of a load of `generation`: while it is current, its failure
    // (if any) becomes the banner and the loading flag falls.
    void endLoad(qint64 generation, std::exception_ptr failure);

    bool hasFeedback() const { return error_.has_value(); }
    QString feedbackTitle() const { return refused_ ? refusedTitle : bannerTitle; }
    // OperationFeedbackTone: Error for a definite refusal, else Warning.
    int feedbackTone() const;
    bool canRetry() const { return hasFeedback() && !busy_ && !loading_; }
    // The banner's retry: the screen's load, while nothing runs.
    Q_INVOKABLE void retry();

    QString noticeText() const { return notice_; }
    void showNotice(const QString &text);
    Q_INVOKABLE void clearNotice();

    // The screen leaves: every awaited answer is stale.
    void dispose();

    // One more page of a list: `fetch` reads it, `apply` takes it while
    // `generation` is still current, a failure becomes the banner, and
    // `finished` runs at the end unless the screen has left.
    template <typename Page>
    QCoro::Task<> loadMore(qint64 generation, std::function<QCoro::Task<Page>()> fetch,
                           std::function<void(const Page &)> apply, std::function<void()> finished)
    {
        QPointer<GroupFinanceGuard> self(this);
        try {
            QCoro::Task<Page> reading = fetch();
            const Page page = co_await std::move(reading);
            if (self && current(generation))
                apply(page);
        } catch (...) {
            if (self && current(generation))
                fail(std::current_exception());
        }
        if (self && !disposed_)
            finished();
    }

Q_SIGNALS:
    void changed();
    void noticeChanged();

private:
    void readActor();
    void authChanged();
    void scheduleLoad();

    std::function<void()> load_;
    std::function<void()> clearPrivate_;
    PinAsk pinAsk_;
    QPointer<AuthProvider> auth_;
    QMetaObject::Connection listener_;
    std::optional<QString> actorId_;
    std::optional<QString> userType_;
    qint64 generation_ = 0;
    bool busy_ = false;
    bool loading_ = true;
    bool refused_ = false;
    std::optional<QString> error_;
    QString notice_;
    bool disposed_ = false;
};
