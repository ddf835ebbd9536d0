// The root provider's writes: each goes through the door under a key of its
// screen's own, and its outcome is told once.

#include "root_provider.h"
#include "root_provider_internal.h"

#include "client/core/http_client.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/unsettled_items.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/task_deadline.h"
#include "widgets/operation_feedback_host.h"

#include <QPointer>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <stdexcept>

using namespace RootProviderParts;

// Writes.

UnsettledItems &RootProvider::unsettledItems() const
{
    // The store is looked up through the client on each call, not kept here, so a hold recorded by
    // one method is seen by the next and can outlast this holder.
    return UnsettledItems::of(client_);
}

// A write takes this mark before it goes out and tests it with isCurrent() once the answer is in.
// If the session epoch moved in between, the answer belongs to an earlier session and must not
// reach this holder's state.
RootProvider::SessionMark RootProvider::sessionMark()
{
    SessionMark mark;
    mark.holder = this;
    mark.epoch = sessionEpoch_;
    return mark;
}

bool RootProvider::isCurrent(const SessionMark &mark)
{
    // The holder is tested before its epoch is asked for; a mark without a holder counts as not
    // current.
    return mark.holder && mark.holder->isCurrent(mark.epoch);
}

namespace {

// Each root screen tells a write's outcome once, on its own banner or line:
// the write goes out under a key of its own, and the shell's notice of that
// key is withdrawn (and a late one dropped) once the screen has the outcome.
QString screenOwnedKey()
{
    // A fresh UUID for each write gives keys like "root-screen:" plus 36 characters, so two writes
    // out at once cannot withdraw each other's notices.
    return QStringLiteral("root-screen:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// This is a plain function and not a coroutine on purpose: the scope ends when it returns, before
// the caller suspends. QCoro tasks start at once, so the request runs under the key up to its
// first suspension, and code that runs while the write is out does not inherit the key.
QCoro::Task<OrderedJson> startUnder(const QString &key, const std::function<QCoro::Task<OrderedJson>()> &request)
{
    OperationFeedbackKey::Scope scope(key);
    return request();
}

void withdrawShellNotices(const QString &key)
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    // Without a feedback host there is no shell notice to withdraw, so the write's outcome stands
    // as it is.
    if (!host)
        return;
    OperationFeedbackController *controller = host->controller();
    // The caller does not say how the write ended, so confirmations and errors are both withdrawn;
    // settle() comes last for the same key.
    controller->withdrawConfirmation(key);
    controller->withdrawErrors(key);
    controller->settle(key);
}

} // namespace

// Sends one write and returns its outcome to the page that asked. The request comes as a function
// so that it starts only after the disposed and held checks pass, and under the screen's key. A
// non-empty item is what ties the write to a hold; with an empty one no hold is looked up or
// recorded.
QCoro::Task<WriteOutcome> RootProvider::outcomeWrite(Request request, QString item)
{
    // A disposed holder answers with a refusal without text and leaves error_ alone, so there is
    // nothing for a page to show.
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    // Taken before the request starts; a mark taken after the wait would match whatever session is
    // current by then.
    const SessionMark epoch = sessionMark();
    // An item whose last write is not confirmed takes no new one until it
    // was read again.
    if (!item.isEmpty() && unsettledItems().holds(item)) {
        const WriteOutcome held = WriteOutcome::refused(UnsettledItems::resultToVerify());
        // The holder's error and the returned outcome carry the same words here too.
        setError(held.text());
        co_return held;
    }
    const QString shown = screenOwnedKey();
    // The holder may go while the write is out (a page closed, the
    // program ending): nothing of it is touched after that.
    const QPointer<RootProvider> self(this);
    // The store gets a pointer of its own because its life is not tied to the holder's: either may
    // be gone after the wait, and each is tested separately.
    const QPointer<UnsettledItems> items(&unsettledItems());
    QCoro::Task<OrderedJson> pending = startUnder(shown, request);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(pending));
    WriteOutcome outcome = co_await std::move(reading);
    // This must stay ahead of the holder check. If the page closes while a write is out and the
    // answer is lost, the item still has to be held, or the next page could send the same write
    // again.
    if (!item.isEmpty() && outcome.isNotConfirmed() && items)
        items->record(item, QString(), outcome);
    if (!self)
        co_return WriteOutcome::refused(QString());
    // Done before the session check, so that a write which outlived its session leaves no notice
    // behind under a key nobody else will withdraw.
    withdrawShellNotices(shown);
    // An outcome from an earlier session is dropped as a refusal without text, even when the write
    // was applied; error_ is not touched.
    if (!isCurrent(epoch))
        co_return WriteOutcome::refused(QString());
    if (outcome.isRefused()) {
        // One wording for one refusal: the page that tells the outcome and
        // the holder's error say the same words.
        const QString text = refusalOf(outcome);
        if (text != outcome.text())
            outcome = outcome.toldAs(text);
        setError(text);
    }
    // Applied, held and unconfirmed outcomes go back as they came, and error_ keeps its earlier
    // value; the page has to tell these from the outcome itself.
    co_return outcome;
}

// Turns an outcome into the user action's stored answer or error, for userWrite(). True means
// applied or held, so a caller that must know whether the change is in force has to look further
// than the return value.
bool RootProvider::recordUserAction(const WriteOutcome &outcome)
{
    // Applied, or held for a second root (told by userActionRequiresApproval).
    const bool recorded = outcome.isApplied() || outcome.isHeld();
    if (recorded) {
        userActionResult_ = outcome.answer();
    } else if (outcome.isRefused() && outcome.refusalAnswer().isObject()) {
        // An answer that refused the write is kept as it came, its own
        // error told, or the request's.
        userActionResult_ = outcome.refusalAnswer();
        // The "error" member is used only when it is there and is text. For an answer such as
        // {"error": 5} or {} the general writeRefused is told instead.
        const OrderedJson *said = outcome.refusalAnswer().find(u"error");
        error_ = said && said->isString() ? said->toString() : writeRefused;
    } else {
        // Reached by a refusal without an answer object and by an unconfirmed write; the second
        // keeps its own wording because it does not say that the write failed.
        error_ = outcome.isRefused() ? refusalOf(outcome) : outcome.text();
    }
    // Runs on every branch, since each of them changed userActionResult_ or error_.
    notify();
    return recorded;
}

// Sends a write under a screen key for the methods that keep the answer in a member. An empty
// optional means the holder is gone or its session is over: the caller must then return without
// touching any member, as userWrite() and recordedWrite() do.
QCoro::Task<std::optional<WriteOutcome>> RootProvider::screenOwnedWrite(Request request, SessionMark epoch)
{
    const QString shown = screenOwnedKey();
    const QPointer<RootProvider> self(this);
    QCoro::Task<OrderedJson> pending = startUnder(shown, request);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(pending));
    std::optional<WriteOutcome> outcome = co_await std::move(reading);
    // Has to come before isCurrent(), a call that is no longer allowed once the holder is
    // destroyed.
    if (!self)
        co_return std::nullopt;
    withdrawShellNotices(shown);
    if (!isCurrent(epoch))
        co_return std::nullopt;
    co_return outcome;
}

// Runs the user screens' writes: clears the last result, sends, then leaves the outcome to
// recordUserAction(). otherFailure is the page's text for a refusal that brought no words; an
// empty one, as updateUserRole() passes, turns that case off.
QCoro::Task<bool> RootProvider::userWrite(Request request, QString otherFailure)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    // Both are cleared before the request goes out, so that an answer dropped after the wait
    // cannot leave an older action's result looking like this one's.
    userActionResult_.reset();
    error_.reset();
    const std::optional<WriteOutcome> answered = co_await screenOwnedWrite(std::move(request), epoch);
    if (!answered)
        co_return false;
    const WriteOutcome &outcome = *answered;
    // A refusal without a text of the service's keeps the page's own.
    if (outcome.isRefused() && !otherFailure.isEmpty() && outcome.text() == WriteOutcome::refusedText()
        && !outcome.refusalAnswer().isObject()) {
        // userActionResult_ stays empty on this path, as there was no answer object to keep.
        setError(otherFailure);
        co_return false;
    }
    co_return recordUserAction(outcome);
}

// Sends a write and keeps its answer in the member that slot points to, so that several screens
// share one flow. financeSave() passes financeSaveResult_, updateEntityRequestStatus() passes
// entityActionResult_.
QCoro::Task<bool> RootProvider::recordedWrite(Request request, std::optional<OrderedJson> RootProvider::*slot,
                                               bool clearErrorFirst)
{
    if (disposed_)
        co_return false;
    const SessionMark epoch = sessionMark();
    (this->*slot).reset();
    // With false, an error from before stays in error_ while the write is out, and also after it
    // succeeds; only a failure replaces it.
    if (clearErrorFirst)
        error_.reset();
    const std::optional<WriteOutcome> answered = co_await screenOwnedWrite(std::move(request), epoch);
    if (!answered)
        co_return false;
    const WriteOutcome &outcome = *answered;
    // Applied, or held for a second root: the answer is kept for the
    // derived values that tell which.
    if (outcome.isApplied() || outcome.isHeld()) {
        this->*slot = outcome.answer();
        co_return true;
    }
    // The slot stays empty after a failure, so a filled slot means that this write was applied or
    // held.
    setError(outcome.isRefused() ? refusalOf(outcome) : outcome.text());
    co_return false;
}

QCoro::Task<bool> RootProvider::financeSave(Request request)
{
    // Limits, fee rules and exchange rates share this one slot: starting any of these saves drops
    // the answer of the one before.
    return recordedWrite(std::move(request), &RootProvider::financeSaveResult_, true);
}

// Runs the partner bank writes and keeps outcome, answer and error in members of their own. Unlike
// outcomeWrite() it starts the request without a screen key and reads the answer itself, because
// one failure, the uncertain financial intent, has to reach the caller as an exception. True means
// applied with no approval outstanding.
QCoro::Task<bool> RootProvider::partnerBankAction(Request request, QString item)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    // All four are cleared before the hold is looked up, so a write turned away for a held bank
    // does not show its message beside an earlier write's result.
    error_.reset();
    partnerBankActionError_.reset();
    partnerBankActionResult_.reset();
    partnerBankActionOutcome_.reset();
    // A bank whose last write is not confirmed takes no new write until its
    // record was read again.
    if (!item.isEmpty() && unsettledItems().holds(item)) {
        partnerBankActionError_ = bankToVerify;
        error_ = bankToVerify;
        notify();
        // partnerBankActionOutcome_ stays empty here, which sets a write that was never sent apart
        // from one that was refused.
        co_return false;
    }
    // Shows the cleared state at once; the next notify() comes only after the answer.
    notify();
    // The exception is parked instead of thrown on the spot, so that the holder and its session
    // are checked first. It is rethrown only to a caller whose session is still current.
    std::exception_ptr intentUncertain;
    WriteOutcome outcome;
    // The holder may go while the write is out: the bank is held all the
    // same, and nothing else of the holder is touched after that.
    const QPointer<RootProvider> self(this);
    const QPointer<UnsettledItems> items(&unsettledItems());
    try {
        QCoro::Task<OrderedJson> pending = request();
        // The await stays inside the try block: a request that fails before it suspends and one
        // that fails on its answer end in the same handlers.
        outcome = WriteOutcome::ofAnswer(co_await std::move(pending));
    } catch (const FinancialIntentUncertainException &) {
        // A keyed payment: its caller keeps the intent and shows it.
        intentUncertain = std::current_exception();
    } catch (...) {
        outcome = WriteOutcome::ofFailure(std::current_exception());
    }
    // With an uncertain intent the outcome was never filled in, so it must not be read or recorded
    // as one.
    if (!intentUncertain && !item.isEmpty() && outcome.isNotConfirmed() && items)
        items->record(item, QString(), outcome);
    // The order matters: a destroyed holder ends the test before isCurrent() is called. Either
    // case returns false with no member changed.
    if (!self || !isCurrent(epoch))
        co_return false;
    if (intentUncertain)
        std::rethrow_exception(intentUncertain);
    // Stored for every answer, so the page can tell held, refused and unconfirmed apart although
    // all of them return false.
    partnerBankActionOutcome_ = outcome;
    if (outcome.isApplied() || outcome.isHeld()) {
        partnerBankActionResult_ = outcome.answer();
        notify();
        // A held write returns false although its answer is kept. The result is stored first, so
        // the approval question is asked with this write's answer in place.
        co_return outcome.isApplied() && !partnerBankActionRequiresApproval();
    }
    // Choice of the text: an unconfirmed write gets one of two fixed texts, a refusal with an
    // answer object its "error" text or bankUnconfirmed, and any other refusal its own text, with
    // bankFailure when that is empty.
    QString text = outcome.text();
    if (outcome.isNotConfirmed()) {
        // An answer that cannot be decoded is no answer that confirms
        // nothing ({}): each says what it is.
        text = outcome.unreadableAnswer() ? bankFailure : bankUnconfirmed;
    } else if (outcome.refusalAnswer().isObject()) {
        // An answer that says the write was not done is kept, with its own
        // error, or the request's to read the record again.
        partnerBankActionResult_ = outcome.refusalAnswer();
        const OrderedJson *said = outcome.refusalAnswer().find(u"error");
        text = said && said->isString() ? said->toString() : bankUnconfirmed;
    } else if (text.isEmpty()) {
        text = bankFailure;
    }
    // The bank screen's error and the holder's general one are set together, as in the held case
    // above, so that they cannot disagree.
    partnerBankActionError_ = text;
    error_ = text;
    notify();
    co_return false;
}

void RootProvider::partnerBanksRead()
{
    // Call this only after the bank records were really read again: it lifts the holds on which
    // partnerBankAction() turns writes away. The prefix has to match the names partnerBankItem()
    // builds, or the holds would stay.
    unsettledItems().readAll(u"partner-bank:");
}

// The item is built from the target alone, not from the action. If an approval of a target is
// unconfirmed, a rejection of the same target is turned away too, until the target was read again.
QCoro::Task<WriteOutcome> RootProvider::validationAction(QString action, std::optional<QString> reason,
                                                         QString targetId, QString targetType)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("target_type"), OrderedJson(targetType));
    body.set(QStringLiteral("target_id"), OrderedJson(targetId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("reason"), reason);
    return outcomeWrite([this, body] { return service_->rootValidationAction(body); },
                        validationItem(targetType, targetId));
}

QCoro::Task<WriteOutcome> RootProvider::supportAction(QString action, QString notes, QString targetId, QString targetType)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("target_type"), OrderedJson(targetType));
    body.set(QStringLiteral("target_id"), OrderedJson(targetId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    // The lambda keeps its own copy of the body, so the request does not depend on this method's
    // locals.
    return outcomeWrite([this, body] { return service_->rootSupportAction(body); }, supportItem(targetType, targetId));
}

QCoro::Task<WriteOutcome> RootProvider::reviewCashClosure(QString action, QString closureId, QString notes)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("closure_id"), OrderedJson(closureId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    // Held by closure: neither the action nor the notes are part of the item, so a different
    // decision on the same closure waits as well.
    return outcomeWrite([this, body] { return service_->rootReviewCashClosure(body); }, cashClosureItem(closureId));
}

// The item leaves out the document type. After an unconfirmed reminder for one document, a
// reminder for another document of the same entity is held as well.
QCoro::Task<WriteOutcome> RootProvider::sendDocumentReminder(QString documentType, QString entityId,
                                                             QString entityType, QString notes)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("entity_type"), OrderedJson(entityType));
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("document_type"), OrderedJson(documentType));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    return outcomeWrite([this, body] { return service_->rootSendDocumentReminder(body); },
                        documentReminderItem(entityType, entityId));
}

QCoro::Task<WriteOutcome> RootProvider::addInternalNote(QString entityId, QString entityType, QString note)
{
    // The note's text is not part of the item: after an unconfirmed note, a differently worded one
    // for the same entity waits too. The service takes the type before the id, the reverse of this
    // method's order.
    return outcomeWrite([this, entityId, entityType,
                         note] { return service_->rootAddInternalNote(entityType, entityId, note); },
                        internalNoteItem(entityType, entityId));
}

// Saves the settings with a flow of its own: no screen key, and no item, so an unconfirmed save
// does not block the next one. What the page gets is the outcome with the settings' own wording.
QCoro::Task<WriteOutcome> RootProvider::updateSystemSettings(OrderedJson settings)
{
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    const SessionMark epoch = sessionMark();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("settings"), std::move(settings));
    const QPointer<RootProvider> self(this);
    QCoro::Task<OrderedJson> request = service_->rootUpdateSystemSettings(std::move(body));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(request));
    WriteOutcome outcome = co_await std::move(reading);
    // Holder first, then session, as in the other writes; the texts and error_ below are set only
    // for a live page.
    if (!self || !isCurrent(epoch))
        co_return WriteOutcome::refused(QString());
    // Only the general refusal text is replaced; a reason the service gave is kept. Status code,
    // error code and settled flag are carried over, so callers that decide on them see the same
    // refusal.
    if (outcome.isRefused() && outcome.text() == WriteOutcome::refusedText())
        outcome = WriteOutcome::refused(settingsRefused, outcome.statusCode(), outcome.errorCode(), outcome.settled());
    // A save whose answer was lost is read again on the page: the
    // settings have no history or ticket of their own to look at.
    if (outcome.isNotConfirmed())
        outcome = outcome.toldAs(settingsUnconfirmed);
    // An unconfirmed save clears the holder's error as a successful one does; its text travels
    // only in the returned outcome, which the page has to show.
    if (outcome.isRefused())
        setError(outcome.text());
    else
        clearError();
    co_return outcome;
}

QCoro::Task<bool> RootProvider::updateUserEmail(QString email, QString expectedEmail, QString userId)
{
    // The service wants the id first, then the new and the expected address. All three are
    // QString, so a swapped pair would compile and send the wrong change.
    return userWrite([this, email, expectedEmail, userId] { return service_->rootUpdateUserEmail(userId, email, expectedEmail); },
                     emailFailure);
}

QCoro::Task<bool> RootProvider::updateUserDetails(OrderedJson changes, OrderedJson expected, QString reason, QString userId)
{
    // Changes and expected values have the same type and go out side by side, so their order has
    // to be kept in the capture and in the call.
    return userWrite(
        [this, changes, expected, reason, userId] {
            return service_->rootUpdateUserDetails(userId, changes, expected, trimmedOrNone(reason));
        },
        detailsFailure);
}

QCoro::Task<bool> RootProvider::updateUserRole(QString expectedUserType, QString userId, QString userType)
{
    // The arguments are reordered here: this method takes the expected type first, the service
    // takes it last.
    return userWrite(
        [this, expectedUserType, userId, userType] { return service_->rootUpdateUserRole(userId, userType, expectedUserType); },
        QString());
}

QCoro::Task<bool> RootProvider::updateUserRiskScore(qint64 riskScore, QString userId)
{
    return userWrite([this, riskScore, userId] { return service_->rootUpdateUserRiskScore(userId, riskScore); }, QString());
}

QCoro::Task<bool> RootProvider::updateUserStatus(bool isActive, QString reason, qint64 riskScore, QString userId)
{
    // The risk score goes out together with the status, so a caller who only wants to switch the
    // account must still pass the score that is to stand.
    return userWrite(
        [this, isActive, reason, riskScore, userId] {
            return service_->rootUpdateUserStatus(userId, isActive, riskScore, given(reason));
        },
        QString());
}

QCoro::Task<WriteOutcome> RootProvider::saveAdminPermission(QString capabilityKey, bool enabled, QString roleName)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("role_name"), OrderedJson(roleName));
    body.set(QStringLiteral("capability_key"), OrderedJson(capabilityKey));
    body.set(QStringLiteral("is_enabled"), OrderedJson(enabled));
    // Role and capability together name the item, so the new value of the switch plays no part:
    // after an unconfirmed "on", an "off" for the same pair has to wait for a new read.
    return outcomeWrite([this, body] { return service_->rootSaveAdminPermission(body); },
                        adminPermissionItem(roleName, capabilityKey));
}

QCoro::Task<WriteOutcome> RootProvider::reverseOperation(QString operationId, QString reason)
{
    // No item is named here, so this call ties no hold to the operation.
    return outcomeWrite([this, operationId, reason] { return service_->rootReverseOperation(operationId, given(reason)); });
}

QCoro::Task<bool> RootProvider::saveLimit(OrderedJson body)
{
    // The page learns success from the returned bool and details from financeSaveResult_; true can
    // also mean that the save is held for a second root.
    return financeSave([this, body] { return service_->rootSaveLimit(body); });
}

QCoro::Task<bool> RootProvider::saveFeeRule(OrderedJson body)
{
    return financeSave([this, body] { return service_->rootSaveFeeRule(body); });
}

QCoro::Task<bool> RootProvider::saveExchangeRate(OrderedJson body)
{
    return financeSave([this, body] { return service_->rootSaveExchangeRate(body); });
}

QCoro::Task<WriteOutcome> RootProvider::createBankReconciliation(OrderedJson body)
{
    // A new reconciliation has no id yet, so every creation shares this fixed name. One
    // unconfirmed creation stops the next until the item is released, which keeps a lost answer
    // from turning into a duplicate.
    return outcomeWrite([this, body] { return service_->rootCreateBankReconciliation(body); },
                        QStringLiteral("bank-reconciliation:new"));
}

QCoro::Task<WriteOutcome> RootProvider::createBank(OrderedJson body)
{
    // One fixed name for all new banks, with the same effect: two different banks cannot be
    // created one after the other while the first is unconfirmed.
    return outcomeWrite([this, body] { return service_->rootCreateBank(body); }, QStringLiteral("root-entity:bank"));
}

QCoro::Task<WriteOutcome> RootProvider::createAgency(OrderedJson body)
{
    return outcomeWrite([this, body] { return service_->rootCreateAgency(body); },
                        QStringLiteral("root-entity:agency"));
}

QCoro::Task<WriteOutcome> RootProvider::approveAgency(QString agencyId)
{
    // Approval, rejection and status change of an agency use the same item, so an unconfirmed
    // approval also blocks the other two for that agency.
    return outcomeWrite([this, agencyId] { return service_->rootApproveAgency(agencyId); }, agencyItem(agencyId));
}

QCoro::Task<WriteOutcome> RootProvider::rejectAgency(QString agencyId)
{
    return outcomeWrite([this, agencyId] { return service_->rootRejectAgency(agencyId); }, agencyItem(agencyId));
}

QCoro::Task<WriteOutcome> RootProvider::updateAgencyStatus(QString agencyId, QString status)
{
    return outcomeWrite([this, agencyId, status] { return service_->rootUpdateAgencyStatus(agencyId, status); },
                        agencyItem(agencyId));
}

void RootProvider::agenciesRead()
{
    // Lifts the holds of all agencies at once, so it belongs after a read of the whole list, not
    // of a single agency.
    unsettledItems().readAll(u"agency:");
}

// Wraps a read of the agencies so that its success releases their holds. The caller gets the
// answer unchanged.
QCoro::Task<OrderedJson> RootProvider::agenciesReadBy(QCoro::Task<OrderedJson> read)
{
    QCoro::Task<OrderedJson> releasing = releasingRead(std::move(read), QStringLiteral("agency:"));
    co_return co_await std::move(releasing);
}

// Awaits a read and then releases the items it covers. A name ending in a colon is a prefix:
// "agency:" releases every agency, while "bank-reconciliation:new" releases that one item.
QCoro::Task<OrderedJson> RootProvider::releasingRead(QCoro::Task<OrderedJson> read, QString items)
{
    // Read again: the items take actions again, also when the holder went
    // meanwhile (the client's store is the session's, not the holder's).
    const QPointer<HttpClient> client(&client_);
    // A read that fails throws here, past the release below, so the items stay held until a read
    // succeeds. After this line only the local client pointer is used, never a member.
    OrderedJson answer = co_await std::move(read);
    if (client && items.endsWith(u':'))
        UnsettledItems::of(*client).readAll(items);
    else if (client)
        UnsettledItems::of(*client).read(items);
    co_return answer;
}

// Builds a typed rule from the form's plain texts and hands it to saveTypedAgencyRule(). The value
// stays text whatever valueType says: "12" goes out as the string "12", not as a number. A caller
// that needs another JSON type has to fill a RootAgencyRule itself.
QCoro::Task<bool> RootProvider::saveAgencyRule(std::optional<QString> currency, std::optional<QString> description,
                                               bool active, std::optional<QString> ruleId, QString ruleKey,
                                               QString ruleName, QString value, QString valueType)
{
    RootAgencyRule rule;
    // An absent id and an empty one are treated alike: the rule's id keeps its default.
    if (ruleId && !ruleId->isEmpty())
        rule.ruleId = OrderedJson(*ruleId);
    rule.ruleKey = ruleKey;
    rule.ruleName = ruleName;
    rule.description = given(description);
    rule.valueType = valueType;
    rule.value = OrderedJson(value);
    rule.currency = given(currency);
    rule.isActive = active;
    return saveTypedAgencyRule(std::move(rule));
}

QCoro::Task<bool> RootProvider::saveTypedAgencyRule(RootAgencyRule rule)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    error_.reset();
    // The old answer goes before the request starts, so a filled agencyRuleSaveResult_ always
    // comes from the latest save.
    agencyRuleSaveResult_.reset();
    QCoro::Task<OrderedJson> request = service_->rootSaveAgencyRule(std::move(rule));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(request));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!isCurrent(epoch))
        co_return false;
    if (outcome.isApplied() || outcome.isHeld()) {
        agencyRuleSaveResult_ = outcome.answer();
        co_return true;
    }
    // An unconfirmed save is told with the page's agencyRuleFailure; a refusal keeps the words of
    // its outcome.
    setError(outcome.isNotConfirmed() ? agencyRuleFailure : outcome.text());
    co_return false;
}

QCoro::Task<WriteOutcome> RootProvider::createTirageGame(OrderedJson body)
{
    // New games share the item built from "new", apart from the items of existing games, so an
    // unconfirmed creation does not block status changes.
    return outcomeWrite([this, body] { return service_->rootCreateTirageGame(body); },
                        tirageGameItem(QStringLiteral("new")));
}

QCoro::Task<WriteOutcome> RootProvider::updateTirageGameStatus(QString gameId, QString status)
{
    return outcomeWrite([this, gameId, status] { return service_->rootUpdateTirageGameStatus(gameId, status); },
                        tirageGameItem(gameId));
}

// Status and visibility changes of a tontine share one item, so an unconfirmed change of one also
// holds the other.
QCoro::Task<WriteOutcome> RootProvider::updateTontineStatus(QString tontineId, std::optional<QString> rootStatus,
                                                            std::optional<QString> status)
{
    return outcomeWrite(
        [this, tontineId, rootStatus, status] {
            return service_->rootUpdateTontineStatus(tontineId, given(rootStatus), given(status));
        },
        tontineItem(tontineId));
}

QCoro::Task<WriteOutcome> RootProvider::updateTontineVisibility(QString visibility, QString tontineId)
{
    // This method takes the visibility first, the service the tontine's id first; both are
    // QString, so the compiler would not notice a swap.
    return outcomeWrite(
        [this, visibility, tontineId] { return service_->rootUpdateTontineVisibility(tontineId, visibility); },
        tontineItem(tontineId));
}

QCoro::Task<WriteOutcome> RootProvider::saveEntityCreationRule(OrderedJson rule)
{
    // The rule is named by entity type and tier: type "agency" with tier "gold" gives
    // "entity-rule:agency:gold". Another tier of the same type can still be saved while this one
    // is held.
    const QString item = QStringLiteral("entity-rule:") + rule.value(u"entity_type").scalarText() + u':'
                         + rule.value(u"tier_code").scalarText();
    return outcomeWrite([this, rule] { return service_->rootSaveEntityCreationRule(rule); }, item);
}

QCoro::Task<bool> RootProvider::updateEntityRequestStatus(QString entityId, QString entityType, QString reason,
                                                          QString status)
{
    // recordedWrite() knows no items, so an unconfirmed status change holds nothing here; it shows
    // only as an error and an empty entityActionResult_.
    return recordedWrite(
        [this, entityId, entityType, reason, status] {
            return service_->rootUpdateEntityRequestStatus(entityType, entityId, status, trimmedOrNone(reason));
        },
        &RootProvider::entityActionResult_, false);
}

QCoro::Task<bool> RootProvider::createPartnerBank(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootCreatePartnerBank(payload); },
                             partnerBankItem(QStringLiteral("new")));
}

QCoro::Task<bool> RootProvider::updatePartnerBank(OrderedJson payload)
{
    // The id is taken from the payload, so the payload must carry it for the hold to fall on the
    // right bank.
    return partnerBankAction([this, payload] { return service_->rootUpdatePartnerBank(payload); },
                             partnerBankItem(bankIdOf(payload)));
}

QCoro::Task<bool> RootProvider::savePartnerBankBranch(QString bankId, std::optional<QString> branchId, OrderedJson payload)
{
    // An empty branch id counts as none and leads to a creation; only a non-empty one updates a
    // branch. Both are held under the bank and not the branch, so an unconfirmed branch write also
    // stops other writes to that bank.
    if (branchId && !branchId->isEmpty()) {
        const QString branch = *branchId;
        return partnerBankAction(
            [this, bankId, branch, payload] { return service_->rootUpdatePartnerBankBranch(bankId, branch, payload); },
            partnerBankItem(bankId));
    }
    return partnerBankAction([this, bankId, payload] { return service_->rootCreatePartnerBankBranch(bankId, payload); },
                             partnerBankItem(bankId));
}

QCoro::Task<bool> RootProvider::togglePartnerBankStatus(QString bankId, QString subscriptionStatus)
{
    return partnerBankAction(
        [this, bankId, subscriptionStatus] { return service_->rootTogglePartnerBankStatus(bankId, subscriptionStatus); },
        partnerBankItem(bankId));
}

QCoro::Task<bool> RootProvider::certifyPartnerBank(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootCertifyPartnerBank(payload); },
                             partnerBankItem(bankIdOf(payload)));
}

QCoro::Task<bool> RootProvider::recordBankOnboardingPayment(OrderedJson payload)
{
    // No item is named, so no bank hold is looked up or recorded for a payment.
    return partnerBankAction([this, payload] { return service_->rootRecordBankOnboardingPayment(payload); });
}

// The caller supplies the key and has to use the same one again when it repeats the same payment,
// or the repeat counts as a new payment. It must also be ready for the uncertain intent exception
// that partnerBankAction() passes on.
QCoro::Task<bool> RootProvider::recordBankOnboardingPayment(OrderedJson payload, QString idempotencyKey)
{
    return partnerBankAction([this, payload, idempotencyKey] {
        return service_->rootRecordBankOnboardingPayment(payload, idempotencyKey);
    });
}

QCoro::Task<bool> RootProvider::updateBankStatus(QString bankId, bool expectedActive, bool active, QString reason)
{
    return partnerBankAction([this, bankId, expectedActive, active, reason] {
        // Expected and new state are two bools side by side: to switch an active bank off,
        // expectedActive is true and active is false. Swapped, the call would still compile.
        return service_->rootUpdateBankStatus(bankId, expectedActive, active, trimmedOrNone(reason));
    }, partnerBankItem(bankId));
}

QCoro::Task<WriteOutcome> RootProvider::decideSensitiveApproval(QString action, QString approvalId, QString notes,
                                                        std::optional<QString> pin)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("approval_id"), OrderedJson(approvalId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    // Tests whether a pin was given, not whether it has text: an empty pin still goes out as "",
    // while an absent one leaves the member out.
    if (pin)
        body.set(QStringLiteral("pin"), OrderedJson(*pin));
    return outcomeWrite([this, body] { return service_->rootDecideSensitiveApproval(body); });
}

// Sends the review straight through the write door instead of outcomeWrite(). The item and the
// text for an unconfirmed answer travel inside the request, so this method neither looks up nor
// records a hold. It leaves error_ alone as well: the page has only the returned outcome to show.
QCoro::Task<WriteOutcome> RootProvider::reviewCriticalChange(QString actorId, QString changeId, QString note, QString pin,
                                                          QString status)
{
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    const SessionMark epoch = sessionMark();
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    // For a change with the id 42 the path ends in critical-changes/42/review.
    request.path = QStringLiteral("/v1/root/security/critical-changes/") + WalletServiceBase::segment(changeId)
        + QStringLiteral("/review");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("status"), OrderedJson(status));
    body.set(QStringLiteral("note"), OrderedJson(note));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    pin.fill(QLatin1Char('0'));
    request.body = std::move(body);
    request.actorId = actorId;
    request.item = criticalChangeItem(changeId);
    request.notConfirmedText = criticalChangeToCheck;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    // Here a dropped answer carries the sessionEnded text, where outcomeWrite() returns an empty
    // one, so the page has words to show.
    if (!isCurrent(epoch))
        co_return WriteOutcome::refused(sessionEnded);
    co_return outcome;
}
