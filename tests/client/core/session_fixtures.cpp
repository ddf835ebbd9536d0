/*
 * Builds tokens that belong together, runs coroutines from a local event loop, and gives tests a
 * secure store and an outcome layer they can steer. sessionFor() derives token and refresh token
 * from one jti, so the pair matches. Tasks are started eagerly and spinUntil() turns the loop
 * until they report their end. Reads and writes of the store log first, may then wait in
 * maybeHold(), and look at the failure switches last, so a test can change these while a call is
 * held; removals are not held.
 */
#include "session_fixtures.h"

#include "client/core/http_types.h"
#include "support/wait_budget.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDeadlineTimer>

namespace fixtures {

QString jwtWithPayload(const QByteArray &payloadJson)
{
    const auto encode = [](const QByteArray &data) {
        return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + u'.' + encode(payloadJson) + u'.' + encode("signature");
}

QString jwt(const QString &userId, const QString &jti)
{
    return jwtWithPayload(QStringLiteral(R"({"user_id":"%1","jti":"%2","exp":4102444800})").arg(userId, jti).toUtf8());
}

QString hex(int length, char fill)
{
    return QString(length, QLatin1Char(fill));
}

QString refreshFor(const QString &jti, char fill)
{
    return jti + u'.' + hex(64, fill);
}

Session sessionFor(const QString &userId, char family)
{
    // 31 fill characters and a '1' make the 32 of a jti. With family 'a' the refresh token is then
    // 32 + 1 + 64 = 97 characters long.
    const QString jti = hex(31, family) + u'1';
    return {userId, jwt(userId, jti), refreshFor(jti, family)};
}

bool spinUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met just as the time ran out still counts.
    return condition();
}

Finished<bool> runVoid(QCoro::Task<void> task, int timeoutMs)
{
    // The task is a parameter and not a capture: parameters move into the coroutine's frame,
    // whereas the closure is gone as soon as this statement ends. The returned true lets a
    // finished void task be told from a failed one through Finished::value.
    return run([](QCoro::Task<void> task) -> QCoro::Task<bool> {
        co_await std::move(task);
        co_return true;
    }(std::move(task)), timeoutMs);
}

} // namespace fixtures

QCoro::Task<void> ControlledSecureStore::maybeHold(const QSet<QString> &keys, const QString &key)
{
    if (!keys.contains(key))
        co_return;
    // Counted before the wait, so a test that sees held == 1 knows the call is suspended. The key
    // set is read on entry only: clearing it wakes nobody, and one released() wakes every waiting
    // call whatever its key.
    ++held;
    co_await qCoro(this, &ControlledSecureStore::released);
    --held;
}

QCoro::Task<SecureStoreResult> ControlledSecureStore::read(QString key)
{
    log.append(QStringLiteral("read ") + key);
    co_await maybeHold(holdReads, key);
    if (unavailable)
        co_return SecureStoreResult::failure(QStringLiteral("unavailable"));
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        co_return SecureStoreResult::notFound();
    co_return SecureStoreResult::found(garbleReadBack ? *it + QStringLiteral("~") : *it);
}

QCoro::Task<SecureStoreResult> ControlledSecureStore::write(QString key, QString value)
{
    log.append(QStringLiteral("write ") + key);
    co_await maybeHold(holdWrites, key);
    if (unavailable)
        co_return SecureStoreResult::failure(QStringLiteral("unavailable"));
    // Counts down one per refused write, so 2 fails the next two and lets the third through.
    // Nothing is stored by a refused write.
    if (failWrites > 0) {
        --failWrites;
        co_return SecureStoreResult::failure(QStringLiteral("refused"));
    }
    entries.insert(key, value);
    co_return SecureStoreResult::done();
}

QCoro::Task<SecureStoreResult> ControlledSecureStore::remove(QString key)
{
    log.append(QStringLiteral("remove ") + key);
    if (unavailable)
        co_return SecureStoreResult::failure(QStringLiteral("unavailable"));
    // QSet::remove() tells whether the key was there, so this both tests and uses up the single
    // failure; the entry stays in the store.
    if (failRemoves.remove(key))
        co_return SecureStoreResult::failure(QStringLiteral("remove refused"));
    entries.remove(key);
    co_return SecureStoreResult::done();
}

void RecordingOutcomeHooks::emitOperationOutcome(HttpRequest &request, const HttpResponse *response,
                                                 const TransportFailure *failure)
{
    Publication p;
    p.method = request.method;
    p.path = request.pathWithoutQuery();
    // An answer passed directly wins over the one inside the failure; with neither, status stays
    // empty.
    if (response)
        p.status = response->statusCode;
    else if (failure && failure->response())
        p.status = failure->response()->statusCode;
    p.failed = failure != nullptr;
    p.sawBearer = headerValue(request.headers, "Authorization").has_value()
        || (failure && headerValue(failure->request().headers, "Authorization").has_value());
    // Requires a request that already carries its operation context; the optional is read without
    // a check.
    p.context = *request.extras.operationContext;
    request.extras.operationEmitted = true;
    published.append(p);
}
