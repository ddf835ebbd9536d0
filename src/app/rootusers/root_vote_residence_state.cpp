/*
 * Reads a user's voting residence and sends a request to verify it or withdraw its verification.
 * Both requests are coroutines bound to the session epoch and the expected actor, and each answer
 * passes two gates: the object must still exist, then current() must still hold. A request held
 * for a second approval closes the state and emits finished(true), cancel closes it with
 * finished(false), and a result that cannot be confirmed leaves it open with an error. A proposal
 * needs a loaded residence, so reload comes first.
 */
#include "root_vote_residence_state.h"

#include "client/core/http_client.h"
#include "root_user_rules.h"

// The epoch is fixed here and not updated later, so a session change makes current() false for
// good. Without a client it is -1.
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

// Coroutines still suspended hold their own reference to this flag and learn from it that the
// object is gone.
RootVoteResidenceState::~RootVoteResidenceState()
{
    *alive_ = false;
}

// Empty parts are skipped together with their separator: a city and a country without a province
// give two parts and one dot.
QString RootVoteResidenceState::placeText() const
{
    QStringList parts;
    for (const char *key : {"city", "province", "country_code"}) {
        const QString part = RootUserRules::text(residence_, QString::fromLatin1(key));
        if (!part.isEmpty())
            parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("Domicile non renseigné") : parts.join(QStringLiteral(" · "));
}

bool RootVoteResidenceState::isVerified() const
{
    return RootUserRules::active(residence_.find(u"verified"));
}

bool RootVoteResidenceState::pendingApproval() const
{
    return RootUserRules::active(residence_.find(u"pending_approval"));
}

// The caller's own condition is asked last and is optional; an empty callback adds no restriction.
bool RootVoteResidenceState::current() const
{
    return *alive_ && !closed_ && client_ && client_->sessionEpoch() == epoch_ && (!stillCurrent_ || stillCurrent_());
}

// Strict on purpose of meaning: the status must be 202, both flags real booleans that are true,
// and the approval id a non-blank text. The same body with status 200 does not count.
bool RootVoteResidenceState::isHeldProposal(int status, const OrderedJson &answer)
{
    const OrderedJson *success = answer.find(u"success");
    const OrderedJson *held = answer.find(u"requires_second_approval");
    const OrderedJson *approval = answer.find(u"approval_id");
    return status == 202 && success && success->isBool() && success->toBool() && held && held->isBool() && held->toBool()
        && approval && approval->isString() && !approval->toString().trimmed().isEmpty();
}

void RootVoteResidenceState::reload()
{
    doReload();
}

QCoro::Task<void> RootVoteResidenceState::doReload()
{
    // One read at a time; a second call while loading_ is set returns without a signal.
    if (!current() || loading_)
        co_return;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    // Copied into the coroutine before it suspends, because reading the member after the object is
    // destroyed would be invalid.
    const std::shared_ptr<bool> alive = alive_;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("user_id"), OrderedJson(userId_));
    RequestOptions options;
    options.extras.expectedActorId = actorId_;
    QPointer<HttpClient> client = client_;
    bool failed = false;
    HttpResponse response;
    try {
        response = co_await client->get(QStringLiteral("/v1/root/votes/residence"), std::move(query), std::move(options));
    } catch (...) {
        failed = true;
    }
    // Must come before any member is touched after the wait.
    if (!*alive)
        co_return;
    // Cleared even when the session has moved, though the answer itself is then dropped.
    loading_ = false;
    if (current()) {
        // A failure sets the error but leaves the residence read earlier in place.
        const OrderedJson *place = response.data.find(u"residence");
        if (failed || !place || !place->isObject())
            error_ = uncertainText;
        else
            residence_ = *place;
    }
    Q_EMIT changed();
}

void RootVoteResidenceState::propose(bool verify, const QString &reason)
{
    if (reason.trimmed().isEmpty()) {
        error_ = QStringLiteral("Indiquez le motif de la demande.");
        Q_EMIT changed();
        return;
    }
    doPropose(verify, reason.trimmed());
}

QCoro::Task<void> RootVoteResidenceState::doPropose(bool verify, QString reason)
{
    // The expected values below come from residence_, hence the need for a loaded one. sending_
    // keeps a second click from posting twice.
    if (!current() || sending_ || !isLoaded())
        co_return;
    sending_ = true;
    error_.clear();
    Q_EMIT changed();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId_));
    body.set(QStringLiteral("verified"), OrderedJson(verify));
    body.set(QStringLiteral("reason"), OrderedJson(reason));
    // A verification names the exact place and fingerprint that were loaded, tying the request to
    // what was displayed. A withdrawal sends just the user, the flag and the reason.
    if (verify) {
        body.set(QStringLiteral("expected_country_code"), OrderedJson(RootUserRules::text(residence_, u"country_code")));
        body.set(QStringLiteral("expected_province"), OrderedJson(RootUserRules::text(residence_, u"province")));
        body.set(QStringLiteral("expected_city"), OrderedJson(RootUserRules::text(residence_, u"city")));
        body.set(QStringLiteral("expected_residence_fingerprint"),
                 OrderedJson(RootUserRules::text(residence_, u"residence_fingerprint")));
    }
    const std::shared_ptr<bool> alive = alive_;
    QPointer<HttpClient> client = client_;
    bool failed = false;
    HttpResponse response;
    try {
        response = co_await client->postForActor(QStringLiteral("/v1/root/votes/residence"), actorId_, std::move(body));
    } catch (...) {
        failed = true;
    }
    if (!*alive)
        co_return;
    sending_ = false;
    // The answer is ignored once the scope has moved, but the signal still tells QML that sending
    // is over.
    if (!current()) {
        Q_EMIT changed();
        co_return;
    }
    if (!failed && isHeldProposal(response.statusCode, response.data)) {
        // Closed before the signals go out, so a slot that calls cancel in response cannot cause a
        // second finished.
        closed_ = true;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    const OrderedJson *success = response.data.find(u"success");
    const OrderedJson *changedFlag = response.data.find(u"changed");
    // Status 200 with success true and changed false means that nothing was altered, so the
    // residence is read again and the state stays open.
    if (!failed && response.statusCode == 200 && success && success->isBool() && success->toBool() && changedFlag
        && changedFlag->isBool() && !changedFlag->toBool()) {
        Q_EMIT changed();
        doReload();
        co_return;
    }
    // Whatever remains is treated as uncertain, including a 200 that reports a change.
    error_ = uncertainText;
    Q_EMIT changed();
}

void RootVoteResidenceState::cancel()
{
    // Refused while a request is in flight, since its outcome is not yet known, and after closing,
    // so finished is emitted once.
    if (closed_ || sending_)
        return;
    closed_ = true;
    Q_EMIT finished(false);
}
