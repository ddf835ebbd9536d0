#pragma once

// Shared test doubles of the client core: tokens that belong together, a
// secure store that can hold, fail or garble its calls, and an outcome
// layer that records what it is asked.

#include "client/core/http_types.h"
#include "client/core/operation_outcome_hooks.h"
#include "platform/secure_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace fixtures {

// An unsigned JWT whose payload is the given JSON object text.
QString jwtWithPayload(const QByteArray &payloadJson);
QString jwt(const QString &userId, const QString &jti);
// A well-formed refresh token of the family `jti` (32 hex characters).
QString refreshFor(const QString &jti, char fill = 'a');
QString hex(int length, char fill);

struct Session {
    QString userId;
    QString token;
    QString refresh;
};
// A session with a valid refresh token; `family` picks distinct ids.
Session sessionFor(const QString &userId, char family);

// Runs a task to its end in a local event loop; keeps its exception.
template<typename T>
struct Finished {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;

    // The failure of the task, when it failed with a TransportFailure.
    std::optional<TransportFailure> failure() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const TransportFailure &f) {
            return f;
        } catch (...) {
            return std::nullopt;
        }
    }
};

template<typename T>
struct Running {
    std::shared_ptr<Finished<T>> state = std::make_shared<Finished<T>>();
    QCoro::Task<void> runner;
    bool done() const { return state->done; }
};

template<typename T>
Running<T> start(QCoro::Task<T> task)
{
    Running<T> running;
    running.runner = [](QCoro::Task<T> task, std::shared_ptr<Finished<T>> state) -> QCoro::Task<void> {
        try {
            state->value = co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }(std::move(task), running.state);
    return running;
}

bool spinUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

// A task that does not end in time is a failure of its own, never an empty
// result read as an answer: the wait is generous (the real keychain and the
// event loop are slow when many test programs run at once) and running out
// of it throws, which the test framework reports with the test's name.
inline constexpr int taskTimeoutMs = 30000;

template<typename T>
Finished<T> finish(Running<T> running, int timeoutMs = taskTimeoutMs)
{
    if (!spinUntil([&] { return running.done(); }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    return *running.state;
}

template<typename T>
Finished<T> run(QCoro::Task<T> task, int timeoutMs = taskTimeoutMs)
{
    return finish(start(std::move(task)), timeoutMs);
}

// Void tasks.
Finished<bool> runVoid(QCoro::Task<void> task, int timeoutMs = taskTimeoutMs);

} // namespace fixtures

// A secure store in memory whose calls can be held until released, made to
// fail, or made to read back something else than was written. Logs every
// call as "read key", "write key", "remove key".
class ControlledSecureStore : public SecureStore
{
    Q_OBJECT
public:
    using SecureStore::SecureStore;

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

    QHash<QString, QString> entries;
    QStringList log;
    QSet<QString> holdReads;  // reads of these keys wait for release()
    QSet<QString> holdWrites; // writes of these keys wait for release()
    int failWrites = 0;       // the next N writes fail
    QSet<QString> failRemoves; // the next remove of each of these keys fails (once)
    bool garbleReadBack = false; // reads return a changed value
    bool unavailable = false;    // every call fails
    int held = 0;

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<void> maybeHold(const QSet<QString> &keys, const QString &key);
};

// An outcome layer that treats every mutating request as an operation and
// records each publication.
class RecordingOutcomeHooks : public OperationOutcomeHooks
{
public:
    struct Publication {
        QByteArray method;
        QString path;
        std::optional<int> status;
        bool failed = false;
        bool sawBearer = false; // the request or its failure named the session's bearer
        OperationContext context;
    };

    bool isOperation(const HttpRequest &request) const override { return request.isMutating(); }
    void emitOperationOutcome(HttpRequest &request, const HttpResponse *response, const TransportFailure *failure) override;
    qint64 outcomeScopeGeneration() const override { return generation; }
    std::optional<QString> currentPresentationKey() const override { return presentationKey; }

    QList<Publication> published;
    qint64 generation = 0;
    std::optional<QString> presentationKey;
};
