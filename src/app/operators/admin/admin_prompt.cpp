/*
 * Turns an answer given in QML into the result of a waiting coroutine. ask() publishes the
 * question and suspends on a shared Pending record; accept() and dismiss() both end in close(),
 * which fills that record and schedules the resumption. Sharing keeps the record alive after a
 * newer question has replaced pending_.
 */
#include "admin_prompt.h"

#include <QPointer>
#include <QTimer>

#include <utility>

AdminPrompt::AdminPrompt(QObject *parent)
    : QObject(parent)
{
}

AdminPrompt::~AdminPrompt() = default;

QCoro::Task<std::optional<QString>> AdminPrompt::ask(Question question)
{
    if (open_)
        close(false, QString());
    question_ = std::move(question);
    error_.clear();
    open_ = true;
    Q_EMIT changed();
    const std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    pending_ = pending;
    QPointer<AdminPrompt> self(this);
    PendingAnswer awaiter;
    awaiter.pending = pending;
    co_await awaiter;
    if (!self)
        co_return std::nullopt;
    // Read from the local record, since pending_ may by now belong to a newer question.
    std::optional<QString> answer = pending->answer;
    co_return answer;
}

void AdminPrompt::accept(const QString &value)
{
    if (!open_)
        return;
    // Trimming serves this test alone: "  " is rejected, but " a " is passed on with its spaces.
    if (!question_.requiredText.isEmpty() && value.trimmed().isEmpty()) {
        error_ = question_.requiredText;
        Q_EMIT changed();
        return;
    }
    close(true, value);
}

void AdminPrompt::clearError()
{
    if (error_.isEmpty())
        return;
    error_.clear();
    Q_EMIT changed();
}

void AdminPrompt::dismiss()
{
    if (open_)
        close(false, QString());
}

void AdminPrompt::close(bool accepted, const QString &value)
{
    open_ = false;
    error_.clear();
    // Emptied before the signals go out, so that a slot asking a new question from them installs
    // its own record without disturbing this one.
    const std::shared_ptr<Pending> pending = std::exchange(pending_, nullptr);
    if (pending && accepted)
        pending->answer = value;
    Q_EMIT changed();
    Q_EMIT answered(accepted, value);
    // The waiting question goes on from the event loop, once: never inside
    // the sheet's own closing, and never after this prompt is gone.
    if (pending && pending->handle)
        QTimer::singleShot(0, this, [pending] {
            const std::coroutine_handle<> handle = std::exchange(pending->handle, nullptr);
            if (handle)
                handle.resume();
        });
}

QCoro::Task<bool> confirmAdminChange(AdminPrompt *prompt, QString change, QString consequence, QString subject,
                                     QString title, QString confirmLabel)
{
    if (!prompt)
        co_return false;
    AdminPrompt::Question question;
    question.title = title;
    question.subject = subject;
    question.change = change;
    question.consequence = consequence;
    question.confirmLabel = confirmLabel;
    // A plain accept() yields an empty text, which still counts as a yes; a dismissal alone yields
    // none.
    const std::optional<QString> answer = co_await prompt->ask(question);
    co_return answer.has_value();
}
