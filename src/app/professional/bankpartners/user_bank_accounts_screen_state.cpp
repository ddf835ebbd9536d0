/*
 * Keeps a user's virtual accounts and the banks on offer, both read through the wallet's desk, and
 * opens new accounts. Every answer passes through update, which rebuilds both row lists together
 * because a bank's row depends on the accounts held and the openings under way. requestOpen only
 * asks for confirmation by signal; openAccount sends the request, reports the outcome as a notice
 * and reads the accounts again unless it was refused. The coroutines check that this object still
 * exists after a wait before they use its members.
 */
#include "client/outcomes/write_outcome.h"
#include "professional/bankpartners/user_bank_accounts_screen_state.h"

#include "professional/bankpartners/bank_rules.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

using BankRules::text;

UserBankAccountsScreenState::UserBankAccountsScreenState(QObject *parent)
    : UserBankAccountsScreenState(PaymentHolders::fromApp(), parent)
{
}

UserBankAccountsScreenState::UserBankAccountsScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    if (holders_.wallet) {
        // loadList stores the new generation at its very start, before its first wait, so one
        // reset causes one reload and not one per notification.
        connect(holders_.wallet, &WalletProvider::changed, this, [this] {
            // A reset drops the reads in flight: read again while shown.
            if (walletGeneration_ >= 0 && holders_.wallet->generation() != walletGeneration_ && pageCurrent_)
                load();
            Q_EMIT changed();
        });
    }
}

QVariantList UserBankAccountsScreenState::readAccounts() const
{
    QVariantList out;
    for (const OrderedJson &account : accounts_) {
        // One currency serves the subtitle and the balance, so an account naming none shows USD in
        // both. The balance goes through the strict reader: a text with a comma shows as zero.
        const QString currency = text(account.value(u"currency"), QStringLiteral("USD"));
        const QString status = BankRules::accountStatus(account);
        QVariantMap row{
            {QStringLiteral("title"), text(account.value(u"bank_name"), QStringLiteral("-"))},
            {QStringLiteral("subtitle"), text(account.value(u"bank_country"), QStringLiteral("-")) + QStringLiteral(" | ") + currency},
            {QStringLiteral("statusLabel"), BankRules::accountStatusLabel(status)},
            {QStringLiteral("statusRole"), BankRules::accountStatusRole(status)},
            {QStringLiteral("iban"), text(account.value(u"virtual_iban"), QStringLiteral("-"))},
            {QStringLiteral("balance"), BankRules::strictMoneyIn(account.value(u"ledger_balance"), currency)},
            {QStringLiteral("number"), account.value(u"virtual_account_number").scalarText()},
        };
        out.append(row);
    }
    return out;
}

QVariantList UserBankAccountsScreenState::readBanks() const
{
    QVariantList out;
    // Rows keep the order of banks_ with no entry left out, because requestOpen takes a row's
    // index into that list.
    for (const OrderedJson &bank : banks_) {
        const QString id = bank.value(u"bank_id").scalarText();
        // A bank without an id is neither held nor opening; requestOpen refuses it instead.
        const bool held = BankRules::holdsAccountAt(accounts_, id);
        QVariantMap row{
            {QStringLiteral("bankId"), id},
            {QStringLiteral("title"), text(bank.value(u"name"), QStringLiteral("-"))},
            {QStringLiteral("subtitle"), text(bank.value(u"country_code"), QStringLiteral("-")) + QStringLiteral(" | SWIFT ")
                                             + text(bank.value(u"swift_bic"), QStringLiteral("-"))},
            {QStringLiteral("held"), held},
            {QStringLiteral("opening"), !id.isEmpty() && opening_.contains(id)},
            {QStringLiteral("bank"), bank.toQJson().toVariant()},
        };
        out.append(row);
    }
    return out;
}

void UserBankAccountsScreenState::update()
{
    QVariantList accounts = readAccounts();
    QVariantList banks = readBanks();
    // Rows are handed out again only when their content differs, and are stored before the signal
    // so that its receivers read the new ones. changed goes out either way, since the loading
    // flags may have moved.
    if (accounts != accountRows_ || banks != bankRows_) {
        accountRows_ = std::move(accounts);
        bankRows_ = std::move(banks);
        Q_EMIT rowsChanged();
    }
    Q_EMIT changed();
}

QString UserBankAccountsScreenState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

void UserBankAccountsScreenState::setFrom(const QString &from)
{
    if (from_ == from)
        return;
    from_ = from;
    Q_EMIT changed();
}

QString UserBankAccountsScreenState::backFallback() const
{
    // Any other origin, an empty one included, leads back to the dashboard.
    return from_ == u"organizations" ? QStringLiteral("/organizations") : QStringLiteral("/dashboard");
}

void UserBankAccountsScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

void UserBankAccountsScreenState::load()
{
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> UserBankAccountsScreenState::loadTask()
{
    QPointer<UserBankAccountsScreenState> self(this);
    // Accounts come first, so that on a first load the banks appear with their held flag already
    // right. loadList catches a failed reading, so the banks are read even then.
    QCoro::Task<void> accounts = loadList(true);
    co_await std::move(accounts);
    if (!self)
        co_return;
    QCoro::Task<void> banks = loadList(false);
    co_await std::move(banks);
}

QCoro::Task<void> UserBankAccountsScreenState::loadList(bool accounts)
{
    QPointer<UserBankAccountsScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    walletGeneration_ = wallet->generation();
    // Each list numbers its own reads, so the newest one wins. If reads 4 and 5 overlap, the
    // answer to 4 finds the counter at 5 and is dropped, and the loading flag stays up until 5
    // ends.
    const qint64 mine = ++(accounts ? accountsRead_ : banksRead_);
    (accounts ? accountsLoading_ : banksLoading_) = true;
    Q_EMIT changed();
    OrderedJson answer = OrderedJson::object();
    try {
        QCoro::Task<OrderedJson> reading = accounts ? wallet->desk()->listUserBankAccounts()
                                                    : wallet->desk()->listBanksPublic();
        answer = co_await std::move(reading);
    } catch (...) {
        // A failure is treated as an empty answer: the list is emptied and the loading flag still
        // comes down.
        answer = OrderedJson::object(); // the holder never fails; stay safe
    }
    if (!self || mine != (accounts ? accountsRead_ : banksRead_))
        co_return;
    const QList<OrderedJson> list = BankRules::objects(answer.value(accounts ? u"accounts" : u"banks"));
    (accounts ? accounts_ : banks_) = list;
    (accounts ? accountsLoading_ : banksLoading_) = false;
    update();
}

void UserBankAccountsScreenState::requestOpen(int index)
{
    if (index < 0 || index >= banks_.size())
        return;
    const OrderedJson &bank = banks_.at(index);
    // The id travels with the question rather than the index, so a list reloaded before the person
    // answers cannot shift the choice to another bank.
    const QString id = bank.value(u"bank_id").scalarText();
    if (id.isEmpty() || opening_.contains(id) || BankRules::holdsAccountAt(accounts_, id))
        return;
    const QString name = text(bank.value(u"name"), QStringLiteral("cette banque"));
    Q_EMIT confirmRequested(id, QStringLiteral("Voulez-vous ouvrir un compte virtuel chez ") + name + QStringLiteral(" ?"));
}

void UserBankAccountsScreenState::openAccount(const QString &bankId)
{
    QCoro::Task<void> running = openTask(bankId);
    Q_UNUSED(running);
}

// The id is taken by value: the coroutine outlives openAccount, whose reference may be gone after
// the first wait.
QCoro::Task<void> UserBankAccountsScreenState::openTask(QString bankId)
{
    QPointer<UserBankAccountsScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    // opening_ is tested again here because the confirmation comes later than requestOpen's test;
    // a second confirmation for the same bank ends here while the first still runs.
    if (bankId.isEmpty() || opening_.contains(bankId) || !wallet)
        co_return;
    // Inserted before update, so that the bank's row shows the opening at once, and before the
    // request, so that no second one can start for this id.
    opening_.insert(bankId);
    wallet->clearError();
    update();
    // What the opening did is the client's reading of its answer.
    QCoro::Task<OrderedJson> creating = wallet->desk()->createUserBankAccount(bankId);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(creating));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!self)
        co_return;
    // Released before the outcome is examined, so that every result, a refusal included, makes the
    // bank available again.
    opening_.remove(bankId);
    update();
    // Held: recorded, its activation still waits (the screen's own words).
    if (outcome.isApplied() || outcome.isHeld()) {
        const OrderedJson &result = outcome.answer();
        // The wording follows the account's status, not the outcome: an applied opening whose
        // status is "pending" or missing still gets the waiting text and the warning role.
        const bool active = result.value(u"status").scalarText().toLower() == u"active";
        QString message = active ? QStringLiteral("Compte virtuel actif.")
                                 : QStringLiteral("Compte virtuel enregistré. Activation en attente.");
        const QString iban = result.value(u"virtual_iban").scalarText().trimmed();
        if (!iban.isEmpty())
            message += QStringLiteral("\nIBAN ") + iban;
        Q_EMIT notice(message, active ? QStringLiteral("success") : QStringLiteral("warning"));
        // Reads the accounts again so that the new one appears and its bank becomes held. Nothing
        // of this object is used after the wait.
        QCoro::Task<void> listing = loadList(true);
        co_await std::move(listing);
        co_return;
    }
    if (outcome.isNotConfirmed()) {
        // Maybe recorded: the list read again says where the account stands.
        Q_EMIT notice(outcome.text(), QStringLiteral("warning"));
        QCoro::Task<void> listing = loadList(true);
        co_await std::move(listing);
        co_return;
    }
    // Only a refusal with a text of its own is shown as it is; an empty or generic one gives way
    // to the page's wording. The lists are not read again on this path.
    QString message = outcome.text();
    if (message.isEmpty() || message == WriteOutcome::refusedText())
        message = QStringLiteral("Erreur lors de la creation du compte");
    Q_EMIT notice(message, QStringLiteral("danger"));
}
