/*
 * Keeps the state of a tier proposal: the row handed in, a fresh reading of the same account, the
 * choice and the reason. The row, tiers, scope and actor have to be set before load(), which
 * returns at once unless current() holds. Its reading replaces account_, from which the getters
 * work out offers, limits and permissions on demand. send() checks the choice, records it through
 * the service and ends in proposed or an error text. Both coroutines test self and current() again
 * after waiting, because the dialog may be gone or its viewer changed by then.
 */
#include "root_tier_proposal_dialog_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "root_tier_texts.h"
#include "widgets/page_told_outcome.h"
#include "foundation/shell/account_migration.h"

#include <QPointer>
#include <QTimer>

using RootTierTexts::textOf;

RootTierProposalDialogState::RootTierProposalDialogState(QObject *parent)
    : QObject(parent)
{
    // Without a client no service is made, so current() stays false and load() and send() return
    // before they would use service_.
    if (AuthProvider *auth = RootTierViewer::auth())
        connect(auth, &AuthProvider::changed, this, &RootTierProposalDialogState::viewerChanged);
    if (RootProvider *root = RootTierViewer::root())
        connect(root, &RootProvider::changed, this, &RootTierProposalDialogState::viewerChanged);
    if (HttpClient *client = RootTierViewer::client()) {
        connect(client, &HttpClient::sessionEpochChanged, this, &RootTierProposalDialogState::viewerChanged);
        service_ = std::make_unique<RootAccountTiersService>(*client);
    }
}

// Defined here because the header only declares RootAccountTiersService, and unique_ptr needs the
// complete type to delete it.
RootTierProposalDialogState::~RootTierProposalDialogState() = default;

// Gives back the row that was set, not the later reading held in account_.
QVariantMap RootTierProposalDialogState::account() const
{
    return RootTierTexts::toVariant(row_);
}

// Starts the dialog afresh for another account. loading_ is set although no reading starts here:
// it holds canPropose() false until load() has confirmed the account. row_ keeps the identity to
// ask for, while account_ shows the same data until the reading replaces it.
void RootTierProposalDialogState::setAccount(const QVariantMap &account)
{
    row_ = RootTierTexts::fromVariant(account);
    account_ = row_;
    target_.clear();
    reason_.clear();
    tierError_.clear();
    reasonError_.clear();
    loadError_.clear();
    submitError_.clear();
    loading_ = true;
    submitting_ = false;
    closed_ = false;
    Q_EMIT changed();
}

QVariantList RootTierProposalDialogState::tiers() const
{
    return RootTierTexts::toVariantList(tiers_);
}

void RootTierProposalDialogState::setTiers(const QVariantList &tiers)
{
    tiers_ = RootTierTexts::fromVariantList(tiers);
    Q_EMIT changed();
}

void RootTierProposalDialogState::setViewerScope(const QString &scope)
{
    if (scope == viewerScope_)
        return;
    viewerScope_ = scope;
    Q_EMIT changed();
}

void RootTierProposalDialogState::setActorId(const QString &actorId)
{
    if (actorId == actorId_)
        return;
    actorId_ = actorId;
    Q_EMIT changed();
}

void RootTierProposalDialogState::setPendingHint(bool hint)
{
    if (hint == pendingHint_)
        return;
    pendingHint_ = hint;
    Q_EMIT changed();
}

bool RootTierProposalDialogState::current() const
{
    const AuthProvider *auth = RootTierViewer::auth();
    return !closed_ && service_ && auth && !viewerScope_.isEmpty() && rootTierViewerScope() == viewerScope_
        && RootTierViewer::allowed() && auth->userId() == std::optional<QString>(actorId_);
}

// An empty scope means the dialog is not bound to a viewer yet, so early signals are ignored.
// closed_ is set first, which makes current() false for pending coroutines and lets further
// changes pass without a second close. The close signal waits for the next turn of the event loop
// and is dropped if the dialog is destroyed before.
void RootTierProposalDialogState::viewerChanged()
{
    if (closed_ || viewerScope_.isEmpty() || current())
        return;
    closed_ = true;
    Q_EMIT changed();
    QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

// Refused while a proposal is being sent, so that its outcome can still be shown.
void RootTierProposalDialogState::dismiss()
{
    if (submitting_)
        return;
    closed_ = true;
    Q_EMIT changed();
}

QString RootTierProposalDialogState::accountId() const
{
    return row_.value(u"account_id").toString();
}

QString RootTierProposalDialogState::title() const
{
    return identityLines().value(0);
}

QStringList RootTierProposalDialogState::identityLines() const
{
    return RootTierTexts::identityLines(account_);
}

// The pointer leads into tiers_ and holds only until setTiers() replaces the list; null when the
// code is not in it.
const OrderedJson *RootTierProposalDialogState::catalogTier(const QString &code) const
{
    for (const OrderedJson &tier : tiers_)
        if (tier.value(u"tier_code").toString() == code)
            return &tier;
    return nullptr;
}

QString RootTierProposalDialogState::currentTierLine() const
{
    return QStringLiteral("Niveau actuel · ") + RootTierTexts::tierName(tiers_, textOf(account_.value(u"tier_code")));
}

QString RootTierProposalDialogState::currentLimit() const
{
    const OrderedJson *tier = catalogTier(account_.value(u"tier_code").toString());
    return tier ? RootTierTexts::limitLabel(*tier) : QString();
}

// Lists what is accepted, so an unknown or missing value refuses. A frozen merchant account with
// an active registry entry qualifies.
bool RootTierProposalDialogState::assignable() const
{
    const QString holder = account_.value(u"holder_type").toString();
    const QString status = account_.value(u"status").toString();
    return (holder == u"user" || holder == u"agency" || holder == u"organization" || holder == u"merchant")
        && (status == u"active" || status == u"frozen") && account_.value(u"registry_status").toString() == u"active";
}

// The caller's hint counts only while no reading has succeeded. With the hint set and a fresh
// count of 0, this is true during loading and false afterwards.
bool RootTierProposalDialogState::pending() const
{
    if (pendingHint_ && (loading_ || !loadError_.isEmpty()))
        return true;
    return RootTierTexts::isIntegerAtLeast(account_.value(u"pending_approvals_count"), 1);
}

bool RootTierProposalDialogState::canPropose() const
{
    return assignable() && !loading_ && !submitting_ && !pending() && loadError_.isEmpty() && !tiers_.isEmpty();
}

bool RootTierProposalDialogState::holderMustAsk(const QString &code) const
{
    return account_.value(u"holder_type").toString() == u"user" && account_.value(u"product").toString() == u"money"
        && isAccountTierDowngrade(account_.value(u"tier_code").toString(), code);
}

QVariantList RootTierProposalDialogState::options() const
{
    QVariantList list;
    for (const OrderedJson &tier : tiers_) {
        const QString code = tier.value(u"tier_code").toString();
        if (!holderMustAsk(code))
            list.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), tier.value(u"tier_name").scalarText()}});
    }
    return list;
}

// Counts within options(), not tiers_: if the first of three tiers is withheld, the second has
// index 0. Also -1 when a new reading has withdrawn the chosen tier from the offers.
int RootTierProposalDialogState::targetIndex() const
{
    const QVariantList offered = options();
    for (int i = 0; i < offered.size(); ++i)
        if (offered.at(i).toMap().value(QStringLiteral("code")).toString() == target_)
            return i;
    return -1;
}

void RootTierProposalDialogState::setTargetTier(const QString &code)
{
    if (code == target_ || !current() || !canPropose())
        return;
    target_ = code;
    tierError_.clear();
    Q_EMIT changed();
}

QString RootTierProposalDialogState::targetLimit() const
{
    const OrderedJson *tier = target_.isEmpty() ? nullptr : catalogTier(target_);
    return tier && !holderMustAsk(target_) ? RootTierTexts::limitLabel(*tier) : QString();
}

// Keeps the first 1000 UTF-16 units; a pasted text of 1200 loses its last 200.
void RootTierProposalDialogState::setReason(const QString &reason)
{
    const QString cut = reason.left(1000);
    if (cut == reason_)
        return;
    reason_ = cut;
    reasonError_.clear();
    Q_EMIT changed();
}

// A QCoro task starts at once and runs on after its handle is dropped, which is why load() has to
// watch the dialog through a QPointer.
void RootTierProposalDialogState::reload()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootTierProposalDialogState::load()
{
    if (!current() || submitting_)
        co_return;
    loading_ = true;
    loadError_.clear();
    Q_EMIT changed();
    const QString requested = accountId();
    QPointer<RootTierProposalDialogState> self(this);
    try {
        QCoro::Task<OrderedJson> reading = service_->account(actorId_, requested);
        const OrderedJson fresh = co_await std::move(reading);
        if (!self || !current())
            co_return;
        // The answer must name the account asked for, or the proposal could rest on another
        // account's tier.
        if (fresh.value(u"account_id").toString() != requested)
            throw JsonFormatError(QStringLiteral("Le compte sélectionné n’a pas été confirmé."));
        // A missing or malformed count is an error, because pending() would read it as no request
        // waiting.
        if (!RootTierTexts::isIntegerAtLeast(fresh.value(u"pending_approvals_count"), 0))
            throw JsonFormatError(QStringLiteral("Le statut des demandes du compte n’a pas été confirmé."));
        // Replaced only after both checks: a failed reading leaves the previous details on view,
        // and loadError_ blocks proposing.
        account_ = fresh;
    } catch (...) {
        if (!self || !current())
            co_return;
        loadError_ = RootAccountTiersService::failure(std::current_exception());
    }
    loading_ = false;
    Q_EMIT changed();
}

void RootTierProposalDialogState::submit()
{
    QCoro::Task<void> running = send();
    Q_UNUSED(running);
}

QCoro::Task<void> RootTierProposalDialogState::send()
{
    if (!current() || !canPropose())
        co_return;
    // The tier this dialog read goes along with the target, so the service receives both ends of
    // the change.
    const QString present = account_.value(u"tier_code").toString();
    // Only the first matching error is kept, but the reason is checked as well, so both fields can
    // show their error after one attempt. The downgrade test is repeated here because a reading
    // may have changed the present tier since the choice.
    tierError_ = target_.isEmpty()      ? QStringLiteral("Choisissez un niveau.")
                 : target_ == present   ? QStringLiteral("Choisissez un niveau différent.")
                 : holderMustAsk(target_) ? QStringLiteral("Le titulaire doit demander la rétrogradation.")
                                          : QString();
    reasonError_ = reason_.trimmed().isEmpty() ? QStringLiteral("Saisissez un motif.") : QString();
    if (!tierError_.isEmpty() || !reasonError_.isEmpty()) {
        Q_EMIT changed();
        co_return;
    }
    // Set before the first wait: canPropose() turns false, so a second submit returns at once and
    // the target can no longer change.
    submitting_ = true;
    submitError_.clear();
    Q_EMIT changed();
    QPointer<RootTierProposalDialogState> self(this);
    // The dialog tells a refusal and the screen what was recorded: the
    // shell's notice of the same proposal would say it again over the page.
    const QString told = PageToldOutcome::newKey(u"root-tier-proposal");
    try {
        const QString account = accountId();
        // The lambda captures by reference; account lives in this block until the awaited call has
        // ended.
        QCoro::Task<RootTierProposal> sending = PageToldOutcome::under(told, [&] {
            return service_->propose(actorId_, account, target_, present, reason_);
        });
        const RootTierProposal proposal = co_await std::move(sending);
        // Needs only the local key, so it comes before the test of self and also runs when the
        // dialog is gone. The failure path does the same.
        PageToldOutcome::toldByPage(told);
        if (!self || !current())
            co_return;
        // An answer with neither an approval nor "unchanged" confirms nothing; the throw lands in
        // the catch below and becomes submitError_.
        if (!proposal.approvalId && !proposal.unchanged)
            throw JsonFormatError(QStringLiteral("La proposition n’a pas été confirmée."));
        // Both flags change before the signals, so handlers already find the dialog closed and a
        // second send impossible. No member is touched after proposed, whose receiver may remove
        // the dialog.
        submitting_ = false;
        closed_ = true;
        QVariantMap result;
        if (proposal.approvalId)
            result.insert(QStringLiteral("approvalId"), *proposal.approvalId);
        result.insert(QStringLiteral("unchanged"), proposal.unchanged);
        Q_EMIT changed();
        Q_EMIT proposed(result);
        co_return;
    } catch (...) {
        PageToldOutcome::toldByPage(told);
        if (!self || !current())
            co_return;
        submitError_ = RootAccountTiersService::failure(std::current_exception());
    }
    submitting_ = false;
    Q_EMIT changed();
}
