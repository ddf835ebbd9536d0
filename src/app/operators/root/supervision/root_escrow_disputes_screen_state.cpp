/*
 * Drives a board of disputed escrows for a signed-in root: it reads pages of disputes, opens one
 * in a dialog, and sends a proposal or a decision once a PIN is given. The session is captured
 * before a request or dialog and compared afterwards, so late results of an earlier session are
 * dropped. busy_ keeps list reads and steps from overlapping. choose() builds the fields, settle()
 * runs the PIN dialog, and confirm() sends through WriteDoor and leaves its result in success_ or
 * lost_, which settle() announces before reading the list again. UnsettledItems, reached through
 * the client, decides which disputes are held.
 */
#include "root_escrow_disputes_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "supervision_readers.h"
#include "widgets/page_told_outcome.h"

#include <QPointer>
#include <QTimer>

using namespace SupervisionReaders;

namespace {

// Shared by the list read and the steps. Callers pass the actor of the session they captured, not
// the one signed in at the moment of sending, so a change of user in between cannot carry the
// request over to the new user.
RequestOptions boundTo(const QString &actor)
{
    RequestOptions options;
    options.extras.expectedActorId = actor;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// An absent key and a value of another type both give false; an empty text passes.
bool isText(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isString();
}

// Falls back from the name to the user id: with no name and an id of "u12" the line shows "u12",
// and with neither it stays empty.
QString partyOf(const OrderedJson &dispute, QStringView name, QStringView id)
{
    const QString text = textOf(dispute.value(name));
    if (!text.isEmpty())
        return text;
    const OrderedJson *user = dispute.find(id);
    return user ? user->scalarText() : QString();
}

QString amountOf(const OrderedJson &dispute)
{
    return financialMoneyText(dispute.value(u"amount").scalarText(), dispute.value(u"currency").scalarText());
}

// The dispute a step concerns, as the guard of unsettled writes names it.
QString itemOf(const QString &escrowId)
{
    // The prefix must stay the same as the one load() hands to readAll(), otherwise a full reading
    // would no longer release these items.
    return QStringLiteral("escrow:") + escrowId;
}

// What a step asks, the PIN left out: the same proposal or decision typed
// again under another PIN goes under the key of the first.
QString intentOf(const QString &action, const OrderedJson &fields)
{
    // A proposal to release gives "propose:released"; approving review "R7" gives "approve:R7".
    // The reason, evidence and note are not part of it, so rewording them leaves the intent
    // unchanged.
    if (action == u"propose")
        return QStringLiteral("propose:") + fields.value(u"outcome").scalarText();
    return fields.value(u"action").scalarText() + u':' + fields.value(u"review_id").scalarText();
}

// Null when no WalletApp is running; held() then reports nothing as held.
UnsettledItems *guard()
{
    WalletApp *app = WalletApp::current();
    return app ? &UnsettledItems::of(app->client()) : nullptr;
}

} // namespace

RootEscrowDisputesScreenState::RootEscrowDisputesScreenState(QObject *parent)
    : QObject(parent)
    , session_(sessionNow())
{
    WalletApp *app = WalletApp::current();
    if (AuthProvider *auth = app ? app->authProvider() : nullptr)
        connect(auth, &AuthProvider::changed, this, &RootEscrowDisputesScreenState::sessionChanged);
    if (app) {
        // The epoch is watched beside the auth provider because it is part of the session compared
        // here: a new epoch makes a new session even when the user id is unchanged.
        connect(&app->client(), &HttpClient::sessionEpochChanged, this, &RootEscrowDisputesScreenState::sessionChanged);
        connect(&UnsettledItems::of(app->client()), &UnsettledItems::changed, this, &RootEscrowDisputesScreenState::changed);
    }
    // The first read waits for the event loop, so whoever creates this object can connect to its
    // signals before load() emits any. With `this` as context, the call is dropped if the object
    // dies first.
    if (session_)
        QTimer::singleShot(0, this, [this] { refresh(); });
}

RootEscrowDisputesScreenState::~RootEscrowDisputesScreenState()
{
    // Makes current() answer false for the rest of the teardown.
    disposed_ = true;
}

// A missing app or provider, an empty user id, a locked or unauthenticated state and any role but
// root all count as no session. Locking the app therefore empties the board through
// sessionChanged().
std::optional<RootEscrowDisputesScreenState::Session> RootEscrowDisputesScreenState::sessionNow()
{
    WalletApp *app = WalletApp::current();
    const AuthProvider *auth = app ? app->authProvider() : nullptr;
    if (!auth || !auth->userId() || auth->userId()->isEmpty() || !auth->isAuthenticated() || auth->isLocked()
        || AppPermissions::parseRole(auth->userType()) != AppRole::root)
        return std::nullopt;
    return Session{*auth->userId(), app->client().sessionEpoch()};
}

bool RootEscrowDisputesScreenState::current(const Session &session) const
{
    // Compares with both the stored session and the live one, because the live state may already
    // have moved on while sessionChanged() has not run yet.
    return !disposed_ && session_ && *session_ == session && sessionNow() == std::optional<Session>(session);
}

void RootEscrowDisputesScreenState::sessionChanged()
{
    const std::optional<Session> now = sessionNow();
    // Signals that leave actor and epoch as they were stop here; otherwise each of them would wipe
    // the list and whatever is typed in the dialog.
    if (now == session_)
        return;
    // A fresh board for the new session.
    session_ = now;
    disputes_.clear();
    open_.reset();
    reason_.clear();
    evidence_.clear();
    outcome_ = QStringLiteral("released");
    error_.clear();
    success_.clear();
    nextOffset_ = 0;
    // busy_ has to be cleared here: a load() or settle() cut off by the session change returns
    // without touching it, and the refresh queued below would otherwise stop at its first check.
    busy_ = hasMore_ = loaded_ = lost_ = false;
    Q_EMIT changed();
    if (session_)
        QTimer::singleShot(0, this, [this] { refresh(); });
}

// Picks the text to show in this order: the `error` text of the service's response, the message of
// the wallet cause, then the general text. A null pointer, which load() passes when an answer
// arrived but was not acceptable, throws nothing and also ends at the general text.
QString RootEscrowDisputesScreenState::message(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TransportFailure &transport) {
        if (transport.response() && transport.response()->data.isObject()) {
            const QString text = textOf(transport.response()->data.value(u"error"));
            if (!text.isEmpty())
                return text;
        }
        if (const WalletException *cause = transport.walletCause())
            return cause->message();
    } catch (const WalletException &e) {
        return e.message();
    } catch (...) {
    }
    return unavailable;
}

// The answer must repeat the offset asked for: a page for offset 0 received when 20 was asked is
// refused, since appending it would show the first rows twice. One bad row refuses the whole page,
// because the cards and the guard identify disputes by `escrow_id`.
bool RootEscrowDisputesScreenState::acceptablePage(const OrderedJson &answer, qint64 offset)
{
    if (!answer.isObject() || answer.value(u"success") != OrderedJson(true)
        || answer.value(u"offset") != OrderedJson::integer(offset) || !answer.value(u"has_more").isBool())
        return false;
    const OrderedJson disputes = answer.value(u"disputes");
    if (!disputes.isArray())
        return false;
    for (const OrderedJson &dispute : disputes.elements())
        if (!dispute.isObject() || !isText(dispute, u"escrow_id") || !isText(dispute, u"reference"))
            return false;
    return true;
}

// Tells whether an answer proves this very step. Approving review "R7" needs the same escrow,
// `review_id` "R7", status "applied" and a text `transaction_id`; rejecting it needs status
// "rejected" and no transaction. A proposal needs status "pending" and the outcome that was sent.
bool RootEscrowDisputesScreenState::acceptableStep(const OrderedJson &answer, const QString &escrowId, const QString &action,
                                                   const OrderedJson &fields)
{
    if (!answer.isObject() || answer.value(u"success") != OrderedJson(true))
        return false;
    const OrderedJson review = answer.value(u"review");
    if (!review.isObject() || review.value(u"escrow_id") != OrderedJson(escrowId))
        return false;
    if (action == u"propose")
        return review.value(u"status") == OrderedJson(QStringLiteral("pending"))
            && review.value(u"outcome") == fields.value(u"outcome");
    const bool approve = fields.value(u"action") == OrderedJson(QStringLiteral("approve"));
    return review.value(u"review_id") == fields.value(u"review_id")
        && review.value(u"status") == OrderedJson(approve ? QStringLiteral("applied") : QStringLiteral("rejected"))
        && (!approve || review.value(u"transaction_id").isString());
}

void RootEscrowDisputesScreenState::refresh()
{
    // The coroutine carries on by itself after the task object is dropped; load() catches the
    // request's failures and puts them in error_, so there is no result to wait for.
    QCoro::Task<void> running = load(false);
    Q_UNUSED(running);
}

void RootEscrowDisputesScreenState::showMore()
{
    QCoro::Task<void> running = load(true);
    Q_UNUSED(running);
}

QCoro::Task<void> RootEscrowDisputesScreenState::load(bool append)
{
    WalletApp *app = WalletApp::current();
    // A call made while something is running is ignored, not queued. settle() must therefore clear
    // busy_ before it reads the list again.
    if (busy_ || !session_ || !app || !current(*session_))
        co_return;
    const Session session = *session_;
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    const qint64 offset = append ? nextOffset_ : 0;
    // The object can be destroyed while the request is under way, so `self` has to be tested
    // before any member is touched after the wait.
    QPointer<RootEscrowDisputesScreenState> self(this);
    std::optional<OrderedJson> page;
    std::exception_ptr failure;
    try {
        OrderedJson query = OrderedJson::object({{QStringLiteral("offset"), OrderedJson::integer(offset)}});
        QCoro::Task<HttpResponse> reading =
            app->client().get(QStringLiteral("/v1/root/escrow-disputes"), std::move(query), boundTo(session.actor));
        const HttpResponse response = co_await std::move(reading);
        if (acceptablePage(response.data, offset))
            page = response.data;
    } catch (...) {
        failure = std::current_exception();
    }
    // busy_ is left alone on purpose: by now it belongs to the new session, which may have a read
    // of its own running.
    if (!self || !current(session))
        co_return;
    if (page) {
        const QList<OrderedJson> received = objectRows(page->value(u"disputes"));
        // Counts on from the offset asked for: 20 rows at offset 0 put the next page at 20, and 5
        // more rows there move it to 25. A refresh starts over from 0.
        nextOffset_ = offset + received.size();
        if (!append)
            disputes_.clear();
        disputes_.append(received);
        hasMore_ = page->value(u"has_more").toBool();
        loaded_ = true;
        // The state of the disputes read is known again: those a lost step
        // held take steps again (a resend keeps its key). A whole list read
        // releases those it no longer names, since they were settled.
        UnsettledItems &unsettled = UnsettledItems::of(app->client());
        for (const OrderedJson &dispute : received)
            unsettled.read(itemOf(dispute.value(u"escrow_id").toString()));
        if (!append && !hasMore_)
            unsettled.readAll(u"escrow:");
    } else {
        // The rows already shown, hasMore_ and nextOffset_ stay as they were, so a failed read can
        // be repeated from the same place.
        error_ = message(failure);
    }
    busy_ = false;
    Q_EMIT changed();
}

QVariantList RootEscrowDisputesScreenState::cards() const
{
    QVariantList list;
    for (const OrderedJson &dispute : disputes_) {
        const QString escrowId = dispute.value(u"escrow_id").toString();
        // Being held wins over the review state: a dispute with a `review_id` whose last step was
        // lost shows the text to verify, not "Validation attendue".
        const bool unsettled = held(escrowId);
        const QString state = unsettled ? UnsettledItems::resultToVerify()
            : dispute.contains(u"review_id") ? QStringLiteral("Validation attendue")
                                             : QStringLiteral("À examiner");
        list.append(QVariantMap{{QStringLiteral("escrowId"), escrowId},
                                {QStringLiteral("title"), dispute.value(u"title").scalarText()},
                                {QStringLiteral("line"), amountOf(dispute) + QStringLiteral(" · ") + state},
                                {QStringLiteral("unsettled"), unsettled},
                                {QStringLiteral("verifyLabel"), unsettled ? UnsettledItems::verifyAction() : QString()}});
    }
    return list;
}

// Returns a copy, so what examine() opens does not change or vanish when a later read replaces the
// list.
std::optional<OrderedJson> RootEscrowDisputesScreenState::disputeOf(const QString &escrowId) const
{
    for (const OrderedJson &dispute : disputes_)
        if (dispute.value(u"escrow_id").toString() == escrowId)
            return dispute;
    return std::nullopt;
}

bool RootEscrowDisputesScreenState::held(const QString &escrowId)
{
    const UnsettledItems *unsettled = guard();
    return unsettled && unsettled->holds(itemOf(escrowId));
}

// Neither a party to the escrow nor the author of the pending proposal may act, so a proposal and
// its decision come from two different roots. choose() asks this again, whatever the dialog
// displayed.
bool RootEscrowDisputesScreenState::mayAct(const OrderedJson &dispute) const
{
    const bool participant = dispute.value(u"participant") == OrderedJson(true);
    const bool mine = session_ && dispute.value(u"proposed_by") == OrderedJson(session_->actor);
    return !participant && !mine;
}

void RootEscrowDisputesScreenState::examine(const QString &escrowId)
{
    // A dispute whose last step was lost waits for a reading of its state.
    if (busy_ || !session_ || !current(*session_) || held(escrowId))
        return;
    const std::optional<OrderedJson> dispute = disputeOf(escrowId);
    if (!dispute)
        return;
    open_ = dispute;
    // Each opening starts from the same state, so an outcome or text left from another dispute
    // cannot end up in this one.
    outcome_ = QStringLiteral("released");
    reason_.clear();
    evidence_.clear();
    Q_EMIT changed();
}

void RootEscrowDisputesScreenState::closeDialog()
{
    open_.reset();
    reason_.clear();
    evidence_.clear();
    Q_EMIT changed();
}

void RootEscrowDisputesScreenState::setOutcome(const QString &outcome)
{
    // Any value but the two known outcomes is ignored, since outcome_ goes to the service as it
    // stands.
    if (outcome == outcome_ || (outcome != u"released" && outcome != u"cancelled"))
        return;
    outcome_ = outcome;
    Q_EMIT changed();
}

void RootEscrowDisputesScreenState::setReason(const QString &reason)
{
    // Cut before the comparison: typing past the limit gives the same kept text and emits nothing.
    // The limit counts UTF-16 units, so an emoji may use two.
    const QString kept = reason.left(reasonLimit);
    if (kept == reason_)
        return;
    reason_ = kept;
    Q_EMIT changed();
}

void RootEscrowDisputesScreenState::setEvidence(const QString &evidence)
{
    const QString kept = evidence.left(evidenceLimit);
    if (kept == evidence_)
        return;
    evidence_ = kept;
    Q_EMIT changed();
}

// A reason is needed for every step, evidence only for a new proposal, since a decision refers to
// evidence already given. Text made of spaces alone counts as empty.
bool RootEscrowDisputesScreenState::ready() const
{
    return open_ && !reason_.trimmed().isEmpty() && (open_->contains(u"review_id") || !evidence_.trimmed().isEmpty());
}

// Gives an empty map when nothing is open. The presence of `review_id` switches the whole dialog
// from making a proposal to deciding on one, as it does in ready() and choose().
QVariantMap RootEscrowDisputesScreenState::dialog() const
{
    if (!open_)
        return {};
    const OrderedJson &d = *open_;
    const bool participant = d.value(u"participant") == OrderedJson(true);
    const bool proposal = d.contains(u"review_id");
    const bool mine = session_ && d.value(u"proposed_by") == OrderedJson(session_->actor);
    QStringList lines{amountOf(d), QStringLiteral("Référence · ") + d.value(u"reference").scalarText(),
                      QStringLiteral("Payeur · ") + partyOf(d, u"payer_name", u"payer_user_id"),
                      QStringLiteral("Bénéficiaire · ") + partyOf(d, u"beneficiary_name", u"beneficiary_user_id")};
    if (d.contains(u"payer_confirmed_at"))
        lines << QStringLiteral("Réception confirmée par le payeur");
    if (d.contains(u"beneficiary_confirmed_at"))
        lines << QStringLiteral("Remise confirmée par le bénéficiaire");
    if (d.value(u"conditions_text").isString())
        lines << QStringLiteral("Conditions · ") + d.value(u"conditions_text").toString();
    if (d.value(u"dispute_reason").isString())
        lines << QStringLiteral("Motif du litige · ") + d.value(u"dispute_reason").toString();
    QStringList proposalLines;
    if (proposal)
        proposalLines << (d.value(u"outcome") == OrderedJson(QStringLiteral("released"))
                              ? QStringLiteral("Proposition · Libérer au bénéficiaire")
                              : QStringLiteral("Proposition · Rembourser le payeur"))
                      << QStringLiteral("Motif · ") + d.value(u"reason").scalarText()
                      << QStringLiteral("Justificatif · ") + d.value(u"evidence_reference").scalarText();
    QString notice;
    // Being a participant is told first, because it excludes this root from the dispute
    // altogether, while having made the proposal only excludes deciding on it.
    if (participant)
        notice = QStringLiteral("Un Root indépendant doit examiner ce dossier.");
    else if (mine)
        notice = QStringLiteral("La proposition attend la décision d’un autre Root.");
    return {{QStringLiteral("title"), d.value(u"title").scalarText()},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("proposalLines"), proposalLines},
            {QStringLiteral("notice"), notice},
            {QStringLiteral("mayAct"), mayAct(d)},
            {QStringLiteral("hasProposal"), proposal},
            {QStringLiteral("reasonLabel"), proposal ? QStringLiteral("Motif de la décision") : QStringLiteral("Motif de la proposition")}};
}

void RootEscrowDisputesScreenState::choose(const QString &step)
{
    if (!open_ || !ready() || busy_ || !mayAct(*open_))
        return;
    // A copy is needed because closeDialog() below resets open_, and the dispute is still read
    // after that.
    const OrderedJson dispute = *open_;
    const bool proposal = dispute.contains(u"review_id");
    OrderedJson fields = OrderedJson::object();
    QString action;
    // The step must fit the state of the dispute: "propose" only without a `review_id`, "approve"
    // or "reject" only with one. Any other pairing sends nothing and leaves the dialog open.
    if (step == u"propose" && !proposal) {
        action = QStringLiteral("propose");
        fields.set(QStringLiteral("outcome"), OrderedJson(outcome_));
        fields.set(QStringLiteral("reason"), OrderedJson(reason_.trimmed()));
        fields.set(QStringLiteral("evidence_reference"), OrderedJson(evidence_.trimmed()));
    } else if ((step == u"approve" || step == u"reject") && proposal) {
        action = QStringLiteral("decision");
        fields.set(QStringLiteral("review_id"), dispute.value(u"review_id"));
        fields.set(QStringLiteral("action"), OrderedJson(step));
        fields.set(QStringLiteral("note"), OrderedJson(reason_.trimmed()));
    } else {
        return;
    }
    // Only after the fields are built, since closing clears the typed reason and evidence.
    closeDialog();
    QCoro::Task<void> running = settle(dispute.value(u"escrow_id").toString(), action, fields, dispute.value(u"reference").toString());
    Q_UNUSED(running);
}

// Parameters are taken by value because the coroutine outlives the call in choose(), whose locals
// are gone once it first waits.
QCoro::Task<void> RootEscrowDisputesScreenState::settle(QString escrowId, QString action, OrderedJson fields, QString reference)
{
    if (busy_ || !session_ || !current(*session_))
        co_return;
    const Session session = *session_;
    busy_ = true;
    // Both results are reset before the PIN dialog opens; if it is closed without a step being
    // sent, neither notice below is shown.
    success_.clear();
    lost_ = false;
    Q_EMIT changed();
    QPointer<RootEscrowDisputesScreenState> self(this);
    // The validator may be called after this object is gone, hence the guarded pointer and the
    // copies of the step's data.
    PinValidator validator = [self, escrowId, action, fields](QString pin) -> QCoro::Task<PinValidationResult> {
        if (!self)
            co_return PinValidationResult::refused(QString());
        QCoro::Task<PinValidationResult> step = self->confirm(escrowId, action, fields, pin);
        PinValidationResult result = co_await std::move(step);
        co_return result;
    };
    const QString subtitle = QStringLiteral("Séquestre ") + reference;
    QCoro::Task<std::optional<PinValidationResult>> asking =
        showPinDialog(this, validator, QStringLiteral("Valider avec votre PIN"), subtitle);
    const std::optional<PinValidationResult> closed = co_await std::move(asking);
    // The dialog's own result is not used: confirm() has already recorded in success_ or lost_
    // what there is to tell.
    Q_UNUSED(closed);
    if (!self || !current(session))
        co_return;
    busy_ = false;
    Q_EMIT changed();
    if (lost_) {
        // Decided again only once its state was read anew (the guard holds it).
        Q_EMIT notice(lostAnswer, QStringLiteral("warning"));
    } else if (!success_.isEmpty()) {
        Q_EMIT notice(success_, successRole_);
    }
    // The list is read again in every case, even after a cancelled PIN; after a lost answer this
    // reading is what lets the held dispute take steps again.
    QCoro::Task<void> reading = load(false);
    co_await std::move(reading);
}

QCoro::Task<PinValidationResult> RootEscrowDisputesScreenState::confirm(QString escrowId, QString action, OrderedJson fields,
                                                                       QString pin)
{
    WalletApp *app = WalletApp::current();
    if (!session_ || !app || !current(*session_))
        co_return PinValidationResult::refused(QString());
    const Session session = *session_;
    QPointer<RootEscrowDisputesScreenState> self(this);
    const QString item = itemOf(escrowId);
    const QString intent = intentOf(action, fields);
    // The PIN goes into a copy, so `fields` stays without it for the intent and for the check of
    // the answer.
    OrderedJson body = fields;
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    pin.fill(QLatin1Char('0'));
    // The door keeps the step's key by its intent, never by the body that
    // holds the PIN, and holds the escrow while its outcome is open.
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    // One segment, encoded; a blank or dot-only id sends nothing.
    request.path = QStringLiteral("/v1/root/escrow-disputes/") + uriComponentSegment(escrowId) + u'/' + action;
    request.body = std::move(body);
    request.options = boundTo(session.actor);
    request.item = item;
    request.intent = intent;
    request.notConfirmedText = lostAnswer;
    // An answer that names another escrow, status or proposal tells
    // nothing of this step: it stays open under its key.
    request.proves = [escrowId, action, fields](const OrderedJson &answer) {
        return acceptableStep(answer, escrowId, action, fields);
    };
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(app->client(), std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    // The step may have been carried out by now, but its result belongs to a session that has
    // ended, so nothing is recorded on the new board.
    if (!self || !current(session))
        co_return PinValidationResult::refused(QString());
    if (outcome.isApplied() || outcome.isHeld()) {
        // A proposal waits for another root by nature: recorded or held, it
        // is what the step asks. A decision is told done only once applied;
        // one the service still holds says so in its words, waiting.
        const bool proposal = action == u"propose";
        const QString done = proposal ? proposed
            : fields.value(u"action") == OrderedJson(QStringLiteral("approve")) ? applied
                                                                                : rejected;
        const PageToldOutcome::Told told = PageToldOutcome::told(outcome, done);
        // A proposal keeps its fixed text whether applied or held; a decision takes the text
        // chosen for the outcome. The role follows suit: an approval still held is shown as
        // "primary", an applied one as "success".
        success_ = proposal ? proposed : told.text;
        successRole_ = told.held() && !proposal ? QStringLiteral("primary") : QStringLiteral("success");
        co_return PinValidationResult::accepted(QString());
    }
    if (outcome.isNotConfirmed()) {
        // The outcome is unknown: the dialog closes and the page is read again.
        lost_ = true;
        co_return PinValidationResult::accepted(QString());
    }
    // What remains is a step that was neither applied, held nor left open. It is refused with the
    // outcome's own text, or the general one when that is empty, and success_ and lost_ stay
    // unset.
    co_return PinValidationResult::refused(outcome.text().isEmpty() ? unavailable : outcome.text());
}
