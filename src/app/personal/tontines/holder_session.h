#pragma once

// The session a session-wide holder of the group pages (tontines, trust
// payments) answers for: an epoch that a reset or the holder's disposal
// moves on, so that an answer started before is dropped, and whether the
// holder was disposed.

#include <QtGlobal>

class HolderSession
{
public:
    qint64 epoch() const { return epoch_; }
    bool disposed() const { return disposed_; }
    bool isCurrent(qint64 epoch) const { return !disposed_ && epoch_ == epoch; }

    // Starts a new session (a sign-out, another user); false once disposed.
    bool renew()
    {
        if (disposed_)
            return false;
        ++epoch_;
        return true;
    }

    // Ends the last session for good; false when it was already ended.
    bool close()
    {
        if (disposed_)
            return false;
        disposed_ = true;
        ++epoch_;
        return true;
    }

private:
    qint64 epoch_ = 0;
    bool disposed_ = false;
};
