/*
 * Reads one user's residence and sends a root's proposal to verify it or to withdraw its
 * verification. doReload() fills residence_, from which the labels and the permitted actions are
 * computed, and doPropose() builds its body from that same record. Both test current() before they
 * start and again after their wait, and a proposal does not start while a read or another proposal
 * runs. A proposal ends as refused, held, unchanged or uncertain, and only the held one emits
 * finished(true).
 */
#include "root_vote_residence_state.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "root_user_rules.h"

// The client's epoch is read once, here. When the client's epoch differs from it later, current()
// fails and neither reads nor proposals start any more.
RootVoteResidenceState::RootVoteResidenceState(HttpClient *client, QString userId, QString expectedActorId,
                                               StillCurrent stillCurrent, QObject *parent)
    : QObject(parent)
    , client_(client)
    , userId_(std::move(userId))
    , actorId_(std::move(expectedActorId))
    , stillCurrent_(std::move(stillCurrent))
    , epoch_(client ? client->sessionEpoch() : -1)
{
}

// Running coroutines hold their own reference to this flag, so they can still read it after the
// object is gone.
RootVoteResidenceState::~RootVoteResidenceState()
{
    *alive_ = false;
}

namespace {

// Only a JSON true counts; 1, "1" or "true" read as false, so a wrongly typed field never grants a
// state.
bool isTrue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

// The text shown for a failure: a client error's message, else the
// service's `error` text, else `fallback`.
QString failureText(std::exception_ptr failure, const QString &fallback)
{
    // Rethrowing lets the catch clauses sort the failure by its type. A clause that finds only
    // blank text falls out of the block to the fallback.
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        if (!e.message().trimmed().isEmpty())
            return e.message();
    } catch (const TransportFailure &e) {
        if (const WalletException *cause = e.walletCause(); cause && !cause->message().trimmed().isEmpty())
            return cause->message();
        if (e.response()) {
            const OrderedJson *error = e.response()->data.find(u"error");
            if (error && error->isString() && !error->toString().trimmed().isEmpty())
                return error->toString();
        }
    } catch (...) {
    }
    return fallback;
}

} // namespace

QString RootVoteResidenceState::placeText() const
{
    QStringList parts;
    // Blank or non-text parts are skipped: city "Lyon", a blank province and country "FR" give
    // "Lyon · FR".
    for (const char *key : {"city", "province", "country_code"}) {
        const OrderedJson *part = residence_.find(QString::fromLatin1(key));
        if (part && part->isString() && !part->toString().trimmed().isEmpty())
            parts << part->toString();
    }
    return parts.isEmpty() ? QStringLiteral("Domicile incomplet dans le dossier.") : parts.join(QStringLiteral(" · "));
}

bool RootVoteResidenceState::isVerified() const
{
    return isTrue(residence_, u"verified");
}

bool RootVoteResidenceState::pendingApproval() const
{
    return isTrue(residence_, u"pending_approval");
}

QString RootVoteResidenceState::statusText() const
{
    return isVerified() ? QStringLiteral("Domicile vérifié pour les scrutins") : QStringLiteral("Domicile à vérifier");
}

bool RootVoteResidenceState::canVerify() const
{
    // The fingerprint is required because proposalBody() sends it back with a verification.
    const OrderedJson *fingerprint = residence_.find(u"review_fingerprint");
    return isLoaded() && isTrue(residence_, u"has_saved_location") && !isVerified() && fingerprint && fingerprint->isString();
}

bool RootVoteResidenceState::canWithdraw() const
{
    // This rests on an earlier verification, not on the present status, so a withdrawal can be
    // open while statusText() says the residence is still to be verified.
    return isLoaded() && isTrue(residence_, u"has_previous_verification");
}

bool RootVoteResidenceState::isSessionCurrent() const
{
    // An opener that gave no callback counts as still current; a destroyed client does not.
    return client_ && client_->sessionEpoch() == epoch_ && (!stillCurrent_ || stillCurrent_());
}

bool RootVoteResidenceState::current() const
{
    return *alive_ && !closed_ && isSessionCurrent();
}

bool RootVoteResidenceState::isHeldProposal(const WriteOutcome &outcome)
{
    // Being held is not enough: without a non-blank approval id the dialog does not close as
    // proposed.
    const OrderedJson *approval = outcome.isHeld() ? outcome.answer().find(u"approval_id") : nullptr;
    return approval && approval->isString() && !approval->toString().trimmed().isEmpty();
}

QString RootVoteResidenceState::itemOf(const QString &userId)
{
    // doPropose() records and doReload() reads under this same name, "vote-residence:42" for user
    // 42, so both must build it here.
    return QStringLiteral("vote-residence:") + userId;
}

OrderedJson RootVoteResidenceState::proposalBody(const QString &userId, bool verify, const QString &reason,
                                                 const OrderedJson &residence)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    body.set(QStringLiteral("verified"), OrderedJson(verify));
    body.set(QStringLiteral("reason"), OrderedJson(reason));
    if (verify) {
        const auto loaded = [&residence](QStringView key) {
            const OrderedJson *value = residence.find(key);
            // A field missing from the loaded record is still sent, as a default value, so the
            // body of a verification has the same keys each time.
            return value ? *value : OrderedJson();
        };
        body.set(QStringLiteral("expected_country_code"), loaded(u"country_code"));
        body.set(QStringLiteral("expected_province"), loaded(u"province"));
        body.set(QStringLiteral("expected_city"), loaded(u"city"));
        body.set(QStringLiteral("expected_residence_fingerprint"), loaded(u"review_fingerprint"));
    }
    return body;
}

void RootVoteResidenceState::reload()
{
    QCoro::Task<void> task = doReload();
    Q_UNUSED(task);
}

QCoro::Task<void> RootVoteResidenceState::doReload()
{
    if (!current() || loading_)
        co_return;
    loading_ = true;
    error_.clear();
    // Emptied before the request, so isLoaded() is false during the read: no proposal can start
    // from the old record, and a failed read leaves no old place on screen.
    residence_ = OrderedJson();
    Q_EMIT changed();
    // The local copy outlives this object. After the wait it must be tested before any member is
    // touched.
    const std::shared_ptr<bool> alive = alive_;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("user_id"), OrderedJson(userId_));
    RequestOptions options;
    options.extras.expectedActorId = actorId_;
    QPointer<HttpClient> client = client_;
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await client->get(QStringLiteral("/v1/root/votes/residence"), std::move(query), std::move(options));
    } catch (...) {
        // The failure is kept for later so that success and error pass through the same alive test
        // and the same reset of loading_.
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    loading_ = false;
    // If the session moved during the wait, the answer is dropped and only the end of loading is
    // announced.
    if (current()) {
        const OrderedJson *place = response.data.find(u"residence");
        if (failure)
            error_ = failureText(failure, QStringLiteral("Impossible de consulter le domicile."));
        else if (!isTrue(response.data, u"success") || !place || !place->isObject())
            error_ = QStringLiteral("Les informations de domicile sont indisponibles.");
        else {
            residence_ = *place;
            // Read again: a proposal left unconfirmed may be made anew.
            UnsettledItems::of(*client).read(itemOf(userId_));
        }
    }
    Q_EMIT changed();
}

void RootVoteResidenceState::propose(bool verify, const QString &reason)
{
    QCoro::Task<void> task = doPropose(verify, reason);
    Q_UNUSED(task);
}

// The reason is taken by value, so the coroutine owns its text after propose() has returned.
QCoro::Task<void> RootVoteResidenceState::doPropose(bool verify, QString reason)
{
    if (!current() || sending_ || loading_ || !isLoaded())
        co_return;
    if (reason.trimmed().isEmpty()) {
        reasonError_ = QStringLiteral("Saisissez le motif.");
        Q_EMIT changed();
        co_return;
    }
    reasonError_.clear();
    sending_ = true;
    error_.clear();
    Q_EMIT changed();
    // Built before the wait, because a reload may empty residence_ while the proposal is under
    // way.
    OrderedJson body = proposalBody(userId_, verify, reason.trimmed(), residence_);
    const std::shared_ptr<bool> alive = alive_;
    QPointer<HttpClient> client = client_;
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    request.path = QStringLiteral("/v1/root/votes/residence");
    request.body = std::move(body);
    request.actorId = actorId_;
    request.item = itemOf(userId_);
    request.notConfirmedText = uncertainText;
    const QString item = request.item;
    // The item and the intent are taken now because the request is moved away on the next line,
    // and record() needs both after the answer.
    const QString intent = WriteDoor::intentOf(request.method, request.path, request.body);
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    if (!*alive)
        co_return;
    // Cleared before the outcome is examined, so each path below leaves the dialog able to act
    // again unless it closes it.
    sending_ = false;
    if (!current()) {
        Q_EMIT changed();
        co_return;
    }
    if (outcome.isRefused()) {
        // An empty or generic refusal text is replaced by a sentence about the proposal; a
        // specific one is shown as received.
        error_ = outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText()
            ? QStringLiteral("Impossible d’enregistrer la proposition.")
            : outcome.text();
        Q_EMIT changed();
        co_return;
    }
    if (isHeldProposal(outcome)) {
        // Set before the signals, so a handler that calls cancel() does not emit finished a second
        // time.
        closed_ = true;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    // Only an explicit false means that nothing was changed, and the record is then read again. A
    // missing flag or true goes on to the uncertain ending.
    const OrderedJson *changedFlag = outcome.isApplied() ? outcome.answer().find(u"changed") : nullptr;
    if (changedFlag && changedFlag->isBool() && !changedFlag->toBool()) {
        Q_EMIT changed();
        reload();
        co_return;
    }
    // Anything else proves nothing of what was recorded: the dossier is
    // held until it has been read again.
    if (!outcome.isNotConfirmed())
        UnsettledItems::of(*client).record(item, intent, WriteOutcome::notConfirmed(uncertainText));
    // The text stays until the next read or accepted proposal attempt clears it.
    error_ = uncertainText;
    Q_EMIT changed();
}

void RootVoteResidenceState::cancel()
{
    // While a request runs under the current session, closing is refused so that its outcome can
    // still be shown. Once the session has moved, that outcome would be dropped anyway and closing
    // works at once.
    if (closed_ || ((sending_ || loading_) && isSessionCurrent()))
        return;
    closed_ = true;
    Q_EMIT finished(false);
}
