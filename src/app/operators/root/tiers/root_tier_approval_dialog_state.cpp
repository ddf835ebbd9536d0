/*
 * Takes one tier request from reading through a PIN step to the sending of a decision.
 * setApproval() starts a fresh review. approve(), and reject() for a premium request, pass through
 * confirmWithPin() to digit entry, where a complete PIN starts a short timer that calls submit();
 * other rejections go to submit() directly. current() guards these steps, so they do nothing once
 * the viewer changed or the dialog was closed. A decision leaves through decided(), while a
 * refusal stays in error_ and allows another try.
 */
#include "root_tier_approval_dialog_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "root_tier_texts.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/page_told_outcome.h"

using RootTierTexts::textOf;

RootTierApprovalDialogState::RootTierApprovalDialogState(QObject *parent)
    : QObject(parent)
{
    // The pause between the last digit and the sending leaves time for erase(), backToReview() or
    // dismiss() to stop the timer.
    autoSubmit_.setSingleShot(true);
    autoSubmit_.setInterval(autoSubmitMs);
    connect(&autoSubmit_, &QTimer::timeout, this, [this] {
        // Sent on its own only while the dialog's page is still the one shown.
        if (!current() || !routeOnTop())
            return;
        QCoro::Task<void> running = submit(action_);
        Q_UNUSED(running);
    });
    if (AuthProvider *auth = RootTierViewer::auth())
        connect(auth, &AuthProvider::changed, this, &RootTierApprovalDialogState::viewerChanged);
    if (RootProvider *root = RootTierViewer::root())
        connect(root, &RootProvider::changed, this, &RootTierApprovalDialogState::viewerChanged);
    if (HttpClient *client = RootTierViewer::client()) {
        connect(client, &HttpClient::sessionEpochChanged, this, &RootTierApprovalDialogState::viewerChanged);
        service_ = std::make_unique<RootAccountTiersService>(*client);
    }
}

RootTierApprovalDialogState::~RootTierApprovalDialogState()
{
    autoSubmit_.stop();
    digits_.fill(QLatin1Char('0'));
}

void RootTierApprovalDialogState::setApproval(const QVariantMap &approval)
{
    // Setting the same request again must not throw away typed notes or digits.
    if (approval == approvalMap_)
        return;
    // A dialog opened again starts over for its new request.
    autoSubmit_.stop();
    clearDigits();
    approvalMap_ = approval;
    approval_ = RootTierTexts::fromVariant(approval);
    // Rests on approve until confirmWithPin() sets the choice; the PIN texts and the timer read
    // it.
    action_ = QStringLiteral("approve");
    pinStep_ = false;
    error_.clear();
    notes_.clear();
    closing_ = false;
    dismissed_ = false;
    Q_EMIT changed();
}

void RootTierApprovalDialogState::setActorId(const QString &actorId)
{
    if (actorId == actorId_)
        return;
    actorId_ = actorId;
    Q_EMIT changed();
}

void RootTierApprovalDialogState::setTiers(const QVariantList &tiers)
{
    if (tiers == tiersMap_)
        return;
    tiersMap_ = tiers;
    tiers_ = RootTierTexts::fromVariantList(tiers);
    Q_EMIT changed();
}

void RootTierApprovalDialogState::setViewerScope(const QString &scope)
{
    if (scope == viewerScope_)
        return;
    viewerScope_ = scope;
    Q_EMIT changed();
    // The scope is checked on arrival, and current() also compares the actor. A scope that is not
    // empty, set while actorId_ does not match the signed-in user, therefore begins to close the
    // dialog, so the actor id has to be set first.
    viewerChanged();
}

bool RootTierApprovalDialogState::premium() const
{
    return approval_.value(u"action_key").toString() == u"client_premium_tier_request";
}

bool RootTierApprovalDialogState::own() const
{
    const std::optional<QString> user = RootTierViewer::auth() ? RootTierViewer::auth()->userId() : std::nullopt;
    // Without a signed-in user or a requested_by field the request does not count as the viewer's
    // own.
    return user && approval_.contains(u"requested_by") && approval_.value(u"requested_by") == OrderedJson(*user);
}

bool RootTierApprovalDialogState::complete() const
{
    return rootTierReviewComplete(approval_);
}

bool RootTierApprovalDialogState::canApprove() const
{
    // Only an explicit false in can_approve refuses; any other value leaves the decision to the
    // first two tests.
    return complete() && !own() && approval_.value(u"can_approve") != OrderedJson(false);
}

bool RootTierApprovalDialogState::canReject() const
{
    // An ordinary request can be rejected even by its requester and with incomplete data. A
    // premium one needs another root and a complete request, for rejection as for approval.
    return !premium() || (!own() && complete());
}

QString RootTierApprovalDialogState::tierNameOf(const std::optional<OrderedJson> &code) const
{
    const QString text = code ? textOf(*code) : QString();
    // A missing code, or one that the tier list does not hold, falls back to the generic text of
    // the code.
    if (text.isEmpty())
        return rootTierText(code);
    for (const OrderedJson &tier : tiers_)
        if (tier.value(u"tier_code").toString() == text)
            return tier.value(u"tier_name").scalarText();
    return rootTierText(code);
}

QString RootTierApprovalDialogState::title() const
{
    return premium() ? QStringLiteral("Examiner la demande du titulaire") : QStringLiteral("Examiner la demande");
}

QStringList RootTierApprovalDialogState::reviewLines() const
{
    const OrderedJson payload = rootTierPayload(approval_);
    const bool holder = premium();
    // The request's time as the person reads it in business time; a text that
    // is no time stays as it came.
    const QString requested = rootTierText(approval_.value(u"requested_at"));
    // A time written without a zone is read as UTC.
    const QDateTime requestedAt = Formatter::readServiceTime(requested, Formatter::ZonelessTime::utc);
    const QString requestedText = requestedAt.isValid() ? Formatter::formatKinshasaDateTime(requestedAt) : requested;
    return {rootTierText(payload.value(u"account_number")),
            rootTierText(payload.value(u"account_label")),
            QStringLiteral("Demandé par · ")
                + rootTierText(approval_.value(holder ? u"requester_name" : u"requester_email")),
            QStringLiteral("Date · ") + requestedText,
            QStringLiteral("Avant la demande · ") + tierNameOf(rootTierBefore(approval_)),
            (holder ? QStringLiteral("Niveau demandé") : QStringLiteral("Niveau proposé")) + QStringLiteral(" · ")
                + tierNameOf(rootTierAfter(approval_)),
            QStringLiteral("Motif · ") + rootTierText(payload.value(u"reason"))};
}

QString RootTierApprovalDialogState::ownNotice() const
{
    if (!own())
        return QString();
    return premium() ? QStringLiteral("Un Root indépendant doit décider de cette demande.")
                     : QStringLiteral("Votre demande ne peut être validée que par un autre Root actif.");
}

void RootTierApprovalDialogState::setNotes(const QString &notes)
{
    QString kept;
    if (premium()) {
        // Premium notes lose control characters and angle brackets, line breaks included: "a<b>"
        // followed by a line break is kept as "ab". Other requests keep their notes as typed, up
        // to the maximum length.
        for (const QChar ch : notes)
            if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && ch != u'<' && ch != u'>')
                kept.append(ch);
    } else {
        kept = notes;
    }
    kept.truncate(notesMaximum());
    if (kept == notes_) {
        // The kept text did not move but the field holds something else. With "ab" kept and "ab<"
        // typed, the signal brings the field back to "ab".
        if (kept != notes)
            Q_EMIT changed(); // the field shows the kept text again
        return;
    }
    notes_ = kept;
    Q_EMIT changed();
}

QString RootTierApprovalDialogState::pinTitle() const
{
    if (!premium())
        return QStringLiteral("PIN de seconde validation");
    return action_ == u"reject" ? QStringLiteral("PIN de rejet") : QStringLiteral("PIN de validation");
}

QString RootTierApprovalDialogState::pinMessage() const
{
    const QString number = rootTierText(rootTierPayload(approval_).value(u"account_number"));
    return action_ == u"reject" ? QStringLiteral("Confirmez le rejet de la demande du compte ") + number + u'.'
                                : QStringLiteral("Confirmez l’application du niveau au compte ") + number + u'.';
}

QString RootTierApprovalDialogState::routeLocation()
{
    WalletApp *app = WalletApp::current();
    AppRouter *router = app ? app->router() : nullptr;
    return router ? router->location() : QString();
}

bool RootTierApprovalDialogState::routeOnTop() const
{
    // pinRoute_ was taken when the PIN step opened, so a page change since then stops the
    // automatic sending.
    return routeLocation() == pinRoute_;
}

bool RootTierApprovalDialogState::current() const
{
    const AuthProvider *auth = RootTierViewer::auth();
    // The scope and the user are read afresh, so this turns false as soon as the viewer differs,
    // even before viewerChanged() has run. It also assures callers that the authentication holder
    // exists.
    return !closing_ && !dismissed_ && auth && rootTierViewerScope() == viewerScope_ && RootTierViewer::allowed()
        && auth->userId() == std::optional<QString>(actorId_);
}

void RootTierApprovalDialogState::viewerChanged()
{
    // An empty scope means the page has not set it yet, so there is nothing to compare. The
    // closing flag makes a second signal for the same change return here.
    if (closing_ || dismissed_ || viewerScope_.isEmpty() || current())
        return;
    closing_ = true;
    autoSubmit_.stop();
    clearDigits();
    Q_EMIT changed();
    // Emitted from the event loop, after the signal or property write that led here has returned,
    // so the page does not tear the dialog down in the middle of it.
    QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

void RootTierApprovalDialogState::clearDigits()
{
    // The characters are overwritten before the string is emptied, since clear() alone does not
    // overwrite them.
    digits_.fill(QLatin1Char('0'));
    digits_.clear();
}

void RootTierApprovalDialogState::approve()
{
    confirmWithPin(QStringLiteral("approve"));
}

void RootTierApprovalDialogState::reject()
{
    if (premium()) {
        confirmWithPin(QStringLiteral("reject"));
        return;
    }
    // Rejecting an ordinary request needs no PIN, so it is sent without a PIN step.
    QCoro::Task<void> running = submit(QStringLiteral("reject"));
    Q_UNUSED(running);
}

void RootTierApprovalDialogState::confirmWithPin(const QString &action)
{
    // Nothing is sent here; submit() repeats these tests, because the viewer or the request can
    // change while the PIN is typed.
    if (!current() || busy_ || pinStep_ || (action == u"approve" ? !canApprove() : !canReject()))
        return;
    // current() has passed, so auth() is not null here.
    if (RootTierViewer::auth()->transactionPinStatus() != TransactionPinStatus::present) {
        error_ = QStringLiteral("Configurez votre PIN dans Sécurité avant de valider cette demande.");
        Q_EMIT changed();
        return;
    }
    action_ = action;
    pinStep_ = true;
    // The page shown now is what routeOnTop() compares with when the timer fires.
    pinRoute_ = routeLocation();
    clearDigits();
    error_.clear();
    Q_EMIT changed();
}

void RootTierApprovalDialogState::digit(const QString &key)
{
    // Only one ASCII digit at a time is taken, and at most four are held: after 1, 2, 3, 4 a fifth
    // key is ignored and does not restart the timer.
    if (!current() || busy_ || !pinStep_ || digits_.size() >= 4 || key.size() != 1 || key.at(0) < u'0' || key.at(0) > u'9')
        return;
    digits_.append(key);
    error_.clear();
    Q_EMIT changed();
    if (isValidTransactionPin(digits_))
        autoSubmit_.start();
}

bool RootTierApprovalDialogState::typeKey(int key, const QString &text)
{
    // Outside the PIN step keys are left to others, such as the notes field. Within it, true means
    // the key was taken, even when digit() then ignores it.
    if (!pinStep_)
        return false;
    if (key == Qt::Key_Backspace) {
        erase();
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt numbers Key_0 to Key_9 in sequence, so Key_7 minus Key_0 gives 7 and the character
        // '7'.
        digit(QString(QChar(u'0' + (key - Qt::Key_0))));
        return true;
    }
    // Catches a digit whose key code lies outside that range but whose text is a digit.
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        digit(text);
        return true;
    }
    return false;
}

void RootTierApprovalDialogState::erase()
{
    if (busy_ || digits_.isEmpty())
        return;
    // Stopped before the digit goes, or the timer would fire on an incomplete PIN.
    autoSubmit_.stop();
    digits_.chop(1);
    Q_EMIT changed();
}

void RootTierApprovalDialogState::backToReview()
{
    // A decision already sent cannot be taken back, so the step stays until the answer comes.
    if (busy_)
        return;
    autoSubmit_.stop();
    pinStep_ = false;
    clearDigits();
    error_.clear();
    Q_EMIT changed();
}

void RootTierApprovalDialogState::dismiss()
{
    if (busy_)
        return;
    autoSubmit_.stop();
    clearDigits();
    // Makes current() false, which blocks every later action until setApproval() brings another
    // request.
    dismissed_ = true;
    Q_EMIT changed();
}

QCoro::Task<void> RootTierApprovalDialogState::submit(QString action)
{
    const bool approving = action == u"approve";
    // Tested again because the timer and the direct rejection both end here; busy_ keeps one
    // decision from being sent twice.
    if (!current() || busy_ || !service_ || (approving ? !canApprove() : !canReject()))
        co_return;
    // Approvals, and both decisions on a premium request, need a valid PIN. An ordinary rejection
    // passes without one.
    if ((approving || premium()) && !isValidTransactionPin(digits_))
        co_return;
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    QPointer<RootTierApprovalDialogState> self(this);
    const QString approvalId = approval_.value(u"approval_id").scalarText();
    // A copy for this call, as viewerChanged() may clear digits_ during the wait.
    QString pin = digits_;
    std::optional<RootTierDecision> decision;
    QString failure;
    // The page tells the outcome: the dialog its refusal, the screen its
    // result; the shell's notice of the same decision would say it again
    // over the page.
    const QString told = PageToldOutcome::newKey(u"root-tier-decision");
    try {
        if (premium()) {
            QCoro::Task<RootTierDecision> sending = PageToldOutcome::under(told, [&] {
                return service_->decidePremiumRequest(actorId_, action, approvalId, notes_, pin);
            });
            decision = co_await std::move(sending);
        } else {
            // Stays without a value for a rejection, so the service is given no PIN rather than an
            // empty one.
            std::optional<QString> sentPin;
            if (approving)
                sentPin = pin;
            QCoro::Task<RootTierDecision> sending = PageToldOutcome::under(told, [&] {
                return service_->decide(actorId_, action, approvalId, notes_, sentPin);
            });
            decision = co_await std::move(sending);
            if (sentPin)
                sentPin->fill(QLatin1Char('0'));
        }
    } catch (...) {
        failure = RootAccountTiersService::failure(std::current_exception());
    }
    // Comes before the check of self, so it runs after success and failure alike, even if the
    // dialog has gone.
    PageToldOutcome::toldByPage(told);
    pin.fill(QLatin1Char('0'));
    // An answer for a viewer who left, or for a closed dialog, is dropped: neither decided() nor
    // an error follows.
    if (!self || !current())
        co_return;
    clearDigits();
    busy_ = false;
    if (decision) {
        dismissed_ = true; // done: the dialog acts no more on this request
        Q_EMIT changed();
        Q_EMIT decided(decision->status);
        co_return;
    }
    // The PIN step stays open with its digits cleared, so another try needs the whole PIN again;
    // the first new digit removes this error.
    error_ = failure;
    Q_EMIT changed();
}
