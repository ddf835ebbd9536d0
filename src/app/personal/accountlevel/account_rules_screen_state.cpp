/*
 * Drives a screen that shows the account tiers and limits and lets the customer quote and confirm
 * a change of level. The lists and texts are worked out from the wallet, account and auth holders
 * when asked for, and changed() tells the view to read them again. A change takes two steps:
 * loadQuote stores a quote with the MigrationScope it was asked under, then confirm checks that
 * scope, asks for the PIN and sends the migration. When the scope changes in between, the stored
 * quote no longer counts and a running step drops its result. The waits run in detached
 * coroutines, which test that the screen still exists before they touch it again.
 */
#include "account_rules_screen_state.h"

#include "tier_rules.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/outcomes/operation_outcomes.h"
#include "foundation/shell/account_migration.h"
#include "foundation/shell/holder_interfaces.h"
#include "client/json/json_objects.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString migrationPath = QStringLiteral("/wallet/account-migration");

// Runs a coroutine without awaiting it. A QCoro task starts at once and goes on after its Task
// object is destroyed, so dropping it here detaches the work. An exception that escaped would
// reach nobody, which is why the Quietly helpers swallow theirs.
template <typename T>
void start(QCoro::Task<T> task)
{
    Q_UNUSED(task);
}

// A failed load is not reported from here; walletError() reads the wallet's own error text
// instead.
QCoro::Task<> loadDashboardQuietly(QPointer<WalletProvider> wallet, bool silent)
{
    try {
        if (wallet) {
            QCoro::Task<void> loading = wallet->loadDashboard(silent);
            co_await std::move(loading);
        }
    } catch (...) {
    }
}

// The accounts holder is a plain interface pointer that cannot tell when it dies, so its lifetime
// is watched through alive, the QObject behind it.
QCoro::Task<> refreshAccountsQuietly(MoneyAccountsHolder *accounts, QPointer<QObject> alive)
{
    try {
        if (accounts && alive) {
            QCoro::Task<void> refreshing = accounts->refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
    }
}

// The key is taken by value because pressNoticeAction() clears noticeKey_ right after starting
// this.
QCoro::Task<> acknowledgeQuietly(QPointer<FinancialIntentProvider> intents, QPointer<QObject> screen, QString key)
{
    try {
        if (intents) {
            const std::optional<QString> acknowledged = key;
            QCoro::Task<void> running = acknowledgeFinancialResult(intents, screen, acknowledged);
            co_await std::move(running);
        }
    } catch (...) {
    }
}

} // namespace

// Snapshot of what the migration panel works with, built by panel(). Without currentRank no offers
// are listed; without scope they are listed but disabled, and no quote can be started.
struct AccountRulesScreenState::Panel {
    std::optional<QJsonObject> activeAccount;
    bool mayMigrate = false;
    QString currentCode;
    std::optional<AccountTierRule> currentRule;
    std::optional<qint64> currentRank;
    QList<AccountTierRule> tiers;
    QList<AccountTierRule> candidates;
    std::optional<MigrationScope> scope;
};

// Delegates with an empty PinAsk and sets the real one in the body, because pinDialogAsk() takes
// this object, which is a constructed QObject only after the delegated constructor has run.
AccountRulesScreenState::AccountRulesScreenState(QObject *parent)
    : AccountRulesScreenState(PaymentHolders::fromApp(), PinAsk(), parent)
{
    askPin_ = pinDialogAsk(this);
}

AccountRulesScreenState::AccountRulesScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
{
    holders_.listen(this, [this] { dependenciesChanged(); });
    // Posted instead of called, so that the first changed() goes out after the creator had time to
    // connect and to set the mode. With this object as context the call is dropped if the screen
    // dies first.
    QTimer::singleShot(0, this, [this] { dependenciesChanged(); });
}

AccountRulesScreenState::~AccountRulesScreenState() = default;

void AccountRulesScreenState::setMigrationFirst(bool value)
{
    if (migrationFirst_ == value)
        return;
    migrationFirst_ = value;
    Q_EMIT changed();
}

QString AccountRulesScreenState::title() const
{
    return migrationFirst_ ? QStringLiteral("Changer de niveau") : QStringLiteral("Règles de compte");
}

bool AccountRulesScreenState::walletLoading() const
{
    return holders_.wallet && holders_.wallet->isLoading();
}

// Names the situation a quote or migration belongs to: the user, the bound account, and the
// client's and wallet's counters. It is empty without an authenticated, unlocked session that has
// a user id. Comparing a captured scope with a new one shows whether any of this changed during a
// wait.
std::optional<MigrationScope> AccountRulesScreenState::scope() const
{
    AuthProvider *auth = holders_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    MigrationScope s;
    if (holders_.client) {
        const std::optional<QString> &bound = holders_.client->boundBusinessAccount();
        // The flag keeps a missing bound account apart from an empty one, since both leave
        // boundAccount as an empty text.
        s.hasBoundAccount = bound.has_value();
        s.boundAccount = bound.value_or(QString());
        s.contextVersion = holders_.client->boundContextVersion();
        s.sessionGeneration = holders_.client->sessionEpoch();
    }
    s.userId = auth->userIdText();
    s.userType = auth->userTypeText();
    s.walletGeneration = holders_.wallet ? holders_.wallet->generation() : 0;
    return s;
}

// Emits even when no load was needed, because the shown values are computed from the holders that
// just changed.
void AccountRulesScreenState::dependenciesChanged()
{
    maybeLoadDashboard();
    Q_EMIT changed();
}

// The limits card asks for the dashboard once per wallet generation, after
// the current frame, when nothing else has.
void AccountRulesScreenState::maybeLoadDashboard()
{
    if (!holders_.wallet)
        return;
    const qint64 generation = holders_.wallet->generation();
    if (seenGeneration_ == generation)
        return;
    // Marked before the load is posted, so that notifications arriving in the meantime for the
    // same generation do not post a second one.
    seenGeneration_ = generation;
    QPointer<WalletProvider> wallet = holders_.wallet;
    QTimer::singleShot(0, this, [wallet, generation] {
        // Tested again when the timer fires: by then the wallet may be gone, be in another
        // generation, or have been loaded from elsewhere.
        if (wallet && wallet->generation() == generation && !wallet->hasDashboard() && !wallet->isLoading())
            start(loadDashboardQuietly(wallet, false));
    });
}

QList<OrderedJson> AccountRulesScreenState::dashboardTiers() const
{
    if (!holders_.wallet || !holders_.wallet->dashboard())
        return {};
    return holders_.wallet->dashboard()->accountTiers();
}

QList<AccountTierRule> AccountRulesScreenState::rules() const
{
    return TierRules::rules(dashboardTiers());
}

// Joins accounts, wallet and auth into one view of the moment. Each call computes it anew, so
// callers that need several fields keep one copy.
AccountRulesScreenState::Panel AccountRulesScreenState::panel() const
{
    Panel p;
    p.tiers = rules();
    if (holders_.accounts && holders_.accountsObject)
        p.activeAccount = holders_.accounts->activeAccount();
    std::optional<QString> personalTier;
    if (holders_.wallet && holders_.wallet->dashboard() && holders_.wallet->dashboard()->profile())
        personalTier = holders_.wallet->dashboard()->profile()->tierCode();
    AccountMigrationOptions options;
    options.hasPersonalWallet = holders_.auth && holders_.auth->hasPersonalWallet();
    options.personalTier = personalTier;
    const std::optional<QString> userId =
        holders_.auth && !holders_.auth->userIdText().isEmpty() ? std::optional<QString>(holders_.auth->userIdText())
                                                                : std::nullopt;
    p.mayMigrate = canUseCustomerAccountMigration(p.activeAccount, userId, migrationFirst_, options);
    // The active account's own tier code, text or number, comes first; the tier of the dashboard
    // profile fills in when it is empty. With an account code of "" and a profile tier of "A", the
    // current code is "A".
    p.currentCode = p.activeAccount ? jsonTextOrNumber(p.activeAccount->value(u"tier_code")) : QString();
    if (p.currentCode.isEmpty())
        p.currentCode = personalTier.value_or(QString());
    for (const AccountTierRule &rule : p.tiers) {
        if (rule.code == p.currentCode) {
            p.currentRule = rule;
            break;
        }
    }
    // The rank is missing in two cases: no rule has the current code, or the matching rule carries
    // no rank. If two rules share the code, the first one counts.
    p.currentRank = p.currentRule ? p.currentRule->rank : std::nullopt;
    p.candidates = TierRules::candidates(p.tiers, p.currentCode, p.currentRank);
    // When an accounts holder exists, the scope waits for its active account. Otherwise a quote
    // could be started before it is known which account it is for.
    if (!holders_.accountsObject || p.activeAccount)
        p.scope = scope();
    return p;
}

// ---- catalog and limits -------------------------------------------------------------

QVariantList AccountRulesScreenState::catalogEntries() const
{
    return TierRules::catalogEntries(dashboardTiers());
}

QString AccountRulesScreenState::formulaText() const
{
    if (!holders_.wallet || !holders_.wallet->dashboard() || !holders_.wallet->dashboard()->profile())
        return QString();
    return QStringLiteral("Formule ") + holders_.wallet->dashboard()->profile()->tierName();
}

QString AccountRulesScreenState::walletError() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

static QList<OrderedJson> dashboardLimits(WalletProvider *wallet)
{
    if (!wallet || !wallet->dashboard())
        return {};
    return wallet->dashboard()->limits();
}

// True only with no limits, no load running and no error text, so that an empty list is not
// mistaken for one still loading or failed.
bool AccountRulesScreenState::limitsEmpty() const
{
    return dashboardLimits(holders_.wallet).isEmpty() && !walletLoading() && walletError().isEmpty();
}

QStringList AccountRulesScreenState::limitCurrencies() const
{
    return TierRules::limitCurrencies(dashboardLimits(holders_.wallet));
}

// Recomputed from the currencies present now, the user's pick and the wallet's selected currency.
// limitEntries() goes through this method too, so the entries match the currency shown as chosen.
QString AccountRulesScreenState::shownLimitCurrency() const
{
    const QString display = holders_.wallet ? holders_.wallet->selectedCurrency() : QString();
    return TierRules::shownLimitCurrency(limitCurrencies(), chosenLimitCurrency_, display);
}

QVariantList AccountRulesScreenState::limitEntries() const
{
    return TierRules::limitEntries(dashboardLimits(holders_.wallet), shownLimitCurrency(),
                                   holders_.wallet ? holders_.wallet->generation() : 0);
}

// The pick is stored unchecked; shownLimitCurrency() weighs it against the existing currencies at
// each read.
void AccountRulesScreenState::chooseLimitCurrency(const QString &currency)
{
    chosenLimitCurrency_ = currency;
    Q_EMIT changed();
}

// A press during a running load is ignored, so that repeated presses do not pile up loads.
void AccountRulesScreenState::reloadDashboard()
{
    if (holders_.wallet && !holders_.wallet->isLoading())
        start(loadDashboardQuietly(holders_.wallet, false));
}

void AccountRulesScreenState::refreshAccounts()
{
    if (holders_.accounts && holders_.accountsObject && !holders_.accounts->isLoading())
        start(refreshAccountsQuietly(holders_.accounts, holders_.accountsObject));
}

// ---- migration panel ----------------------------------------------------------------

QString AccountRulesScreenState::panelTitle() const
{
    return migrationFirst_ ? QStringLiteral("Passer à un niveau supérieur") : QStringLiteral("Migration de compte");
}

QString AccountRulesScreenState::panelSubtitle() const
{
    return migrationFirst_ ? QStringLiteral("Ouvrez une offre pour consulter ses frais et demander un devis.")
                           : QStringLiteral("Choisissez un niveau pour voir les frais et les conditions du compte "
                                            "actif avant de confirmer.");
}

// The order of the tests matters. An account that may not migrate is told so first; missing tiers
// give no text, because showLoadTiers() is true then; and the rank must be known before
// higherOffers() can use it.
QString AccountRulesScreenState::panelMessage() const
{
    const Panel p = panel();
    if (!p.mayMigrate)
        return QStringLiteral("Le changement de niveau en libre-service est indisponible pour ce compte.");
    if (p.tiers.isEmpty())
        return QString();
    if (!p.currentRank)
        return migrationFirst_ ? QStringLiteral("Le niveau du compte actif doit être chargé pour afficher les offres supérieures.")
                               : QStringLiteral("Le niveau du compte actif doit être chargé pour afficher les offres disponibles.");
    if (migrationFirst_ && TierRules::higherOffers(p.candidates, *p.currentRank).isEmpty())
        return QStringLiteral("Votre compte est déjà au niveau public le plus élevé.");
    return QString();
}

bool AccountRulesScreenState::showLoadTiers() const
{
    const Panel p = panel();
    return p.mayMigrate && p.tiers.isEmpty();
}

// Needs tiers where showLoadTiers() needs none, so at most one of the two load prompts shows.
// Without an accounts holder there is nothing to load, and this stays false.
bool AccountRulesScreenState::showLoadAccount() const
{
    const Panel p = panel();
    return p.mayMigrate && !p.tiers.isEmpty() && holders_.accountsObject && !p.activeAccount;
}

bool AccountRulesScreenState::accountsLoading() const
{
    return holders_.accounts && holders_.accountsObject && holders_.accounts->isLoading();
}

QString AccountRulesScreenState::activeAccountLabel() const
{
    const Panel p = panel();
    if (!p.mayMigrate || p.tiers.isEmpty() || !p.activeAccount)
        return QString();
    const QJsonValue label = p.activeAccount->value(u"label");
    return label.isString() ? label.toString() : QString();
}

QString AccountRulesScreenState::currentTierName() const
{
    const Panel p = panel();
    return p.mayMigrate && !p.tiers.isEmpty() && p.currentRule ? p.currentRule->name : QString();
}

bool AccountRulesScreenState::showChoices() const
{
    const Panel p = panel();
    return p.mayMigrate && !p.tiers.isEmpty() && p.currentRank.has_value();
}

// The flat choice of the rules view. In migration-first mode it stays empty, and offers() and
// subscriptionOffers() list the candidates instead.
QVariantList AccountRulesScreenState::tierPills() const
{
    QVariantList pills;
    const Panel p = panel();
    if (migrationFirst_ || !p.mayMigrate || !p.currentRank)
        return pills;
    for (const AccountTierRule &rule : p.candidates) {
        // The customer's own tier can be among the candidates; its pill then offers to check the
        // subscription, not to view an offer.
        const bool current = rule.code == p.currentCode;
        pills.append(QVariantMap{
            {QStringLiteral("code"), rule.code},
            {QStringLiteral("label"), (current ? QStringLiteral("Vérifier l’abonnement ") : QStringLiteral("Voir l’offre "))
                                          + rule.name},
            {QStringLiteral("selected"), p.scope && quoteScope_ == p.scope && selectedTier_ == rule.code},
            {QStringLiteral("enabled"), p.scope.has_value() && choicesEnabled()}});
    }
    return pills;
}

// A quote counts only while the scope it was asked under equals the present one. After a switch of
// account quote_ may still be stored, but this returns false and the quote is no longer shown.
bool AccountRulesScreenState::holdsQuoteFor(const QString &tierCode) const
{
    const std::optional<MigrationScope> present = scope();
    return present && quoteScope_ == present && selectedTier_ == tierCode && quote_.has_value();
}

QVariantMap AccountRulesScreenState::offerTile(const AccountTierRule &rule, const std::optional<QString> &currentTier,
                                               bool showUpgradePrice) const
{
    const Panel p = panel();
    // The rows below are indicative figures from the tier rules, so they are left out once a real
    // quote for this tier is held.
    const bool hasQuote = p.scope && holdsQuoteFor(rule.code);
    QVariantList rows;
    if (!hasQuote && !rule.ceilingUsd.isNull() && (rule.ceilingUsd.isString() || rule.ceilingUsd.isNumber()))
        rows.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Plafond de solde")},
                                {QStringLiteral("value"), TierRules::moneyText(rule.ceilingUsd, u"USD")}});
    // The rule's fee is in dollars, so it is listed only while the chosen currency is USD; with
    // CDF selected the tile shows no indicative fee.
    if (!hasQuote && showUpgradePrice && currency_ == u"USD"
        && (rule.upgradeFeeUsd.isString() || rule.upgradeFeeUsd.isNumber()))
        rows.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Droit Zorvane indicatif")},
                                {QStringLiteral("value"), TierRules::moneyText(rule.upgradeFeeUsd, u"USD")}});
    const bool isCurrent = currentTier && *currentTier == rule.code;
    return {{QStringLiteral("code"), rule.code},
            {QStringLiteral("id"), QStringLiteral("migration-offer-") + rule.code},
            {QStringLiteral("title"), isCurrent ? QStringLiteral("Vérifier l’abonnement ") + rule.name
                                                : QStringLiteral("Passer à ") + TierRules::offerDisplayName(rule)},
            {QStringLiteral("expanded"), p.scope && expandedOffer_ && expandedOffer_->first == rule.code
                                             && expandedOffer_->second == *p.scope},
            {QStringLiteral("enabled"), p.scope.has_value() && choicesEnabled()},
            {QStringLiteral("hasQuote"), hasQuote},
            {QStringLiteral("rows"), rows}};
}

QVariantList AccountRulesScreenState::offers() const
{
    QVariantList list;
    const Panel p = panel();
    if (!migrationFirst_ || !p.mayMigrate || !p.currentRank)
        return list;
    // No current tier is passed, so each title reads as a move to the tier, never as a
    // subscription check.
    for (const AccountTierRule &rule : TierRules::higherOffers(p.candidates, *p.currentRank))
        list.append(offerTile(rule, std::nullopt, true));
    return list;
}

// The candidates that offers() leaves out, so that none appears in both lists. With candidates A,
// B and C, of which higherOffers() returns B and C, only A is listed here, and it is titled as a
// subscription check if it is the current tier.
QVariantList AccountRulesScreenState::subscriptionOffers() const
{
    QVariantList list;
    const Panel p = panel();
    if (!migrationFirst_ || !p.mayMigrate || !p.currentRank)
        return list;
    const QList<AccountTierRule> higher = TierRules::higherOffers(p.candidates, *p.currentRank);
    for (const AccountTierRule &rule : p.candidates) {
        bool listed = false;
        for (const AccountTierRule &h : higher)
            listed = listed || h.code == rule.code;
        if (!listed)
            list.append(offerTile(rule, p.currentRule ? std::optional<QString>(p.currentRule->code) : std::nullopt, false));
    }
    return list;
}

// Looks the chosen code up in the present rules, so a tier that is gone after a dashboard reload
// stops being a target even if its quote is still stored.
std::optional<AccountTierRule> AccountRulesScreenState::selectedTarget() const
{
    if (!selectedTier_)
        return std::nullopt;
    for (const AccountTierRule &rule : rules())
        if (rule.code == *selectedTier_)
            return rule;
    return std::nullopt;
}

// selectedTarget() is empty whenever selectedTier_ is, so the dereference on the right is reached
// only with a value.
bool AccountRulesScreenState::quoteShown() const
{
    return selectedTarget().has_value() && holdsQuoteFor(*selectedTier_);
}

// Fills the card from the stored quote and the present choices; whether that quote still fits the
// present scope is answered by quoteShown().
QVariantMap AccountRulesScreenState::quoteCard() const
{
    const std::optional<AccountTierRule> target = selectedTarget();
    if (!target || !quote_)
        return {};
    TierRules::QuoteCardInput input;
    input.quote = *quote_;
    input.tierName = target->name;
    input.currency = currency_;
    input.consent = consent_;
    input.migrating = migrating_;
    const OrderedJson terms = quote_->value(u"monthly_terms");
    // Only an upgrade whose terms say "fee_only_upgrade" gets the pay wording, and only in
    // migration-first mode; otherwise the input keeps its default label.
    if (migrationFirst_ && terms.isObject() && terms.value(u"change_mode").toString() == u"fee_only_upgrade")
        input.confirmLabel = QStringLiteral("Confirmer et payer");
    return TierRules::quoteCard(input);
}

// Frozen during a migration, because doMigrate() checks consent_ before the PIN is asked and reads
// it again when it sends.
void AccountRulesScreenState::setConsent(bool value)
{
    if (consent_ == value || migrating_)
        return;
    consent_ = value;
    Q_EMIT changed();
}

void AccountRulesScreenState::changeCurrency(const QString &currency)
{
    // Refused while a quote or migration runs: an answer asked for in USD would otherwise be
    // shown, or sent, under CDF. Currencies other than these two are ignored.
    if (currency == currency_ || loadingQuote_ || migrating_ || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    // A quote holds for one currency only, so after a change from USD to CDF a new one must be
    // asked for.
    quote_.reset();
    Q_EMIT changed();
}

// At most one offer is open at a time. The scope is stored beside the code, so a tile opened for
// one account does not count as open after a switch to another.
void AccountRulesScreenState::toggleOffer(const QString &tierCode)
{
    const std::optional<MigrationScope> present = panel().scope;
    if (!present || !choicesEnabled())
        return;
    if (expandedOffer_ && expandedOffer_->first == tierCode && expandedOffer_->second == *present)
        expandedOffer_.reset();
    else
        expandedOffer_ = std::make_pair(tierCode, *present);
    Q_EMIT changed();
}

// Replaces the notice shown before, if any, and emits changed() itself, so callers that end a step
// with a notice need no emit of their own.
void AccountRulesScreenState::notify(const QString &text, const QString &tone, const QString &action, bool sticky)
{
    noticeText_ = text;
    noticeTone_ = tone;
    noticeAction_ = action;
    noticeSticky_ = sticky;
    Q_EMIT changed();
}

void AccountRulesScreenState::dismissNotice()
{
    noticeText_.clear();
    noticeTone_.clear();
    noticeAction_.clear();
    noticeSticky_ = false;
    noticeKey_.clear();
    Q_EMIT changed();
}

void AccountRulesScreenState::pressNoticeAction()
{
    // Only an "OK" notice with a key has a result to acknowledge; with any other action the notice
    // is just closed here.
    if (noticeAction_ == u"OK" && !noticeKey_.isEmpty())
        start(acknowledgeQuietly(holders_.intents, QPointer<QObject>(this), noticeKey_));
    dismissNotice();
}

// ---- quote --------------------------------------------------------------------------

void AccountRulesScreenState::loadQuote(const QString &tierCode)
{
    start(doLoadQuote(tierCode));
}

// Asks the wallet for the quote of one tier and keeps it only if the scope is the same when the
// answer arrives. A second call during a quote or a migration does nothing.
QCoro::Task<> AccountRulesScreenState::doLoadQuote(QString tierCode)
{
    // Taken from panel() and not from scope(), so that nothing starts while the active account is
    // still unknown.
    const std::optional<MigrationScope> captured = panel().scope;
    if (!captured || loadingQuote_ || migrating_ || !holders_.wallet)
        co_return;
    QPointer<AccountRulesScreenState> self(this);
    selectedTier_ = tierCode;
    quoteScope_ = captured;
    // The old quote and its consent go before the new request is made: a consent given to one
    // quote must not carry over to the next.
    quote_.reset();
    consent_ = false;
    loadingQuote_ = true;
    Q_EMIT changed();

    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> asking = holders_.wallet->accountMigrationQuote(currency_, tierCode);
        answer = co_await std::move(asking);
    } catch (...) {
        answer.reset();
    }
    // The screen may have been closed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    // Cleared ahead of the scope test, so that a dropped answer does not leave the screen stuck in
    // its loading state.
    loadingQuote_ = false;
    // Without a bound account any answer fits; with one, the quote must name it. Bound to account
    // 42, a quote for 43 is dropped. A missing answer also gives false here, so the condition
    // below tests for an answer first and lets a failure go on to its notice.
    const bool sameAccount = !captured->hasBoundAccount
        || (answer && answer->value(u"source_account_id").scalarText() == captured->boundAccount);
    if (scope() != captured || (answer && !sameAccount)) {
        Q_EMIT changed();
        co_return;
    }
    quote_ = answer;
    if (!answer && holders_.wallet && !holders_.wallet->errorText().isEmpty()) {
        notify(holders_.wallet->errorText(), QStringLiteral("danger"), QString(), false);
        // Told here, once: the refusal of the offer's quote is not the
        // limits' load, whose card would otherwise say it failed.
        holders_.wallet->clearError();
    }
    Q_EMIT changed();
}

// ---- confirmation -------------------------------------------------------------------

void AccountRulesScreenState::confirm()
{
    const std::optional<AccountTierRule> target = selectedTarget();
    if (!target || migrating_)
        return;
    // Only the code is handed over; doMigrate() looks the target up again and compares the codes.
    start(doMigrate(target->code));
}

// The migration stops before anything more is sent.
void AccountRulesScreenState::stopMigrating()
{
    migrating_ = false;
    Q_EMIT changed();
}

// Sends the held quote as a migration. The order is fixed: check scope, quote and consent, make
// sure a PIN exists, ask for it, send, then read the outcome. The scope is compared again after
// each wait, and migrating_ keeps a second run out and must be cleared on each way out while the
// screen lives.
QCoro::Task<> AccountRulesScreenState::doMigrate(QString tierCode)
{
    if (migrating_)
        co_return;
    QPointer<AccountRulesScreenState> self(this);
    migrating_ = true;
    bool sent = false;
    Q_EMIT changed();
    try {
        const std::optional<MigrationScope> captured = scope();
        // Copies, so that the quote and target confirmed by the user stay the same through the
        // waits, whatever happens to the members.
        const std::optional<OrderedJson> quote = quote_;
        const std::optional<AccountTierRule> target = selectedTarget();
        if (!captured || !quote || quoteScope_ != captured || !target || target->code != tierCode
            || !holders_.wallet || !holders_.auth) {
            stopMigrating();
            co_return;
        }
        // Asks the same quoteCard() that feeds the view whether this quote can be confirmed, so
        // that the card and the sending follow one rule.
        const TierRules::QuoteCardInput check{*quote, target->name, currency_, consent_, false, std::nullopt};
        if (!TierRules::quoteCard(check).value(QStringLiteral("canConfirm")).toBool()) {
            stopMigrating();
            co_return;
        }
        // A quote without monthly terms gives an empty object, so the monthly amount and currency
        // further down go out as empty optionals.
        const OrderedJson terms = quote->value(u"monthly_terms").isObject() ? quote->value(u"monthly_terms")
                                                                            : OrderedJson::object();
        QCoro::Task<bool> checking = holders_.auth->refreshTransactionPinStatus();
        const bool hasPin = co_await std::move(checking);
        if (!self)
            co_return;
        if (scope() != captured) {
            stopMigrating();
            co_return;
        }
        if (!hasPin) {
            // Cleared directly and not through stopMigrating(), since notify() already emits
            // changed().
            migrating_ = false;
            notify(QStringLiteral("Définissez votre PIN dans les paramètres de sécurité avant de migrer."),
                   QStringLiteral("warning"), QStringLiteral("Configurer"), true);
            co_return;
        }
        // Stays empty when the dialog is cancelled or no askPin_ is set; both end the migration
        // below without a notice and with nothing sent.
        std::optional<QString> pin;
        if (askPin_) {
            QCoro::Task<std::optional<QString>> asking =
                askPin_(QStringLiteral("PIN migration"), QStringLiteral("Confirmez la migration vers ") + target->name + u'.');
            pin = co_await std::move(asking);
        }
        if (!self)
            co_return;
        if (!pin || scope() != captured) {
            pin.reset();
            stopMigrating();
            co_return;
        }
        // A missing amount and a null one are treated alike. The amount is passed on as the JSON
        // value of the quote, without turning it into a number here.
        const OrderedJson *monthlyValue = terms.find(u"monthly_amount");
        const std::optional<OrderedJson> monthly =
            monthlyValue && !monthlyValue->isNull() ? std::optional<OrderedJson>(*monthlyValue) : std::nullopt;
        const OrderedJson *monthlyCurrencyValue = terms.find(u"currency");
        const std::optional<QString> monthlyCurrency = monthlyCurrencyValue && !monthlyCurrencyValue->isNull()
            ? std::optional<QString>(monthlyCurrencyValue->scalarText())
            : std::nullopt;
        const QString quoteId = quote->value(u"quote_id").scalarText();
        QCoro::Task<std::optional<OrderedJson>> sending =
            holders_.wallet->migrateAccountTier(consent_, currency_, monthly, monthlyCurrency, *pin, quoteId, tierCode);
        // The local PIN is dropped as soon as the call is made, so that it is not held through the
        // wait for the answer.
        pin.reset();
        // From here on an exception no longer proves that nothing happened, so the catch block
        // reports a result still being checked instead of a failed migration.
        sent = true;
        const std::optional<OrderedJson> result = co_await std::move(sending);
        if (!self)
            co_return;
        // The request has gone out, but its result belongs to the earlier user or account and must
        // not be shown under the new one.
        if (scope() != captured) {
            stopMigrating();
            co_return;
        }
        migrating_ = false;
        if (!result) {
            // The intent stays open in the journal when its outcome is
            // unknown: the quote stays so that the same confirmation resumes
            // under the same key.
            if (!holders_.wallet->lastIntentNoticeShown()) {
                const std::optional<WalletException> &failure = holders_.wallet->lastOperationException();
                // A status code means that the service did answer. Status 409 with a text shows
                // that text as danger; no status and no error code gives the notice of a result
                // being checked; no status but an error code other than network_unavailable shows
                // the wallet's text as a warning.
                const bool answered = failure && failure->statusCode().has_value();
                const QString text = holders_.wallet->errorText();
                if (!answered
                    && (!failure || !failure->errorCode() || failure->hasErrorCode(u"network_unavailable"))) {
                    // Nothing answered and nothing refused: the outcome is
                    // still open, whatever the transport said this time (a
                    // second press whose status check cannot reach the
                    // service reads the same as the first).
                    notify(QStringLiteral("Résultat en cours de vérification. Consultez le suivi des paiements."),
                           QStringLiteral("warning"), QString(), false);
                } else {
                    notify(text.isEmpty() ? QStringLiteral("Migration impossible") : text,
                           answered || text.isEmpty() ? QStringLiteral("danger") : QStringLiteral("warning"), QString(),
                           false);
                }
            } else {
                // The wallet has already shown its notice, so the view only needs to learn that
                // the migration has ended.
                Q_EMIT changed();
            }
            co_return;
        }
        // The quote is used up: without a selected tier quoteShown() turns false and confirm()
        // finds no target, so it cannot be sent twice.
        selectedTier_.reset();
        quote_.reset();
        // The wallet hands back only the JSON answer, while describeOperationOutcome() also takes
        // the path, the request and a status, so these are put together here.
        OrderedJson request = OrderedJson::object();
        request.set(QStringLiteral("to_tier_code"), tierCode);
        if (captured->hasBoundAccount)
            request.set(QStringLiteral("source_account_id"), captured->boundAccount);
        const std::optional<OrderedJson> requestBody = request;
        const std::optional<OperationOutcomes::Reading> reading =
            OperationOutcomes::describeOperationOutcome(migrationPath, requestBody, *result, 200);
        // Confirmed, and pending with a text date, are the two outcomes named as such. Anything
        // else, an answer without a reading included, is told as still being checked and never as
        // a success.
        const bool confirmed = reading && reading->status == OperationOutcome::Status::Confirmed;
        const OrderedJson when = result->value(u"scheduled_effective_at");
        const bool scheduled = reading && reading->status == OperationOutcome::Status::Pending && when.isString();
        // Only a confirmed change is reloaded at once; a scheduled or open one gives no new tier
        // to show yet. The dashboard is loaded with the silent flag here.
        if (confirmed) {
            start(loadDashboardQuietly(holders_.wallet, true));
            if (holders_.accounts && holders_.accountsObject)
                start(refreshAccountsQuietly(holders_.accounts, holders_.accountsObject));
        }
        // A missing flag reads as false, so the notice is shown here unless the answer says that
        // it was already given.
        if (!result->value(u"_client_intent_notice_shown").toBool(false)) {
            QString text;
            if (scheduled)
                text = QStringLiteral("Changement vers ") + target->name + QStringLiteral(" programmé pour ") + when.toString()
                    + u'.';
            else if (confirmed)
                text = QStringLiteral("Compte passé au niveau ") + target->name + u'.';
            else
                text = QStringLiteral("Résultat en cours de vérification. Consultez le suivi des paiements.");
            notify(text, confirmed ? QStringLiteral("success") : QStringLiteral("warning"), QStringLiteral("OK"), true);
            // Kept for pressNoticeAction(), which acknowledges this result when "OK" is pressed.
            noticeKey_ = result->value(u"_client_intent_key").scalarText();
        } else {
            Q_EMIT changed();
        }
    } catch (...) {
        // The exception can arrive after the screen was closed, so this test comes before any
        // member is touched.
        if (!self)
            co_return;
        migrating_ = false;
        if (sent)
            notify(QStringLiteral("Résultat en cours de vérification. Consultez le suivi des paiements."),
                   QStringLiteral("warning"), QString(), false);
        else
            notify(QStringLiteral("Migration impossible"), QStringLiteral("danger"), QString(), false);
    }
}
