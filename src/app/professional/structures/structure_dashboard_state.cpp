/*
 * Drives a structure's dashboard from the wallet holder's desk, which owns the lists, the
 * selection and the figures; this object adds the tab, the funding form and the load bookkeeping.
 * start() settles the selection and loads if needed, and a reset of the holder runs it again.
 * Funding goes from submitFunding() to fundingTask(), which builds a MoneyStep of callbacks and
 * hands it to fundingOutcome_ to run. Those callbacks and the loads resume after waits, so they
 * hold the page and the wallet through QPointer and test them before use.
 */
#include "structure_dashboard_state.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"
#include "client/records/record_readers.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "client/records/agency_dashboard.h"
#include "client/records/cabine_dashboard.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "personal/payments/pin_choice.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>
#include <QPointer>

using outcome_members::textOf;

// The constructor this one delegates to leaves scripted_ true, so the body has to clear it.
// fundingTask() then asks the PIN with askTransactionPin() instead of askPin_, and sets no review
// of its own on the step.
StructureDashboardState::StructureDashboardState(WalletDesk::Structure kind, QObject *parent)
    : StructureDashboardState(
          kind, PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
    // The application's own PIN card and review, through the money step.
    scripted_ = false;
}

StructureDashboardState::StructureDashboardState(WalletDesk::Structure kind, PaymentHolders holders, PinAsk askPin,
                                                 Clock clock, QObject *parent)
    : QObject(parent), kind_(kind), holders_(std::move(holders)), askPin_(std::move(askPin)), clock_(std::move(clock)),
      fundingOutcome_(new MoneyStepOutcome(this))
{
    holders_.listen(this, [this] { followReset(); });
    connect(fundingOutcome_, &MoneyStepOutcome::changed, this, &StructureDashboardState::changed);
}

StructureDashboardState::~StructureDashboardState() = default;

void StructureDashboardState::followReset()
{
    // The holder drops the answers in flight when it is reset (another
    // account bound): an open page loads again.
    const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
    // With an unchanged generation only changed() goes out. When 3 is stored and 4 is read, the
    // page starts over; 4 is stored first, so a notification raised during start() doesn't start
    // it a second time.
    if (started_ && generation != generation_) {
        generation_ = generation;
        start();
    }
    Q_EMIT changed();
}

void StructureDashboardState::setTab(const QString &tab)
{
    // An unknown tab name is ignored without a signal and leaves tab_ as it was, so a page may not
    // rely on changed() after each write.
    if (tab_ == tab || !(tab == u"overview" || tab == u"locations" || tab == u"transfers"))
        return;
    tab_ = tab;
    Q_EMIT changed();
}

bool StructureDashboardState::loading() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingAgency();
}

QString StructureDashboardState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

// The pointer leads into the value the desk holds for this kind. Use it at once and don't keep it
// across a load or a wait, since the desk may replace that value.
const StructureDashboard *StructureDashboardState::dashboard() const
{
    if (!holders_.wallet)
        return nullptr;
    const WalletDesk *desk = holders_.wallet->desk();
    if (kind_ == WalletDesk::Structure::Agency)
        return desk->agencyDashboard() ? &*desk->agencyDashboard() : nullptr;
    return desk->cabineDashboard() ? &*desk->cabineDashboard() : nullptr;
}

QString StructureDashboardState::selectedId() const
{
    if (!holders_.wallet)
        return QString();
    const WalletDesk *desk = holders_.wallet->desk();
    return kind_ == WalletDesk::Structure::Agency ? desk->selectedAgencyIdText() : desk->selectedCabineIdText();
}

static const QList<OrderedJson> &listOf(const WalletDesk *desk, WalletDesk::Structure kind)
{
    return kind == WalletDesk::Structure::Agency ? desk->myAgencies() : desk->myCabines();
}

OrderedJson StructureDashboardState::selectedRow() const
{
    if (!holders_.wallet)
        return OrderedJson::object();
    const QString selected = selectedId();
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        // Rows of both kinds are matched on agency_id: a cash point's row carries its id under
        // that key too, and its name under agency_name.
        if (textOf(row, u"agency_id") == selected)
            return row;
    }
    return OrderedJson::object();
}

QVariantList StructureDashboardState::choices(const QString &unnamed) const
{
    QVariantList out;
    if (!holders_.wallet || listOf(holders_.wallet->desk(), kind_).size() < 2)
        return out;
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        const QString name = textOf(row, u"agency_name");
        out.append(QVariantMap{{QStringLiteral("text"), name.isEmpty() ? unnamed : name},
                               {QStringLiteral("value"), textOf(row, u"agency_id")}});
    }
    return out;
}

void StructureDashboardState::choose(const QString &id)
{
    if (!holders_.wallet || id == selectedId())
        return;
    // Nothing clears this flag, so from the first real switch on keepActiveSelection() leaves the
    // selection alone for the life of this object. Picking the structure already selected returns
    // above and doesn't count as a switch.
    chosenHere_ = true;
    if (kind_ == WalletDesk::Structure::Agency)
        holders_.wallet->desk()->chooseAgency(id);
    else
        holders_.wallet->desk()->chooseCabine(id);
}

void StructureDashboardState::keepActiveSelection()
{
    if (chosenHere_ || !holders_.wallet)
        return;
    if (textOf(selectedRow(), u"status") == u"active")
        return;
    // The first active row in the desk's order wins: with 12 a selected draft, then 15 and 18 both
    // active, 15 is chosen. Without an active row the selection stays as it is, and an active row
    // with no id ends the search.
    for (const OrderedJson &row : listOf(holders_.wallet->desk(), kind_)) {
        if (textOf(row, u"status") != u"active")
            continue;
        const QString id = textOf(row, u"agency_id");
        if (id.isEmpty() || id == selectedId())
            return;
        if (kind_ == WalletDesk::Structure::Agency)
            holders_.wallet->desk()->chooseAgency(id);
        else
            holders_.wallet->desk()->chooseCabine(id);
        return;
    }
}

void StructureDashboardState::openFundingFor(const OrderedJson &row)
{
    // The form is filled and the last attempt's outcome dismissed before changed() goes out, so
    // the dialog never shows an old refusal. It opens at once, without waiting for the balance
    // read below.
    funding_.openFor(row);
    fundingOutcome_->dismiss();
    Q_EMIT changed();
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        return;
    const std::function<QCoro::Task<void>()> run = [wallet]() -> QCoro::Task<void> {
        // The coroutine can outlive `run`, and a lambda's captures die with the lambda. This copy
        // lives in the coroutine's own frame and stays valid after the wait.
        const QPointer<WalletProvider> holder = wallet;
        try {
            if (holder) {
                QCoro::Task<void> reading = holder->loadBalance(true);
                co_await std::move(reading);
            }
        } catch (...) {
            // The service's refusal after the PIN still says it.
        }
    };
    QCoro::Task<void> running = run();
    Q_UNUSED(running);
}

void StructureDashboardState::start()
{
    started_ = true;
    generation_ = holders_.wallet ? holders_.wallet->generation() : 0;
    // The selection is compared before and after because choosing another structure makes the desk
    // load that one's dashboard. Loading here as well would ask for the same figures twice.
    const QString before = selectedId();
    keepActiveSelection();
    if (hasDashboard() || selectedId() != before)
        return;
    // QCoro runs the coroutine from the call and lets it finish after its Task is dropped, so
    // start() returns while the load goes on. That is why loadTask() catches everything itself:
    // nobody is left to receive an exception.
    QCoro::Task<void> running = loadTask(false);
    Q_UNUSED(running);
}

void StructureDashboardState::refresh()
{
    QCoro::Task<void> running = loadTask(false);
    Q_UNUSED(running);
}

void StructureDashboardState::reshown()
{
    // A load already running will bring fresh figures, so no second one is added to it.
    if (!started_ || loading())
        return;
    const QString before = selectedId();
    keepActiveSelection();
    // Another structure chosen loads its own dashboard.
    if (selectedId() == before)
        refresh();
}

void StructureDashboardState::retry()
{
    QCoro::Task<void> running = loadTask(true);
    Q_UNUSED(running);
}

QCoro::Task<void> StructureDashboardState::loadTask(bool force)
{
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    // The page may be closed or the wallet replaced during the load, so both are tested again
    // after the wait.
    QPointer<StructureDashboardState> self(this);
    try {
        QCoro::Task<void> loading = wallet->desk()->loadStructureDashboard(kind_, force);
        co_await std::move(loading);
        // The selection was last settled on the rows held before the load; it is checked again on
        // those the desk holds now.
        if (self && wallet)
            self->keepActiveSelection();
    } catch (...) {
        // The desk keeps its own error text; nothing reaches the page.
    }
}

void StructureDashboardState::setFundingAmount(const QString &text)
{
    if (funding_.setAmount(text))
        Q_EMIT changed();
}

// Empty means no shortage is known, not that the amount is valid: an unreadable amount, a missing
// wallet and an unread balance also give an empty text. The texts are compared as decimals, so no
// rounding comes in. With 100.00 available, 100.00 passes and 100.01 is refused.
QString StructureDashboardState::fundingAmountError() const
{
    const std::optional<QString> amount = normalizeMoneyInput(funding_.amount);
    if (!amount || !holders_.wallet)
        return QString();
    const std::optional<QString> balance = holders_.wallet->exactBalanceFor(funding_.currency);
    const std::optional<int> order = balance ? RecordReaders::compareDecimalTexts(*amount, *balance) : std::nullopt;
    if (!order || *order <= 0)
        return QString();
    return QStringLiteral("Solde insuffisant : disponible ") + financialMoneyText(*balance, funding_.currency) + u'.';
}

QString StructureDashboardState::fundingFieldError() const
{
    const QString typed = fundingAmountError();
    return typed.isEmpty() ? fundingOutcome_->amountText() : typed;
}

QString StructureDashboardState::fundedName() const
{
    const QString name = textOf(selectedRow(), u"agency_name");
    if (!name.isEmpty())
        return name;
    return kind_ == WalletDesk::Structure::Agency ? QStringLiteral("Agence") : QStringLiteral("Cabine");
}

QString StructureDashboardState::ownerName() const
{
    const std::optional<QString> name = holders_.auth ? holders_.auth->displayName() : std::nullopt;
    return name && !name->trimmed().isEmpty() ? name->trimmed() : QStringLiteral("Moi");
}

QString StructureDashboardState::ownAccountText() const
{
    const QString own = QStringLiteral("Mon compte personnel");
    // The service debits the owner's personal account: its number when
    // the active account is that one (his, held by him, a money account).
    if (!holders_.accounts || !holders_.accountsObject)
        return own;
    const std::optional<QJsonObject> active = holders_.accounts->activeAccount();
    const QString userId = holders_.session().userId;
    // The id goes through QVariant so that a JSON number and a JSON string compare alike: 42 and
    // "42" both match a user id of "42". When one of these tests fails, the label is shown without
    // a number, rather than with one that isn't debited.
    if (!active || userId.isEmpty() || active->value(QLatin1String("holder_type")).toString() != u"user"
        || active->value(QLatin1String("holder_id")).toVariant().toString() != userId
        || active->value(QLatin1String("is_zorvane_owned")).toBool())
        return own;
    const QString number = active->value(QLatin1String("zorvane_account_number")).toString().trimmed();
    if (number.isEmpty())
        return own;
    // The number is never cut at its grouping space.
    return own + QStringLiteral(" · ") + ZorvaneAccountNumber::format(number).replace(u' ', QChar(0x00A0));
}

void StructureDashboardState::submitFunding()
{
    QCoro::Task<void> running = fundingTask();
    Q_UNUSED(running);
}

QCoro::Task<std::optional<MoneyStepRefusal>> StructureDashboardState::pinStatusKnown()
{
    const QPointer<AuthProvider> auth = holders_.auth;
    // A known status passes whether or not the owner has a PIN; only an unknown one needs a read.
    // Which of the two it is matters later, in ownerHasPin().
    if (auth && auth->transactionPinStatus() != TransactionPinStatus::unknown)
        co_return std::nullopt;
    QCoro::Task<bool> reading = pinStatusReadAgain(auth);
    if (co_await std::move(reading))
        co_return std::nullopt;
    co_return MoneyStepRefusal{PageToldOutcome::Place::Action, pinStatusUnreadText};
}

bool StructureDashboardState::ownerHasPin() const
{
    return holders_.auth && holders_.auth->transactionPinStatus() == TransactionPinStatus::present;
}

QCoro::Task<void> StructureDashboardState::fundingTask()
{
    // Both busy flags are needed: funding_.busy is down between the end of step.check and the
    // start of step.send, while the step itself is still running. Without the second test another
    // press could start a second funding.
    if (!funding_.open || funding_.busy || !holders_.wallet || fundingOutcome_->busy())
        co_return;
    const QString name = MoneyStepNames::structureFunding;
    // These words stand when exactFundingAmount() gives no amount and writes no reason of its own.
    QString refusal = QStringLiteral("Montant invalide.");
    const std::optional<QString> amount = exactFundingAmount(&refusal);
    if (!amount) {
        fundingOutcome_->refuse(name, PageToldOutcome::Place::Amount, refusal);
        co_return;
    }
    QPointer<StructureDashboardState> self(this);
    const QPointer<WalletProvider> wallet = holders_.wallet;
    // This number ties the step to the dialog it was started from. The kind, currency and session
    // are copied along with it, so the callbacks keep the values of the moment the button was
    // pressed.
    const qint64 dialog = funding_.dialog;
    const PaymentSession session = holders_.session();
    const WalletDesk::Structure kind = kind_;
    const QString currency = funding_.currency;
    const QString structure = kind == WalletDesk::Structure::Agency ? QStringLiteral("agence") : QStringLiteral("cabine");

    MoneyStep step(name);
    // Who receives: the structure, its account on a line of its own (the
    // number is never cut at its grouping space, as if "243" were a
    // country code).
    step.review = MoneyStepReview(QStringLiteral("Vérifier l’alimentation"))
                      .amount(*amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(*amount)
                      .payer(ownerName(), QStringLiteral("Payé par"))
                      .debited(ownAccountText())
                      .recipient(fundedName() + u'\n' + QString(funding_.account).replace(u' ', QChar(0x00A0)),
                                 QStringLiteral("Reçu par"));
    // Empty while the balance is unread; step.check then reads it and makes the comparison itself.
    step.facts.available = wallet->exactBalanceFor(currency);
    step.facts.availableCurrency = currency;
    step.facts.shortBalanceText = fundingAmountError();
    // The PIN status, and the owner's balance when the dialog has not read
    // it yet: a funding above it is refused at the amount, before any
    // review.
    step.check = [self, wallet, currency]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // A closed page gives no refusal here; step.current is what reports it gone.
        if (!self)
            co_return std::nullopt;
        self->funding_.busy = true;
        Q_EMIT self->changed();
        QCoro::Task<std::optional<MoneyStepRefusal>> reading = self->pinStatusKnown();
        std::optional<MoneyStepRefusal> refusal = co_await std::move(reading);
        // The balance is read only when the PIN status raised no refusal and no balance is held
        // for this currency. The page and the wallet are tested again because the status read may
        // have waited.
        if (!refusal && self && wallet && !wallet->exactBalanceFor(currency)) {
            try {
                QCoro::Task<void> balance = wallet->loadBalance(true);
                co_await std::move(balance);
            } catch (...) {
                // Unread, the service's refusal after the PIN still says it.
            }
            if (self && !self->fundingAmountError().isEmpty())
                refusal = MoneyStepRefusal{PageToldOutcome::Place::Amount, self->fundingAmountError()};
        }
        // The flag comes down on a refusal too. Left up, it would make fundingTask() return at its
        // first test, and a corrected amount could not be submitted.
        if (self) {
            self->funding_.busy = false;
            Q_EMIT self->changed();
        }
        co_return refusal;
    };
    step.pinTitle = QStringLiteral("PIN alimentation");
    step.pinNote = QStringLiteral("Confirmez l alimentation de votre ") + structure
        + QStringLiteral(" depuis votre compte personnel.");
    // An owner without a transaction PIN funds without one: the service
    // asks none of him. A card that fails ends the step, nothing sent.
    step.askPin = [self](QObject *where, QString title, QString subtitle,
                         std::function<bool()> current) -> QCoro::Task<std::optional<QString>> {
        // The two answers differ: a blank text lets the step go on without a PIN, while no text at
        // all stops it. A closed page gives the second.
        if (!self || !self->ownerHasPin())
            co_return self ? std::optional<QString>(QString()) : std::nullopt;
        try {
            QCoro::Task<std::optional<QString>> asking =
                self->scripted_ ? self->askPin_(std::move(title), std::move(subtitle))
                                : askTransactionPin(where, std::move(title), std::move(subtitle), std::move(current),
                                                    MoneyStepNames::structureFunding);
            std::optional<QString> typed = co_await std::move(asking);
            co_return typed;
        } catch (...) {
            co_return std::nullopt;
        }
    };
    if (scripted_) {
        // A test answers the review (confirmed when it gives no answer).
        step.askReview = [self](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            if (!self->reviewScript_)
                co_return true;
            // The function is copied into this coroutine's frame so that it outlives the wait,
            // even if the page goes or scriptFundingReview() replaces it meanwhile.
            ReviewScript script = self->reviewScript_;
            QCoro::Task<bool> asking = script(std::move(review));
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
    }
    // The step holds only for the same open dialog under the same session. If it began in dialog 4
    // and the form is now at 5, or another user is signed in, it is no longer current.
    step.current = [self, dialog, session] {
        return self && self->funding_.open && self->funding_.dialog == dialog && self->holders_.session() == session;
    };
    step.receiptTitle = QStringLiteral("Alimentation ") + (kind == WalletDesk::Structure::Agency ? QStringLiteral("de l’agence")
                                                                                            : QStringLiteral("de la cabine"));
    step.receiptPayer = ownAccountText();
    step.send = [self, wallet, kind, currency, exact = *amount, structure](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        if (self) {
            // Raised again for the sending, and lowered only after the whole step has returned, at
            // the end of fundingTask().
            self->funding_.busy = true;
            Q_EMIT self->changed();
        }
        QCoro::Task<std::optional<OrderedJson>> funding = wallet->desk()->fundFromWallet(kind, currency, pin, exact);
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(funding);
        // The request has already been sent by now, so a vanished wallet means an unknown result,
        // not a refusal.
        if (!wallet)
            co_return WriteOutcome::notConfirmed();
        if (!answer) {
            // Only a refusal without words gets the fallback text. An unconfirmed result keeps its
            // own outcome, since calling it refused could invite a second payment for money that
            // has already moved.
            WriteOutcome failed = wallet->desk()->outcomeOf(answer);
            // A refusal with no words of the service's: the dialog's own.
            if (failed.isRefused() && wallet->errorText().isEmpty())
                failed = WriteOutcome::refused(QStringLiteral("Alimentation impossible."));
            co_return failed;
        }
        const WriteOutcome done = WriteOutcome::applied(
            *answer, QStringLiteral("Le solde de la ") + structure
                         + QStringLiteral(" a ete alimente depuis votre compte personnel."));
        co_return done;
    };
    step.clear = [self] {
        if (!self)
            return;
        self->funding_.amount.clear();
        Q_EMIT self->changed();
    };
    QCoro::Task<MoneyStepOutcome::Result> running = fundingOutcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The page may have been destroyed while the step ran, and the lines below use its members
    // directly.
    if (!self)
        co_return;
    // If the number has moved on, the busy flag belongs to another dialog and is left to it.
    if (funding_.dialog == dialog)
        funding_.busy = false;
    // Only an applied funding closes the dialog; after another result it stays open and shows what
    // the outcome says.
    if (result == MoneyStepOutcome::Result::Applied && funding_.dialog == dialog && funding_.open) {
        funding_.open = false;
        // Moving from 4 to 5 makes whatever still holds 4 out of date, even if the form is opened
        // again.
        ++funding_.dialog;
        // The page sees the dialog closed before the subclass's hook runs, so what fundingDone()
        // shows doesn't appear under an open form.
        Q_EMIT changed();
        fundingDone();
        co_return;
    }
    Q_EMIT changed();
}
