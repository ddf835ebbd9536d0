#pragma once

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>

// A queue of asynchronous actions run one after the other on the calling
// thread: an action starts when the previous one has finished, the caller
// gets the completion of its own action (with its exception, if any), and a
// failed action never blocks the ones after it. No thread lock.
class SerialChain : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<void>()>;

    explicit SerialChain(QObject *parent = nullptr);

    // Pass a named Action, never a lambda written inside the co_await
    // expression: GCC 12 destroys such a temporary twice.
    QCoro::Task<void> run(Action action);
    bool isIdle() const { return !running_ && nextTicket_ == issued_; }

Q_SIGNALS:
    void advanced();

private:
    quint64 issued_ = 0;
    quint64 nextTicket_ = 0;
    bool running_ = false;
};

// A one-shot completion that several coroutines can wait for.
class Completion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isDone() const { return done_; }
    void finish()
    {
        done_ = true;
        Q_EMIT finished();
    }
    QCoro::Task<void> wait();

Q_SIGNALS:
    void finished();

private:
    bool done_ = false;
};
