#pragma once

#include "platform/secure_store.h"

#include <QHash>
#include <QList>

// A secure store double over another store that can spoil any single call,
// counted from 0 over reads, writes and removes alike:
//  - Fail: the call reports the store unavailable and changes nothing;
//  - FailAfter: a write or remove lands, then reports the store unavailable;
//  - Drop: a write or remove reports success and changes nothing, a read
//    answers "no entry";
//  - Stop: this call and every later one fail, as when the process loses
//    the store (or dies) in the middle of a sequence.
// With `setAsynchronous(true)` every answer comes from the event loop.
class FaultySecureStore : public SecureStore
{
public:
    enum class Operation { Read, Write, Remove };
    enum class Fault { None, Fail, FailAfter, Drop, Stop };

    explicit FaultySecureStore(SecureStore *inner, QObject *parent = nullptr);

    void injectAt(int callIndex, Fault fault);
    void clearFaults();
    void setAsynchronous(bool asynchronous) { asynchronous_ = asynchronous; }

    int callCount() const { return int(log_.size()); }
    const QList<Operation> &log() const { return log_; }
    bool stopped() const { return stopped_; }
    // Whether an injected fault has been met.
    bool faultHit() const { return faultHit_; }

    QCoro::Task<SecureStoreResult> read(QString key) override;
    QCoro::Task<SecureStoreResult> write(QString key, QString value) override;
    QCoro::Task<SecureStoreResult> remove(QString key) override;

private:
    Fault take(Operation operation);
    QCoro::Task<void> pause();

    SecureStore *inner_;
    QHash<int, Fault> faults_;
    QList<Operation> log_;
    bool asynchronous_ = false;
    bool stopped_ = false;
    bool faultHit_ = false;
};
