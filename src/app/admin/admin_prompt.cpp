/*
 * Turns a dialog into an awaitable question: ask shows it and suspends, then accept or dismiss
 * goes through close, whose signal resumes the caller with the text or nullopt.
 */
#include "admin_prompt.h"

#include <QCoroSignal>
#include <QPointer>

#include <tuple>

AdminPrompt::AdminPrompt(QObject *parent)
    : QObject(parent)
{
}

AdminPrompt::~AdminPrompt() = default;

QCoro::Task<std::optional<QString>> AdminPrompt::ask(Question question)
{
    // Refuses a question still open before replacing it, so its caller gets nullopt and not the
    // new question's answer.
    if (open_)
        close(false, QString());
    question_ = std::move(question);
    open_ = true;
    Q_EMIT changed();
    QPointer<AdminPrompt> self(this);
    const std::tuple<bool, QString> answer = co_await qCoro(this, &AdminPrompt::answered);
    if (!self || !std::get<0>(answer))
        co_return std::nullopt;
    co_return std::get<1>(answer);
}

void AdminPrompt::accept(const QString &value)
{
    if (open_)
        close(true, value);
}

void AdminPrompt::dismiss()
{
    if (open_)
        close(false, QString());
}

void AdminPrompt::close(bool accepted, const QString &value)
{
    // Cleared before the signals, so a second accept or dismiss from a handler does nothing.
    open_ = false;
    Q_EMIT changed();
    Q_EMIT answered(accepted, value);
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
    const std::optional<QString> answer = co_await prompt->ask(question);
    // Only acceptance counts, not the text: accept with an empty string gives true, dismiss gives
    // false.
    co_return answer.has_value();
}
