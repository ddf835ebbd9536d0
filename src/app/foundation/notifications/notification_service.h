#pragma once

// The signed-in user's notification inbox, followed by polling: the latest
// 40 entries with the unread count, the loading flag and the last error; the
// notifications that arrived since the previous poll handed once to the
// received listeners; marking one or all read and deleting one, queued in
// request order. One service for the whole run (`instance`), driven by the
// instant-sync host (activate, pause), the authentication holder (reset)
// and the inbox's facade.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Completion;
class HttpClient;
class NotificationsApiService;
class QTimer;
class SerialChain;

// One notification as the received listeners get it.
struct ZorvaneNotification {
    QString id;
    QString title;
    QString message;
    QString type;

    static ZorvaneNotification fromMap(const OrderedJson &entry);
};

class NotificationService : public QObject
{
    Q_OBJECT

public:
    enum class Status { notInitialized, ready, paused, unavailable };
    using Listener = std::function<void(const ZorvaneNotification &)>;

    explicit NotificationService(HttpClient &client, QObject *parent = nullptr);
    ~NotificationService() override;

    // The service of the run, over the shared HTTP client, made at its
    // first use and never destroyed before the end.
    static NotificationService &instance();

    // notInitialized becomes paused; starts nothing.
    QCoro::Task<Status> initialize();
    // Follows this user's inbox (after a reset when the user changed) and
    // syncs silently. Throws std::invalid_argument ("Utilisateur requis.")
    // for an empty id, before anything changes.
    QCoro::Task<void> activateForAuthenticatedUser(QString userId);
    // One sync; a call while one runs joins it. Never throws.
    QCoro::Task<void> refresh(bool silent);
    void pause();
    void reset();
    void dispose();

    // Queued mutations, in request order. Never throw.
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();
    QCoro::Task<void> deleteNotification(QString id);

    // One listener per owner.
    void addReceivedListener(const void *owner, Listener listener);
    void removeReceivedListener(const void *owner);

    const std::vector<OrderedJson> &notifications() const { return notifications_; }
    qint64 unreadCount() const { return unreadCount_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }
    Status status() const { return status_; }
    const std::optional<QString> &userId() const { return userId_; }

    // The delay of the scheduled poll in milliseconds, or -1 when none is.
    int pendingPollDelay() const;
    // 15 s × 2^failures (failures limited to 3), kept within 1 ms–120 s.
    static int pollDelayFor(int failures);
    // An unread count as the service sends it: a decimal integer text
    // (anything else 0), within 0–2^31.
    static qint64 countOf(const OrderedJson &value);
    // An entry with `is_read` made a boolean (true for true, 1 and "1").
    static OrderedJson normalised(const OrderedJson &entry);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> runSync(bool silent, quint64 generation, quint64 revision, std::shared_ptr<Completion> token);
    QCoro::Task<void> mutate(QString kind, QString id);
    void applyMutation(const QString &kind, const QString &id, const OrderedJson &answer);
    void fail(const std::exception_ptr &failure);
    bool current(quint64 generation) const;
    void schedulePoll();
    void cancelPoll();
    void announce(const std::vector<ZorvaneNotification> &arrived, quint64 generation);

    std::unique_ptr<NotificationsApiService> api_;
    std::optional<QString> userId_;
    bool active_ = false;
    bool disposed_ = false;
    std::vector<OrderedJson> notifications_;
    qint64 unreadCount_ = 0;
    bool isLoading_ = false;
    std::optional<QString> error_;
    Status status_ = Status::notInitialized;
    bool primed_ = false;
    std::optional<QString> fingerprint_;
    QList<QString> seenIds_;
    int failures_ = 0;
    quint64 generation_ = 0;
    quint64 localRevision_ = 0;
    QTimer *pollTimer_ = nullptr;
    std::shared_ptr<Completion> inFlight_;
    std::shared_ptr<SerialChain> chain_;
    std::vector<std::pair<const void *, Listener>> listeners_;
};
