/*
 * Turns each question into a coroutine that sleeps until the answered signal fires. ask() stores
 * the question and opens the prompt; answer(), cancel(), a newer question or the destructor then
 * settles answer_ before emitting answered, because the woken coroutine reads its result from that
 * shared field.
 */
#include "personal/security/device_credential_prompt.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

QCoro::Task<std::optional<QString>> noCredential()
{
    co_return std::nullopt;
}

} // namespace

DeviceCredentialPrompt::DeviceCredentialPrompt(QObject *parent)
    : QObject(parent)
{
}

DeviceCredentialPrompt::~DeviceCredentialPrompt()
{
    // A check still waiting gets "cancelled".
    if (open_) {
        open_ = false;
        answer_.reset();
        Q_EMIT answered();
    }
}

LocalCredentialPrompt DeviceCredentialPrompt::asker()
{
    QPointer<DeviceCredentialPrompt> self(this);
    // The check may keep this function longer than the prompt lives, so it holds a guarded
    // pointer, not this.
    return [self](QString text, bool echo) {
        if (!self)
            return noCredential();
        return self->ask(std::move(text), echo);
    };
}

QCoro::Task<std::optional<QString>> DeviceCredentialPrompt::ask(QString text, bool echo)
{
    // A new question replaces an unanswered one.
    if (open_) {
        answer_.reset();
        Q_EMIT answered();
    }
    text_ = std::move(text);
    echo_ = echo;
    open_ = true;
    answer_.reset();
    Q_EMIT changed();
    QPointer<DeviceCredentialPrompt> self(this);
    co_await qCoro(this, &DeviceCredentialPrompt::answered);
    // The prompt can be gone by the time the coroutine resumes, so self is tested before a member
    // is read.
    if (!self)
        co_return std::nullopt;
    std::optional<QString> secret = std::move(answer_);
    answer_.reset();
    co_return secret;
}

void DeviceCredentialPrompt::answer(const QString &secret)
{
    if (!open_)
        return;
    answer_ = secret;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT answered();
}

void DeviceCredentialPrompt::cancel()
{
    // A repeated cancel, or one after an answer, changes nothing and emits nothing.
    if (!open_)
        return;
    answer_.reset();
    open_ = false;
    Q_EMIT changed();
    Q_EMIT answered();
}

void DeviceCredentialPrompt::close()
{
    cancel();
}
