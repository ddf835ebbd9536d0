/*
 * Wraps another store and decides, call by call, whether to pass the call on, spoil it or answer
 * without it. Each read, write or remove first draws its fault from take(), then waits in pause(),
 * then acts on the fault it drew. As only take() logs and counts, an index follows the order of
 * the calls, not the order in which their answers arrive.
 */
#include "faulty_secure_store.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

SecureStoreResult injected()
{
    return SecureStoreResult::failure(QStringLiteral("injected store failure"));
}

} // namespace

FaultySecureStore::FaultySecureStore(SecureStore *inner, QObject *parent)
    : SecureStore(parent)
    , inner_(inner)
{
}

void FaultySecureStore::injectAt(int callIndex, Fault fault)
{
    faults_.insert(callIndex, fault);
}

// The log and faultHit_ stay as they are, so counting goes on: after five calls the next one is
// still index 5.
void FaultySecureStore::clearFaults()
{
    faults_.clear();
    stopped_ = false;
}

FaultySecureStore::Fault FaultySecureStore::take(Operation operation)
{
    // The size before the append is this call's index, 0 for the first. Calls after a Stop are
    // logged too.
    const int index = int(log_.size());
    log_.append(operation);
    if (stopped_)
        return Fault::Stop;
    const Fault fault = faults_.value(index, Fault::None);
    if (fault != Fault::None)
        faultHit_ = true;
    if (fault == Fault::Stop)
        stopped_ = true;
    return fault;
}

QCoro::Task<void> FaultySecureStore::pause()
{
    if (!asynchronous_)
        co_return;
    // A zero timer fires from the event loop; being a local, it lives in the coroutine's frame
    // until then.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

QCoro::Task<SecureStoreResult> FaultySecureStore::read(QString key)
{
    const Fault fault = take(Operation::Read);
    co_await pause();
    switch (fault) {
    case Fault::None:
    // A read has nothing to land, so FailAfter leaves it an ordinary read.
    case Fault::FailAfter:
        co_return co_await inner_->read(key);
    case Fault::Drop:
        co_return SecureStoreResult::notFound();
    case Fault::Fail:
    case Fault::Stop:
        break;
    }
    co_return injected();
}

QCoro::Task<SecureStoreResult> FaultySecureStore::write(QString key, QString value)
{
    const Fault fault = take(Operation::Write);
    co_await pause();
    switch (fault) {
    case Fault::None:
        co_return co_await inner_->write(key, value);
    case Fault::FailAfter:
        // The inner result is discarded: the caller is told of a failure whatever the inner store
        // answered.
        co_await inner_->write(key, value);
        break;
    case Fault::Drop:
        co_return SecureStoreResult::done();
    case Fault::Fail:
    case Fault::Stop:
        break;
    }
    co_return injected();
}

QCoro::Task<SecureStoreResult> FaultySecureStore::remove(QString key)
{
    const Fault fault = take(Operation::Remove);
    co_await pause();
    switch (fault) {
    case Fault::None:
        co_return co_await inner_->remove(key);
    case Fault::FailAfter:
        co_await inner_->remove(key);
        break;
    case Fault::Drop:
        co_return SecureStoreResult::done();
    case Fault::Fail:
    case Fault::Stop:
        break;
    }
    co_return injected();
}
