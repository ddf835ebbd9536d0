/*
 * Runs the company treasury page: it loads the dashboard, derives cards from it on demand and
 * takes requests through creation, proof viewing and decision. Each public action checks its row
 * or rights, then starts a coroutine that waits for dialogs through the shared answered signal.
 * Work belongs to a scope (user, role, session, lock) numbered by generation_; a coroutine must
 * test that scope again after a wait before it touches the page. Refusals are sent from
 * decideTask, whereas approvals pass through approveStep and the money step. busy_ and decidingId_
 * keep a second decision from starting.
 */
#include "company_treasury_screen_state.h"

#include "foundation/shell/exact_money.h"
#include "widgets/page_told_outcome.h"

#include "foundation/moneystep/money_step.h"

#include "foundation/shell/next_turn_load.h"
#include "company_treasury_rules.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "professional/bankdesk/bank_deposit_review_state.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/outcome_members.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonObject>
#include <QTimer>

namespace {

using CompanyTreasuryRules::memberText;
using outcome_members::isTrue;
using outcome_members::member;

// A failure whose text the page states itself.
struct TreasuryStop {
    // An empty message ends the decision without a notice, as when a dialog is dismissed or the
    // scope has changed.
    QString message;
};

// A value that is no object becomes an empty map, so the form receives a map in either case.
QVariantMap treasuryVariant(const OrderedJson &object)
{
    return object.isObject() ? object.toQJson().toObject().toVariantMap() : QVariantMap();
}

} // namespace

// Without a running WalletApp both pointers are null; allowed() is then false and nothing is
// loaded.
CompanyTreasuryScreenState::CompanyTreasuryScreenState(QObject *parent)
    : CompanyTreasuryScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                 WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

CompanyTreasuryScreenState::CompanyTreasuryScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , preview_(new FundingProofPreviewState(auth, this))
{
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &CompanyTreasuryScreenState::changed);
    // pinStep_ is read when the PIN is asked, not when this function is built, so a caller sets it
    // just before the call.
    pinAsk_ = [this](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(this), title, subtitle, stillCurrent, pinStep_);
    };
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &CompanyTreasuryScreenState::applyScope);
    // The first scope after the first frame, once the page is built.
    QTimer::singleShot(0, this, &CompanyTreasuryScreenState::applyScope);
}

// Suspended coroutines hold their own copy of this shared flag. Their guards read it before they
// touch the object, so a coroutine that resumes after the destruction stops there.
CompanyTreasuryScreenState::~CompanyTreasuryScreenState()
{
    *alive_ = false;
}

// Scope.

namespace {

// The scope as text: user, role word, then 1 or 0 for signed in and for locked. User 42 signed in
// gives "42|…|1|0"; locking the session turns the last digit to 1, which makes it another scope
// and drops what was loaded.
QString treasuryScopeKey(const AuthProvider *auth)
{
    if (!auth)
        return QStringLiteral("none");
    return auth->userIdText() + u'|' + AppPermissions::roleWord(auth->role()) + u'|'
           + QChar(auth->isAuthenticated() ? u'1' : u'0') + u'|' + QChar(auth->isLocked() ? u'1' : u'0');
}

} // namespace

// Tested before a load, both here and in load(), since the rights may change between the
// scheduling and the next turn.
bool CompanyTreasuryScreenState::allowed() const
{
    return auth_ && client_ && auth_->isAuthenticated() && !auth_->isLocked()
        && AppPermissions::canManageCompanyTreasury(auth_->role());
}

bool CompanyTreasuryScreenState::isRoot() const
{
    return auth_ && auth_->isRoot();
}

QString CompanyTreasuryScreenState::backRoute() const
{
    return isRoot() ? QStringLiteral("/root") : QStringLiteral("/bank");
}

// Starts over when the user, role, sign-in or lock changes. AuthProvider may signal changes that
// leave the key as it was; those return early and keep the dashboard and a decision under way.
void CompanyTreasuryScreenState::applyScope()
{
    const QString key = treasuryScopeKey(auth_);
    if (scopeKey_ == key)
        return;
    scopeKey_ = key;
    scopeUserId_ = auth_ ? auth_->userIdText() : QString();
    // Outdates the coroutines of the previous scope. They leave the flags below alone once they
    // see it, so these have to be cleared here or the new scope would stay busy or loading.
    ++generation_;
    dashboard_.reset();
    error_.reset();
    decidingId_.clear();
    // The bank control typed by one user must not serve for another user's approval.
    keptControl_.reset();
    busy_ = false;
    loading_ = false;
    // A dialog of the old scope turns into "Session modifiée".
    Q_EMIT changed();
    if (allowed())
        loadOnNextTurn(this, generation_, &CompanyTreasuryScreenState::isCurrent, &CompanyTreasuryScreenState::load);
}

// The key is computed afresh beside the generation: after a change of session, work is stale even
// before applyScope has run. The generation also catches a scope that was left and entered again,
// where the key is equal but the number has grown. Call it on a living object only, so callers
// test their QPointer or the copied alive flag first.
bool CompanyTreasuryScreenState::isCurrent(qint64 generation) const
{
    return *alive_ && generation == generation_ && scopeKey_ == treasuryScopeKey(auth_);
}

void CompanyTreasuryScreenState::say(const QString &text, int tone, const QString &key)
{
    Q_EMIT notice(text, tone, key);
}

// A QCoro task begins running when it is called and goes on after its Task object is gone, so
// dropping it here does not cancel the work. Nobody receives its exceptions: the tasks handle
// their own failures.
void CompanyTreasuryScreenState::start(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

// Loading.

void CompanyTreasuryScreenState::load()
{
    if (!allowed())
        return;
    start(loadTask());
}

// Reads the dashboard and replaces the shown one only if the answer is accepted. A failed reload
// sets error_ but keeps the earlier dashboard, so the page can go on showing the last known
// balances.
QCoro::Task<void> CompanyTreasuryScreenState::loadTask()
{
    // What is needed after the wait is taken now: the page or the client may be destroyed while
    // the answer is on its way.
    QPointer<CompanyTreasuryScreenState> self(this);
    QPointer<HttpClient> client = client_;
    const qint64 generation = generation_;
    if (!client)
        co_return;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    std::optional<OrderedJson> accepted;
    QString failure;
    try {
        const FinancialFundingService service(*client);
        QCoro::Task<OrderedJson> reading = service.companyDashboard();
        OrderedJson answer = co_await std::move(reading);
        if (CompanyTreasuryRules::acceptedDashboard(answer))
            accepted = std::move(answer);
        else
            failure = loadFailureText;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = loadFailureText;
    }
    // A stale load leaves loading_ as it is, because applyScope has its own reset and the flag may
    // by then belong to a newer load.
    if (!self || !isCurrent(generation))
        co_return;
    if (accepted)
        dashboard_ = std::move(accepted);
    else
        error_ = failure.isEmpty() ? loadFailureText : failure;
    loading_ = false;
    Q_EMIT changed();
}

// What the page shows.

QString CompanyTreasuryScreenState::errorTitle() const
{
    // A dashboard beside an error means that a reload failed and the balances are older; without
    // one there is nothing to show.
    return dashboard_ ? QStringLiteral("Derniers soldes connus") : QStringLiteral("Soldes indisponibles");
}

// Builds the cards anew at each call, with no cache to keep in step with dashboard_. Elements that
// are no objects are left out by fundingRows.
QVariantList CompanyTreasuryScreenState::balances() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    const OrderedJson rows = dashboard_->value(u"balances");
    for (const OrderedJson &row : CompanyTreasuryRules::fundingRows(&rows))
        out.append(CompanyTreasuryRules::balanceCard(row, false));
    return out;
}

// Lets the page tell revenue rows that failed their checks from a plain lack of cards, since
// revenueBalanceCards returns an empty list for both.
bool CompanyTreasuryScreenState::revenueTrusted() const
{
    return dashboard_ && CompanyTreasuryRules::revenueBalances(*dashboard_).has_value();
}

QVariantList CompanyTreasuryScreenState::revenueBalanceCards() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    const std::optional<QList<OrderedJson>> rows = CompanyTreasuryRules::revenueBalances(*dashboard_);
    if (rows)
        for (const OrderedJson &row : *rows)
            out.append(CompanyTreasuryRules::balanceCard(row, true));
    return out;
}

// A can_create_contribution that is present and not null decides alone, and a value that is no
// boolean counts as a refusal. Only an absent or null member falls back to can_create: with false
// here and can_create true, the answer is false.
bool CompanyTreasuryScreenState::canCreateContribution() const
{
    if (!dashboard_)
        return false;
    const OrderedJson *flag = member(*dashboard_, u"can_create_contribution");
    if (flag && !flag->isNull())
        return flag->isBool() && flag->toBool();
    return isTrue(*dashboard_, u"can_create");
}

// Follows the same precedence for can_allocate, but an absent or null member falls back to the
// signed-in user's super admin role instead of another dashboard member.
bool CompanyTreasuryScreenState::canAllocate() const
{
    if (!dashboard_)
        return false;
    const OrderedJson *flag = member(*dashboard_, u"can_allocate");
    if (flag && !flag->isNull())
        return flag->isBool() && flag->toBool();
    return auth_ && auth_->isSuperAdmin();
}

QVariantMap CompanyTreasuryScreenState::bankFollowUp() const
{
    return dashboard_ ? CompanyTreasuryRules::bankFollowUp(*dashboard_) : QVariantMap();
}

// Changes the filter on the rows already loaded; no new read is made.
void CompanyTreasuryScreenState::setPendingOnly(bool value)
{
    if (pendingOnly_ == value)
        return;
    pendingOnly_ = value;
    Q_EMIT changed();
}

// Each card carries its position in the full request list, which the page hands back with the
// request id for an action.
QVariantList CompanyTreasuryScreenState::requestCards() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    const OrderedJson list = dashboard_->value(u"requests");
    if (!list.isArray())
        return out;
    int index = -1;
    for (const OrderedJson &request : list.elements()) {
        // Counted before the filter, so that skipped rows keep their place. With a rejected
        // request first and a pending one second, the pending-only view shows one card whose index
        // is 1, and requestAt(1, …) finds it.
        ++index;
        if (!request.isObject() || (pendingOnly_ && memberText(request, u"status") != u"pending"))
            continue;
        QVariantMap card = CompanyTreasuryRules::requestCard(request, scopeUserId_);
        card.insert(QStringLiteral("index"), index);
        out.append(card);
    }
    return out;
}

// Finds the request behind a card. A reload may have moved the rows since the card was drawn, so
// the id must match at that position; otherwise the action is dropped rather than applied to a
// neighbour. The result is a copy, which a later reload does not change under a running task.
std::optional<OrderedJson> CompanyTreasuryScreenState::requestAt(int index, const QString &requestId) const
{
    if (!dashboard_ || index < 0)
        return std::nullopt;
    const OrderedJson list = dashboard_->value(u"requests");
    if (!list.isArray() || index >= int(list.elements().size()))
        return std::nullopt;
    const OrderedJson request = list.elements().at(std::size_t(index));
    if (!request.isObject() || memberText(request, u"request_id") != requestId)
        return std::nullopt;
    return request;
}

// Spaces around the reason do not count: "  abc  " has 3 characters and is refused, "abcde" has 5
// and passes. An empty result means that the reason is acceptable.
QString CompanyTreasuryScreenState::reasonError(const QString &reason)
{
    return reason.trimmed().size() < 5 ? QStringLiteral("Indiquez un motif de 5 caractères minimum.") : QString();
}

// Dialogs.

QCoro::Task<void> CompanyTreasuryScreenState::awaitDialog(std::function<bool()> guard)
{
    dialogGuard_ = std::move(guard);
    Q_EMIT changed();
    QPointer<CompanyTreasuryScreenState> self(this);
    // The guard stays until the next dialog: a dialog still closing keeps
    // its content while the scope holds.
    co_await qCoro(this, &CompanyTreasuryScreenState::answered);
    if (self)
        Q_EMIT self->changed();
}

// The answer is stored before the signal, because the waiting coroutine reads it once it is
// resumed.
void CompanyTreasuryScreenState::answerDecision(const QString &answer)
{
    decisionAnswer_ = answer;
    Q_EMIT answered();
}

void CompanyTreasuryScreenState::answerReview(const BankDepositReview &review)
{
    reviewAnswer_ = review;
    Q_EMIT answered();
}

void CompanyTreasuryScreenState::answerFundingForm(bool accepted)
{
    formAnswer_ = accepted;
    Q_EMIT answered();
}

// Stores nothing, so a dialog closed without an answer wakes its waiter with the answer field
// still empty, which the waiter takes as a dismissal.
void CompanyTreasuryScreenState::dialogClosed()
{
    Q_EMIT answered();
}

// Shows the bytes in the proof viewer and waits until it is closed; false
// when they could not be shown.
QCoro::Task<bool> CompanyTreasuryScreenState::showProof(QByteArray bytes, std::function<bool()> guard)
{
    QPointer<CompanyTreasuryScreenState> self(this);
    QPointer<FundingProofPreviewState> preview = preview_;
    preview->open(bytes, guard);
    // changed may fire while the viewer is still open, so its state is tested again after each
    // signal. The two QPointers end the loop if the page or the viewer is destroyed meanwhile.
    while (self && preview && preview->isOpen())
        co_await qCoro(preview.data(), &FundingProofPreviewState::changed);
    co_return true;
}

// Creation.

void CompanyTreasuryScreenState::create(const QString &kind)
{
    if (!creationEnabled() || !dashboard_ || (kind != u"contribution" && kind != u"allocation"))
        return;
    if (kind == u"contribution" ? !canCreateContribution() : !canAllocate())
        return;
    start(createTask(kind, std::nullopt, false));
}

// Reopens the form with the earlier request filled in. Only a rejected request can be corrected,
// and only by the user who made it.
void CompanyTreasuryScreenState::correct(int index, const QString &requestId)
{
    const std::optional<OrderedJson> request = requestAt(index, requestId);
    if (!request || !creationEnabled() || memberText(*request, u"status") != u"rejected"
        || memberText(*request, u"requested_by_user_id") != scopeUserId_)
        return;
    start(createTask(memberText(*request, u"kind"), request, false));
}

// Uses the same form to add bank details to an existing request. The right comes from the
// request's own can_complete_bank_details, and the kind is fixed to contribution.
void CompanyTreasuryScreenState::completeBank(int index, const QString &requestId)
{
    const std::optional<OrderedJson> request = requestAt(index, requestId);
    if (!request || !creationEnabled() || !isTrue(*request, u"can_complete_bank_details"))
        return;
    start(createTask(QStringLiteral("contribution"), request, true));
}

// Shared by creation, correction and bank completion: previous is empty for a new request. The
// form reports only whether it was accepted; this task then gives the notice and reloads.
QCoro::Task<void> CompanyTreasuryScreenState::createTask(QString kind, std::optional<OrderedJson> previous,
                                                         bool completeBankDetails)
{
    QPointer<CompanyTreasuryScreenState> self(this);
    const qint64 generation = generation_;
    const std::shared_ptr<bool> alive = alive_;
    try {
        // The notices' key of this request (the client keeps its request's
        // own key).
        const QString key = PageToldOutcome::newKey(u"company-funding");
        QVariantList banks;
        const OrderedJson bankList = dashboard_ ? dashboard_->value(u"banks") : OrderedJson();
        for (const OrderedJson &bank : CompanyTreasuryRules::fundingRows(&bankList))
            banks.append(treasuryVariant(bank));
        const QVariantMap previousMap = previous ? treasuryVariant(*previous) : QVariantMap();
        // Removes the answer of an earlier form. Left in place, an old true would make a dismissed
        // form look accepted.
        formAnswer_.reset();
        // Captures this, but reads the copied alive flag first, so a dialog that outlives the page
        // can still call it.
        const std::function<bool()> guard = [this, alive, generation] { return *alive && isCurrent(generation); };
        QCoro::Task<void> waiting = awaitDialog(guard);
        Q_EMIT fundingFormRequested(kind, previousMap, completeBankDetails, key, banks, scopeUserId_);
        co_await std::move(waiting);
        if (!self || !isCurrent(generation) || !formAnswer_.value_or(false))
            co_return;
        say(requestSavedText, OperationFeedbackTone::Pending, key);
        load();
    } catch (...) {
    }
}

// Proofs.

void CompanyTreasuryScreenState::viewProof(int index, const QString &requestId)
{
    const std::optional<OrderedJson> request = requestAt(index, requestId);
    if (!request || memberText(*request, u"evidence_id").isEmpty() || !isTrue(*request, u"can_view_evidence"))
        return;
    start(viewProofTask(*request));
}

// Downloads the proof before opening the viewer, so a failed download gives a notice and no empty
// viewer. The scope is tested between the two steps, so that a proof fetched for one user is not
// opened under another.
QCoro::Task<void> CompanyTreasuryScreenState::viewProofTask(OrderedJson request)
{
    QPointer<CompanyTreasuryScreenState> self(this);
    QPointer<HttpClient> client = client_;
    const qint64 generation = generation_;
    const std::shared_ptr<bool> alive = alive_;
    if (!client)
        co_return;
    QString failure;
    try {
        const FinancialFundingService service(*client);
        QCoro::Task<QByteArray> reading = service.evidence(memberText(request, u"evidence_id"));
        const QByteArray bytes = co_await std::move(reading);
        if (!self || !isCurrent(generation))
            co_return;
        const std::function<bool()> guard = [this, alive, generation] { return *alive && isCurrent(generation); };
        QCoro::Task<bool> showing = showProof(bytes, guard);
        co_await std::move(showing);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = proofUnshownText;
    }
    if (!failure.isEmpty() && self && isCurrent(generation))
        say(failure, OperationFeedbackTone::Error);
}

// Decisions.

void CompanyTreasuryScreenState::approve(int index, const QString &requestId)
{
    const std::optional<OrderedJson> request = requestAt(index, requestId);
    if (!request || busy_ || !decidingId_.isEmpty())
        return;
    start(decideTask(*request, true));
}

void CompanyTreasuryScreenState::reject(int index, const QString &requestId)
{
    const std::optional<OrderedJson> request = requestAt(index, requestId);
    if (!request || busy_ || !decidingId_.isEmpty())
        return;
    start(decideTask(*request, false));
}

// Leads one decision from the click to the reload. A contribution first has its proof or bank
// control seen to; an approval then goes to approveStep, while a refusal asks for a reason and a
// PIN and is sent here. Stops and failures are thrown to the handlers at the end, which tell the
// user and release the page.
QCoro::Task<void> CompanyTreasuryScreenState::decideTask(OrderedJson request, bool approve)
{
    if (busy_ || !decidingId_.isEmpty())
        co_return;
    QPointer<CompanyTreasuryScreenState> self(this);
    QPointer<HttpClient> client = client_;
    const qint64 generation = generation_;
    const std::shared_ptr<bool> alive = alive_;
    const std::function<bool()> guard = [this, alive, generation] { return *alive && isCurrent(generation); };
    // Set before the first wait, so a second click during a dialog finds the page busy and is
    // refused.
    busy_ = true;
    Q_EMIT changed();
    // Declared outside the try so that the handlers can use it. It stays empty until the PIN is
    // given: a failure after that is told under the same key as the sending.
    QString operationKey;
    try {
        const QString requestId = memberText(request, u"request_id");
        // Nobody decides his own request.
        if (memberText(request, u"requested_by_user_id") == scopeUserId_)
            throw TreasuryStop{ownRequestText};
        // The right tested depends on the decision: can_approve or can_reject. The stop is silent,
        // with no message for the user.
        if (requestId.isEmpty() || !isTrue(request, approve ? u"can_approve" : u"can_reject") || !decidingId_.isEmpty()
            || !client)
            throw TreasuryStop{};
        const FinancialFundingService service(*client);
        OrderedJson fields = OrderedJson::object();
        // The bank's control read over in its dialog, whose "Continuer avec
        // mon PIN" opens the PIN at once.
        bool reviewed = false;
        // Only an approved contribution needs its proof. A dotation and any refusal skip this
        // block and leave fields empty.
        if (approve && memberText(request, u"kind") == u"contribution") {
            const QString evidenceId = memberText(request, u"evidence_id");
            if (evidenceId.isEmpty() || !isTrue(request, u"can_view_evidence"))
                throw TreasuryStop{proofRequiredText};
            try {
                // The id must match, so a control typed for one request is not used for another.
                // reviewed stays false on this road: no dialog was read over this time, and the
                // money step is not told that the page has done its review.
                if (isTrue(request, u"requires_bank_confirmation") && keptControl_ && keptControl_->first == requestId) {
                    // The bank's control typed before a refusal is kept: the
                    // approval goes on with it, to its review.
                    fields.set(QStringLiteral("counted_amount"), OrderedJson(keptControl_->second.countedAmount()));
                    fields.set(QStringLiteral("currency"), OrderedJson(memberText(request, u"currency")));
                    fields.set(QStringLiteral("bank_reference"), OrderedJson(keptControl_->second.bankReference()));
                    fields.set(QStringLiteral("bank_receipt_checked"), OrderedJson(true));
                } else if (isTrue(request, u"requires_bank_confirmation")) {
                    reviewAnswer_.reset();
                    QCoro::Task<void> waiting = awaitDialog(guard);
                    Q_EMIT reviewRequested(memberText(request, u"amount"), memberText(request, u"requested_by_email"),
                                           memberText(request, u"currency"), memberText(request, u"bank_reference"),
                                           evidenceId);
                    co_await std::move(waiting);
                    // A closed dialog leaves reviewAnswer_ empty and ends the approval before
                    // anything is kept or sent.
                    if (!self || !guard() || !reviewAnswer_)
                        throw TreasuryStop{};
                    fields.set(QStringLiteral("counted_amount"), OrderedJson(reviewAnswer_->countedAmount()));
                    fields.set(QStringLiteral("currency"), OrderedJson(memberText(request, u"currency")));
                    fields.set(QStringLiteral("bank_reference"), OrderedJson(reviewAnswer_->bankReference()));
                    fields.set(QStringLiteral("bank_receipt_checked"), OrderedJson(true));
                    // Kept before the PIN is asked, so that a mistyped PIN does not force the
                    // counted amount and the reference to be typed again. approveStep decides
                    // afterwards whether it is dropped.
                    keptControl_ = std::make_pair(requestId, *reviewAnswer_);
                    reviewAnswer_.reset();
                    reviewed = true;
                } else {
                    // With no bank confirmation required, the approver is shown the proof and the
                    // approval goes on once the viewer is closed. fields stays empty, so
                    // approveStep makes no comparison of amounts.
                    QCoro::Task<QByteArray> reading = service.evidence(evidenceId);
                    const QByteArray bytes = co_await std::move(reading);
                    if (!self || !guard())
                        throw TreasuryStop{};
                    QCoro::Task<bool> showing = showProof(bytes, guard);
                    co_await std::move(showing);
                }
            } catch (const TreasuryStop &) {
                // Passed on unchanged; otherwise the catch-all below would turn a silent stop into
                // the blocked-proof message.
                throw;
            } catch (const WalletException &error) {
                throw TreasuryStop{error.message()};
            } catch (...) {
                throw TreasuryStop{proofBlockedText};
            }
        }
        if (!self || !guard())
            throw TreasuryStop{};
        if (approve) {
            // An approval moves money: the road of a money step, its review,
            // its PIN and its one told outcome.
            QCoro::Task<void> approving = approveStep(request, fields, guard, reviewed);
            co_await std::move(approving);
            // Reached whatever the money step's result, since approveStep returns none. The page
            // is released first and then reloaded, so the rows show what the service now holds
            // even after a refusal.
            if (self && guard()) {
                decidingId_.clear();
                busy_ = false;
                Q_EMIT changed();
                QCoro::Task<void> reloading = loadTask();
                co_await std::move(reloading);
            }
            co_return;
        }
        decisionAnswer_.reset();
        {
            QCoro::Task<void> waiting = awaitDialog(guard);
            Q_EMIT decisionRequested(CompanyTreasuryRules::decisionContent(request, approve));
            co_await std::move(waiting);
        }
        if (!self || !guard() || !decisionAnswer_)
            throw TreasuryStop{};
        // The trimmed reason is both checked and sent. The length is tested again here because the
        // dialog's answer is plain text from outside this class.
        const QString reason = approve ? QString() : decisionAnswer_->trimmed();
        decisionAnswer_.reset();
        if (!approve && !reasonError(reason).isEmpty())
            throw TreasuryStop{};
        const QString title = approve ? QStringLiteral("PIN de validation") : QStringLiteral("PIN du responsable");
        // A copy held by this coroutine keeps the function alive during the wait, even if the page
        // is destroyed.
        PinAsk ask = pinAsk_;
        const QString subtitle = CompanyTreasuryRules::decisionPinText(request, approve);
        // An approval moves money: the control of a bank deposit, or a dotation.
        pinStep_ = !approve ? QString()
                 : CompanyTreasuryRules::memberText(request, u"kind") == u"contribution" ? MoneyStepNames::rootDepositControl
                                                                                        : MoneyStepNames::rootDotation;
        QCoro::Task<std::optional<QString>> asking = ask(title, subtitle, guard);
        std::optional<QString> pin = co_await std::move(asking);
        if (!self || !guard() || !pin || pin->isEmpty())
            throw TreasuryStop{};
        // Set only once a PIN is given, so the row is marked as being decided for the sending and
        // not during the dialogs.
        decidingId_ = requestId;
        Q_EMIT changed();
        const QString actor = scopeUserId_;
        // The decision's notices keep its key while its result is not
        // confirmed, so that a resend's outcome replaces them.
        const QString intent = QStringList{QStringLiteral("treasury-decision"), actor, requestId,
                                           approve ? QStringLiteral("approve") : QStringLiteral("reject"), reason}
                                   .join(u'|');
        operationKey = OperationFeedbackKey::forIntent(intent);
        const QString pinText = *pin;
        pin.reset();
        std::function<QCoro::Task<OrderedJson>()> send;
        if (approve)
            send = [client, requestId, fields, actor, pinText]() {
                const FinancialFundingService funding(*client);
                return funding.approveCompanyRequest(requestId, fields, actor, pinText);
            };
        else
            send = [client, requestId, actor, pinText, reason]() {
                const FinancialFundingService funding(*client);
                return funding.rejectCompanyRequest(requestId, actor, pinText, reason);
            };
        QCoro::Task<OrderedJson> sending = OperationOutcomes::withOperationFeedbackKey(operationKey, send);
        co_await std::move(sending);
        // Reached only when the sending returned without an exception. A lost connection jumps
        // past it, so the intent stays open for a resend.
        OperationFeedbackKey::settleIntent(intent);
        if (self && guard()) {
            say(approve ? approvedText : rejectedText, OperationFeedbackTone::Success, operationKey);
            QCoro::Task<void> reloading = loadTask();
            co_await std::move(reloading);
        }
    } catch (const TreasuryStop &stop) {
        if (self && guard() && !stop.message.isEmpty())
            say(stop.message, OperationFeedbackTone::Error);
    } catch (const WalletException &error) {
        // A time-out or a lost connection after sending leaves the
        // outcome open: the client's operation outcome follows it.
        if (self && guard()) {
            // Both conditions count: the connection text with no status code means that no answer
            // came, so the decision may have been recorded. With a status code the service did
            // answer, and its message is shown as an error.
            if (error.message() == FinancialFundingService::connectionText() && !error.statusCode())
                say(unconfirmedText, OperationFeedbackTone::Warning, operationKey);
            else
                say(error.message(), OperationFeedbackTone::Error, operationKey);
        }
    } catch (...) {
        // An unknown failure is also told as unconfirmed, not as failed, because the request may
        // already have left.
        if (self && guard())
            say(unconfirmedText, OperationFeedbackTone::Warning, operationKey);
    }
    // Runs after a success, a stop or a failure alike. In a changed scope it does nothing, as
    // applyScope clears these fields for the new one.
    if (self && guard()) {
        decidingId_.clear();
        busy_ = false;
        Q_EMIT changed();
    }
}

namespace {

// The approval sent once; the service lives as long as its write.
QCoro::Task<WriteOutcome> approveOnce(QPointer<HttpClient> client, QString requestId, OrderedJson fields, QString actor,
                                      QString pin)
{
    if (!client)
        co_return WriteOutcome::refused(WriteOutcome::refusedText());
    const FinancialFundingService funding(*client);
    QCoro::Task<OrderedJson> sending = funding.approveCompanyRequest(requestId, fields, actor, pin);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(sending));
    WriteOutcome outcome = co_await std::move(reading);
    // The service's words, else what the approval did.
    if (outcome.isApplied() && memberText(outcome.answer(), u"message").isEmpty())
        co_return WriteOutcome::applied(outcome.answer(), CompanyTreasuryScreenState::approvedText);
    co_return outcome;
}

} // namespace

// Fills in a MoneyStep and hands it to outcome_, which runs it. reviewed says that the bank dialog
// already served as the review; fields holds the bank control, or nothing.
QCoro::Task<void> CompanyTreasuryScreenState::approveStep(OrderedJson request, OrderedJson fields, std::function<bool()> guard,
                                                       bool reviewed)
{
    QPointer<HttpClient> client = client_;
    const QString requestId = memberText(request, u"request_id");
    const QString currency = memberText(request, u"currency");
    // A kind other than contribution is handled as a dotation, in the step's name, its receipt
    // title and its balance facts.
    const bool contribution = memberText(request, u"kind") == u"contribution";
    MoneyStep step(contribution ? MoneyStepNames::rootDepositControl : MoneyStepNames::rootDotation);
    step.review = CompanyTreasuryRules::approvalReview(request);
    step.current = guard;
    step.pinTitle = QStringLiteral("PIN de validation");
    step.reviewedByPage = reviewed;
    step.notConfirmedText = unconfirmedText;
    step.receiptTitle = contribution ? QStringLiteral("Apport contrôlé") : QStringLiteral("Dotation de la trésorerie");
    // The available amount comes from the dashboard now loaded; it stays empty when the dashboard
    // does not state one for this currency.
    if (!contribution && dashboard_) {
        // A dotation leaves the contributions available in its currency.
        step.facts.available = CompanyTreasuryRules::availableIn(*dashboard_, currency);
        step.facts.availableCurrency = currency;
        step.facts.shortBalanceText = QStringLiteral("Les apports disponibles ne couvrent pas cette dotation.");
    }
    if (contribution && fields.find(u"counted_amount")) {
        // The amount counted at the bank is the ticket's, to the cent.
        const QString counted = memberText(fields, u"counted_amount");
        const QString declared = memberText(request, u"amount");
        step.check = [counted, declared]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
            std::optional<MoneyStepRefusal> refusal;
            // The subtraction is exact, on decimal texts. A counted 150.50 against a declared
            // 150.5000 leaves 0.0000 and passes; 150.51 leaves a difference and is refused. A text
            // that cannot be subtracted is refused too, and the place Amount marks the refusal as
            // a miscount for the end of this method.
            const std::optional<QString> difference = subtractExactDecimals(counted, declared);
            if (!difference || *difference != u"0.0000")
                refusal = MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                           QStringLiteral("Le montant contrôlé ne correspond pas au ticket bancaire.")};
            co_return refusal;
        };
    }
    const QString actor = scopeUserId_;
    step.send = [client, requestId, fields, actor](QString pin) { return approveOnce(client, requestId, fields, actor, pin); };
    step.clear = [] {};
    // With pinGiven_ set, the step asks its PIN through pinAsk_ and the review just below answers
    // yes at once without a dialog.
    if (pinGiven_) {
        const PinAsk ask = pinAsk_;
        step.askPin = [ask](QObject *, QString title, QString subtitle, std::function<bool()> still) {
            return ask(title, subtitle, still);
        };
    }
    if (pinGiven_)
        step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    // Adds what was counted to the review already built from the request, so the declared and the
    // controlled figures can be read together.
    if (contribution && fields.find(u"counted_amount")) {
        step.review.line(QStringLiteral("Montant contrôlé"),
                         financialMoneyText(memberText(fields, u"counted_amount"), currency))
            .line(QStringLiteral("Référence du ticket contrôlée"), memberText(fields, u"bank_reference"));
    }
    // Marks the row for the whole money step, its review and PIN included; decideTask clears it
    // afterwards.
    decidingId_ = requestId;
    Q_EMIT changed();
    QPointer<CompanyTreasuryScreenState> self(this);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    // The bank's control stays for another try after a refused PIN or a
    // dismissed one; a miscount is counted again, a decision ends it.
    const bool keep = result == MoneyStepOutcome::Result::Abandoned
                      || (result == MoneyStepOutcome::Result::Refused && outcome_->place() != PageToldOutcome::Place::Amount);
    if (!keep && keptControl_ && keptControl_->first == requestId)
        keptControl_.reset();
    Q_EMIT changed();
}

// Tells the page whether approving this request again would reuse the control already typed.
bool CompanyTreasuryScreenState::keepsControlOf(const QString &requestId) const
{
    return keptControl_ && keptControl_->first == requestId;
}
