/*
 * Presents the rows of the money-accounts holder as cards for the page and passes the page's
 * requests back to that holder. No copy of the accounts is kept here: the getters read the holder
 * and the signed-in agent at the time of the call, and the changed signals of both are passed on
 * so that the page reads again. Work started here is not awaited; its failures reach the page
 * through the holder's error text. The one state kept is the holder's generation at the moment an
 * action was opened, which openAction stores and returned consumes.
 */
#include "agent_accounts_screen_state.h"

#include "client/core/identifiers.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

// The holder reports its own failures as its error text; nothing may leave
// the call started from the page.
QCoro::Task<> settle(QCoro::Task<void> work)
{
    // The await must stand inside the try, because a failure of the task is thrown there and not
    // where the task was made. The task is taken by value, so it lives in this coroutine's frame
    // until it has finished.
    try {
        co_await std::move(work);
    } catch (...) {
    }
}

// The same for a task that yields a bool; the value is dropped.
QCoro::Task<> settle(QCoro::Task<bool> work)
{
    try {
        co_await std::move(work);
    } catch (...) {
    }
}

} // namespace

// Without a running app, or when the slot holds an object of another type, the pointers are null.
// The getters and requests below then give empty or false results or do nothing.
AgentAccountsScreenState::AgentAccountsScreenState(QObject *parent)
    : AgentAccountsScreenState(
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? qobject_cast<MoneyAccountsProvider *>(WalletApp::current()->holder(HolderSlot::moneyAccounts))
                               : nullptr,
          parent, WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr)
{
}

AgentAccountsScreenState::AgentAccountsScreenState(AuthProvider *auth, MoneyAccountsProvider *accounts, QObject *parent,
                                                   WalletProvider *wallet)
    : QObject(parent)
    , auth_(auth)
    , accounts_(accounts)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AgentAccountsScreenState::changed);
    if (accounts_)
        connect(accounts_, &MoneyAccountsProvider::changed, this, &AgentAccountsScreenState::changed);
    // A step of any page moved money: the balances shown read again, in
    // the background, the active card kept.
    if (wallet)
        connect(wallet, &WalletProvider::moneyMoved, this, [this] {
            // The connection ends with this object or with the wallet, whichever goes first, which
            // is why the wallet is not kept in a member.
            if (accounts_)
                settle(accounts_->refresh(true));
        });
}

bool AgentAccountsScreenState::loading() const
{
    return accounts_ && accounts_->isLoading();
}

QString AgentAccountsScreenState::errorText() const
{
    return accounts_ ? accounts_->errorText().value_or(QString()) : QString();
}

QVariantList AgentAccountsScreenState::cards() const
{
    QVariantList list;
    if (!accounts_)
        return list;
    const QString active = accounts_->activeAccountIdText();
    const bool busy = accounts_->isLoading();
    for (const OrderedJson &entry : accounts_->accounts()) {
        const QJsonObject row = entry.toQJson().toObject();
        // Going through QVariant accepts an id sent as a number or as a text: 42 and "42" both
        // give "42". A missing id gives an empty text.
        const QString id = row.value(QStringLiteral("account_id")).toVariant().toString();
        const QJsonValue label = row.value(QStringLiteral("label"));
        const QJsonObject rights = row.value(QStringLiteral("permissions")).toObject();
        // The comparison is strict: a right counts only when it is the JSON value true. A missing
        // right, the number 1 or the text "true" grants nothing.
        const bool view = rights.value(QStringLiteral("view")) == QJsonValue(true);
        const bool spend = rights.value(QStringLiteral("spend")) == QJsonValue(true);
        const bool approve = rights.value(QStringLiteral("approve")) == QJsonValue(true);
        const bool founder = row.value(QStringLiteral("founder_personal_allowed")) == QJsonValue(true);
        QStringList lines;
        const QJsonValue positions = row.value(QStringLiteral("positions"));
        // Positions that are missing or not a list give a card without lines; an entry that is not
        // an object is passed over and the others stay.
        for (const QJsonValue &position : positions.toArray()) {
            if (!position.isObject())
                continue;
            const QJsonObject p = position.toObject();
            lines.append(financialMoneyText(p.value(QStringLiteral("balance")).toVariant(),
                                            p.value(QStringLiteral("currency")).toVariant().toString()));
        }
        // A cash point's agent: the account his cash point holds is the cash
        // point's own (its title is the cash point's name), not the
        // company's.
        const bool ownCabine = !founder && auth_ && auth_->agentWorkspace() == u"cabine"
            && row.value(QStringLiteral("holder_type")).toString() == u"organization";
        QStringList chips;
        if (view)
            chips << QStringLiteral("Consultation");
        if (spend)
            chips << QStringLiteral("Opérations");
        if (approve)
            chips << QStringLiteral("Validation");
        // The default title replaces a label that is missing or null, while an empty text stays
        // empty. A card without an id is not marked active, even when the holder has no active
        // account and both texts are empty. canUse depends on the view right and on the holder
        // being idle; the spend right is handed over separately.
        list.append(QVariantMap{
            {QStringLiteral("accountId"), id},
            {QStringLiteral("title"), label.isUndefined() || label.isNull() ? QStringLiteral("Compte Zorvane")
                                                                            : label.toVariant().toString()},
            {QStringLiteral("number"),
             ZorvaneAccountNumber::format(row.value(QStringLiteral("zorvane_account_number")).toVariant().toString())},
            {QStringLiteral("kind"), founder       ? QStringLiteral("Compte personnel du fondateur conservé")
                                     : ownCabine ? QStringLiteral("Compte de la cabine")
                                                 : QStringLiteral("Compte de l’entreprise Zorvane")},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("rights"), chips},
            {QStringLiteral("active"), !id.isEmpty() && id == active},
            {QStringLiteral("view"), view},
            {QStringLiteral("spend"), spend},
            {QStringLiteral("qrLabel"), founder ? QStringLiteral("QR de votre compte") : QStringLiteral("QR du compte Zorvane")},
            {QStringLiteral("canUse"), !busy && view},
        });
    }
    return list;
}

bool AgentAccountsScreenState::showClientsButton() const
{
    // An empty list while the holder is loading does not count as having no accounts, so the
    // button waits for the end of the load.
    return auth_ && AppPermissions::isAdmin(auth_->role()) && !loading() && accounts_ && accounts_->accounts().empty();
}

QString AgentAccountsScreenState::workspaceLabel() const
{
    const QString workspace = auth_ ? auth_->agentWorkspace() : QString();
    if (workspace == u"bank")
        return QStringLiteral("Espace bancaire affecté");
    if (workspace == u"cabine")
        return QStringLiteral("Cabine affectée");
    return {};
}

QString AgentAccountsScreenState::workspaceIcon() const
{
    // Any workspace other than bank gets the storefront icon, and so does having none; an empty
    // workspaceLabel is what tells that there is none.
    return auth_ && auth_->agentWorkspace() == u"bank" ? QStringLiteral("account_balance") : QStringLiteral("storefront");
}

QString AgentAccountsScreenState::homeRoute() const
{
    return auth_ ? auth_->homeRoute() : QString();
}

void AgentAccountsScreenState::start()
{
    if (accounts_ && !accounts_->isLoading())
        refresh();
}

void AgentAccountsScreenState::refresh()
{
    // Asks the holder even while it is loading; start is the call that checks first.
    if (accounts_)
        settle(accounts_->refresh(false));
}

void AgentAccountsScreenState::useAccount(const QString &accountId)
{
    // The holder re-binds the active account and tells a refusal itself.
    if (accounts_ && !accounts_->isLoading())
        settle(accounts_->selectAccount(accountId));
}

QString AgentAccountsScreenState::openAction(const QString &action, const QString &accountId)
{
    if (!accounts_ || accounts_->isLoading())
        return {};
    // Stored before the action is known to exist, hence the reset at the end: an unknown action
    // must not leave a generation behind for returned to act on.
    openedGeneration_ = accounts_->generation();
    if (action == u"history")
        return QStringLiteral("/transactions");
    // The id is percent-encoded so that it stays one query value: a&b becomes a%26b. The other
    // actions do not carry the id in their route.
    if (action == u"statement")
        return QStringLiteral("/transactions/statements?account=")
            + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
    if (action == u"receive")
        return QStringLiteral("/receive");
    if (action == u"transfer")
        return QStringLiteral("/transfer");
    if (action == u"withdraw")
        return QStringLiteral("/withdraw");
    openedGeneration_.reset();
    return {};
}

bool AgentAccountsScreenState::returned()
{
    // Taken and cleared before the checks, so one opening leads to one refresh at most. Opened at
    // generation 5 and closed at 6, the page gets false and nothing is read again.
    const std::optional<qint64> opened = openedGeneration_;
    openedGeneration_.reset();
    if (!opened || !accounts_ || accounts_->generation() != *opened)
        return false;
    refresh();
    return true;
}
