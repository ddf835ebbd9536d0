/*
 * Carries a founder's request to use the service as a client, from the calls to the service up to
 * the state shown on the page. The functions of the service part read, submit and endorse the
 * request, and turn what went wrong into exceptions. The state object binds itself to the
 * signed-in founder, reads the status once the event loop runs, and sends a submission on confirm.
 * All its calls go through update, which drops its result when the founder or the generation has
 * changed in the meantime. A submission without a clear result is followed by a reading of the
 * status.
 */
#include "founder_role_request.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

namespace FounderRoleRequestService {

namespace {

// The success field must be the JSON value true; any other value, or an answer that is not an
// object, is thrown as an error.
QJsonObject successObject(const HttpResponse &response)
{
    const QJsonValue value = response.data.toQJson();
    if (!value.isObject() || value.toObject().value(QStringLiteral("success")) != QJsonValue(true))
        throw WalletException(QStringLiteral("La demande n’a pas pu être vérifiée."));
    return value.toObject();
}

// Without a response, the exception has the general message and neither status nor code. With one,
// the status is kept, and a text in the error field replaces the general message.
WalletException transportError(const TransportFailure &failure)
{
    QString message = QStringLiteral("Impossible de vérifier la demande. Réessayez.");
    std::optional<int> status;
    std::optional<QString> code;
    if (failure.response()) {
        status = failure.response()->statusCode;
        const QJsonValue body = failure.response()->data.toQJson();
        if (body.isObject()) {
            const QJsonValue error = body.toObject().value(QStringLiteral("error"));
            if (error.isString())
                message = error.toString();
            // Read through QVariant, so a code sent as a number is kept as text: 17 becomes "17".
            const QJsonValue errorCode = body.toObject().value(QStringLiteral("error_code"));
            if (!errorCode.isUndefined() && !errorCode.isNull())
                code = errorCode.toVariant().toString();
        }
    }
    return WalletException(message, status, code);
}

// status and submission must use the same text here: a reading reports on this item, and a
// submission is kept under it.
QString founderItem(const QString &founderId)
{
    return QStringLiteral("founder-role-request:") + founderId;
}

// The answer of a write the service took: applied, or (`heldTaken`) held
// for a second root's validation. Otherwise what the write did, thrown: a
// refusal in the service's words, or a result to check.
QJsonObject takenAnswer(const WriteOutcome &outcome, bool heldTaken)
{
    // An applied answer that is not a JSON object comes back as an empty object. update then finds
    // no request in it and reports the status as unavailable.
    if (outcome.isApplied() || (heldTaken && outcome.isHeld()))
        return outcome.answer().toQJson().toObject();
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(
            outcome.text().isEmpty() ? QStringLiteral("La demande n’a pas pu être vérifiée.") : outcome.text(),
            outcome.statusCode(), outcome.errorCode()));
    WalletException refusal(outcome.text().isEmpty() ? QStringLiteral("Impossible de vérifier la demande. Réessayez.")
                                                     : outcome.text(),
                            outcome.statusCode(), outcome.errorCode());
    // The mark needs both conditions: a refusal that is not settled is thrown without it.
    refusal.setStatedByService(outcome.isRefused() && outcome.settled());
    throw refusal;
}

} // namespace

// The founder's id is taken by value because the coroutine outlives the call's arguments once it
// is suspended. The client is a reference and must live until the task ends.
QCoro::Task<QJsonObject> status(HttpClient &client, QString founderId)
{
    RequestOptions options;
    options.extras.expectedActorId = founderId;
    const OrderedJson noQuery;
    HttpResponse response;
    try {
        response = co_await client.get(QStringLiteral("/v1/founder/personal-role-request"), noQuery, std::move(options));
    } catch (const TransportFailure &failure) {
        throw transportError(failure);
    }
    // Checked before the item is reported as read: an answer without success throws here and
    // leaves the unsettled submission as it was.
    QJsonObject answer = successObject(response);
    // The request was read again: a submission left unconfirmed may go.
    UnsettledItems::of(client).read(founderItem(founderId));
    co_return answer;
}

namespace {

// Shared by submit, submissionKey, keptSubmissionKey and settleSubmission, so that they all speak
// of the same write. The kept key is looked up by an intent made from the method, path and body,
// so a change to one of these also changes which kept key is found.
WriteRequest submission(const QString &founderId, const QString &key)
{
    OrderedJson body = OrderedJson::object();
    // The route keeps one request per key: the key travels in the body,
    // the one the door keeps for this founder's request.
    body.set(QStringLiteral("idempotency_key"), key.isEmpty() ? OrderedJson() : OrderedJson(key));
    body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Je souhaite utiliser Zorvane en tant que client.")));
    WriteRequest request;
    request.path = QStringLiteral("/v1/founder/personal-role-request");
    request.body = std::move(body);
    request.item = founderItem(founderId);
    request.actorId = founderId;
    request.keyForm = KeyForm::hex(QStringLiteral("founder-client-"));
    // A refusal ("a request is already pending") leaves the key to the
    // same submission's next try.
    request.keyUntilApplied = true;
    return request;
}

} // namespace

QCoro::Task<QJsonObject> submit(HttpClient &client, QString founderId, QString key)
{
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, submission(founderId, key));
    const WriteOutcome outcome = co_await std::move(writing);
    // With false, a held outcome does not count as taken and ends in one of the exceptions.
    co_return takenAnswer(outcome, false);
}

QCoro::Task<QString> submissionKey(HttpClient &client, QString founderId)
{
    co_return co_await WriteDoor::keyFor(client, submission(founderId, QString()));
}

QString keptSubmissionKey(HttpClient &client, const QString &founderId)
{
    const WriteRequest request = submission(founderId, QString());
    return UnsettledItems::of(client).keptKey(request.item, WriteDoor::intentOf(request.method, request.path,
                                                                                request.body));
}

void settleSubmission(HttpClient &client, const QString &founderId)
{
    WriteDoor::settle(client, submission(founderId, QString()));
}

// The root is the actor of the write and the founder its target. The body names both the type the
// founder is expected to have, superadmin, and the new one, individual, together with the request
// that justifies the change.
QCoro::Task<QJsonObject> endorse(HttpClient &client, QString rootId, QString requestId, QString founderId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(founderId));
    body.set(QStringLiteral("founder_request_id"), OrderedJson(requestId));
    body.set(QStringLiteral("expected_user_type"), OrderedJson(QStringLiteral("superadmin")));
    body.set(QStringLiteral("user_type"), OrderedJson(QStringLiteral("individual")));
    WriteRequest request;
    request.method = QByteArrayLiteral("PUT");
    request.path = QStringLiteral("/v1/root/users/role");
    request.body = std::move(body);
    request.actorId = std::move(rootId);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    // A first root's proposal waits for a second root: that is what it asks.
    co_return takenAnswer(outcome, true);
}

// The empty text for an unknown status is also a test: update treats such a status as unavailable,
// and shown and canRefresh look at the label. A new status of the service therefore needs a label
// here before it can be shown.
QString statusLabel(const QString &status)
{
    if (status == u"pending_root_proposal")
        return QStringLiteral("En attente du premier Root");
    if (status == u"pending_root_approval")
        return QStringLiteral("En attente de validation par un autre Root");
    if (status == u"applied")
        return QStringLiteral("Changement de rôle appliqué");
    if (status == u"rejected")
        return QStringLiteral("Demande refusée");
    return {};
}

} // namespace FounderRoleRequestService

FounderRoleRequestState::FounderRoleRequestState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &FounderRoleRequestState::bind);
    bind();
}

FounderRoleRequestState::FounderRoleRequestState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &FounderRoleRequestState::bind);
    bind();
}

FounderRoleRequestState::~FounderRoleRequestState()
{
    // A suspended update finds its QPointer null after this object is gone; raising the generation
    // also ends the match for work started earlier.
    ++generation_;
}

// Gives an id only for an unlocked, signed-in superadmin who has a founder's personal account. An
// empty user id counts as none, so an actor that is present has a text.
std::optional<QString> FounderRoleRequestState::founderOf(const AuthProvider *auth)
{
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userTypeText() != u"superadmin"
        || !auth->hasFounderPersonalAccount() || auth->userIdText().isEmpty())
        return std::nullopt;
    return auth->userIdText();
}

bool FounderRoleRequestState::current(const std::optional<QString> &actor, quint64 generation) const
{
    // The actor must be present: without this test, two empty values would compare equal and a
    // signed-out state would pass as current.
    return generation == generation_ && actor && founderOf(auth_) == actor;
}

void FounderRoleRequestState::bind()
{
    const std::optional<QString> actor = founderOf(auth_);
    // The changed signal also comes for reasons that leave the founder the same, and the state
    // shown must survive those. bound_ lets the first call through even when there is no founder.
    if (bound_ && actor == actor_)
        return;
    bound_ = true;
    actor_ = actor;
    // From here on, an update still waiting for its answer no longer matches and ends without
    // touching the state. It will not clear busy_ either, so that is done here; otherwise the new
    // founder could start nothing.
    ++generation_;
    busy_ = false;
    eligible_ = false;
    unconfirmed_ = false;
    status_.reset();
    error_.clear();
    Q_EMIT changed();
    if (!actor)
        return;
    const quint64 generation = generation_;
    QPointer<FounderRoleRequestState> self(this);
    // Started from the event loop, not inside the constructor or the signal's handler. The founder
    // can change before the timer runs, so the match is tested again.
    QTimer::singleShot(0, this, [self, actor, generation] {
        if (self && self->current(actor, generation))
            self->update(false);
    });
}

bool FounderRoleRequestState::shown() const
{
    return actor_ && (eligible_ || !statusLabel().isEmpty() || !error_.isEmpty());
}

QString FounderRoleRequestState::statusLabel() const
{
    return status_ ? FounderRoleRequestService::statusLabel(*status_) : QString();
}

bool FounderRoleRequestState::canAsk() const
{
    // A rejected request may be asked again; with any other status there is nothing to ask, even
    // for an eligible founder.
    return eligible_ && (!status_ || *status_ == u"rejected");
}

bool FounderRoleRequestState::canRefresh() const
{
    // Offered in three cases: a known status that may have moved on, a failed reading that left
    // the founder not eligible, and a submission whose result is still in doubt.
    return !statusLabel().isEmpty() || (!eligible_ && !error_.isEmpty()) || unconfirmed_;
}

QString FounderRoleRequestState::pendingKey() const
{
    return actor_ && client_ ? FounderRoleRequestService::keptSubmissionKey(*client_, *actor_) : QString();
}

void FounderRoleRequestState::refresh()
{
    update(false);
}

void FounderRoleRequestState::confirm()
{
    if (!actor_ || busy_ || !eligible_)
        return;
    update(true);
}

QCoro::Task<> FounderRoleRequestState::update(bool submitting)
{
    // Copies for the whole run: actor_ and generation_ may belong to another founder once the
    // coroutine resumes.
    const std::optional<QString> actor = actor_;
    const quint64 generation = generation_;
    if (!actor || busy_ || !current(actor, generation) || !client_)
        co_return;
    QPointer<FounderRoleRequestState> self(this);
    // Set before the first await, so a second call made while this one waits returns at once.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    QString error;
    bool unconfirmed = false;
    std::optional<QJsonObject> answer;
    try {
        HttpClient &client = *client_;
        if (submitting) {
            QJsonObject got = co_await FounderRoleRequestService::submit(client, *actor);
            answer = std::move(got);
        } else {
            QJsonObject got = co_await FounderRoleRequestService::status(client, *actor);
            answer = std::move(got);
        }
    } catch (const WriteNotConfirmedException &failure) {
        error = failure.message();
        // Kept apart from the other failures because this one alone leads to the second reading
        // below.
        unconfirmed = true;
    } catch (const WalletException &failure) {
        error = failure.message();
    } catch (...) {
        error = QStringLiteral("Impossible de vérifier la demande. Réessayez.");
    }
    // The object may have been destroyed during the wait, so self must be tested before any member
    // is used. The same test follows the second await.
    if (!self || !self->current(actor, generation))
        co_return;
    // A submission left unconfirmed: what the service holds is read again,
    // and shown instead of the doubt when the reading succeeds.
    self->unconfirmed_ = unconfirmed;
    if (unconfirmed) {
        try {
            QJsonObject got = co_await FounderRoleRequestService::status(*client_, *actor);
            answer = std::move(got);
        } catch (...) {
        }
        if (!self || !self->current(actor, generation))
            co_return;
        // The answer now comes from a reading and is judged as one: an absent request is
        // acceptable, and a known one may settle the submission. If the reading failed, answer is
        // still empty, the first error is shown and unconfirmed_ stays set, which keeps the
        // refresh on offer.
        submitting = false;
    }
    if (answer) {
        const QJsonValue request = answer->value(QStringLiteral("request"));
        std::optional<QString> status;
        if (request.isObject())
            status = request.toObject().value(QStringLiteral("status")).toString();
        const bool present = !request.isUndefined() && !request.isNull();
        const bool labelled = status && !FounderRoleRequestService::statusLabel(*status).isEmpty();
        // A request that is present needs a known status in both cases. An absent one is normal
        // for a reading, where the founder has not asked yet, but not for a submission, which
        // should have created it. For example, a null request gives no status and no error after a
        // refresh, and the error text after a submission.
        if ((present && !labelled) || (submitting && !labelled)) {
            self->error_ = QStringLiteral("Le statut de la demande est indisponible.");
            // Nothing proves the request was taken: its key stays for the
            // next try.
            if (submitting && client_)
                UnsettledItems::of(*client_).reopenLastSettled();
        } else {
            // Eligibility and status are replaced together from the same answer; an absent request
            // clears an earlier status.
            self->eligible_ = answer->value(QStringLiteral("eligible")) == QJsonValue(true);
            self->status_ = status;
            self->unconfirmed_ = false;
            // The request the key was sent for is known to the service.
            if (!submitting && labelled && *status != u"rejected" && client_)
                FounderRoleRequestService::settleSubmission(*client_, *actor);
        }
    } else {
        // Eligibility and status stay as they were, so a failed refresh shows its error beside the
        // last known status.
        self->error_ = error;
    }
    // Reached by a run that is still current; one that ended early leaves busy_ alone, as it may
    // already belong to a newer run.
    self->busy_ = false;
    Q_EMIT self->changed();
}
