#pragma once

// A page's confirmation sheet as its flow waits on it: the flow opens it
// and waits for the page's answered signal; the person's answer, or a
// cancel when the page resets or goes, wakes it. The page emits its own
// signal whenever answer() or cancel() says so.
class ConfirmationWait
{
public:
    bool isOpen() const { return open_; }

    // The sheet opens with no answer yet.
    void open()
    {
        open_ = true;
        answer_ = false;
    }

    // The person's answer; false when no sheet is open (nothing to wake).
    bool answer(bool confirmed)
    {
        if (!open_)
            return false;
        answer_ = confirmed;
        return true;
    }

    // Closes a sheet still open, unconfirmed; false when none was open.
    bool cancel()
    {
        if (!open_)
            return false;
        open_ = false;
        answer_ = false;
        return true;
    }

    // For the woken flow: the answer given, the sheet closed.
    bool take()
    {
        const bool given = answer_;
        open_ = false;
        answer_ = false;
        return given;
    }

private:
    bool open_ = false;
    bool answer_ = false;
};
