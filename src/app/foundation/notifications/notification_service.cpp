#include "notification_service.h"

#include "client/core/http_client.h"
#include "client/core/serial_chain.h"
#include "client/core/wallet_exception.h"
#include "client/services/notifications_api_service.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

constexpr int inboxLimit = 40;
constexpr qsizetype seenLimit = 500;

QString textOf(const OrderedJson &entry, QStringView key)
{
    return entry.value(key).scalarText();
}

// A failure of the service's own reading of an answer.
struct FormatFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

ZorvaneNotification ZorvaneNotification::fromMap(const OrderedJson &entry)
{
    return {textOf(entry, u"id"), textOf(entry, u"title"), textOf(entry, u"message"), textOf(entry, u"type")};
}

NotificationService::NotificationService(HttpClient &client, QObject *parent)
    : QObject(parent)
    , api_(std::make_unique<NotificationsApiService>(client))
    , pollTimer_(new QTimer(this))
    , chain_(std::make_shared<SerialChain>())
{
    pollTimer_->setSingleShot(true);
    connect(pollTimer_, &QTimer::timeout, this, [this] {
        QCoro::Task<void> polling = refresh(true);
        Q_UNUSED(polling);
    });
}

NotificationService::~NotificationService()
{
    ++generation_;
}

NotificationService &NotificationService::instance()
{
    static NotificationService *shared = new NotificationService(HttpClient::instance());
    return *shared;
}

QCoro::Task<NotificationService::Status> NotificationService::initialize()
{
    if (status_ == Status::notInitialized)
        status_ = Status::paused;
    const Status now = status_;
    co_return now;
}

QCoro::Task<void> NotificationService::activateForAuthenticatedUser(QString userId)
{
    const QString id = userId.trimmed();
    if (id.isEmpty())
        throw std::invalid_argument("Utilisateur requis.");
    if (disposed_)
        co_return;
    if (userId_ != id) {
        reset();
        userId_ = id;
    }
    active_ = true;
    status_ = Status::ready;
    QCoro::Task<void> syncing = refresh(true);
    co_await std::move(syncing);
}

bool NotificationService::current(quint64 generation) const
{
    return generation == generation_ && !disposed_ && active_ && userId_.has_value();
}

QCoro::Task<void> NotificationService::refresh(bool silent)
{
    if (disposed_ || !active_ || !userId_)
        co_return;
    if (inFlight_) {
        // The running sync answers this call too.
        const std::shared_ptr<Completion> running = inFlight_;
        QCoro::Task<void> joining = running->wait();
        co_await std::move(joining);
        co_return;
    }
    cancelPoll();
    const quint64 generation = generation_;
    const quint64 revision = localRevision_;
    auto token = std::make_shared<Completion>();
    inFlight_ = token;
    if (!silent) {
        isLoading_ = true;
        error_.reset();
        Q_EMIT changed();
    }
    {
        // The sync runs on its own; every caller waits for its token.
        QCoro::Task<void> body = runSync(silent, generation, revision, token);
        Q_UNUSED(body);
    }
    QCoro::Task<void> waiting = token->wait();
    co_await std::move(waiting);
}

QCoro::Task<void> NotificationService::runSync(bool silent, quint64 generation, quint64 revision,
                                               std::shared_ptr<Completion> token)
{
    QPointer<NotificationService> self(this);
    std::vector<ZorvaneNotification> arrived;
    bool announceArrived = false;
    try {
        const std::optional<QString> sent = silent ? fingerprint_ : std::nullopt;
        QCoro::Task<OrderedJson> syncing = api_->sync(inboxLimit, sent);
        const OrderedJson answer = co_await std::move(syncing);
        if (self && current(generation) && revision == localRevision_) {
            const OrderedJson snapshot = answer.value(u"snapshot");
            const OrderedJson total = answer.value(u"total_non_lues");
            const qint64 count = countOf(total.isNull() ? answer.value(u"unread_count") : total);
            if (answer.value(u"unchanged").isBool() && answer.value(u"unchanged").toBool()) {
                if (!sent || !snapshot.isString() || snapshot.toString() != *sent)
                    throw FormatFailure("Empreinte de notifications invalide.");
                const bool visible = count != unreadCount_ || error_ || status_ != Status::ready;
                unreadCount_ = count;
                error_.reset();
                failures_ = 0;
                status_ = Status::ready;
                if (visible)
                    Q_EMIT changed();
            } else {
                const OrderedJson list = answer.value(u"notifications");
                if (!list.isArray())
                    throw FormatFailure("Liste invalide.");
                std::vector<OrderedJson> entries;
                for (const OrderedJson &element : list.elements()) {
                    if (element.isObject())
                        entries.push_back(normalised(element));
                }
                for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                    const ZorvaneNotification notification = ZorvaneNotification::fromMap(*it);
                    if (notification.id.isEmpty())
                        continue;
                    if (primed_ && !seenIds_.contains(notification.id) && !it->value(u"is_read").toBool())
                        arrived.push_back(notification);
                    if (!seenIds_.contains(notification.id))
                        seenIds_.append(notification.id);
                }
                while (seenIds_.size() > seenLimit)
                    seenIds_.removeFirst();
                notifications_ = std::move(entries);
                fingerprint_ = snapshot.isString() ? std::optional<QString>(snapshot.toString()) : std::nullopt;
                unreadCount_ = count;
                primed_ = true;
                error_.reset();
                failures_ = 0;
                status_ = Status::ready;
                Q_EMIT changed();
                announceArrived = true;
            }
        }
    } catch (...) {
        if (self && current(generation))
            fail(std::current_exception());
    }
    if (!self) {
        token->finish();
        co_return;
    }
    if (announceArrived)
        announce(arrived, generation);
    if (inFlight_ == token) {
        inFlight_.reset();
        if (isLoading_) {
            isLoading_ = false;
            if (!disposed_)
                Q_EMIT changed();
        }
        schedulePoll();
    }
    token->finish();
}

void NotificationService::announce(const std::vector<ZorvaneNotification> &arrived, quint64 generation)
{
    for (const ZorvaneNotification &notification : arrived) {
        if (!current(generation))
            return;
        const auto listeners = listeners_;
        for (const auto &[owner, listener] : listeners) {
            if (!current(generation))
                return;
            try {
                listener(notification);
            } catch (...) {
                qDebug() << "[Notifications] Affichage de notification interrompu.";
            }
        }
    }
}

void NotificationService::fail(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        if (error.statusCode() == 401) {
            reset();
        } else {
            ++failures_;
        }
        error_ = error.message();
    } catch (...) {
        error_ = QStringLiteral("Impossible de charger les notifications Zorvane.");
        ++failures_;
    }
    status_ = Status::unavailable;
    Q_EMIT changed();
}

int NotificationService::pollDelayFor(int failures)
{
    const int k = qBound(0, failures, 3);
    return qBound(1, 15000 * (1 << k), 120000);
}

void NotificationService::schedulePoll()
{
    if (disposed_ || !active_ || !userId_ || pollTimer_->isActive())
        return;
    pollTimer_->start(pollDelayFor(failures_));
}

void NotificationService::cancelPoll()
{
    pollTimer_->stop();
}

int NotificationService::pendingPollDelay() const
{
    return pollTimer_->isActive() ? pollTimer_->interval() : -1;
}

void NotificationService::pause()
{
    if (disposed_ || !active_)
        return;
    active_ = false;
    ++generation_;
    cancelPoll();
    inFlight_.reset();
    isLoading_ = false;
    status_ = Status::paused;
    Q_EMIT changed();
}

void NotificationService::reset()
{
    ++generation_;
    ++localRevision_;
    cancelPoll();
    inFlight_.reset();
    chain_ = std::make_shared<SerialChain>();
    userId_.reset();
    active_ = false;
    notifications_.clear();
    unreadCount_ = 0;
    error_.reset();
    isLoading_ = false;
    primed_ = false;
    fingerprint_.reset();
    failures_ = 0;
    seenIds_.clear();
    status_ = Status::paused;
    if (!disposed_)
        Q_EMIT changed();
}

void NotificationService::dispose()
{
    disposed_ = true;
    ++generation_;
    cancelPoll();
    listeners_.clear();
}

void NotificationService::addReceivedListener(const void *owner, Listener listener)
{
    for (const auto &entry : listeners_) {
        if (entry.first == owner)
            return;
    }
    listeners_.emplace_back(owner, std::move(listener));
}

void NotificationService::removeReceivedListener(const void *owner)
{
    std::erase_if(listeners_, [owner](const auto &entry) { return entry.first == owner; });
}

QCoro::Task<void> NotificationService::markRead(QString id)
{
    if (id.isEmpty())
        co_return;
    QCoro::Task<void> queued = mutate(QStringLiteral("read"), id);
    co_await std::move(queued);
}

QCoro::Task<void> NotificationService::markAllRead()
{
    QCoro::Task<void> queued = mutate(QStringLiteral("read-all"), QString());
    co_await std::move(queued);
}

QCoro::Task<void> NotificationService::deleteNotification(QString id)
{
    if (id.isEmpty())
        co_return;
    QCoro::Task<void> queued = mutate(QStringLiteral("delete"), id);
    co_await std::move(queued);
}

QCoro::Task<void> NotificationService::mutate(QString kind, QString id)
{
    if (disposed_)
        co_return;
    QPointer<NotificationService> self(this);
    const quint64 generation = generation_;
    const std::shared_ptr<SerialChain> chain = chain_;
    SerialChain::Action action = [self, generation, kind, id]() -> QCoro::Task<void> {
        if (!self || self->generation_ != generation || self->disposed_)
            co_return;
        try {
            ++self->localRevision_;
            const NotificationsApiService *api = self->api_.get();
            QCoro::Task<OrderedJson> call = kind == QLatin1String("read")   ? api->markRead(id)
                                          : kind == QLatin1String("delete") ? api->deleteNotification(id)
                                                                            : api->markAllRead();
            const OrderedJson answer = co_await std::move(call);
            if (!self || self->generation_ != generation || self->disposed_)
                co_return;
            ++self->localRevision_;
            self->fingerprint_.reset();
            self->applyMutation(kind, id, answer);
            self->error_.reset();
            Q_EMIT self->changed();
        } catch (...) {
            if (self && self->generation_ == generation && !self->disposed_)
                self->fail(std::current_exception());
        }
    };
    try {
        QCoro::Task<void> turn = chain->run(action);
        co_await std::move(turn);
    } catch (...) {
    }
}

void NotificationService::applyMutation(const QString &kind, const QString &id, const OrderedJson &answer)
{
    std::vector<OrderedJson> next;
    next.reserve(notifications_.size());
    for (const OrderedJson &entry : notifications_) {
        const bool matches = kind == QLatin1String("read-all") || entry.value(u"id").scalarText() == id;
        if (kind == QLatin1String("delete")) {
            if (!matches)
                next.push_back(entry);
            continue;
        }
        OrderedJson copy = entry;
        if (matches)
            copy.set(QStringLiteral("is_read"), OrderedJson(true));
        next.push_back(std::move(copy));
    }
    notifications_ = std::move(next);
    unreadCount_ = countOf(answer.value(u"unread_count"));
}

qint64 NotificationService::countOf(const OrderedJson &value)
{
    bool ok = false;
    const qint64 parsed = value.scalarText().toLongLong(&ok);
    if (!ok)
        return 0;
    return qBound<qint64>(0, parsed, qint64(1) << 31);
}

OrderedJson NotificationService::normalised(const OrderedJson &entry)
{
    OrderedJson copy = entry;
    const OrderedJson read = entry.value(u"is_read");
    const bool isRead = (read.isBool() && read.toBool()) || (read.isNumber() && read.numberText().toDouble() == 1.0)
        || (read.isString() && read.toString() == QLatin1String("1"));
    copy.set(QStringLiteral("is_read"), OrderedJson(isRead));
    return copy;
}
