/*
 * Runs the downgrade panel by keeping one stored scope and dropping any answer that comes back
 * once the scope has moved. Opening the panel, changing currency or refreshing goes to load(),
 * which reads the offer; send() goes to request(), which asks for the PIN, submits, and calls
 * load(true) when the outcome has to be checked against the service. A holder change goes through
 * dependenciesChanged(), which replaces the scope and clears what belonged to the old one. load()
 * and request() are coroutines sharing the same members, so after their waits they test that the
 * object lives and the scope still holds before writing. view() flattens the result into one map,
 * and changed() tells QML to read it again.
 */
#include "account_downgrade_requests_state.h"

#include "account_downgrade_service.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "foundation/shell/account_migration.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>

namespace {

// A value of another type counts as missing: the JSON number 12 gives an empty text, not "12".
QString downgradeTextOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// The refusal text of a failed submission, by the service's code.
QString submissionText(const std::optional<QString> &code)
{
    // An absent code equals none of these literals, so it falls through to the last return.
    if (code == u"transaction_pin_invalid")
        return QStringLiteral("Le PIN est incorrect. Réessayez.");
    if (code == u"transaction_pin_locked")
        return QStringLiteral("Le PIN est temporairement verrouillé. Réessayez plus tard.");
    if (code == u"downgrade_fee_changed")
        return QStringLiteral("Le tarif a changé. Vérifiez le montant actualisé.");
    if (code == u"downgrade_six_months")
        return QStringLiteral("Le niveau actuel doit être utilisé pendant six mois.");
    // Doubles as the marker for an unknown code: request() compares against this very text to
    // decide whether the service's own wording may be shown.
    return AccountDowngradeRequestsState::checkStatusText;
}

} // namespace

AccountDowngradeRequestsState::AccountDowngradeRequestsState(QObject *parent)
    : AccountDowngradeRequestsState(PaymentHolders::fromApp(), PinAsk(), parent)
{
    // Set in the body because the delegated constructor ran with an empty PinAsk; the dialog is
    // tied to this object.
    askPin_ = pinDialogAsk(this);
}

AccountDowngradeRequestsState::AccountDowngradeRequestsState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
{
    // Taken before listening, so the first notification is compared with a real snapshot. Nothing
    // is read from the service here; that waits for the panel to open.
    scope_ = scope();
    holders_.listen(this, [this] { dependenciesChanged(); });
}

// Defined here, where AccountDowngradeService is complete: the header only forward declares it,
// and the unique_ptr needs the full type to delete it.
AccountDowngradeRequestsState::~AccountDowngradeRequestsState() = default;

// Recomputed from the holders on each call and never cached here; scope_ is the stored copy it
// gets compared with.
std::optional<DowngradeScope> AccountDowngradeRequestsState::scope() const
{
    AuthProvider *auth = holders_.auth;
    if (!auth || auth->userIdText().isEmpty() || !auth->isAuthenticated() || auth->isLocked())
        return std::nullopt;
    if (!holders_.accounts || !holders_.accountsObject)
        return std::nullopt;
    // The active account must be the source account itself and a "money" product; with source "A"
    // and active "B" there is no scope and the panel is not shown.
    const std::optional<QString> source = holders_.accounts->sourceAccountId();
    const std::optional<QJsonObject> active = holders_.accounts->activeAccount();
    if (!source || !active || downgradeTextOf(active->value(u"account_id")) != *source
        || downgradeTextOf(active->value(u"product")) != u"money")
        return std::nullopt;
    AccountMigrationOptions options;
    options.allowPrivateTier = true;
    if (!canUseCustomerAccountMigration(active, auth->userIdText(), true, options))
        return std::nullopt;
    DowngradeScope s;
    s.account = *source;
    s.actor = auth->userIdText();
    s.contextVersion = holders_.accounts->contextVersion();
    s.session = holders_.client ? holders_.client->sessionEpoch() : 0;
    // The tier stays unset when it is not a string. It takes part in equality but not in
    // samePanel(), so a tier change alone refreshes the panel without closing it.
    const QJsonValue tier = active->value(u"tier_code");
    if (tier.isString())
        s.tier = tier.toString();
    return s;
}

bool AccountDowngradeRequestsState::isCurrent(const DowngradeScope &scope) const
{
    // Both comparisons matter: scope_ shows a change already handled by dependenciesChanged(), the
    // recomputed scope shows one whose notification has not arrived yet. An empty optional never
    // equals a scope, so a signed-out state fails too.
    return scope_ == scope && this->scope() == scope;
}

bool AccountDowngradeRequestsState::sameLoad(const DowngradeScope &scope, qint64 generation) const
{
    // The scope alone is not enough: if it goes from A to B and back to A, reset() has run twice,
    // so a reading started as generation 1 now meets 3 and is dropped.
    return isCurrent(scope) && generation_ == generation;
}

AccountDowngradeService *AccountDowngradeRequestsState::service()
{
    // Built on first need and then kept for the life of this object. Null without a client, which
    // load() and request() test before going on.
    if (!service_ && holders_.client)
        service_ = std::make_unique<AccountDowngradeService>(*holders_.client);
    return service_.get();
}

void AccountDowngradeRequestsState::reset()
{
    // Orphans a reading in flight. Such a reading returns without touching loading_, which is why
    // the flags are cleared here.
    ++generation_;
    loading_ = false;
    submitting_ = false;
    selected_.reset();
    offer_.reset();
    message_.reset();
}

void AccountDowngradeRequestsState::dependenciesChanged()
{
    const std::optional<DowngradeScope> now = scope();
    // With an unchanged scope, the offer, the selection and any running work are kept.
    if (now == scope_) {
        Q_EMIT changed();
        return;
    }
    // Must be computed before scope_ is overwritten on the next line.
    const bool samePanel = now && scope_ && now->samePanel(*scope_);
    scope_ = now;
    reset();
    if (!samePanel) {
        // Another panel altogether: closed, in USD.
        expanded_ = false;
        currency_ = QStringLiteral("USD");
    } else if (expanded_) {
        // Deferred to the event loop so the reading does not start inside the holder's own
        // notification; expanded_ is tested again because the panel may have been closed in
        // between.
        QPointer<AccountDowngradeRequestsState> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->expanded_)
                self->load(false);
        });
    }
    Q_EMIT changed();
}

void AccountDowngradeRequestsState::setExpanded(bool open)
{
    // Closing is allowed during a reading, which simply continues; reopening meanwhile starts no
    // second one, since load() returns while loading_ is set.
    if (!scope_ || open == expanded_)
        return;
    expanded_ = open;
    Q_EMIT changed();
    if (open)
        load(false);
}

void AccountDowngradeRequestsState::selectCurrency(const QString &currency)
{
    // Refused while busy, because the running reading or submission was started with the current
    // currency and its fee.
    if (currency == currency_ || loading_ || submitting_ || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    // A fee read in the old currency must not be shown beside the new one. The selected tier
    // stays, and load() keeps it if the new offer still lists it.
    offer_.reset();
    Q_EMIT changed();
    load(false);
}

void AccountDowngradeRequestsState::selectTarget(const QString &tierCode)
{
    if (loading_ || submitting_ || !offer_)
        return;
    // A code the offer does not list is ignored, leaving the earlier selection in place.
    for (const DowngradeTarget &target : offer_->targets) {
        if (target.code == tierCode) {
            selected_ = tierCode;
            Q_EMIT changed();
            return;
        }
    }
}

void AccountDowngradeRequestsState::refresh()
{
    if (!submitting_)
        load(false);
}

void AccountDowngradeRequestsState::send()
{
    request();
}

// Works on local copies only, so nothing of this object is touched after the first wait.
QCoro::Task<> AccountDowngradeRequestsState::refreshHolders()
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    QPointer<QObject> accountsAlive = holders_.accountsObject;
    MoneyAccountsHolder *accounts = holders_.accounts;
    std::exception_ptr ignored;
    try {
        // QCoro tasks start when created, so both reloads run side by side before the first is
        // awaited.
        std::optional<QCoro::Task<void>> reloadAccounts;
        std::optional<QCoro::Task<void>> reloadDashboard;
        if (accounts && accountsAlive)
            reloadAccounts.emplace(accounts->refresh());
        if (wallet)
            reloadDashboard.emplace(wallet->loadDashboard(true));
        if (reloadAccounts)
            co_await std::move(*reloadAccounts);
        if (reloadDashboard)
            co_await std::move(*reloadDashboard);
    } catch (...) {
        // The failure is passed on to load(), which treats it like a failed reading.
        ignored = std::current_exception();
    }
    if (ignored)
        std::rethrow_exception(ignored);
}

QCoro::Task<> AccountDowngradeRequestsState::load(bool reconciling)
{
    // One reading at a time: a call made while another runs is dropped, not queued.
    if (!scope_ || !isCurrent(*scope_) || loading_ || !service())
        co_return;
    const qint64 generation = ++generation_;
    // Copies, since scope_ and currency_ may be replaced during the wait; the answer is judged
    // against what was asked.
    const DowngradeScope scope = *scope_;
    const QString currency = currency_;
    loading_ = true;
    // When reconciling, the message just set by request() must stay visible during the reading.
    if (!reconciling)
        message_.reset();
    Q_EMIT changed();

    QPointer<AccountDowngradeRequestsState> self(this);
    bool failed = false;
    try {
        QCoro::Task<OrderedJson> reading = service()->read(scope.account, scope.actor, currency);
        const OrderedJson answer = co_await std::move(reading);
        if (!self || !self->sameLoad(scope, generation))
            co_return;
        // Parsed before the unsettled item is marked as read, so an exception from parsing leaves
        // that item as it was.
        DowngradeOffer offer = DowngradeOffer::parse(answer, scope.account, currency);
        // The account's request was read again: it takes a new one.
        UnsettledItems::of(*holders_.client).read(AccountDowngradeService::item(scope.account));
        // A selection survives a new reading only if its tier is still offered.
        bool listed = false;
        for (const DowngradeTarget &target : offer.targets)
            listed = listed || (selected_ && target.code == *selected_);
        if (!listed)
            selected_.reset();
        // The pending request now shows in the status line, so the notice about the submission has
        // no more use.
        if (reconciling && offer.request && offer.request->status == u"pending")
            message_.reset();
        // Read before the offer is moved away on the next line.
        const bool applied = offer.request && offer.request->status == u"applied";
        offer_ = std::move(offer);
        Q_EMIT changed();
        // An applied downgrade affects the account and the dashboard, so both are reloaded. If
        // that changes the tier, dependenciesChanged() resets this reading and the check after the
        // catch block ends it.
        if (applied) {
            QCoro::Task<> reloading = refreshHolders();
            co_await std::move(reloading);
        }
    } catch (...) {
        failed = true;
    }
    // Repeated for the failure path, so that an old reading's error is not written into a new
    // scope.
    if (!self || !self->sameLoad(scope, generation))
        co_return;
    if (failed) {
        offer_.reset();
        // An outcome message from request() wins over the general reading failure.
        if (!message_)
            message_ = readFailureText;
    }
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> AccountDowngradeRequestsState::request()
{
    // Without a fee in the chosen currency or a selected tier there is nothing to authorise, so
    // the call ends silently.
    if (!scope_ || !isCurrent(*scope_) || loading_ || submitting_ || !offer_ || !offer_->fee || !selected_ || !service())
        co_return;
    const DowngradeScope scope = *scope_;
    const QString currency = currency_;
    // This copy is both shown in the PIN dialog and sent, so the holder authorises the exact
    // amount submitted.
    const QString fee = *offer_->fee;
    DowngradeTarget target;
    for (const DowngradeTarget &candidate : offer_->targets)
        if (candidate.code == *selected_)
            target = candidate;
    // Still empty when no listed target matched the selection.
    if (target.code.isEmpty())
        co_return;
    submitting_ = true;
    message_.reset();
    Q_EMIT changed();

    QPointer<AccountDowngradeRequestsState> self(this);
    QPointer<AuthProvider> auth = holders_.auth;
    // What the request did, when it was sent; the offer is read again
    // unless the service applied it as asked.
    std::optional<QString> outcomeText;
    bool applied = false;
    try {
        bool hasPin = false;
        if (auth) {
            QCoro::Task<bool> asking = auth->refreshTransactionPinStatus();
            hasPin = co_await std::move(asking);
        }
        if (!self || !self->isCurrent(scope))
            co_return;
        bool premiumWaits = false;
        if (hasPin) {
            // A Premium request waiting for its decision: the downgrade is
            // refused here, before the PIN.
            QCoro::Task<bool> reading = service()->premiumPending(scope.account, scope.actor);
            premiumWaits = co_await std::move(reading);
            if (!self || !self->isCurrent(scope))
                co_return;
        }
        if (!hasPin) {
            // Set directly and not through outcomeText: nothing was sent, so the offer is not read
            // again.
            message_ = noPinText;
        } else if (premiumWaits) {
            outcomeText = premiumPendingText;
        } else {
            // The fee is compared as text: only "0.0000" with four decimals gives the free
            // wording.
            const QString subtitle =
                fee == u"0.0000"
                    ? target.name + QStringLiteral(" · Sans frais de rétrogradation.")
                    : target.name + QStringLiteral(" · ") + financialMoneyText(fee, currency)
                          + QStringLiteral(". Les frais seront débités uniquement si l’administration applique la rétrogradation.");
            QCoro::Task<std::optional<QString>> asking = askPin_(QStringLiteral("Autoriser la demande"), subtitle);
            const std::optional<QString> pin = co_await std::move(asking);
            if (!self || !self->isCurrent(scope))
                co_return;
            // A dismissed PIN dialog gives no value: nothing is sent, no message is set, and the
            // end of the method makes the panel usable again.
            if (pin) {
                QCoro::Task<WriteOutcome> sending =
                    service()->submit(scope.account, scope.actor, currency, fee, *pin, target.code);
                const WriteOutcome outcome = co_await std::move(sending);
                if (!self || !self->isCurrent(scope))
                    co_return;
                if (outcome.isApplied()) {
                    const OrderedJson &answer = outcome.answer();
                    const DowngradeRequest accepted = DowngradeRequest::parse(answer.value(u"request"), scope.account);
                    const QString source = downgradeReceiptSourceTier(scope.tier.value_or(QString()));
                    // The accepted request must repeat what was asked, the fee as identical text:
                    // "5.00" against "5.0000" is a mismatch. The throw lands in the catch below,
                    // which asks the holder to check the status and triggers a new reading.
                    if (accepted.status != u"pending" || accepted.sourceTier != source
                        || accepted.targetTier != target.code || accepted.currency != currency || accepted.fee != fee)
                        throw WalletDataFormatError(QStringLiteral("Demande incohérente."));
                    // Puts the pending request into the offer at hand, so view() switches from the
                    // form to the status without another reading.
                    if (offer_)
                        offer_ = offer_->withRequest(accepted);
                    applied = true;
                } else if (outcome.isRefused()) {
                    // A known code keeps its own text. For an unknown one the service's text is
                    // used if it has any, otherwise the advice to check the status.
                    const QString known = submissionText(outcome.errorCode());
                    outcomeText = (known != checkStatusText || outcome.text().isEmpty()) ? known : outcome.text();
                } else {
                    // Held, or not confirmed: what it did is what the
                    // offer's reading shows.
                    outcomeText = outcome.isNotConfirmed() ? checkStatusText : outcome.text();
                }
            }
        }
    } catch (...) {
        // An applied answer that does not name the request asked.
        outcomeText = checkStatusText;
    }
    if (!self || !self->isCurrent(scope))
        co_return;
    if (outcomeText) {
        message_ = *outcomeText;
        Q_EMIT changed();
        QCoro::Task<> reconciling = load(true);
        // submitting_ is still true here, which blocks a second send until the real state has been
        // read.
        co_await std::move(reconciling);
        if (!self || !self->isCurrent(scope))
            co_return;
    }
    // Only a matching accepted request is announced, and after submitting_ is cleared, so
    // listeners find the panel idle.
    const bool sent = applied && !outcomeText;
    submitting_ = false;
    Q_EMIT changed();
    if (sent)
        Q_EMIT requestSent();
}

QVariantMap AccountDowngradeRequestsState::view() const
{
    QVariantMap v;
    const bool busy = loading_ || submitting_;
    v.insert(QStringLiteral("expanded"), expanded_);
    v.insert(QStringLiteral("loading"), loading_);
    v.insert(QStringLiteral("submitting"), submitting_);
    v.insert(QStringLiteral("busy"), busy);
    v.insert(QStringLiteral("currency"), currency_);
    v.insert(QStringLiteral("message"), message_.value_or(QString()));

    QString status, requestFee, reference;
    if (offer_ && offer_->request) {
        const DowngradeRequest &r = *offer_->request;
        if (r.status == u"pending")
            status = QStringLiteral("Demande vers ") + r.targetName
                     + QStringLiteral(" transmise. Décision de l’administration en attente.");
        else if (r.status == u"applied")
            status = QStringLiteral("Rétrogradation vers ") + r.targetName + QStringLiteral(" appliquée.");
        else
            status = QStringLiteral("Demande vers ") + r.targetName + QStringLiteral(" refusée.");
        // A rejected request shows neither fee nor reference.
        if (r.status != u"rejected") {
            requestFee = QStringLiteral("Frais · ") + financialMoneyText(r.fee, r.currency);
            if (r.reference)
                reference = QStringLiteral("Référence · ") + *r.reference;
        }
    }
    v.insert(QStringLiteral("requestStatus"), status);
    v.insert(QStringLiteral("requestFee"), requestFee);
    v.insert(QStringLiteral("requestReference"), reference);

    // A pending request hides the whole offer; an applied or rejected one leaves it visible next
    // to its status.
    const bool offerShown = offer_ && !(offer_->request && offer_->request->status == u"pending");
    const bool hasTargets = offer_ && !offer_->targets.isEmpty();
    const bool hasFee = offer_ && offer_->fee.has_value();
    const bool eligible = offer_ && offer_->eligible;
    v.insert(QStringLiteral("offerShown"), offerShown);
    // For example, an ineligible account with a known fee gets no chips, while an ineligible one
    // without a fee does.
    v.insert(QStringLiteral("showChips"), offerShown && hasTargets && (eligible || !hasFee));
    v.insert(QStringLiteral("noTargets"), offerShown && !hasTargets);
    const bool showForm = offerShown && hasTargets && eligible && hasFee;
    v.insert(QStringLiteral("showForm"), showForm);
    v.insert(QStringLiteral("feeLine"),
             showForm ? QStringLiteral("Frais sur application · ") + financialMoneyText(*offer_->fee, currency_) : QString());
    QVariantList targets;
    int selectedIndex = -1;
    QString ceiling;
    if (offer_) {
        for (const DowngradeTarget &target : offer_->targets) {
            if (selected_ && target.code == *selected_) {
                // The list size before this target is appended is its index: the third target
                // gives 2. It stays -1 without a selection.
                selectedIndex = int(targets.size());
                const OrderedJson &cap = target.maxBalanceUsd;
                // The cap may come as text or number; any other type leaves the line empty. It is
                // formatted in USD whatever currency is chosen for the fee.
                if (cap.isString() || cap.isNumber())
                    ceiling = QStringLiteral("Plafond du niveau souhaité · ")
                              + financialMoneyText(cap.isString() ? cap.toString() : cap.numberText(), u"USD");
            }
            targets.append(QVariantMap{{QStringLiteral("code"), target.code}, {QStringLiteral("name"), target.name}});
        }
    }
    v.insert(QStringLiteral("targets"), targets);
    v.insert(QStringLiteral("selectedIndex"), selectedIndex);
    v.insert(QStringLiteral("ceilingLine"), showForm ? ceiling : QString());
    v.insert(QStringLiteral("canSend"), showForm && !busy && selected_.has_value());
    v.insert(QStringLiteral("sendLabel"),
             submitting_ ? QStringLiteral("Envoi en cours…") : QStringLiteral("Envoyer la demande"));
    v.insert(QStringLiteral("noFeeHere"), offerShown && hasTargets && eligible && !hasFee);
    QString eligibility;
    // Shown only when ineligibility is what blocks the form; without a known date the text sends
    // the holder to support.
    if (offerShown && hasTargets && !eligible) {
        eligibility = offer_->eligibleAt
                          ? QStringLiteral("Date d’éligibilité · ")
                                + offer_->eligibleAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))
                          : QStringLiteral("La date d’activation de votre niveau doit être vérifiée. "
                                           "Contactez l’assistance Zorvane.");
    }
    v.insert(QStringLiteral("eligibilityLine"), eligibility);
    v.insert(QStringLiteral("tariffUnavailable"), offerShown && hasTargets && !eligible && !hasFee);
    // Hidden during a reading, and for an eligible offer with no request.
    v.insert(QStringLiteral("showRefresh"),
             !loading_ && (!offer_ || offer_->request.has_value() || !offer_->eligible));
    v.insert(QStringLiteral("refreshEnabled"), !submitting_);
    return v;
}
