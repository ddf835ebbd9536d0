/*
 * Looks up an account holder by number and releases the participant found as the form's answer.
 * ask() opens the dialog and waits, lookup() checks the number and starts doLookup(), and submit()
 * finishes with the participant that left behind. Session, epoch and opening count decide whether
 * a late reply may still change the dialog. Both ways out, submit() and close(), are shut while a
 * lookup runs.
 */
#include "personal/family/family_invite_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "personal/family/family_service.h"
#include "personal/family/family_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "personal/transfers/account_identity_text.h"

#include <QRegularExpression>
#include <QTimer>

using FamilyTexts::text;

QString familyParticipantText(const OrderedJson &participant)
{
    return QStringLiteral("Titulaire (nom du profil) : ") + text(participant, u"display_name")
        + QStringLiteral("\nCompte : ") + text(participant, u"account_masked") + u'\n'
        + accountAliasText(participant.value(u"account_label"));
}

FamilyInviteState::FamilyInviteState(FamilyContext context, const FamilyService *service, QObject *parent)
    : FamilyFormState(std::move(context), parent)
    , service_(service)
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyFormState::changed);
}

FamilyInviteState::~FamilyInviteState()
{
    // Whoever awaits ask() gets none here; otherwise they would wait for a signal that can no
    // longer come.
    if (open_)
        finish(std::nullopt);
}

QCoro::Task<std::optional<OrderedJson>> FamilyInviteState::ask(Request request)
{
    // An earlier ask() still waiting is answered with none before its request is overwritten.
    if (open_)
        finish(std::nullopt);
    const bool again = !request.refusal.isEmpty();
    request_ = std::move(request);
    // No account and a zero revision: this dialog is tied to the user alone, which isCurrent()
    // compares with sameUser().
    session_ = FamilySession{request_.actorId, request_.userType, {}, 0};
    epoch_ = context_.client ? context_.client->sessionEpoch() : -1;
    // Asked again after a refusal, the person identified stays.
    if (!again) {
        reference_ = request_.initialReference;
        participant_.reset();
    }
    error_ = request_.refusal;
    lookingUp_ = false;
    result_.reset();
    open_ = true;
    ++opening_;
    Q_EMIT changed();
    QPointer<FamilyInviteState> self(this);
    if (!again && !reference_.isEmpty()) {
        const quint64 opening = opening_;
        // Runs from the event loop, once this coroutine is already waiting for the answer. The
        // opening number stops it from starting a lookup in a dialog reopened meanwhile.
        QTimer::singleShot(0, this, [self, opening] {
            if (self && self->opening_ == opening)
                self->lookup();
        });
    }
    QCoro::Task<std::optional<OrderedJson>> answering = answer();
    std::optional<OrderedJson> result = co_await std::move(answering);
    co_return result;
}

bool FamilyInviteState::isCurrent() const
{
    return open_ && session_.sameUser(context_.auth) && context_.client && context_.client->sessionEpoch() == epoch_;
}

QString FamilyInviteState::title() const
{
    return isCurrent() ? QStringLiteral("Identifier un membre à inviter") : QStringLiteral("Session modifiée");
}

void FamilyInviteState::setReference(const QString &reference)
{
    if (reference_ == reference)
        return;
    reference_ = reference.left(15);
    // A participant belongs to the number that found it, so editing the number takes the
    // identification away and submit() does nothing until a new lookup succeeds.
    participant_.reset();
    error_.clear();
    Q_EMIT changed();
}

QString FamilyInviteState::participantText() const
{
    return participant_ ? familyParticipantText(*participant_) : QString();
}

void FamilyInviteState::lookup()
{
    if (!isCurrent() || lookingUp_)
        return;
    static const QRegularExpression fifteenDigits(QStringLiteral("^[0-9]{15}$"));
    const QString reference = reference_.trimmed();
    if (!fifteenDigits.match(reference).hasMatch()) {
        error_ = referenceText;
        Q_EMIT changed();
        return;
    }
    doLookup(reference);
}

QCoro::Task<> FamilyInviteState::doLookup(QString reference)
{
    QPointer<FamilyInviteState> self(this);
    const quint64 opening = opening_;
    auto still = [self, opening] { return self && self->opening_ == opening && self->isCurrent(); };
    lookingUp_ = true;
    error_.clear();
    Q_EMIT changed();
    try {
        // Thrown inside the try so that a missing service ends like a failed call, with an error
        // text and `lookingUp_` reset.
        if (!service_)
            throw std::runtime_error("no service");
        QCoro::Task<OrderedJson> asking = service_->participant(request_.actorId, reference, request_.currency);
        const OrderedJson answer = co_await std::move(asking);
        // The number may have been edited during the call; a reply for the old one is dropped.
        if (still() && reference_.trimmed() == reference) {
            // Only the contact's own number is held to this: if the reply names another account,
            // nobody is identified. A number typed by hand skips the comparison.
            if (reference == request_.initialReference && text(answer, u"account_number") != reference) {
                participant_.reset();
                error_ = mismatchText;
            } else {
                participant_ = answer;
            }
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    // isCurrent() is left out on purpose: after a session change the flag must still drop, or
    // close() would keep refusing. A newer opening has its own flag, which is not touched.
    if (self && self->opening_ == opening) {
        lookingUp_ = false;
        Q_EMIT changed();
    }
}

void FamilyInviteState::submit()
{
    if (isCurrent() && !lookingUp_ && participant_)
        finish(participant_);
}

void FamilyInviteState::close()
{
    if (open_ && !lookingUp_)
        finish(std::nullopt);
}

void FamilyInviteState::finish(std::optional<OrderedJson> result)
{
    // The person identified and invited stays for the dialog asked again
    // after a refusal; dismissed, the number typed goes.
    if (!result)
        reference_.clear();
    FamilyFormState::finish(std::move(result));
}
