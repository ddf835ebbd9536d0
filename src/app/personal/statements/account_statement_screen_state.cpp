/*
 * Lets the user pick a currency and period, get a price for an account statement, buy it with a
 * PIN, and save issued statements as PDF. Everything hangs on a scope, a snapshot of user, account
 * and versions; when it changes, setScope wipes the page and raises generation_. Actions go
 * through start and guarded, one at a time, and check isCurrent after a wait before touching the
 * page. A purchase goes from doQuote to doConfirm to sendPurchase, which has the request
 * remembered before it is confirmed; recover later looks up what became of a request left open.
 */
#include "personal/statements/account_statement_screen_state.h"
#include "personal/statements/account_statement_screen_state_internal.h"
#include "foundation/shell/formatter.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"

#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace {

// A write of the chosen file that did not complete.
class PdfSaveError : public std::exception
{
public:
    const char *what() const noexcept override { return "statement PDF not saved"; }
};

// Strict on purpose of the check: a missing permissions object, a missing entry or a value that is
// not a JSON boolean all count as not allowed.
bool allows(const OrderedJson &row, QStringView permission)
{
    const OrderedJson *permissions = row.find(u"permissions");
    const OrderedJson *value = permissions && permissions->isObject() ? permissions->find(permission) : nullptr;
    return value && value->isBool() && value->toBool();
}

QDate dayOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString isoDay(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// What the receipt of a statement paid reads: its price, its date and
// the statement's identifier as its reference.
OrderedJson receiptAnswer(const AccountStatement &statement)
{
    OrderedJson answer = OrderedJson::object();
    answer.set(QStringLiteral("reference"), statement.statementId);
    answer.set(QStringLiteral("amount"), statement.feeAmount);
    answer.set(QStringLiteral("currency"), statement.feeCurrency);
    answer.set(QStringLiteral("created_at"), statement.issuedAt.toUTC().toString(Qt::ISODateWithMs));
    return answer;
}

// Waits no longer than a QTimer can: long waits are re-armed.
constexpr qint64 maxTimerMs = qint64(24) * 24 * 3600 * 1000;

} // namespace

StatementHolders StatementHolders::fromApp()
{
    StatementHolders holders;
    WalletApp *app = WalletApp::current();
    // With no running application the holders are returned as constructed; visibleScope yields no
    // scope while a holder it needs is null, so the actions do not start.
    if (!app)
        return holders;
    holders.auth = app->authProvider();
    holders.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    holders.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    holders.client = &app->client();
    holders.secureStore = app->secureStore();
    holders.files = app->fileSelector();
    return holders;
}

AccountStatementScreenState::AccountStatementScreenState(QObject *parent)
    : AccountStatementScreenState(StatementHolders::fromApp(), StatementPinAsk(),
                                  [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
    // A purchase asks its PIN on the shared card.
}

AccountStatementScreenState::AccountStatementScreenState(StatementHolders holders, StatementPinAsk askPin, Clock clock,
                                                         QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , clock_(std::move(clock))
    , outcome_(new MoneyStepOutcome(this))
{
    MoneyStepContext context;
    context.auth = holders_.auth;
    context.accounts = holders_.accounts;
    context.wallet = holders_.wallet;
    context.client = holders_.client;
    outcome_->setContext(context);
    connect(outcome_, &MoneyStepOutcome::changed, this, &AccountStatementScreenState::changed);
    // Without a client there is no service. The actions use service_ without a null check because
    // start requires a scope, and visibleScope gives none when the client is null.
    if (holders_.client)
        service_ = std::make_unique<AccountStatementService>(*holders_.client, holders_.secureStore);
    // The timer must exist before dependenciesChanged runs below, because setScope calls setTerms,
    // which stops it.
    expiryTimer_ = new QTimer(this);
    expiryTimer_->setSingleShot(true);
    connect(expiryTimer_, &QTimer::timeout, this, &AccountStatementScreenState::expireTerms);
    const auto [first, last] = defaultRange(clock_());
    from_ = first;
    to_ = last;
    // Sign-in, account and session epoch changes all lead to the same recomputation of the scope,
    // so it does not matter which of them is announced first.
    const auto listener = [this] { dependenciesChanged(); };
    if (holders_.auth)
        connect(holders_.auth, &AuthProvider::changed, this, listener);
    if (holders_.accounts)
        connect(holders_.accounts, &MoneyAccountsProvider::changed, this, listener);
    if (holders_.client)
        connect(holders_.client, &HttpClient::sessionEpochChanged, this, listener);
    dependenciesChanged();
}

AccountStatementScreenState::~AccountStatementScreenState()
{
    ++generation_;
}

// Texts.

QString AccountStatementScreenState::currencyLabel(const QString &currency)
{
    return currency == u"CDF" ? QStringLiteral("FC") : currency;
}

QString AccountStatementScreenState::periodText(const StatementPeriod &period)
{
    return currencyLabel(period.currency) + QStringLiteral(" · du ")
        + dayOf(period.from).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" au ")
        + dayOf(period.to).toString(QStringLiteral("dd/MM/yyyy"));
}

QString AccountStatementScreenState::kinshasaTime(const QDateTime &at)
{
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

// Works on the decimal text, so no rounding takes place. For "2850.500" the whole part is grouped
// by three from the right and the trailing zeros of the fraction go, giving 2 850,5; for "2850.00"
// the fraction ends up empty and no comma is written.
QString AccountStatementScreenState::rateText(const QString &rate)
{
    const qsizetype point = rate.indexOf(u'.');
    const QString whole = point < 0 ? rate : rate.left(point);
    QString fraction = point < 0 ? QString() : rate.mid(point + 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(whole.at(i));
    }
    if (!fraction.isEmpty())
        grouped += u',' + fraction;
    return QStringLiteral("Taux Zorvane fixé pour ce devis : 1 USD = ") + grouped + QStringLiteral(" FC.");
}

QString AccountStatementScreenState::appliedPrice(const StatementPricing &pricing)
{
    const std::optional<QString> name = pricing.publicPricingName();
    const QString base = (name ? QStringLiteral("Tarif ") + *name : QStringLiteral("Tarif de période"))
        + QStringLiteral(" · jusqu’à ") + QString::number(pricing.pricingMonthLimit) + QStringLiteral(" mois.");
    // Within the account's own limit the base sentence stands alone; for a longer period it comes
    // last, after the reason why another price applies.
    if (!pricing.longerPeriod())
        return base;
    QString text = QStringLiteral("La période dépasse la durée couverte par le tarif du compte");
    if (pricing.accountMonthLimit)
        text += QStringLiteral(" (") + QString::number(*pricing.accountMonthLimit) + QStringLiteral(" mois)");
    return text + QStringLiteral(". Le premier tarif couvrant cette période s’applique à ce relevé. ") + base;
}

QString AccountStatementScreenState::startingPrice(const StatementPricing &pricing)
{
    const std::optional<QString> name = pricing.publicAccountName();
    return QStringLiteral("Tarif de référence ") + name.value_or(QStringLiteral("du compte")) + QStringLiteral(" : ")
        + financialMoneyText(pricing.feeUsd, u"USD") + QStringLiteral(" pour une période de ")
        + QString::number(pricing.pricingMonthLimit) + QStringLiteral(" mois au maximum.");
}

QString AccountStatementScreenState::amountText(const QString &amount, const QString &currency)
{
    return financialMoneyText(amount, currencyLabel(currency));
}

// Uses the raw currency code and the period's own day texts, not the labels shown on the page, so
// a franc statement has CDF in its name and not FC.
QString AccountStatementScreenState::pdfFileName(const StatementPeriod &period)
{
    return QStringLiteral("Releve-Zorvane-") + period.currency + u'-' + period.from + u'-' + period.to
        + QStringLiteral(".pdf");
}

// The last full day in Kinshasa and the 29 days before it, 30 days in all. Kinshasa is one hour
// ahead of UTC, hence the 3600 seconds: at 23:30 UTC on the 10th it is already 00:30 on the 11th
// there, so the range ends on the 10th.
std::pair<QDate, QDate> AccountStatementScreenState::defaultRange(const QDateTime &now)
{
    const QDate yesterday = now.toUTC().addSecs(3600).date().addDays(-1);
    return {yesterday.addDays(-29), yesterday};
}

// Scope.

std::optional<OrderedJson> AccountStatementScreenState::activeRow() const
{
    if (!holders_.accounts)
        return std::nullopt;
    return holders_.accounts->activeAccountRow();
}

QList<OrderedJson> AccountStatementScreenState::historyAccounts() const
{
    QList<OrderedJson> rows;
    if (!holders_.accounts)
        return rows;
    for (const OrderedJson &row : holders_.accounts->accounts()) {
        if (allows(row, u"history"))
            rows.append(row);
    }
    return rows;
}

QString AccountStatementScreenState::accountLabelOf(const OrderedJson &row) const
{
    return textOf(row, u"label") + QStringLiteral(" · ") + textOf(row, u"zorvane_account_number");
}

// Computes the scope from the holders as they are now, without changing the page. It is empty
// unless a user is signed in and unlocked, an account is active, and that account's row grants
// "history".
std::optional<StatementPageScope> AccountStatementScreenState::visibleScope() const
{
    if (!holders_.auth || !holders_.accounts || !holders_.client)
        return std::nullopt;
    if (!holders_.auth->isAuthenticated() || holders_.auth->isLocked() || holders_.auth->userIdText().isEmpty())
        return std::nullopt;
    const std::optional<QString> active = holders_.accounts->sourceAccountId();
    if (!active || active->isEmpty())
        return std::nullopt;
    // An empty account_ follows whichever account is active; a set one gives a scope only while it
    // is the active account.
    if (!account_.isEmpty() && account_ != *active)
        return std::nullopt;
    const std::optional<OrderedJson> row = activeRow();
    if (!row || !allows(*row, u"history"))
        return std::nullopt;
    // The versions, generation and epoch are there to be compared: if one of them moves, the scope
    // is no longer equal to the old one, even for the same user and account. mayBuy is part of it
    // too, so a change of the "spend" permission also resets the page.
    StatementPageScope scope;
    scope.pair = StatementScope{holders_.auth->userIdText(), *active};
    scope.accountVersion = textOf(*row, u"account_version");
    scope.contextVersion = holders_.accounts->contextVersion();
    scope.membershipVersion = textOf(*row, u"membership_version");
    scope.role = holders_.auth->userTypeText();
    scope.accountsGeneration = holders_.accounts->generation();
    scope.sessionEpoch = holders_.client->sessionEpoch();
    scope.mayBuy = allows(*row, u"spend");
    return scope;
}

// The generation rejects work begun before a reset, even if the page has since returned to an
// equal scope. Recomputing visibleScope catches a change in the holders that has not yet reached
// setScope.
bool AccountStatementScreenState::isCurrent(const StatementPageScope &scope, qint64 generation) const
{
    return generation == generation_ && scope_ && *scope_ == scope && visibleScope() == scope;
}

void AccountStatementScreenState::dependenciesChanged()
{
    setScope(visibleScope());
    Q_EMIT changed();
}

void AccountStatementScreenState::setAccount(const QString &account)
{
    if (account == account_)
        return;
    account_ = account;
    dependenciesChanged();
}

void AccountStatementScreenState::setScope(const std::optional<StatementPageScope> &scope)
{
    // Holders may notify without a change that matters here; an equal scope must leave the quote,
    // the history and a running action alone.
    if (scope == scope_)
        return;
    scope_ = scope;
    // From here on, actions of the former scope fail isCurrent when they wake up and end without
    // touching the new state.
    ++generation_;
    currency_ = QStringLiteral("USD");
    const auto [first, last] = defaultRange(clock_());
    from_ = first;
    to_ = last;
    history_.reset();
    pending_.reset();
    setTerms(std::nullopt);
    issued_.reset();
    // Must be cleared here: an action of the former scope leaves guarded early, before the line
    // that lowers busy_, and the page would otherwise accept no further action.
    busy_ = false;
    ready_ = false;
    error_.clear();
    notice_.clear();
    outcome_->dismiss();
    if (picker_) {
        picker_.reset();
        Q_EMIT pickerChanged();
    }
    if (!scope_)
        return;
    const qint64 generation = generation_;
    const StatementPageScope current = *scope_;
    // The first refresh waits for the next turn of the event loop, after the caller has finished
    // its own update. If the scope changes again before then, the generation no longer matches and
    // only the latest scope is refreshed.
    QTimer::singleShot(0, this, [this, current, generation] {
        if (isCurrent(current, generation))
            start([this](StatementPageScope s, qint64 g) { return doRefresh(std::move(s), g); });
    });
}

QDate AccountStatementScreenState::yesterday() const
{
    return defaultRange(clock_()).second;
}

// The action guard: one action at a time, in the scope it started in.

void AccountStatementScreenState::start(Action action)
{
    // Besides refusing a second action, this refuses one when the holders have already moved on
    // but the page has not been reset yet. Such a call is dropped, not queued.
    if (busy_ || !scope_ || !isCurrent(*scope_, generation_))
        return;
    busy_ = true;
    error_.clear();
    notice_.clear();
    Q_EMIT changed();
    const StatementPageScope scope = *scope_;
    guarded(std::move(action), scope, generation_);
}

// Runs one action and turns what it throws into the page's error text. Actions therefore need no
// catch of their own for plain failures, and they may end early with co_return, since busy_ is
// lowered here.
QCoro::Task<> AccountStatementScreenState::guarded(Action action, StatementPageScope scope, qint64 generation)
{
    QPointer<AccountStatementScreenState> self(this);
    std::optional<QString> failure;
    try {
        co_await action(scope, generation);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (const JsonFormatError &error) {
        failure = error.message();
    } catch (const PdfSaveError &) {
        failure = saveFailedText;
    } catch (...) {
        failure = genericFailureText;
    }
    // A page reset meanwhile already has its own busy_ and error_, perhaps those of a newer
    // action, so neither is written.
    if (!self || !isCurrent(scope, generation))
        co_return;
    if (failure)
        error_ = *failure;
    busy_ = false;
    Q_EMIT changed();
}

void AccountStatementScreenState::refresh()
{
    start([this](StatementPageScope s, qint64 g) { return doRefresh(std::move(s), g); });
}

void AccountStatementScreenState::pullToRefresh()
{
    // Without a scope there is nothing to reload for this page, so the accounts are refreshed
    // instead; their change signal can then bring a scope.
    if (hasScope()) {
        refresh();
        return;
    }
    if (holders_.accounts)
        holders_.accounts->refreshVisible();
}

// Reads the history first, then the purchase left open in this scope, and tries to settle that
// purchase. ready_ stays false until the pending request is known, which keeps doQuote from
// pricing a new statement while an earlier one may still be open. If a read throws, ready_ remains
// false until a later refresh succeeds.
QCoro::Task<> AccountStatementScreenState::doRefresh(StatementPageScope scope, qint64 generation)
{
    QPointer<AccountStatementScreenState> self(this);
    ready_ = false;
    Q_EMIT changed();
    co_await loadHistory(scope, generation, false);
    if (!self || !isCurrent(scope, generation))
        co_return;
    std::optional<PendingStatement> stored = co_await service_->pending(scope.pair);
    if (!self || !isCurrent(scope, generation))
        co_return;
    pending_ = stored;
    ready_ = true;
    Q_EMIT changed();
    if (stored)
        co_await recover(scope, generation, *stored, false);
}

// Loads the first page, or with more set the page at the stored next offset. A first page replaces
// the list; a further page is merged into it.
QCoro::Task<> AccountStatementScreenState::loadHistory(StatementPageScope scope, qint64 generation, bool more)
{
    QPointer<AccountStatementScreenState> self(this);
    int offset = 0;
    if (more) {
        if (!history_ || !history_->nextOffset)
            co_return;
        offset = *history_->nextOffset;
    }
    const QString currency = currency_;
    const std::optional<StatementPeriod> none;
    StatementHistory page = co_await service_->history(scope.pair, currency, none, offset);
    if (!self || !isCurrent(scope, generation))
        co_return;
    // A statement can come back on two pages if the list shifted between the reads. It is matched
    // by identifier and replaced in place: A, B followed by B, C gives A, B, C, with the newer B.
    if (more && history_) {
        QList<AccountStatement> joined = history_->statements;
        for (const AccountStatement &statement : page.statements) {
            const auto same = std::find_if(joined.begin(), joined.end(), [&statement](const AccountStatement &s) {
                return s.statementId == statement.statementId;
            });
            if (same == joined.end())
                joined.append(statement);
            else
                *same = statement;
        }
        page.statements = joined;
    }
    // The joined list travels in the new page, so nextOffset is the one from the latest answer and
    // not the one just used.
    history_ = std::move(page);
    Q_EMIT changed();
}

// Finds out what became of a purchase by asking the history for its exact period. A statement
// found there settles it as issued. If none is found, the request is forgotten when its quote is
// known to be unusable or carries no pricing; otherwise it stays pending and the user is told it
// is not issued yet.
QCoro::Task<> AccountStatementScreenState::recover(StatementPageScope scope, qint64 generation,
                                                   PendingStatement request, bool invalidQuote)
{
    QPointer<AccountStatementScreenState> self(this);
    const std::optional<StatementPeriod> exact = request.terms.period;
    // The request's own currency is used, since the page may show another one.
    const QString currency = request.terms.period.currency;
    const StatementHistory found = co_await service_->history(scope.pair, currency, exact, 0);
    if (!self || !isCurrent(scope, generation))
        co_return;
    if (!found.statements.isEmpty()) {
        const AccountStatement first = found.statements.first();
        co_await recordIssued(scope, generation, first, request);
        co_return;
    }
    // Without pricing, canResume stays false, so keeping the request would leave it pending with
    // no way to confirm it.
    if (invalidQuote || !request.terms.pricing) {
        co_await service_->forget(scope.pair, request);
        if (!self || !isCurrent(scope, generation))
            co_return;
        pending_.reset();
        notice_ = quoteUnusableText;
        Q_EMIT changed();
        co_return;
    }
    notice_ = notYetIssuedText;
    Q_EMIT changed();
}

// Settles a purchase: shows the statement, drops the pending request, then refreshes the balance
// and the history. With told false the notice is left alone, for a caller that reports the outcome
// itself.
QCoro::Task<> AccountStatementScreenState::recordIssued(StatementPageScope scope, qint64 generation,
                                                        AccountStatement statement, PendingStatement request, bool told)
{
    QPointer<AccountStatementScreenState> self(this);
    if (!isCurrent(scope, generation))
        co_return;
    // The statement is shown before the wait, so it is already on the page if forgetting the
    // request fails.
    issued_ = statement;
    if (told)
        notice_ = availableText;
    Q_EMIT changed();
    co_await service_->forget(scope.pair, request);
    if (!self || !isCurrent(scope, generation))
        co_return;
    pending_.reset();
    Q_EMIT changed();
    if (holders_.wallet) {
        QPointer<WalletProvider> wallet = holders_.wallet;
        wallet->loadDashboard(true);
    }
    // Starts again from the first page, which also drops the further pages loaded so far.
    co_await loadHistory(scope, generation, false);
}

// Period and currency.

void AccountStatementScreenState::setCurrency(const QString &currency)
{
    // Ignored while an action runs, because the reset below would pull the period and quote from
    // under it. Once past this test busy_ is false, so the refresh at the end is not turned away
    // for being busy.
    if (busy_ || currency == currency_ || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    setTerms(std::nullopt);
    issued_.reset();
    history_.reset();
    outcome_->dismiss();
    Q_EMIT changed();
    refresh();
}

// Opens the picker with limits that depend on the end being chosen. The last day lies between the
// current first day and the earlier of yesterday and accountStatementLastDay; the first day may be
// any day up to yesterday, and chooseDay then adjusts the last one.
void AccountStatementScreenState::pickDay(bool lastDay)
{
    if (!canPickDays())
        return;
    Picker picker;
    picker.lastDay = lastDay;
    const QDate latest = yesterday();
    if (lastDay) {
        picker.minimum = from_;
        picker.maximum = std::min(latest, accountStatementLastDay(from_));
        picker.initial = to_;
    } else {
        picker.minimum = QDate(2000, 1, 1);
        picker.maximum = latest;
        picker.initial = from_;
    }
    // std::clamp requires the lower bound not to exceed the upper one. Taking the larger of the
    // two as upper bound keeps that true when the allowed range is empty, and the result is then
    // the minimum.
    picker.initial = std::clamp(picker.initial, picker.minimum, std::max(picker.minimum, picker.maximum));
    picker_ = picker;
    Q_EMIT pickerChanged();
}

QString AccountStatementScreenState::pickerHelp() const
{
    if (!picker_)
        return {};
    return picker_->lastDay ? QStringLiteral("Date de fin · Kinshasa") : QStringLiteral("Date de début · Kinshasa");
}

QVariantMap AccountStatementScreenState::dayValue(const QDate &day)
{
    if (!day.isValid())
        return {};
    return QVariantMap{{QStringLiteral("year"), day.year()}, {QStringLiteral("month"), day.month()},
                       {QStringLiteral("day"), day.day()}};
}

void AccountStatementScreenState::cancelPicker()
{
    if (!picker_)
        return;
    picker_.reset();
    Q_EMIT pickerChanged();
}

void AccountStatementScreenState::chooseDay(const QDate &day)
{
    if (!picker_)
        return;
    // The picker is copied and closed before the day is checked, so an invalid day or a page that
    // has become busy still closes it.
    const Picker picker = *picker_;
    picker_.reset();
    Q_EMIT pickerChanged();
    if (!day.isValid() || !canPickDays())
        return;
    // The limits are applied again here, as the day comes from the caller and need not respect
    // them.
    const QDate chosen = std::clamp(day, picker.minimum, std::max(picker.minimum, picker.maximum));
    QDate first = picker.lastDay ? from_ : chosen;
    QDate last = picker.lastDay ? chosen : to_;
    // Choosing a first day after the last one moves the last day along: with 1 to 10 on the page,
    // a first day of 20 gives 20 to 20. The cap below then shortens a period that has become too
    // long.
    if (last < first)
        last = first;
    const QDate limit = accountStatementLastDay(first);
    if (last > limit)
        last = limit;
    from_ = first;
    to_ = last;
    // A quote belongs to one exact period, so it cannot outlive a change of days.
    setTerms(std::nullopt);
    issued_.reset();
    error_.clear();
    notice_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
}

// Quote.

void AccountStatementScreenState::requestQuote()
{
    if (!canQuote() || pending_)
        return;
    start([this](StatementPageScope s, qint64 g) { return doQuote(std::move(s), g); });
}

QCoro::Task<> AccountStatementScreenState::doQuote(StatementPageScope scope, qint64 generation)
{
    QPointer<AccountStatementScreenState> self(this);
    // Checked again inside the action, where ready_ is also required: a pending purchase has to be
    // settled before another statement is priced.
    if (!ready_ || pending_)
        co_return;
    StatementPeriod period;
    period.currency = currency_;
    period.from = isoDay(from_);
    period.to = isoDay(to_);
    setTerms(std::nullopt);
    issued_.reset();
    outcome_->dismiss();
    Q_EMIT changed();
    StatementQuote quote = co_await service_->quote(scope.pair, period);
    if (!self || !isCurrent(scope, generation))
        co_return;
    // The answer may carry a statement already issued for this period; it is then shown with its
    // notice and does not need to be bought.
    setTerms(quote.terms);
    issued_ = quote.issued;
    if (quote.issued)
        notice_ = alreadyIssuedText;
    Q_EMIT changed();
}

// The one place where the quote is set or cleared, so that the timer and the quote stay in step:
// an old timer is stopped first, and a new one runs only while there is a quote.
void AccountStatementScreenState::setTerms(std::optional<StatementTerms> terms)
{
    expiryTimer_->stop();
    terms_ = std::move(terms);
    if (!terms_)
        return;
    // A quote already past its end gives a negative time, raised to 0, so it expires on the next
    // turn of the event loop. The upper bound, 24 days or 2,073,600,000 ms, stays below the
    // 2,147,483,647 an int can hold, which makes the cast exact.
    const qint64 left = std::clamp<qint64>(clock_().msecsTo(terms_->expiresAt), 0, maxTimerMs);
    expiryTimer_->start(int(left));
}

void AccountStatementScreenState::expireTerms()
{
    if (!terms_)
        return;
    // The timer can fire before the end, after a shortened long wait for instance; the same terms
    // are then armed again for the time left.
    if (clock_() < terms_->expiresAt) {
        setTerms(terms_);
        return;
    }
    setTerms(std::nullopt);
    notice_ = expiredText;
    Q_EMIT changed();
}

// Confirmation.

void AccountStatementScreenState::confirmTerms()
{
    if (!terms_ || !canConfirm())
        return;
    // Copied, because terms_ can be cleared during the purchase by the timer or by sendPurchase.
    const StatementTerms terms = *terms_;
    start([this, terms](StatementPageScope s, qint64 g) {
        return doConfirm(std::move(s), g, terms, std::nullopt);
    });
}

void AccountStatementScreenState::resumePending()
{
    if (!pending_ || !canResume() || busy_)
        return;
    const PendingStatement request = *pending_;
    // Passes the request itself along with its terms, so sendPurchase sends that one again instead
    // of remembering a new one.
    start([this, request](StatementPageScope s, qint64 g) {
        return doConfirm(std::move(s), g, request.terms, request);
    });
}

void AccountStatementScreenState::verifyPending()
{
    if (!pending_ || busy_)
        return;
    // Only looks the purchase up and sends no confirmation, so it needs neither a PIN nor the
    // right to spend.
    const PendingStatement request = *pending_;
    start([this, request](StatementPageScope s, qint64 g) { return recover(std::move(s), g, request, false); });
}

// Builds the review, PIN note, balance facts and callbacks of the purchase and hands them to
// outcome_, which runs the step. With resumed set, the expiry and balance checks are skipped,
// since that purchase may already have gone through.
QCoro::Task<> AccountStatementScreenState::doConfirm(StatementPageScope scope, qint64 generation, StatementTerms terms,
                                                     std::optional<PendingStatement> resumed)
{
    QPointer<AccountStatementScreenState> self(this);
    // The account may be readable without granting "spend"; the action then ends without a
    // message.
    if (!scope.mayBuy)
        co_return;
    if (!resumed && clock_() >= terms.expiresAt) {
        expireTerms();
        co_return;
    }
    // The shared road: the review of the statement bought (its period, its
    // price, the account debited), the balance of that account against the
    // price before the PIN, the PIN card restating them, one told outcome
    // with the receipt of the statement paid.
    const std::optional<OrderedJson> row = activeRow();
    const QString debited = row ? accountLabelOf(*row) : QString();
    // Francs are "FC" on this page, in the review as on the quote.
    const QString currency = currencyLabel(terms.feeCurrency);
    MoneyStep step(MoneyStepNames::statementPurchase);
    MoneyStepReview review(resumed ? QStringLiteral("Reprendre la confirmation")
                                   : QStringLiteral("Confirmer l’achat du relevé"));
    review.line(QStringLiteral("Relevé"), periodText(terms.period))
        .amount(terms.totalDebited, currency, QStringLiteral("Prix du relevé"))
        .fee(QStringLiteral("0"))
        .total(terms.totalDebited)
        .recipient(QStringLiteral("Zorvane"), QStringLiteral("Payé à"))
        .debited(debited);
    // The PIN card repeats the period, the debited account and any exchange rate, so they can
    // still be read while the PIN is typed.
    QStringList note{periodText(terms.period), QStringLiteral("Compte débité : ") + debited};
    if (terms.pricing && terms.pricing->exchangeRate) {
        review.closing(rateText(*terms.pricing->exchangeRate));
        note.append(rateText(*terms.pricing->exchangeRate));
    }
    step.review = review;
    step.pinTitle = review.title();
    step.pinNote = note.join(u'\n');
    // A resumed purchase may already have been paid: only a new one is
    // held to the balance.
    if (holders_.wallet && !resumed) {
        step.facts.available = holders_.wallet->exactBalanceFor(terms.feeCurrency);
        step.facts.availableCurrency = currency;
    }
    // Lets the step ask whether the page is still in the scope the purchase began in; a destroyed
    // page answers false.
    step.current = [self, scope, generation] { return self && self->isCurrent(scope, generation); };
    step.send = [self, scope, generation, terms, resumed](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        // sendPurchase takes the PIN by value, so its coroutine holds its own string from the
        // moment of the call, and this one can be overwritten before the wait begins.
        QCoro::Task<WriteOutcome> sending = self->sendPurchase(scope, generation, terms, resumed, pin);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    // Captures the review by value, so the receipt is built from the same lines and amounts the
    // user accepted, whatever the page shows by then.
    step.receiptOf = [review](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        return moneyStepReceipt(answer, review, QStringLiteral("Relevé de compte"));
    };
    step.receiptLines = {{QStringLiteral("Relevé"), periodText(terms.period)}};
    // The quote is spent: the next statement starts from the default
    // period.
    step.clear = [self] {
        if (!self)
            return;
        const auto [first, last] = defaultRange(self->clock_());
        self->from_ = first;
        self->to_ = last;
        self->setTerms(std::nullopt);
        Q_EMIT self->changed();
    };
    if (askPin_) {
        // The page's own PIN script (tests): the review is accepted as shown.
        scriptMoneyStepPin(step, askPin_);
    }
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}

// Sends the purchase and reduces what happened to one WriteOutcome: applied with a receipt,
// refused, or not confirmed. Known failures of the confirmation are turned into outcomes here and
// do not reach guarded.
QCoro::Task<WriteOutcome> AccountStatementScreenState::sendPurchase(StatementPageScope scope, qint64 generation,
                                                                    StatementTerms terms,
                                                                    std::optional<PendingStatement> resumed, QString pin)
{
    QPointer<AccountStatementScreenState> self(this);
    // Dropped by the step when the page moved on; nothing is sent.
    if (!isCurrent(scope, generation))
        co_return WriteOutcome::notConfirmed();
    // Checked before anything is remembered, so a malformed PIN leaves no pending request behind.
    if (!isValidTransactionPin(pin))
        co_return WriteOutcome::refused(WriteOutcome::refusedText());
    if (!resumed && clock_() >= terms.expiresAt) {
        // Past its end while the PIN was typed: told once, as the refusal.
        setTerms(std::nullopt);
        notice_.clear();
        Q_EMIT changed();
        co_return WriteOutcome::refused(expiredText);
    }
    PendingStatement request;
    // A resumed purchase reuses its stored request. A new one is remembered first, so that a
    // request exists to verify or resume if the confirmation's answer is lost.
    if (resumed) {
        request = *resumed;
    } else {
        QCoro::Task<PendingStatement> remembering = service_->remember(scope.pair, terms);
        request = co_await std::move(remembering);
    }
    // The page may have changed while the request was being remembered; the confirmation has not
    // been sent at this point.
    if (!self || !isCurrent(scope, generation))
        co_return WriteOutcome::notConfirmed();
    // From here the page shows a pending purchase in place of an open quote, which also stops
    // requestQuote from starting another one.
    pending_ = request;
    setTerms(std::nullopt);
    Q_EMIT changed();
    std::optional<AccountStatement> issued;
    bool invalidQuote = false;
    std::optional<WriteOutcome> failed;
    // The handlers only record what went wrong, because co_await is not allowed inside a catch
    // block; the follow-up calls come after it.
    try {
        QCoro::Task<AccountStatement> confirming = service_->confirm(scope.pair, request, pin);
        pin.fill(u'0');
        issued = co_await std::move(confirming);
    } catch (const WalletException &error) {
        // These three codes say that the quote itself can no longer be used, which calls for a
        // lookup and not for a plain failure. Other wallet errors are sorted by
        // WriteOutcome::ofFailure.
        if (error.hasErrorCode(u"quote_expired") || error.hasErrorCode(u"statement_account_changed")
            || error.hasErrorCode(u"statement_quote_terms_changed"))
            invalidQuote = true;
        else
            failed = WriteOutcome::ofFailure(std::current_exception());
    } catch (const JsonFormatError &error) {
        // Answered, but not as a statement of this period: to be verified.
        failed = WriteOutcome::notConfirmed(error.message());
    } catch (...) {
        failed = WriteOutcome::ofFailure(std::current_exception());
    }
    pin.fill(u'0');
    if (!self || !isCurrent(scope, generation))
        co_return WriteOutcome::notConfirmed();
    if (invalidQuote) {
        // The quote can no longer be bought: the statement may have been
        // issued all the same, else the purchase is forgotten. What the
        // recovery found is the purchase's one outcome.
        QCoro::Task<> recovering = recover(scope, generation, request, true);
        co_await std::move(recovering);
        if (!self || !isCurrent(scope, generation))
            co_return WriteOutcome::notConfirmed();
        // The notice is taken off the page and carried by the outcome, so the same sentence is not
        // told twice.
        const QString found = notice_;
        notice_.clear();
        Q_EMIT changed();
        // issued_ alone is no proof, so its period must match the request's before the purchase
        // counts as applied.
        if (issued_ && issued_->period == request.terms.period)
            co_return WriteOutcome::applied(receiptAnswer(*issued_), found);
        co_return WriteOutcome::refused(found.isEmpty() ? quoteUnusableText : found);
    }
    if (failed) {
        if (failed->isRefused() && failed->endsKey()) {
            // Refused by the service (a wrong PIN, a short balance): nothing
            // was issued nor debited, and the same request sent again would
            // be refused again under its key. The purchase kept goes; the
            // quote comes back, still open, for a new confirmation.
            QCoro::Task<void> forgetting = service_->forget(scope.pair, request);
            co_await std::move(forgetting);
            if (!self || !isCurrent(scope, generation))
                co_return *failed;
            // pending_ has to go for a new quote to be possible. The terms return only if they are
            // still open; otherwise the user must ask for a new price.
            pending_.reset();
            if (clock_() < request.terms.expiresAt)
                setTerms(request.terms);
            Q_EMIT changed();
        }
        // Else not confirmed, or "not now": kept, to be verified or resumed
        // under its key.
        co_return *failed;
    }
    // told is false because the outcome returned below already carries the text that the statement
    // is available.
    QCoro::Task<> recording = recordIssued(scope, generation, *issued, request, false);
    co_await std::move(recording);
    co_return WriteOutcome::applied(receiptAnswer(*issued), availableText);
}

bool AccountStatementScreenState::canResume() const
{
    // The pricing is needed because the review is built again from the stored terms; a request
    // without it can only be verified.
    return pending_ && mayBuy() && pending_->terms.pricing.has_value();
}

// History and PDF.

void AccountStatementScreenState::loadMore()
{
    if (!hasMore())
        return;
    // Calls loadHistory directly and not doRefresh, so ready_ and the pending purchase are left as
    // they are.
    start([this](StatementPageScope s, qint64 g) { return loadHistory(std::move(s), g, true); });
}

std::optional<AccountStatement> AccountStatementScreenState::statementById(const QString &id) const
{
    // The statement just issued is looked at first, as it need not be in the loaded history pages.
    if (issued_ && issued_->statementId == id)
        return issued_;
    if (history_) {
        for (const AccountStatement &statement : history_->statements) {
            if (statement.statementId == id)
                return statement;
        }
    }
    return std::nullopt;
}

void AccountStatementScreenState::savePdf(const QString &statementId)
{
    const std::optional<AccountStatement> statement = statementById(statementId);
    if (!statement)
        return;
    // The action works on a copy, so a history reload or a reset of issued_ during the download
    // cannot change what is saved.
    const AccountStatement chosen = *statement;
    start([this, chosen](StatementPageScope s, qint64 g) { return doSave(std::move(s), g, chosen); });
}

// Downloads the PDF before asking for a place to put it, so a failed download does not open the
// file dialog. Failures are thrown and become the page's error text in guarded.
QCoro::Task<> AccountStatementScreenState::doSave(StatementPageScope scope, qint64 generation, AccountStatement statement)
{
    QPointer<AccountStatementScreenState> self(this);
    const QByteArray pdf = co_await service_->download(scope.pair, statement);
    if (!self || !isCurrent(scope, generation))
        co_return;
    QPointer<FileSelector> files = holders_.files;
    if (!files)
        throw PdfSaveError();
    FileSelectorRequest request;
    request.title = QStringLiteral("Enregistrer le relevé PDF");
    request.nameFilters = QStringList{QStringLiteral("PDF (*.pdf)")};
    request.suggestedName = pdfFileName(statement.period);
    const QString path = co_await files->saveFile(request);
    // An empty path means no file was chosen; the action ends without a notice or an error.
    if (!self || path.isEmpty() || !isCurrent(scope, generation))
        co_return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a write that
    // fails or stops short leaves an existing file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw PdfSaveError();
    notice_ = savedText;
    Q_EMIT changed();
}

