/*
 * Holds the page's data for one viewer at a time and runs its reads as coroutines. scopeChanged()
 * is the one reset point: it empties the state, raises the generation and queues the first loads.
 * Each read notes the generation before it waits, the list and account reads a sequence number
 * too, and an answer is applied only if these still match. Both dialogs work as a handshake: a
 * method raises a flag and emits a request signal, the page calls back with the result, and the
 * finish coroutine reloads what may have changed before it lowers the flag.
 */
#include "root_account_tiers_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "operators/root/workspace/root_account_tiers_service.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "root_tier_texts.h"

using RootTierTexts::textOf;

RootAccountTiersScreenState::RootAccountTiersScreenState(QObject *parent)
    : QObject(parent)
{
    // Single shot, and restarted by each edit, so a burst of typing gives one load. Edits at 0,
    // 100 and 200 ms lead to a single read at about 550 ms.
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] {
        // Dropping the task handle does not stop the work: a QCoro task starts when called and
        // runs on without its handle.
        QCoro::Task<void> running = loadAccounts(0, false);
        Q_UNUSED(running);
    });
    if (AuthProvider *auth = RootTierViewer::auth())
        connect(auth, &AuthProvider::changed, this, &RootAccountTiersScreenState::scopeChanged);
    if (RootProvider *root = RootTierViewer::root())
        connect(root, &RootProvider::changed, this, &RootAccountTiersScreenState::scopeChanged);
    // Without a client there is no service, and isCurrent() then refuses every load, so the
    // loaders can use service_ once that check has passed.
    if (HttpClient *client = RootTierViewer::client()) {
        connect(client, &HttpClient::sessionEpochChanged, this, &RootAccountTiersScreenState::scopeChanged);
        service_ = std::make_unique<RootAccountTiersService>(*client);
    }
    // viewerScope_ still holds no value here, which equals no scope, so this first call runs the
    // whole reset and raises the generation from 0 to 1.
    scopeChanged();
}

RootAccountTiersScreenState::~RootAccountTiersScreenState()
{
    // From here on isCurrent() refuses whatever was started under the older generation.
    ++generation_;
    searchTimer_.stop();
}

bool RootAccountTiersScreenState::allowed() const
{
    return RootTierViewer::allowed();
}

bool RootAccountTiersScreenState::isCurrent(quint64 generation) const
{
    // The scope is read afresh and not only compared by generation, so an answer that arrives
    // after the viewer changed, but before scopeChanged() was called, is refused as well.
    return generation == generation_ && service_ && RootTierViewer::allowed() && viewerScope_ == rootTierViewerScope();
}

void RootAccountTiersScreenState::scopeChanged()
{
    const QString scope = rootTierViewerScope();
    // The three sources may signal for the same change or for one that leaves the scope alone;
    // only a real move may wipe the page.
    if (viewerScope_ == scope)
        return;
    viewerScope_ = scope;
    // The actor is fixed together with the scope, and an empty value means that this viewer gets
    // no loads.
    actorId_ = RootTierViewer::allowed() ? std::optional<QString>(RootTierViewer::userId()) : std::nullopt;
    ++generation_;
    // The reads still waiting belong to the former viewer. They return without touching the
    // loading flags, which is why these are lowered here.
    ++accountsSequence_;
    ++approvalsSequence_;
    searchTimer_.stop();
    searchText_.clear();
    accounts_.clear();
    tiers_.clear();
    approvals_.clear();
    selected_.reset();
    recorded_.clear();
    accountsError_.clear();
    approvalsError_.clear();
    screenError_.clear();
    screenMessage_.clear();
    loadingAccounts_ = loadingApprovals_ = openingProposal_ = reviewing_ = false;
    messageIsSuccess_ = hasMore_ = false;
    total_ = offset_ = 0;
    Q_EMIT changed();
    Q_EMIT generationChanged();
    if (actorId_) {
        const quint64 generation = generation_;
        // The loads wait for the event loop, so they start after the constructor or the signalling
        // object has returned. If the scope moves twice before that, from generation 1 to 2 to 3,
        // the call queued for 2 finds 3 and does nothing, and one pair of loads runs.
        QTimer::singleShot(0, this, [this, generation] {
            if (isCurrent(generation))
                startFirstLoads();
        });
    }
}

void RootAccountTiersScreenState::startFirstLoads()
{
    QCoro::Task<void> accounts = loadAccounts(0, false);
    QCoro::Task<void> approvals = loadApprovals();
    Q_UNUSED(accounts);
    Q_UNUSED(approvals);
}

QCoro::Task<void> RootAccountTiersScreenState::loadAccounts(qint64 offset, bool append)
{
    if (!isCurrent(generation_))
        co_return;
    const quint64 generation = generation_;
    // Taking a new number makes an earlier account read stale, so the load started last wins
    // whatever the order of the answers.
    const quint64 sequence = ++accountsSequence_;
    loadingAccounts_ = true;
    accountsError_.clear();
    Q_EMIT changed();
    // The object may be destroyed during the wait. The guard is tested first in the condition
    // below, because isCurrent() reads members.
    QPointer<RootAccountTiersScreenState> self(this);
    const auto applies = [&] { return self && isCurrent(generation) && accountsSequence_ == sequence; };
    try {
        QCoro::Task<RootTierAccountPage> reading =
            service_->accounts(actorId(), searchText_.trimmed(), offset, pageSize_);
        const RootTierAccountPage page = co_await std::move(reading);
        if (!applies())
            co_return;
        if (append) {
            // Accounts may shift between two page reads, so a row can come back on the next page.
            // Joining by account_id keeps one row for each account.
            QList<OrderedJson> joined = accounts_;
            joined.append(page.accounts);
            accounts_ = RootTierTexts::uniqueBy(joined, u"account_id");
        } else {
            accounts_ = page.accounts;
        }
        tiers_ = page.tiers;
        total_ = page.total;
        offset_ = page.offset;
        // The limit reported by the answer becomes the step of the next loadMore(): offset 0 with
        // limit 30 asks for offset 30, then 60.
        pageSize_ = page.limit;
        hasMore_ = page.hasMore;
        if (!append)
            Q_EMIT scrollToTop();
    } catch (...) {
        // A failure that has gone stale must not put its error over the state of a newer load.
        if (!applies())
            co_return;
        // The rows already shown stay, so a failed loadMore() leaves the earlier pages in place
        // beside the error.
        accountsError_ = RootAccountTiersService::failure(std::current_exception());
    }
    loadingAccounts_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> RootAccountTiersScreenState::loadApprovals()
{
    if (!isCurrent(generation_))
        co_return;
    const quint64 generation = generation_;
    // Approvals have their own sequence, so reloading them does not discard an account read, nor
    // the other way round.
    const quint64 sequence = ++approvalsSequence_;
    loadingApprovals_ = true;
    approvalsError_.clear();
    Q_EMIT changed();
    QPointer<RootAccountTiersScreenState> self(this);
    const auto applies = [&] { return self && isCurrent(generation) && approvalsSequence_ == sequence; };
    try {
        QCoro::Task<QList<OrderedJson>> reading = service_->pending(actorId());
        const QList<OrderedJson> answer = co_await std::move(reading);
        if (!applies())
            co_return;
        approvals_ = answer;
        QSet<QString> named;
        for (const OrderedJson &approval : answer)
            named.insert(textOf(approval.value(u"entity_id")));
        // A local mark lasts only while the list still names its account. With marks A and B and
        // an answer naming B and C, only B remains; C is found through approvals_ itself. A failed
        // read leaves the marks as they were.
        recorded_.intersect(named);
    } catch (...) {
        if (!applies())
            co_return;
        approvalsError_ = RootAccountTiersService::failure(std::current_exception());
    }
    loadingApprovals_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> RootAccountTiersScreenState::refreshListedAccount(QString accountId)
{
    if (!isCurrent(generation_))
        co_return;
    bool listed = false;
    for (const OrderedJson &row : accounts_)
        listed = listed || row.value(u"account_id").toString() == accountId;
    // An account outside the loaded pages has no row to replace, so nothing is read.
    if (!listed)
        co_return;
    const quint64 generation = generation_;
    // The sequence is noted but not raised: this read does not cancel a list load, while a list
    // load or a search edit begun during the wait discards its answer.
    const quint64 sequence = accountsSequence_;
    QPointer<RootAccountTiersScreenState> self(this);
    try {
        QCoro::Task<OrderedJson> reading = service_->account(actorId(), accountId);
        const OrderedJson account = co_await std::move(reading);
        if (!self || !isCurrent(generation) || accountsSequence_ != sequence)
            co_return;
        // A row may only be replaced by its own account. Another id is turned into an error by the
        // catch below, and the row stays as it was.
        if (account.value(u"account_id").toString() != accountId)
            throw JsonFormatError(QStringLiteral("Le compte sélectionné n’a pas été confirmé."));
        for (OrderedJson &row : accounts_)
            if (row.value(u"account_id").toString() == accountId)
                row = account;
    } catch (...) {
        if (!self || !isCurrent(generation) || accountsSequence_ != sequence)
            co_return;
        accountsError_ = RootAccountTiersService::failure(std::current_exception());
    }
    Q_EMIT changed();
}

void RootAccountTiersScreenState::setSearchText(const QString &text)
{
    // The text is cut before the comparison, so typing past 100 characters changes nothing and
    // starts no load.
    const QString cut = text.left(100);
    if (cut == searchText_)
        return;
    searchText_ = cut;
    searchEdited();
    searchTimer_.start();
}

void RootAccountTiersScreenState::searchEdited()
{
    searchTimer_.stop();
    // An answer to the former text must not fill the list that was just emptied, so it is made
    // stale at once and not when the timer fires.
    ++accountsSequence_;
    // Raised before any read starts: the page shows loading during the quiet time instead of an
    // empty result, and loadMore() and refreshAll() stay blocked.
    loadingAccounts_ = true;
    accounts_.clear();
    total_ = offset_ = 0;
    hasMore_ = false;
    accountsError_.clear();
    Q_EMIT changed();
}

void RootAccountTiersScreenState::search()
{
    searchTimer_.stop();
    QCoro::Task<void> running = loadAccounts(0, false);
    Q_UNUSED(running);
}

void RootAccountTiersScreenState::clearSearch()
{
    searchText_.clear();
    searchEdited();
    // Clearing does not wait for the quiet time; search() stops the timer and loads at once.
    search();
}

void RootAccountTiersScreenState::loadMore()
{
    // The loading test keeps a second call from asking for the same offset again.
    if (loadingAccounts_ || !hasMore_)
        return;
    QCoro::Task<void> running = loadAccounts(offset_ + pageSize_, true);
    Q_UNUSED(running);
}

void RootAccountTiersScreenState::reloadAccounts()
{
    QCoro::Task<void> running = loadAccounts(0, false);
    Q_UNUSED(running);
}

void RootAccountTiersScreenState::refreshAll()
{
    // Open dialogs hold this back too, since their finish coroutines reload by themselves.
    if (loadingAccounts_ || openingProposal_ || reviewing_)
        return;
    startFirstLoads();
}

void RootAccountTiersScreenState::reloadApprovals()
{
    if (loadingApprovals_ || reviewing_)
        return;
    QCoro::Task<void> running = loadApprovals();
    Q_UNUSED(running);
}

void RootAccountTiersScreenState::refreshAccount(const QString &accountId)
{
    QCoro::Task<void> running = refreshListedAccount(accountId);
    Q_UNUSED(running);
}

bool RootAccountTiersScreenState::hasPendingRequest(const OrderedJson &account) const
{
    const QString id = account.value(u"account_id").toString();
    // Three sources count, as each can be behind the others: the mark set when a proposal was
    // recorded, the count in the account row, and the loaded approvals.
    if (recorded_.contains(id) || RootTierTexts::isIntegerAtLeast(account.value(u"pending_approvals_count"), 1))
        return true;
    for (const OrderedJson &approval : approvals_)
        if (approval.value(u"entity_id").toString() == id)
            return true;
    return false;
}

QVariantList RootAccountTiersScreenState::accountRows() const
{
    QVariantList rows;
    for (const OrderedJson &account : accounts_) {
        const QString id = account.value(u"account_id").toString();
        QStringList lines = RootTierTexts::identityLines(account);
        // takeFirst() needs a list that is not empty, so identityLines() must give at least one
        // line.
        const QString title = lines.takeFirst();
        rows.append(QVariantMap{
            {QStringLiteral("accountId"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("tierLine"),
             QStringLiteral("Niveau actuel · ") + RootTierTexts::tierName(tiers_, textOf(account.value(u"tier_code")))},
            {QStringLiteral("pending"), hasPendingRequest(account)},
            {QStringLiteral("selected"), selected_ == id},
        });
    }
    return rows;
}

QVariantList RootAccountTiersScreenState::tiers() const
{
    return RootTierTexts::toVariantList(tiers_);
}

QVariantList RootAccountTiersScreenState::approvalRows() const
{
    QVariantList rows;
    // With no user id, no request is marked as the viewer's own, even if its requester is empty
    // too.
    const QString user = RootTierViewer::userId();
    for (const OrderedJson &approval : approvals_) {
        const OrderedJson payload = rootTierPayload(approval);
        const QString number = payload.value(u"account_number").scalarText();
        const std::optional<OrderedJson> before = rootTierBefore(approval);
        const std::optional<OrderedJson> after = rootTierAfter(approval);
        rows.append(QVariantMap{
            {QStringLiteral("approvalId"), approval.value(u"approval_id").scalarText()},
            {QStringLiteral("title"), number.isEmpty() ? QStringLiteral("Compte Zorvane") : number},
            {QStringLiteral("label"), payload.value(u"account_label").scalarText()},
            {QStringLiteral("requester"), QStringLiteral("Demandé par · ") + rootTierText(approval.value(u"requester_email"))},
            {QStringLiteral("change"), RootTierTexts::tierName(tiers_, before ? textOf(*before) : QString()) + QStringLiteral(" → ")
                                           + RootTierTexts::tierName(tiers_, after ? textOf(*after) : QString())},
            {QStringLiteral("own"), !user.isEmpty() && approval.value(u"requested_by") == OrderedJson(user)},
        });
    }
    return rows;
}

QString RootAccountTiersScreenState::countText() const
{
    // The error and loading texts appear only while no row is held. With 30 rows of 75 and a
    // failed next page, the text remains "30 comptes affichés sur 75".
    if (!accountsError_.isEmpty() && accounts_.isEmpty())
        return QStringLiteral("Liste indisponible");
    if (loadingAccounts_ && accounts_.isEmpty())
        return QStringLiteral("Chargement…");
    if (total_ != 0)
        return QString::number(accounts_.size()) + QStringLiteral(" comptes affichés sur ") + QString::number(total_);
    return QStringLiteral("0 compte");
}

void RootAccountTiersScreenState::setScreenMessage(const QString &text, bool success)
{
    screenMessage_ = text;
    messageIsSuccess_ = success;
}

void RootAccountTiersScreenState::openProposal(const QString &accountId)
{
    if (openingProposal_ || reviewing_ || !isCurrent(generation_))
        return;
    const OrderedJson *row = nullptr;
    for (const OrderedJson &account : accounts_)
        if (account.value(u"account_id").toString() == accountId)
            row = &account;
    if (!row)
        return;
    // The hint looks at the local marks and the loaded approvals, not at the count in the row as
    // hasPendingRequest() does.
    bool hint = recorded_.contains(accountId);
    for (const OrderedJson &approval : approvals_)
        hint = hint || approval.value(u"entity_id").toString() == accountId;
    // The row is converted before any signal goes out, because a slot that changes accounts_ would
    // leave the pointer dangling.
    const QVariantMap account = RootTierTexts::toVariant(*row);
    // finishProposal() compares with this generation, so a dialog that closes after the viewer
    // changed has no effect.
    dialogGeneration_ = generation_;
    proposalAccount_ = accountId;
    selected_ = accountId;
    // Set until finishProposal() ends. It shuts out a second proposal and a review, so the page
    // must call proposalClosed() even when the dialog was cancelled.
    openingProposal_ = true;
    screenError_.clear();
    screenMessage_.clear();
    Q_EMIT changed();
    Q_EMIT proposalRequested(account, hint);
}

void RootAccountTiersScreenState::proposalClosed(const QVariantMap &proposal)
{
    QCoro::Task<void> running = finishProposal(proposal);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAccountTiersScreenState::finishProposal(QVariantMap proposal)
{
    const quint64 generation = dialogGeneration_;
    if (!isCurrent(generation) || !openingProposal_)
        co_return;
    QPointer<RootAccountTiersScreenState> self(this);
    // An empty map is a cancelled dialog and only lowers the flag. A map without approvalId means
    // the account already had that tier; one with an approvalId means a request was recorded.
    if (!proposal.isEmpty()) {
        const QString approvalId = proposal.value(QStringLiteral("approvalId")).toString();
        if (approvalId.isEmpty()) {
            setScreenMessage(QStringLiteral("Ce compte possède déjà ce niveau."), false);
        } else {
            // Marked at once, so the row shows as pending even if the reload below fails.
            recorded_.insert(proposalAccount_);
            setScreenMessage(
                QStringLiteral("Proposition enregistrée. Le niveau actuel est conservé jusqu’à la validation d’un autre Root."),
                false);
        }
        Q_EMIT changed();
        // Both reads start here and run side by side; the waits below only collect them. Each puts
        // its failure in an error field, so a failed read still lets the flag come down.
        QCoro::Task<void> approvals = loadApprovals();
        QCoro::Task<void> account = refreshListedAccount(proposalAccount_);
        co_await std::move(approvals);
        co_await std::move(account);
    }
    if (!self || !isCurrent(generation))
        co_return;
    openingProposal_ = false;
    Q_EMIT changed();
}

void RootAccountTiersScreenState::review(const QString &approvalId)
{
    QCoro::Task<void> running = runReview(approvalId);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAccountTiersScreenState::runReview(QString approvalId)
{
    if (reviewing_ || openingProposal_ || !isCurrent(generation_))
        co_return;
    const quint64 generation = generation_;
    reviewing_ = true;
    screenError_.clear();
    screenMessage_.clear();
    Q_EMIT changed();
    QPointer<RootAccountTiersScreenState> self(this);
    try {
        // The list on screen may be old: another root may have decided the request since. The
        // dialog therefore gets the entry just read, not the one shown.
        QCoro::Task<QList<OrderedJson>> reading = service_->pending(actorId());
        const QList<OrderedJson> fresh = co_await std::move(reading);
        if (!self || !isCurrent(generation))
            co_return;
        approvals_ = fresh;
        approvalsError_.clear();
        std::optional<OrderedJson> chosen;
        for (const OrderedJson &approval : fresh)
            if (!chosen && approval.value(u"approval_id").scalarText() == approvalId)
                chosen = approval;
        if (!chosen) {
            screenError_ = QStringLiteral("Cette demande n’est plus en attente. Actualisez le compte pour vérifier son niveau.");
        } else {
            dialogGeneration_ = generation;
            // Kept for finishReview(), which learns only the status from the dialog and needs the
            // account id from here.
            reviewed_ = *chosen;
            Q_EMIT changed();
            Q_EMIT approvalDialogRequested(RootTierTexts::toVariant(*chosen));
            co_return; // reviewing lasts until the dialog closes
        }
    } catch (...) {
        if (!self || !isCurrent(generation))
            co_return;
        screenError_ = RootAccountTiersService::failure(std::current_exception());
    }
    // Reached when the request is gone or the read failed. No dialog opens then, so no
    // reviewClosed() would lower the flag.
    reviewing_ = false;
    Q_EMIT changed();
}

void RootAccountTiersScreenState::reviewClosed(const QString &status)
{
    QCoro::Task<void> running = finishReview(status);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAccountTiersScreenState::finishReview(QString status)
{
    const quint64 generation = dialogGeneration_;
    if (!isCurrent(generation) || !reviewing_)
        co_return;
    QPointer<RootAccountTiersScreenState> self(this);
    if (!status.isEmpty()) {
        // Only "applied" counts as success; any other status that is not empty is reported as a
        // rejection. An empty one means no decision and skips both the message and the reloads.
        if (status == u"applied")
            setScreenMessage(QStringLiteral("Le niveau a été appliqué après la seconde validation."), true);
        else
            setScreenMessage(QStringLiteral("La demande a été rejetée. Le niveau du compte est conservé."), false);
        const QString accountId = textOf(reviewed_.value(u"entity_id"));
        // The request is decided, so its mark goes now, without waiting for the reload to drop it.
        recorded_.remove(accountId);
        Q_EMIT changed();
        QCoro::Task<void> approvals = loadApprovals();
        QCoro::Task<void> account = refreshListedAccount(accountId);
        co_await std::move(approvals);
        co_await std::move(account);
    }
    if (!self || !isCurrent(generation))
        co_return;
    // Lowered after both reloads, so a new review cannot start while they run.
    reviewing_ = false;
    Q_EMIT changed();
}
