/*
 * Runs the bank desk: it loads tickets, the dashboard and the partner portal into the desk's
 * state, pays and completes tickets, records cash deposits, and lists or opens bank accounts. The
 * three loads share the staff record, and the dashboard and portal also share one loading flag.
 * Ticket payouts are prepared by bankPayout and deposits set up their own call; both run through
 * moneyCall and ask for a reload by reloadDeskAfterPayout. The account requests go through
 * bankAnswer, which gives back a map even when the request fails.
 */
#include "wallet_desk_private.h"

#include "client/outcomes/operation_outcome_description.h"
#include "client/wallet/wallet_service.h"

using namespace walletdesk;

// ---- bank desk ----------------------------------------------------------------------------

void WalletDesk::takeBankStaff(const OrderedJson &staff)
{
    // All three loads replace the staff record through here. An answer whose staff is not an
    // object clears it, so a record from an earlier answer does not linger.
    bankStaff_ = staff.isObject() ? std::optional<OrderedJson>(staff) : std::nullopt;
}

// While a load is running, another one returns at once unless it is forced. A silent load neither
// clears the error nor notifies at the start, so the screen stays as it is until there is a
// result. Success replaces the whole list, and failure keeps the old one.
QCoro::Task<void> WalletDesk::loadBankTickets(bool force, bool silent, std::optional<QString> status)
{
    const qint64 g = generation();
    if (disposed() || (loadingBankTickets_ && !force))
        co_return;
    loadingBankTickets_ = true;
    if (!silent) {
        clearError();
        notify();
        // Notifying hands control to listeners, which may change the session, so this is tested
        // again before the request goes out.
        if (!current(g))
            co_return;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<BankTicketList> request = wallet_.service_->getBankTickets(status);
        QCoro::Task<BankTicketList> timed =
            within(std::move(request), QStringLiteral("Le chargement des tickets guichet a expiré."));
        const BankTicketList list = co_await std::move(timed);
        if (current(g)) {
            bankTickets_ = list.tickets;
            takeBankStaff(list.bankStaff);
            // A load that is not silent cleared the error before it started. A silent one does so
            // here, once fresh data has arrived.
            if (silent)
                clearError();
        }
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    // A read left over from an earlier session stops here, leaving the current session's error and
    // loading flag alone.
    if (!current(g))
        co_return;
    // A failed silent refresh stays hidden while there is something to show: with 3 tickets listed
    // they simply remain, with none the error appears. A load that is not silent reports its
    // failure in both cases.
    if (failure && !(silent && !bankTickets_.isEmpty()))
        setError(*failure);
    loadingBankTickets_ = false;
    notify();
}

QCoro::Task<void> WalletDesk::loadBankDashboard(bool force, std::optional<QString> bankId, bool silent)
{
    const qint64 g = generation();
    if (disposed() || (loadingBankDashboard_ && !force))
        co_return;
    // Forced loads can overlap, so each takes a number. If load 4 is still waiting when load 5
    // starts, latest() turns false for 4, and its answer or failure is dropped when it comes.
    // Without this, a slow old answer could replace a newer one.
    const qint64 request = ++bankDashboardRequest_;
    const auto latest = [this, g, request] { return current(g) && bankDashboardRequest_ == request; };
    loadingBankDashboard_ = true;
    if (!silent) {
        clearError();
        notify();
        if (!latest())
            co_return;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> reading = wallet_.service_->getBankDashboard(bankId);
        QCoro::Task<OrderedJson> timed =
            within(std::move(reading), QStringLiteral("Le chargement du tableau de bord guichet a expiré."));
        const OrderedJson answer = co_await std::move(timed);
        if (latest()) {
            bankDashboard_ = answer;
            takeBankStaff(answer.value(u"bank_staff"));
            if (silent)
                clearError();
        }
    } catch (...) {
        failure = readFailureText(std::current_exception());
    }
    // An overtaken load must not lower the flag either, or the desk would look idle while the
    // newer load is still running.
    if (!latest())
        co_return;
    // The same rule as for the tickets: once a dashboard is held, a failed silent refresh keeps it
    // and says nothing.
    if (failure && !(silent && bankDashboard_))
        setError(*failure);
    loadingBankDashboard_ = false;
    notify();
}

// Raises the dashboard's loading flag without testing it first. A portal load therefore starts
// even during a dashboard load, while an unforced loadBankDashboard returns at once as long as the
// flag is up. There is no silent form, so a failure in the current session is shown.
QCoro::Task<void> WalletDesk::loadBankPartnerPortal(std::optional<QString> bankId)
{
    const qint64 g = generation();
    if (disposed())
        co_return;
    loadingBankDashboard_ = true;
    clearError();
    notify();
    try {
        QCoro::Task<OrderedJson> reading = wallet_.service_->getBankPartnerPortal(bankId);
        QCoro::Task<OrderedJson> timed =
            within(std::move(reading), QStringLiteral("Le chargement du portail banque a expire."));
        const OrderedJson answer = co_await std::move(timed);
        if (current(g)) {
            bankPartnerPortal_ = answer;
            takeBankStaff(answer.value(u"bank_staff"));
        }
    } catch (...) {
        if (current(g))
            setError(readFailureText(std::current_exception()));
    }
    if (current(g)) {
        loadingBankDashboard_ = false;
        notify();
    }
}

// The desk data after a payout or a deposit, always forced so that the
// teller's lists show the operation even while a refresh runs.
QCoro::Task<void> WalletDesk::reloadDeskAfterPayout(bool withWallet)
{
    // One generation covers the whole chain: if the session changes during one load, the next is
    // not started. The loads run one after the other, with the wallet first when it is asked for.
    // Nothing follows the tickets, so no test is needed after them.
    const qint64 g = generation();
    if (withWallet) {
        QCoro::Task<void> dashboard = wallet_.loadDashboard(false);
        co_await std::move(dashboard);
        if (!current(g))
            co_return;
    }
    QCoro::Task<void> bank = loadBankDashboard(true);
    co_await std::move(bank);
    if (!current(g))
        co_return;
    QCoro::Task<void> tickets = loadBankTickets(true);
    co_await std::move(tickets);
}

// A teller's payout: without key, so an answer lost after sending leaves
// its ticket unconfirmed and the next payout or completion of that ticket
// reloads the desk instead of paying; a success reloads the wallet and the desk.
WalletDesk::MoneyCall WalletDesk::bankPayout(std::function<QCoro::Task<OrderedJson>()> send, const QString &unsettledKind)
{
    // Sets no proof and no fingerprint. The call is returned rather than run, so a caller can
    // still adjust it, as payBankTicket does with keepKyc.
    MoneyCall call;
    call.send = std::move(send);
    // What the teller reads before he looks at the ticket again.
    call.uncertainText = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
    call.unsettledKind = unsettledKind;
    // Settling only has to show what became of the ticket, so it reloads the desk alone. The step
    // after a success also reloads the wallet.
    call.settle = [this]() { return reloadDeskAfterPayout(false); };
    call.after = [this](OrderedJson) { return reloadDeskAfterPayout(true); };
    return call;
}

// Sets no unsettled kind, settle or after step: a validation neither holds the ticket nor reloads
// the lists, and the caller works from the returned answer.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::validateBankTicket(QString expectedActorId, QString pin,
                                                                       QString ticketCode)
{
    // The lambda takes its copy of the PIN here, before the parameter is overwritten. Swapping the
    // two steps would send zeros.
    const std::function<QCoro::Task<OrderedJson>()> send = [this, expectedActorId, pin, ticketCode]() {
        return wallet_.service_->validateBankTicket(expectedActorId, textOrNone(ticketCode), textOrNone(pin));
    };
    pin.fill(u'0');
    MoneyCall call;
    call.send = send;
    call.keepKyc = false;
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::payBankTicket(bool bankReceiptChecked,
                                                                  std::optional<QString> bankReference,
                                                                  std::optional<QString> evidenceId,
                                                                  std::optional<QString> expectedActorId, QString pin,
                                                                  QString ticketId)
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this, bankReceiptChecked, bankReference, evidenceId,
                                                            expectedActorId, pin, ticketId]() {
        return wallet_.service_->payBankTicket(ticketId, bankReceiptChecked, bankReference, evidenceId,
                                               textOrNone(pin), expectedActorId);
    };
    pin.fill(u'0');
    // completeBankCashTicket builds its key from the same prefix and id, so the two share one
    // hold. If paying ticket 12 ends without an answer, completing ticket 12 must also reload the
    // desk first, while ticket 13 is not affected.
    MoneyCall call = bankPayout(send, QStringLiteral("bank:ticket:") + ticketId);
    call.keepKyc = false;
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::completeBankCashTicket(CashTicketCompletion c)
{
    // The counted amount may be absent, but one that is given must be a plain decimal: 12a is
    // refused before anything is sent. On a disposed desk the refusal is silent.
    if (c.countedAmount && !isPlainDecimal(c.countedAmount->trimmed())) {
        if (!disposed()) {
            setError(invalidAmountText);
            notify();
        }
        co_return std::nullopt;
    }
    const std::function<QCoro::Task<OrderedJson>()> send = [this, c]() {
        return wallet_.service_->completeBankCashTicket(c.ticketId, c.countedAmount, c.currency, c.bankReference,
                                                        c.evidenceId, c.bankReceiptChecked, textOrNone(c.pin),
                                                        c.expectedActorId);
    };
    // The send closure holds its own copy of the whole completion, PIN included, so blanking this
    // one does not change what is sent.
    c.pin.fill(u'0');
    const MoneyCall call = bankPayout(send, QStringLiteral("bank:ticket:") + c.ticketId);
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

// Returns the service's answer and stores nothing in the desk, so after a session change it is
// enough to drop the answer. An empty result comes with an error only if the request failed in the
// current session.
QCoro::Task<std::optional<OrderedJson>> WalletDesk::resolveBankCashTarget(QString currency,
                                                                          std::optional<QString> expectedActorId,
                                                                          QString qrText, QString targetIdentifier)
{
    const qint64 g = generation();
    if (disposed())
        co_return std::nullopt;
    clearError();
    try {
        QCoro::Task<OrderedJson> request =
            wallet_.service_->resolveBankCashTarget(currency, targetIdentifier, textOrNone(qrText), expectedActorId);
        QCoro::Task<OrderedJson> timed = within(std::move(request), QStringLiteral("Verification cible expiree."));
        OrderedJson answer = co_await std::move(timed);
        if (!current(g))
            co_return std::nullopt;
        co_return answer;
    } catch (...) {
        if (current(g))
            setError(requestFailureText(std::current_exception()));
    }
    if (current(g))
        notify();
    co_return std::nullopt;
}

QCoro::Task<std::optional<OrderedJson>> WalletDesk::createBankCashDeposit(BankCashDeposit d)
{
    // Used both when the answer is lost and for other failures. In either case the teller is told
    // to look at the tickets and the receipt reference before trying again, so that cash is not
    // credited twice.
    const QString otherText = QStringLiteral("Le dépôt n’a pas pu être confirmé. Consultez les tickets de la banque "
                                             "et la référence du reçu avant de réessayer.");
    // The amount must be positive and the depositor named; if both are wrong, the name is
    // reported. The PIN is not checked here.
    if (!isPositiveDecimal(d.amount.trimmed()) || d.depositorName.trimmed().isEmpty()) {
        if (!disposed()) {
            setError(d.depositorName.trimmed().isEmpty() ? QStringLiteral("Indiquez le nom du déposant.")
                                                         : invalidAmountText);
            notify();
        }
        co_return std::nullopt;
    }
    BankDepositCreditRequest request;
    request.amount = d.amount.trimmed();
    request.currency = d.currency;
    request.cashDepositRequestId = d.cashDepositRequestId;
    request.sourceKind = d.sourceKind;
    request.sourceReference = d.sourceReference;
    request.evidenceId = d.evidenceId;
    request.depositorName = d.depositorName.trimmed();
    request.bankReceivedOn = d.bankReceivedOn;
    request.expectedBankAccountLabel = d.expectedBankAccountLabel;
    request.bankId = d.bankId;
    request.branchId = d.branchId;
    request.targetIdentifier = d.targetIdentifier;
    request.notes = textOrNone(d.notes);
    request.pin = textOrNone(d.pin);
    request.actorId = d.expectedActorId;
    d.pin.fill(u'0');
    const std::function<QCoro::Task<OrderedJson>()> send = [this, request]() {
        return wallet_.service_->bankDepositCredit(request);
    };
    // A deposit counts as confirmed only with success and a ticket that can be found again, by its
    // id or its code. The value may be text or a number, so a ticket_id of 42 passes as the text
    // 42. A missing key, null or a string of spaces does not pass.
    const std::function<bool(const OrderedJson &)> check = [](const OrderedJson &answer) {
        const OrderedJson *ticket = answer.find(u"ticket");
        if (!isTrue(answer, u"success") || !ticket || !ticket->isObject())
            return false;
        const auto present = [ticket](QStringView key) {
            const OrderedJson *value = ticket->find(key);
            if (!value || value->isNull())
                return false;
            const QString text = value->isString() ? value->toString() : value->numberText();
            return !text.trimmed().isEmpty();
        };
        return present(u"ticket_id") || present(u"ticket_code");
    };
    MoneyCall call;
    call.send = send;
    call.proof = check;
    call.proofText = QStringLiteral("Le ticket de dépôt n’a pas pu être confirmé. Consultez les tickets de la banque "
                                    "et la référence du reçu avant de réessayer.");
    call.uncertainText = otherText;
    call.otherText = otherText;
    // Held per holder: another holder's deposit goes on, this one's next
    // deposit reads the desk again first.
    call.unsettledKind = QStringLiteral("bank:deposit:") + request.targetIdentifier;
    call.settle = [this]() { return reloadDeskAfterPayout(false); };
    // Unlike after a payout, the wallet dashboard is not reloaded here.
    call.after = [this](OrderedJson) { return reloadDeskAfterPayout(false); };
    QCoro::Task<std::optional<OrderedJson>> running = moneyCall(call);
    co_return co_await std::move(running);
}

// On failure the caller still gets a map with an empty banks list and can read that key as usual.
// The fallback ignores the text because bankAnswer has already set it as the error.
QCoro::Task<OrderedJson> WalletDesk::listBanksPublic()
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this]() { return wallet_.service_->listBanksPublic(); };
    const std::function<OrderedJson(const QString &)> empty = [](const QString &) {
        return emptyListsMap({QStringLiteral("banks")});
    };
    QCoro::Task<OrderedJson> reading = bankAnswer(send, empty);
    co_return co_await std::move(reading);
}

// Works like listBanksPublic with the key accounts. An empty list may therefore mean a failed read
// as well as no accounts, and the error tells them apart.
QCoro::Task<OrderedJson> WalletDesk::listUserBankAccounts()
{
    const std::function<QCoro::Task<OrderedJson>()> send = [this]() { return wallet_.service_->listUserBankAccounts(); };
    const std::function<OrderedJson(const QString &)> empty = [](const QString &) {
        return emptyListsMap({QStringLiteral("accounts")});
    };
    QCoro::Task<OrderedJson> reading = bankAnswer(send, empty);
    co_return co_await std::move(reading);
}

// A bank read or account request: the answer as sent, or on failure what
// `fallback` makes of the error's text; a changed session gives an empty map.
QCoro::Task<OrderedJson> WalletDesk::bankAnswer(std::function<QCoro::Task<OrderedJson>()> send,
                                                std::function<OrderedJson(const QString &)> fallback)
{
    const qint64 g = generation();
    if (disposed())
        co_return OrderedJson::object();
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> request = send();
        OrderedJson answer = co_await std::move(request);
        if (!current(g))
            co_return OrderedJson::object();
        clearError();
        co_return answer;
    } catch (const WalletException &error) {
        // The service's own message is shown as it stands; another standard exception gets the
        // connection prefix in front of its text.
        failure = error.message();
    } catch (const std::exception &error) {
        failure = connectionErrorPrefix + failureText(error);
    }
    if (!current(g))
        co_return OrderedJson::object();
    // The text is set whenever this point is reached, since a success has already returned and
    // each handler fills it.
    setError(*failure);
    notify();
    OrderedJson answer = fallback(*failure);
    co_return answer;
}

// A failed request comes back as a map with success false and the error text. A changed session or
// a disposed desk gives an empty map without a success key, so callers should test that success is
// true rather than look for an error.
QCoro::Task<OrderedJson> WalletDesk::createUserBankAccount(QString bankId)
{
    // Taken from the loaded dashboard before the request starts. With no dashboard or no profile
    // it stays empty, and textOrNone decides what is sent for it.
    QString userId;
    if (wallet_.dashboard_ && wallet_.dashboard_->profile())
        userId = wallet_.dashboard_->profile()->userId();
    const std::function<QCoro::Task<OrderedJson>()> send = [this, bankId, userId]() {
        return wallet_.service_->createUserBankAccount(bankId, textOrNone(userId));
    };
    const std::function<OrderedJson(const QString &)> refused = [](const QString &failure) {
        OrderedJson answer = OrderedJson::object();
        answer.set(QStringLiteral("success"), false);
        answer.set(QStringLiteral("error"), failure);
        return answer;
    };
    QCoro::Task<OrderedJson> request = bankAnswer(send, refused);
    co_return co_await std::move(request);
}
