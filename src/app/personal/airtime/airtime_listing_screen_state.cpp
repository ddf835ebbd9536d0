/*
 * Holds the state of the page where a cash point's public visibility is shown and a period of it
 * is paid. `reload` reads the cash points, keeps or picks one and lets `loadStatus` read its
 * status, from which policy, eligibility, currencies, paying accounts and first invoices are
 * derived. Late answers are dropped by the session's generation together with the page's own
 * counters and selection. `payTask` runs quote, review, PIN and payment as one MoneyStep under a
 * guard on the choices made at the press, and the status is read again afterwards.
 */
#include "personal/airtime/airtime_listing_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "client/core/http_client.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// A missing or non-object member becomes an empty object, so the callers can look up further
// members without testing first.
OrderedJson member(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isObject() ? *value : OrderedJson::object();
}

// Tries the ISO form with milliseconds, then the one without. Empty for a missing member, a value
// that is not a string and text that is no date.
std::optional<QDateTime> timeOf(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    QDateTime when = QDateTime::fromString(value->toString(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(value->toString(), Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

// A check of the page's own that failed; the user sees the generic text.
struct ListingCheck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

using Airtime::accountsBinding;
using Airtime::BusyEnd;
using Airtime::choice;
using Airtime::str;

namespace Airtime {

// Brings a price to one spelling so that two prices can be compared as strings: "0", "0.0" and
// "0.00" all become "0.00", and other text goes through priceInput. A JSON number is refused,
// since only strings are accepted.
std::optional<QString> visibilityAmount(const OrderedJson &value, QStringView currency)
{
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression zero(QStringLiteral("^0(?:\\.0{1,2})?$"));
    if (zero.match(value.toString()).hasMatch())
        return QStringLiteral("0.00");
    return priceInput(value.toString(), currency);
}

// Builds the display lines of one invoice and, when ConfirmedReceipt::create accepts its values,
// the receipt too. Account, operation and transaction lines appear only when the invoice has them.
QVariantMap invoiceCard(const OrderedJson &invoice)
{
    QVariantList lines;
    // A secondary line is small print under the others: a technical id,
    // kept whole for the support.
    auto line = [&](const QString &value, bool selectable = false, bool secondary = false) {
        lines.append(QVariantMap{{QStringLiteral("text"), value}, {QStringLiteral("selectable"), selectable},
                                 {QStringLiteral("secondary"), secondary}});
    };
    line(QStringLiteral("Montant payé : ") + financialMoneyText(text(invoice, u"amount"), text(invoice, u"currency")));
    line(QStringLiteral("Début : ") + listingDate(text(invoice, u"period_starts_at")));
    line(QStringLiteral("Fin : ") + listingDate(text(invoice, u"period_ends_at")));
    if (const std::optional<qint64> days = integer(invoice, u"duration_days"))
        line(QStringLiteral("Durée payée : ") + QString::number(*days) + QStringLiteral(" jours"));
    if (const QString account = text(invoice, u"source_account_number"); !account.isEmpty())
        line(QStringLiteral("Compte cabine payeur : ") + account, true);
    const QString id = text(invoice, u"invoice_id");
    // The receipt by a short reference a person reads and says; its whole
    // ids below, in small print.
    if (!id.isEmpty())
        line(QStringLiteral("Référence : ") + DisplayLabels::shortReference(id), true);
    // Without an id this line is a normal one asking for a check; with an id it becomes small
    // print, as the short reference above already names the invoice.
    line(QStringLiteral("Reçu : ") + (id.isEmpty() ? QStringLiteral("À vérifier") : id), true, !id.isEmpty());
    if (const QString operation = text(invoice, u"operation_id"); !operation.isEmpty())
        line(QStringLiteral("Opération : ") + operation, true, true);
    if (const QString transaction = text(invoice, u"transaction_id"); !transaction.isEmpty())
        line(QStringLiteral("Transaction : ") + transaction, true, true);
    // Hands over the raw JSON value instead of its text, so the receipt is built from what the
    // service sent; a missing member becomes a default value.
    auto field = [&](QStringView key) {
        const OrderedJson *value = invoice.find(key);
        return value ? *value : OrderedJson();
    };
    const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
        field(u"amount"), text(invoice, u"status") == u"paid", field(u"currency"),
        ConfirmedReceipt::parseDate(field(u"paid_at")),
        {field(u"invoice_id"), field(u"operation_id"), field(u"transaction_id")}, QStringLiteral("Abonnement de visibilité"));
    QVariantMap card{{QStringLiteral("invoiceId"), id}, {QStringLiteral("lines"), lines}};
    // `receipt` exists in the card only when `hasReceipt` is true, so readers must test that flag
    // first.
    card.insert(QStringLiteral("hasReceipt"), receipt.has_value());
    if (receipt)
        card.insert(QStringLiteral("receipt"), QVariant::fromValue(*receipt));
    return card;
}

} // namespace Airtime

// The delegated constructor stores the PIN question it is given as the scripted one, which is why
// it is emptied again here. The first reload is only queued by the session, so it runs after this.
AirtimeListingScreenState::AirtimeListingScreenState(QObject *parent)
    : AirtimeListingScreenState(
          PaymentHolders::fromApp(),
          AirtimeCabineSession::pinOver(this),
          [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
    // A period paid asks its PIN on the shared card.
    scriptedPin_ = PinAsk();
}

AirtimeListingScreenState::AirtimeListingScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                                     QObject *parent)
    : AirtimeDialogPage(parent), holders_(holders), scriptedPin_(askPin), outcome_(new MoneyStepOutcome(this)),
      clock_(std::move(clock))
{
    // The outcome is set up before the session starts because `start` can call clearPrivateState
    // at once, and that dismisses the outcome.
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &AirtimeListingScreenState::changed);
    session_ = AirtimeCabineSession::forPage(this, std::move(holders), std::move(askPin));
    // No extra permission is set: being signed in and unlocked is enough to open this page, and
    // the status decides about paying.
    session_->setHooks(nullptr, [this] { clearPrivateState(); }, [this] { reload(); });
    session_->start();
}

AirtimeListingScreenState::~AirtimeListingScreenState()
{
    // Disposed here, while the page's members still exist; as a child object the session itself is
    // deleted only later, by the QObject base.
    session_->dispose();
}

AirtimeCabineService &AirtimeListingScreenState::service()
{
    // Created at the first request; the client holder must be set by then, as it is dereferenced
    // here.
    if (!service_)
        service_ = std::make_unique<AirtimeCabineService>(*holders_.client);
    return *service_;
}

void AirtimeListingScreenState::setCabineId(const QString &id)
{
    if (id == cabineParam_)
        return;
    // Only remembered: no load starts here. The next reload uses it when the present selection is
    // no longer listed.
    cabineParam_ = id;
    Q_EMIT changed();
}

bool AirtimeListingScreenState::canMutate() const { return session_->canMutate(); }

void AirtimeListingScreenState::dropStatus()
{
    // Forgets what belongs to one cash point, all together, so that invoices or a paying account
    // of one are not shown under another. `currency_` stays, because loadStatus checks it against
    // the new status.
    status_ = OrderedJson::object();
    invoiceRows_.clear();
    invoicesOffset_ = 0;
    invoicesHasMore_ = false;
    lastPayment_ = OrderedJson::object();
    account_.reset();
}

void AirtimeListingScreenState::clearPrivateState()
{
    // Raising both counters makes the reads still under way stale. `cabineParam_` is kept, so the
    // reload for the next user can still honour the route's cash point.
    ++reloadCounter_;
    ++statusCounter_;
    cabineRows_.clear();
    cabinesOffset_ = 0;
    cabinesHasMore_ = false;
    selected_.reset();
    dropStatus();
    outcome_->dismiss();
}

// --- what the page shows ---------------------------------------------------

QVariantList AirtimeListingScreenState::cabines() const
{
    return Airtime::cabineChoices(cabineRows_);
}

OrderedJson AirtimeListingScreenState::policy() const { return member(status_, u"policy"); }
OrderedJson AirtimeListingScreenState::eligibility() const { return member(status_, u"eligibility"); }

QStringList AirtimeListingScreenState::policyLines() const
{
    return hasStatus() ? Airtime::listingPolicyLines(policy(), true) : QStringList();
}

QString AirtimeListingScreenState::eligibilityTitle() const
{
    const OrderedJson e = eligibility();
    // Tested before `eligible`: a cash point with both flags true is shown as exempt.
    if (Airtime::isTrue(e, u"is_zorvane_cabine"))
        return QStringLiteral("Cabine Zorvane · exemption confirmée");
    if (Airtime::isTrue(e, u"eligible"))
        return QStringLiteral("Visibilité publique autorisée");
    return QStringLiteral("Visibilité publique indisponible");
}

QString AirtimeListingScreenState::eligibilityText() const
{
    // The reason at the top of the status wins; the one inside the eligibility is used only when
    // that is empty.
    QString code = Airtime::text(status_, u"reason");
    if (code.isEmpty())
        code = Airtime::text(eligibility(), u"reason");
    return Airtime::listingReasonText(code);
}

QString AirtimeListingScreenState::paidUntil() const
{
    const OrderedJson e = eligibility();
    // The date is parsed only to test it; an unreadable one gives an empty text instead of a
    // sentence without a date.
    if (!timeOf(e, u"valid_until"))
        return {};
    return QStringLiteral("Période payée jusqu’au ") + Airtime::listingDate(Airtime::text(e, u"valid_until")) + u'.';
}

bool AirtimeListingScreenState::paymentAllowed() const
{
    const OrderedJson p = policy();
    const OrderedJson rights = eligibility();
    // The ownership flag must be an explicit false. When it is missing or not a boolean, payment
    // stays closed, as it does for a cash point that is exempt.
    const OrderedJson *owned = rights.find(u"is_zorvane_cabine");
    return Airtime::isTrue(status_, u"payment_enabled") && Airtime::isTrue(p, u"configured")
           && Airtime::text(p, u"mode") == u"partners_paid" && owned && owned->isBool() && !owned->toBool();
}

QStringList AirtimeListingScreenState::currencies() const
{
    QStringList list;
    const OrderedJson *all = status_.find(u"payment_currencies");
    if (!all || !all->isArray())
        return list;
    // Keeps the service's order and drops unknown and repeated values: ["CDF", "EUR", "CDF",
    // "USD"] gives CDF, USD. The order matters, since loadStatus falls back on the first one.
    for (const OrderedJson &value : all->elements())
        if (value.isString() && (value.toString() == u"USD" || value.toString() == u"CDF")
            && !list.contains(value.toString()))
            list.append(value.toString());
    return list;
}

// The accounts that hold the chosen currency. The result depends on `currency_`, so it must be
// asked again after each change of currency; rows without a string id or a currency list are left
// out.
QList<OrderedJson> AirtimeListingScreenState::sourceRows() const
{
    QList<OrderedJson> list;
    const OrderedJson *all = status_.find(u"source_accounts");
    if (!all || !all->isArray())
        return list;
    for (const OrderedJson &row : all->elements()) {
        const OrderedJson *id = row.isObject() ? row.find(u"account_id") : nullptr;
        const OrderedJson *money = row.isObject() ? row.find(u"currencies") : nullptr;
        if (!id || !id->isString() || !money || !money->isArray())
            continue;
        for (const OrderedJson &currency : money->elements())
            if (currency.isString() && currency.toString() == currency_) {
                list.append(row);
                // Stops at the first match, so an account that names the currency twice is listed
                // once.
                break;
            }
    }
    return list;
}

bool AirtimeListingScreenState::hasSource(const QString &accountId) const
{
    for (const OrderedJson &row : sourceRows())
        if (Airtime::text(row, u"account_id") == accountId)
            return true;
    return false;
}

QVariantList AirtimeListingScreenState::sources() const
{
    QVariantList list;
    for (const OrderedJson &row : sourceRows()) {
        QString number = Airtime::text(row, u"zorvane_account_number");
        QString label = Airtime::text(row, u"label");
        list.append(choice(Airtime::text(row, u"account_id"),
                           (number.isEmpty() ? QStringLiteral("À vérifier") : number) + QStringLiteral(" · ")
                               + (label.isEmpty() ? QStringLiteral("Money cabine") : label)));
    }
    return list;
}

QString AirtimeListingScreenState::noSourceText() const
{
    return QStringLiteral("Aucun compte Money de cette cabine avec un mandat de dépense et une position ") + currency_
           + QStringLiteral(" disponible.");
}

QString AirtimeListingScreenState::payLabel() const
{
    const std::optional<QDateTime> until = timeOf(eligibility(), u"valid_until");
    // Measured with the page's clock: a paid period still running makes it a renewal, while one
    // that has ended, or an unreadable date, makes it a new subscription.
    return until && *until > clock_() ? QStringLiteral("Renouveler explicitement une période")
                                      : QStringLiteral("Souscrire une période de visibilité");
}

bool AirtimeListingScreenState::payEnabled() const
{
    // Governs the button only. payTask tests all of this again and adds the policy, the selected
    // cash point and the account's presence in the list.
    return session_->canMutate() && !outcome_->busy() && account_ && currencies().contains(currency_);
}

QVariantMap AirtimeListingScreenState::lastPaymentCard() const
{
    if (lastPayment_.members().empty())
        return {};
    const QString id = Airtime::text(lastPayment_, u"invoice_id");
    // Once the invoice list contains the payment, this card disappears, so that the same period is
    // not shown twice.
    for (const OrderedJson &row : invoiceRows_)
        if (Airtime::text(row, u"invoice_id") == id)
            return {};
    return Airtime::invoiceCard(lastPayment_);
}

QVariantList AirtimeListingScreenState::invoices() const
{
    QVariantList list;
    for (const OrderedJson &row : invoiceRows_)
        list.append(Airtime::invoiceCard(row));
    return list;
}

// --- choices ---------------------------------------------------------------

void AirtimeListingScreenState::chooseCurrency(const QString &currency)
{
    // Refused during a load or a payment, as the payment's guard compares the currency and would
    // stop holding.
    if (session_->busy() || session_->loading() || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    // An account chosen for one currency may not hold the other. keepAccount must come after
    // `currency_` is set, because it looks at the accounts of that currency.
    account_.reset();
    keepAccount();
    Q_EMIT changed();
}

void AirtimeListingScreenState::chooseAccount(const QString &accountId)
{
    // Accepts only an id offered for the present currency, so a stale choice from the view changes
    // nothing.
    if (session_->busy() || session_->loading() || !hasSource(accountId))
        return;
    account_ = accountId;
    Q_EMIT changed();
}

void AirtimeListingScreenState::chooseCabine(const QString &cabineId)
{
    // A QCoro task starts at the call and runs on when its handle is dropped. Nobody awaits it
    // here, so chooseCabineTask has to catch the failures of its load itself.
    QCoro::Task<void> running = chooseCabineTask(cabineId);
    Q_UNUSED(running);
}

QCoro::Task<void> AirtimeListingScreenState::chooseCabineTask(QString cabineId)
{
    if (session_->busy() || session_->loading())
        co_return;
    // An empty id means no selection: the status is dropped and nothing is read.
    selected_ = cabineId.isEmpty() ? std::nullopt : std::optional<QString>(cabineId);
    dropStatus();
    const qint64 g = session_->startLoad();
    QPointer<AirtimeListingScreenState> self(this);
    if (selected_) {
        try {
            co_await loadStatus(g, cabineId);
        } catch (...) {
            // `self` is tested before any member because the page may have been destroyed during
            // the wait; a failure that belongs to an earlier session is not shown.
            if (self && session_->current(g))
                session_->showFailure(std::current_exception());
        }
    }
    if (self && session_->current(g))
        session_->setLoading(false);
}

// --- loads -----------------------------------------------------------------

void AirtimeListingScreenState::reload()
{
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> AirtimeListingScreenState::reloadTask()
{
    // A reload does not wait for a running one, it replaces it. If number 3 is waiting when number
    // 4 starts, the answer to 3 finds the counter at 4 and changes nothing, and 4 alone takes the
    // loading flag down.
    const qint64 mine = ++reloadCounter_;
    const qint64 g = session_->generation();
    if (!session_->current(g))
        co_return;
    QPointer<AirtimeListingScreenState> self(this);
    auto still = [self, g, mine] { return self && self->session_->current(g) && self->reloadCounter_ == mine; };
    session_->setLoading(true);
    session_->clearFailure();
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().myCabines(session_->actorId(), 0);
        if (!still())
            co_return;
        const Airtime::CabineChoice picked =
            Airtime::takeCabines(page, cabineRows_, cabinesOffset_, cabinesHasMore_, selected_, cabineParam_);
        // A selection that is still listed keeps its present status on screen until the new one
        // arrives; any other choice starts from an empty status.
        if (!picked.kept) {
            dropStatus();
            selected_ = picked.selected;
        }
        // Lets the list of cash points appear before the slower second read is done.
        Q_EMIT changed();
        if (selected_)
            co_await loadStatus(g, *selected_);
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (still())
        session_->endLoad(g, loadFailure);
}

// Reads one cash point's status and replaces all that is derived from it. Failures are thrown to
// the caller without a test of whether they are still wanted, so each caller has to check that
// before showing them.
QCoro::Task<void> AirtimeListingScreenState::loadStatus(qint64 g, QString cabineId)
{
    const qint64 mine = ++statusCounter_;
    QPointer<AirtimeListingScreenState> self(this);
    const OrderedJson answer = co_await service().cabineListing(session_->actorId(), cabineId);
    // The cash point and the counter cover what the session's generation does not see. With reads
    // 7 and 8 of the same cash point under way, the answer to 7 is dropped even if it arrives
    // last.
    if (!self || !session_->current(g) || selected_ != cabineId || statusCounter_ != mine)
        co_return;
    // An answer that names another cash point must not be shown under this one. The exception is
    // no WalletException, so showFailure uses its generic text.
    if (Airtime::text(answer, u"cabine_id") != cabineId)
        throw ListingCheck("Visibilité cabine à vérifier.");
    status_ = answer;
    // `invoices` is itself a page object: the rows are in its inner `invoices` list, next to
    // `has_more`.
    const OrderedJson list = member(status_, u"invoices");
    const OrderedJson *rows = list.find(u"invoices");
    invoiceRows_ = rows && rows->isArray() ? Airtime::rows(list, u"invoices") : QList<OrderedJson>();
    invoicesOffset_ = 0;
    invoicesHasMore_ = Airtime::isTrue(list, u"has_more");
    const QStringList allowed = currencies();
    // The user's currency survives a fresh status while it is still offered. Otherwise the first
    // one offered is taken, or USD when there is none; then no payment can start, since payTask
    // needs the currency in the list.
    if (!allowed.contains(currency_))
        currency_ = allowed.isEmpty() ? QStringLiteral("USD") : allowed.first();
    keepAccount();
    Q_EMIT changed();
}

void AirtimeListingScreenState::keepAccount()
{
    // Drops an account that the present rows no longer offer. With two or more accounts none is
    // chosen, so the user has to say which one pays.
    if (account_ && !hasSource(*account_))
        account_.reset();
    // The only account that can pay in this currency is the one offered.
    const QList<OrderedJson> rows = sourceRows();
    if (!account_ && rows.size() == 1)
        account_ = Airtime::text(rows.first(), u"account_id");
}

void AirtimeListingScreenState::cabinePage(bool next)
{
    QCoro::Task<void> running = loadCabinePage(next);
    Q_UNUSED(running);
}

QCoro::Task<void> AirtimeListingScreenState::loadCabinePage(bool next)
{
    if (session_->busy() || session_->loading())
        co_return;
    const qint64 g = session_->startLoad();
    // The next page starts after the rows in hand: offset 50 with 50 rows gives 100. The other
    // direction goes to the first page, not one page back.
    const int offset = next ? cabinesOffset_ + int(cabineRows_.size()) : 0;
    QPointer<AirtimeListingScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().myCabines(session_->actorId(), offset);
        if (self && session_->current(g)) {
            Airtime::takePage(page, u"cabines", offset, cabineRows_, cabinesOffset_, cabinesHasMore_);
            // The selected cash point need not be on the new page, so the selection goes with its
            // status. Unlike a reload, this picks no replacement.
            selected_.reset();
            dropStatus();
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // endLoad tests the session itself, so only the page's existence is checked here.
    if (self)
        session_->endLoad(g, loadFailure);
}

void AirtimeListingScreenState::invoicePage(bool next)
{
    QCoro::Task<void> running = loadInvoicePage(next);
    Q_UNUSED(running);
}

QCoro::Task<void> AirtimeListingScreenState::loadInvoicePage(bool next)
{
    if (!selected_ || session_->busy() || session_->loading())
        co_return;
    const qint64 g = session_->startLoad();
    // Copied because the selection can change during the wait; rows read for one cash point must
    // not land under another.
    const QString cabineId = *selected_;
    const int offset = next ? invoicesOffset_ + int(invoiceRows_.size()) : 0;
    QPointer<AirtimeListingScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().listingInvoices(session_->actorId(), cabineId, offset);
        if (self && session_->current(g) && selected_ == cabineId) {
            Airtime::takePage(page, u"invoices", offset, invoiceRows_, invoicesOffset_, invoicesHasMore_);
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (self)
        session_->endLoad(g, loadFailure);
}

// --- paying a period -------------------------------------------------------

void AirtimeListingScreenState::pay()
{
    QCoro::Task<void> running = payTask();
    Q_UNUSED(running);
}

// Pays one period for the selected cash point. The choices are copied at the press, a guard
// watches that they stay the same, and the MoneyStep set up below calls back for the quote, the
// sending and the receipt.
QCoro::Task<void> AirtimeListingScreenState::payTask()
{
    // Repeats the button's conditions, because the state may have changed between the last redraw
    // and the press.
    if (!session_->canMutate() || outcome_->busy() || !paymentAllowed() || !selected_ || !account_
        || !currencies().contains(currency_) || !hasSource(*account_))
        co_return;
    const qint64 g = session_->generation();
    const QString cabineId = *selected_;
    const QString accountId = *account_;
    const QString currency = currency_;
    // One number for the accounts context: version 2 with generation 5 gives 2 * 1000003 + 5 =
    // 2000011, so a change in either part makes the guard fail.
    const qint64 binding = accountsBinding(holders_.accounts);
    QPointer<AirtimeListingScreenState> self(this);
    // Asked after each wait. It fails when the page is gone or when session, cash point, account,
    // currency or accounts context differ from those at the press.
    const AirtimeCabineSession::Guard guard = [self, g, cabineId, accountId, currency, binding] {
        return self && self->session_->current(g) && self->selected_ == cabineId && self->account_ == accountId
               && self->currency_ == currency && accountsBinding(self->holders_.accounts) == binding;
    };
    // Lives until this coroutine ends, so the early returns below and an exception release the
    // busy flag as well.
    const BusyEnd ending = session_->busyUntilEnd(g);
    QString cabineName;
    for (const OrderedJson &row : cabineRows_)
        if (Airtime::text(row, u"cabine_id") == cabineId)
            cabineName = Airtime::cabineName(row);
    // Both names are looked up now, because a status read during the flow replaces the rows they
    // come from.
    QString chosenNumber;
    for (const OrderedJson &row : sourceRows())
        if (Airtime::text(row, u"account_id") == accountId)
            chosenNumber = Airtime::text(row, u"zorvane_account_number");
    const QString actor = session_->actorId();
    auto field = [](const OrderedJson &record, QStringView key) {
        const OrderedJson *value = record.find(key);
        return value ? *value : OrderedJson();
    };

    // The shared road: the period quoted within the press (a period the
    // service no longer offers is refused there), the review of what the
    // cash point's account pays, its balance against the total, the PIN,
    // the payment sent once as a financial intent, one told outcome with
    // the period's receipt, the visibility read again.
    MoneyStep step(MoneyStepNames::cabineAirtimeListing);
    // Shared, not copied, because the callbacks capture by value: `prepare` fills the quote and
    // the price, and `send` later reads the same objects.
    auto quoted = std::make_shared<OrderedJson>(OrderedJson::object());
    auto amount = std::make_shared<QString>();
    step.prepare = [self, guard, actor, cabineId, accountId, currency, cabineName, chosenNumber, quoted, amount,
                    field](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("source_account_id"), str(accountId));
        body.set(QStringLiteral("currency"), str(currency));
        QCoro::Task<OrderedJson> reading = self->service().listingQuote(actor, cabineId, body);
        QCoro::Task<std::optional<MoneyStepRefusal>> asking = moneyStepQuote(std::move(reading), *quoted);
        std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
        // A refusal is passed on as it came. When the guard has failed instead, this leaves
        // without preparing a review; the step holds the same guard as its `current`.
        if (refused || !self || !guard())
            co_return refused;
        const OrderedJson &quote = *quoted;
        // Accepts zero with up to four decimals: "0" and "0.0000" match, "0.01" does not.
        static const QRegularExpression noFee(QStringLiteral("^0(?:\\.0{1,4})?$"));
        const std::optional<QString> price = Airtime::visibilityAmount(field(quote, u"amount"), currency);
        const std::optional<qint64> days = Airtime::integer(quote, u"duration_days");
        const std::optional<QDateTime> expiry = timeOf(quote, u"expires_at");
        const std::optional<QDateTime> starts = timeOf(quote, u"estimated_period_starts_at");
        const std::optional<QDateTime> ends = timeOf(quote, u"estimated_period_ends_at");
        // The quote must repeat the cash point, currency and account that were chosen, and must
        // not have expired. With a zero fee the total has to equal the price: "5.00" and "5.00"
        // pass, "5.00" and "5.10" are refused. `!price` stands before that comparison because two
        // unreadable amounts are both empty and would count as equal.
        if (Airtime::text(quote, u"quote_id").isEmpty() || Airtime::text(quote, u"cabine_id") != cabineId
            || Airtime::text(quote, u"currency") != currency || Airtime::text(quote, u"source_account_id") != accountId
            || !price || price != Airtime::visibilityAmount(field(quote, u"total_debited"), currency)
            || !noFee.match(Airtime::text(quote, u"fee_amount")).hasMatch() || !days || *days <= 0 || !expiry
            || *expiry <= self->clock_() || !starts || !ends || *ends <= *starts) {
            refused = MoneyStepRefusal();
            refused->text = QStringLiteral("Devis de visibilité incomplet. Actualisez puis recommencez.");
            co_return refused;
        }
        *amount = *price;
        // Works as a plain string comparison because visibilityAmount gives each accepted zero the
        // same spelling. A free period changes the wording but goes through the same step.
        const bool free = *price == u"0.00";
        // The number in the quote is preferred; the one listed at the press is used only when the
        // quote has none.
        QString payer = Airtime::text(quote, u"source_account_number");
        if (payer.isEmpty())
            payer = chosenNumber;
        MoneyStepReview review(QStringLiteral("Vérifier cette période de visibilité"));
        // The cash point pays for itself: it is the desk's payer.
        review.payer(cabineName, QStringLiteral("Cabine"))
            .amount(Airtime::text(quote, u"amount"), currency)
            .fee(Airtime::text(quote, u"fee_amount"))
            .total(Airtime::text(quote, u"total_debited"))
            .recipient(QStringLiteral("Zorvane · visibilité publique"), QStringLiteral("Payé à"))
            .debited(payer, QStringLiteral("Compte Money cabine payeur"))
            .line(QStringLiteral("Durée"), QString::number(*days) + QStringLiteral(" jours"))
            .line(QStringLiteral("Début prévu"), Airtime::listingDate(Airtime::text(quote, u"estimated_period_starts_at")))
            .line(QStringLiteral("Fin prévue"), Airtime::listingDate(Airtime::text(quote, u"estimated_period_ends_at")));
        QStringList closing;
        // The service's own terms come first in the closing text, when it sent any.
        if (const OrderedJson *terms = quote.find(u"terms_text"); terms && terms->isString())
            closing << terms->toString();
        closing << (free ? QStringLiteral("Cette période est sans frais. Tout renouvellement nécessite une nouvelle "
                                          "confirmation avec votre PIN.")
                         : QStringLiteral("Vous payez uniquement cette période pour toute la cabine. Un renouvellement "
                                          "ultérieur nécessitera votre nouvelle confirmation et votre PIN."));
        closing << QStringLiteral("Ce paiement ne donne pas l’autorisation de vendre si Zorvane ne l’a pas accordée. "
                                  "Le reçu indiquera les dates définitives.");
        review.closing(closing.join(u' '));
        review.confirmLabel(free ? QStringLiteral("Activer cette période puis saisir mon PIN")
                                 : QStringLiteral("Payer cette période puis saisir mon PIN"));
        running.review = review;
        running.pinTitle =
            free ? QStringLiteral("PIN de la période sans frais") : QStringLiteral("PIN du paiement de visibilité");
        // Passed as the text of the quote, which has been parsed and found to be in the future
        // above.
        running.quoteExpiresAt = Airtime::text(quote, u"expires_at");
        // The account debited is the bound one: its balance is known.
        if (self->holders_.wallet) {
            running.facts.available = self->holders_.wallet->exactBalanceFor(currency);
            running.facts.availableCurrency = currency;
        }
        co_return std::nullopt;
    };
    // The step measures time with the same clock that judged the quote's expiry.
    step.clock = clock_;
    step.receiptTitle = QStringLiteral("Abonnement de visibilité");
    step.receiptPayer = cabineName;
    step.current = guard;
    // Filled by stepCommand, then read by `send`, by `receiptOf` and, at the very end, for the
    // acknowledgement.
    auto answered = std::make_shared<OrderedJson>(OrderedJson::object());
    step.send = [self, guard, g, cabineId, currency, quoted, amount, answered, field](QString pin)
        -> QCoro::Task<WriteOutcome> {
        // The choices may have changed while the PIN was asked; in that case nothing is sent.
        if (!self || !guard()) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        // The intent names only the quote. Amount and currency go into the presentation, which is
        // what the intent list shows.
        const OrderedJson intent = Airtime::quoteIntent(*quoted);
        OrderedJson presentation = Airtime::cabinePresentation(cabineId);
        presentation.set(QStringLiteral("amount"), field(*quoted, u"amount"));
        presentation.set(QStringLiteral("currency"), str(currency));
        QCoro::Task<WriteOutcome> running = self->session_->stepCommand(
            QStringLiteral("airtime_listing_pay"), intent, pin, guard, presentation, answered);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(running);
        // A refused, held or unconfirmed outcome goes back as it is; the checks below concern an
        // applied one.
        if (!outcome.isApplied())
            co_return outcome;
        // A paid period is told only once its answer says so.
        const OrderedJson *data = answered->find(u"data");
        const OrderedJson result = data && data->isObject() ? *data : *answered;
        const std::optional<QDateTime> paidStart = timeOf(result, u"period_starts_at");
        const std::optional<QDateTime> paidEnd = timeOf(result, u"period_ends_at");
        const OrderedJson *invoiceId = result.find(u"invoice_id");
        // The answer must say `paid` and match the cash point, currency and quoted price, with an
        // end after its start. If a quote of "5.00" is answered with "6.00", the outcome becomes
        // not confirmed, although the command itself was read as applied.
        if (Airtime::text(result, u"status") != u"paid" || Airtime::text(result, u"cabine_id") != cabineId
            || !invoiceId || !invoiceId->isString() || Airtime::text(result, u"currency") != currency
            || Airtime::visibilityAmount(field(result, u"amount"), currency) != *amount || !paidStart || !paidEnd
            || *paidEnd <= *paidStart)
            co_return WriteOutcome::notConfirmed(QStringLiteral("Paiement à vérifier."));
        // The period paid shows on the page before its outcome is told
        // (its end, its receipt in the list), so that the receipt offered
        // stays where it was placed.
        if (self && guard()) {
            // Set before the status is read, so lastPaymentCard can show the period even if that
            // read fails or its list does not contain the invoice yet.
            self->lastPayment_ = result;
            // A failed read is swallowed on purpose: the payment has been applied, and its outcome
            // must not turn into an error because the page could not be refreshed.
            try {
                QCoro::Task<void> reading = self->loadStatus(g, cabineId);
                co_await std::move(reading);
            } catch (...) {
            }
        }
        co_return outcome;
    };
    // Ignores its argument and uses the stored answer. Going through invoiceCard gives the same
    // receipt as the page's own card, or none when the answer does not suffice for one.
    step.receiptOf = [answered](const OrderedJson &) -> std::optional<ConfirmedReceipt> {
        const OrderedJson *data = answered->find(u"data");
        const QVariantMap card = Airtime::invoiceCard(data && data->isObject() ? *data : *answered);
        if (!card.value(QStringLiteral("hasReceipt")).toBool())
            return std::nullopt;
        return card.value(QStringLiteral("receipt")).value<ConfirmedReceipt>();
    };
    // Nothing typed: the chosen currency and account stay for the next
    // period.
    step.clear = [] {};
    scriptPaymentStep(step, scriptedPin_, stepReview_);
    // The step is moved away here; `answered` stays readable afterwards because this coroutine
    // holds its own share of it.
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // Once the guard has failed the page shows something else, so neither the acknowledgement nor
    // a new read is done from here.
    if (!self || !guard())
        co_return;
    if (result == MoneyStepOutcome::Result::Applied) {
        // Acknowledged only after an applied result; `send` has already read the status again on
        // that path.
        co_await session_->acknowledge(*answered);
        co_return;
    }
    try {
        // For other results the page may be out of date, for instance after a refusal or an
        // unconfirmed payment, so the status is read again.
        co_await loadStatus(g, cabineId);
    } catch (...) {
        // The guard is asked again because the wait may have outlasted the choices; a failure
        // about the old ones is dropped.
        if (guard())
            session_->showFailure(std::current_exception());
    }
}
