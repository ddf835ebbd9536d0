#include "holder_read.h"

QCoro::Task<HolderRead> holderRead(std::function<QCoro::Task<OrderedJson>()> read)
{
    HolderRead out;
    try {
        QCoro::Task<OrderedJson> reading = read();
        out.answer = co_await std::move(reading);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

QCoro::Task<bool> holderWriteDone(std::function<QCoro::Task<bool>()> write)
{
    bool done = false;
    try {
        QCoro::Task<bool> writing = write();
        done = co_await std::move(writing);
    } catch (...) {
        done = false;
    }
    co_return done;
}
