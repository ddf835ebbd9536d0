/*
 * Checks the device user's credentials by running a PAM transaction on a worker thread while the
 * application's thread stays free to ask the questions. authenticate() starts the worker and
 * awaits it; PAM calls converse() there, which blocks in Conversation::ask() until
 * answerOnAppThread() fulfils a promise. The PAM status then becomes an outcome, unless the user
 * cancelled, which takes precedence. One check runs at a time per object.
 */
#include "pam_local_authenticator.h"

#include <QByteArray>
#include <QDebug>
#include <QPointer>
#include <QThread>
#include <QCoroThread>

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

namespace {

using PromptAnswer = std::optional<QString>;
using AnswerPromise = std::promise<PromptAnswer>;

// Runs one question of the PAM stack on the application's thread and hands
// the answer to the waiting worker.
QCoro::Task<> answerOnAppThread(LocalCredentialPrompt prompt, QString text, bool echo,
                                std::shared_ptr<AnswerPromise> promise)
{
    PromptAnswer answer;
    // A prompt that throws, or no prompt at all, counts as no answer. The promise must be set on
    // these paths too, or the worker would wait on.
    try {
        if (prompt)
            answer = co_await prompt(text, echo);
    } catch (...) {
        answer.reset();
    }
    promise->set_value(std::move(answer));
}

// Overwrites the characters first, since clear() alone would release the buffer with the secret
// still in it.
void wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        std::memset(secret.data(), 0, size_t(secret.size()));
    secret.clear();
}

void wipe(QString &secret)
{
    secret.fill(QLatin1Char('\0'));
    secret.clear();
}

// What the conversation function shares with the thread that runs PAM.
struct Conversation {
    QObject *appThreadContext = nullptr;
    LocalCredentialPrompt prompt;
    // Written by the worker and read by authenticate() only after the worker has finished, so it
    // needs no lock.
    bool cancelled = false;

    // Called on the worker thread; blocks until the user answered.
    std::optional<QByteArray> ask(const QString &text, bool echo)
    {
        // Shared by the queued call and the coroutine it starts. If the call is dropped
        // undelivered, the last copy goes and future.get() throws future_error instead of blocking
        // forever.
        auto promise = std::make_shared<AnswerPromise>();
        std::future<PromptAnswer> future = promise->get_future();
        const LocalCredentialPrompt asked = prompt;
        const bool queued = QMetaObject::invokeMethod(
            appThreadContext, [asked, text, echo, promise] { answerOnAppThread(asked, text, echo, promise); },
            Qt::QueuedConnection);
        if (!queued)
            return std::nullopt;
        PromptAnswer answer;
        try {
            answer = future.get();
        } catch (const std::future_error &) {
            // The application went away before answering.
            return std::nullopt;
        }
        if (!answer)
            return std::nullopt;
        // PAM takes bytes; the QString is wiped as soon as they exist.
        QByteArray bytes = answer->toUtf8();
        wipe(*answer);
        return bytes;
    }
};

// Frees a partly filled array: replies not reached yet, or needing no text, still hold null.
// Answers are zeroed before they are freed.
void freeReplies(pam_response *replies, int count)
{
    for (int i = 0; i < count; ++i) {
        if (replies[i].resp) {
            std::memset(replies[i].resp, 0, std::strlen(replies[i].resp));
            std::free(replies[i].resp);
        }
    }
    std::free(replies);
}

extern "C" int converse(int count, const struct pam_message **messages, struct pam_response **responses,
                        void *data)
{
    auto *conversation = static_cast<Conversation *>(data);
    if (count <= 0 || count > PAM_MAX_NUM_MSG || !conversation)
        return PAM_CONV_ERR;
    // On success PAM takes over the array and its strings and releases them with free(), hence
    // calloc and strdup rather than new. Zeroing gives each message a valid empty reply: for an
    // information text followed by a password question, replies[0].resp stays null and
    // replies[1].resp holds the password.
    auto *replies = static_cast<pam_response *>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const pam_message *message = messages[i];
        switch (message->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
        case PAM_PROMPT_ECHO_ON: {
            std::optional<QByteArray> answer = conversation->ask(
                QString::fromUtf8(message->msg ? message->msg : ""), message->msg_style == PAM_PROMPT_ECHO_ON);
            if (!answer) {
                // Lets authenticate() tell a withdrawn answer from a PAM failure; the status alone
                // would come out as failed.
                conversation->cancelled = true;
                freeReplies(replies, count);
                return PAM_CONV_ERR;
            }
            replies[i].resp = strdup(answer->constData());
            wipe(*answer);
            if (!replies[i].resp) {
                freeReplies(replies, count);
                return PAM_BUF_ERR;
            }
            break;
        }
        // These ask nothing, so their text is dropped and the reply stays empty.
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            freeReplies(replies, count);
            return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// Stands in where a transaction is opened but nobody may be asked.
extern "C" int refuseEverything(int, const struct pam_message **, struct pam_response **, void *)
{
    return PAM_CONV_ERR;
}

struct PamRun {
    // Starts as an error, so a result never filled in cannot read as passed.
    int status = PAM_SYSTEM_ERR;
    QString error;
};

// On the worker thread: authentication, then the account check (an
// expired or locked account does not pass). An empty password never passes.
PamRun runPam(const QByteArray &service, const QByteArray &user, Conversation *conversation)
{
    PamRun run;
    const pam_conv conv{&converse, conversation};
    pam_handle_t *handle = nullptr;
    run.status = pam_start(service.constData(), user.constData(), &conv, &handle);
    if (run.status != PAM_SUCCESS || !handle) {
        // There is no usable handle for pam_strerror() here, so the number itself is reported.
        run.error = QStringLiteral("pam_start: %1").arg(run.status);
        return run;
    }
    run.status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (run.status == PAM_SUCCESS)
        run.status = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // The text must be fetched before pam_end() closes the handle.
    if (run.status != PAM_SUCCESS)
        run.error = QString::fromUtf8(pam_strerror(handle, run.status));
    pam_end(handle, run.status);
    return run;
}

// Refused means PAM reached a verdict against the user or account, such as a wrong password or one
// that must be changed first. Everything else, such as PAM_SYSTEM_ERR, means the check itself did
// not work.
LocalAuthResult::Outcome outcomeOf(int status)
{
    switch (status) {
    case PAM_SUCCESS:
        return LocalAuthResult::Outcome::passed;
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_MAXTRIES:
    case PAM_PERM_DENIED:
    case PAM_ACCT_EXPIRED:
    case PAM_CRED_INSUFFICIENT:
    case PAM_NEW_AUTHTOK_REQD:
        return LocalAuthResult::Outcome::refused;
    default:
        return LocalAuthResult::Outcome::failed;
    }
}

} // namespace

PamLocalAuthenticator::PamLocalAuthenticator(QString service, QObject *parent)
    : LocalAuthenticator(parent)
    , service_(std::move(service))
{
}

QString PamLocalAuthenticator::deviceUserName()
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when the system states no limit; 16384 bytes are used then. The found
    // name points into this buffer, so it is copied out before returning.
    QByteArray buffer(size > 0 ? int(size) : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

bool PamLocalAuthenticator::isDeviceSupported() const
{
    const QByteArray user = deviceUserName().toLocal8Bit();
    if (user.isEmpty())
        return false;
    // Only opens and closes a transaction for the service; no credential is checked.
    const pam_conv conv{&refuseEverything, nullptr};
    pam_handle_t *handle = nullptr;
    const QByteArray service = service_.toLocal8Bit();
    const int status = pam_start(service.constData(), user.constData(), &conv, &handle);
    if (handle)
        pam_end(handle, status);
    return status == PAM_SUCCESS;
}

QCoro::Task<LocalAuthResult> PamLocalAuthenticator::authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt)
{
    if (request.biometricOnly)
        co_return LocalAuthResult::of(LocalAuthResult::Outcome::unsupported);
    const QByteArray user = deviceUserName().toLocal8Bit();
    if (user.isEmpty())
        co_return LocalAuthResult::of(LocalAuthResult::Outcome::unsupported, QStringLiteral("no device user"));
    if (!prompt)
        co_return LocalAuthResult::of(LocalAuthResult::Outcome::failed, QStringLiteral("no credential prompt"));
    // Tested and set with no suspension in between, so a second call on the same thread cannot
    // slip past.
    if (running_)
        co_return LocalAuthResult::of(LocalAuthResult::Outcome::failed, QStringLiteral("a check is already running"));
    running_ = true;
    // The object may be destroyed during the wait; running_ is touched only if it still exists.
    QPointer<PamLocalAuthenticator> self(this);

    auto conversation = std::make_unique<Conversation>();
    conversation->appThreadContext = this;
    conversation->prompt = std::move(prompt);
    auto run = std::make_shared<PamRun>();
    const QByteArray service = service_.toLocal8Bit();
    // The worker uses this raw pointer, so the conversation must stay in the coroutine until the
    // thread has finished.
    Conversation *shared = conversation.get();
    std::unique_ptr<QThread> worker(QThread::create([service, user, shared, run] {
        *run = runPam(service, user, shared);
    }));
    worker->start();
    // Suspends instead of blocking. A blocked application thread could not run the queued prompt,
    // and the worker would wait for its answer for good.
    co_await qCoro(worker.get()).waitForFinished();
    worker.reset();

    if (self)
        running_ = false;
    if (conversation->cancelled)
        co_return LocalAuthResult::of(LocalAuthResult::Outcome::cancelled);
    co_return LocalAuthResult::of(outcomeOf(run->status), run->error);
}
