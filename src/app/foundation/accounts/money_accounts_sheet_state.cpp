/*
 * Turns the account rows of a MoneyAccountsProvider into display text and flags for two QML-facing
 * objects: a sheet that lists, switches and opens accounts, and a banner that shows the active
 * one. Both start with the application's provider, can be given another, and forward its `changed`
 * signal as their own, so their getters compute values on demand instead of caching them. In the
 * sheet, switching and opening run as coroutines that share one busy flag, so neither starts while
 * the other runs. Opening an account needs `beginCreation` before `submitCreation`, because the
 * submission is tied to the provider generation recorded there.
 */
#include "money_accounts_sheet_state.h"

#include "foundation/auth/pin_dialog_state.h"
#include "client/core/identifiers.h"
#include "money_accounts_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"

#include <QDebug>

namespace {

// Null when no application is current or when the slot's object is not a MoneyAccountsProvider;
// callers then work with no provider.
MoneyAccountsProvider *applicationHolder()
{
    WalletApp *app = WalletApp::current();
    return app ? qobject_cast<MoneyAccountsProvider *>(app->holder(HolderSlot::moneyAccounts)) : nullptr;
}

// The fallback applies when the label is missing or not a string. A label that is an empty string
// is returned empty.
QString labelOf(const QVariantMap &row)
{
    const QVariant label = row.value(QStringLiteral("label"));
    return label.typeId() == QMetaType::QString ? label.toString() : QStringLiteral("Compte Zorvane");
}

// Rows are shown unless their reserve status is "candidate"; those also need a `spend` permission
// that is a real boolean true. A string "true" or a missing permission keeps a candidate row
// hidden.
bool shownInSheet(const QVariantMap &row)
{
    if (row.value(QStringLiteral("reserve_status")).toString() != u"candidate")
        return true;
    const QVariant spend = row.value(QStringLiteral("permissions")).toMap().value(QStringLiteral("spend"));
    return spend.typeId() == QMetaType::Bool && spend.toBool();
}

// The old connection is cut first, otherwise a replaced provider would go on triggering updates.
// With `owner` as context, Qt drops the connection when the owner is destroyed. A null provider
// just leaves nothing connected.
void connectProvider(QObject *owner, QPointer<MoneyAccountsProvider> &held, QMetaObject::Connection &listening,
                     MoneyAccountsProvider *provider, const std::function<void()> &onChange)
{
    QObject::disconnect(listening);
    held = provider;
    if (provider)
        listening = QObject::connect(provider, &MoneyAccountsProvider::changed, owner, onChange);
}

} // namespace

MoneyAccountsSheetState::MoneyAccountsSheetState(QObject *parent)
    : QObject(parent)
{
    setProvider(applicationHolder());
}

QObject *MoneyAccountsSheetState::providerObject() const
{
    return provider_.data();
}

void MoneyAccountsSheetState::setProvider(QObject *provider)
{
    // An object of another type casts to null and therefore clears the current provider.
    auto *accounts = qobject_cast<MoneyAccountsProvider *>(provider);
    if (accounts == provider_.data())
        return;
    connectProvider(this, provider_, listening_, accounts, [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

// Builds number, kind and optional marks in a fixed order: a frozen enterprise row gives the
// formatted number, then " · Compte entreprise · Gelé". Any product other than "enterprise" reads
// as personal.
QString MoneyAccountsSheetState::numberLine(const QVariantMap &row)
{
    QString line = ZorvaneAccountNumber::format(row.value(QStringLiteral("zorvane_account_number")).toString())
        + QStringLiteral(" · ")
        + (row.value(QStringLiteral("product")).toString() == u"enterprise" ? QStringLiteral("Compte entreprise")
                                                                              : QStringLiteral("Compte personnel"));
    if (row.value(QStringLiteral("status")).toString() == u"frozen")
        line += QStringLiteral(" · Gelé");
    const QVariant founder = row.value(QStringLiteral("founder_personal_allowed"));
    if (founder.typeId() == QMetaType::Bool && founder.toBool())
        line += QStringLiteral(" · Personnel du fondateur");
    return line;
}

// Entries that are not maps are skipped, and no positions give an empty string. Two positions give
// two amounts separated by "  |  ".
QString MoneyAccountsSheetState::balancesLine(const QVariantMap &row)
{
    QStringList parts;
    for (const QVariant &item : row.value(QStringLiteral("positions")).toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap position = item.toMap();
        parts.append(financialMoneyText(position.value(QStringLiteral("balance")),
                                        position.value(QStringLiteral("currency")).toString()));
    }
    return parts.join(QStringLiteral("  |  "));
}

QVariantList MoneyAccountsSheetState::rows() const
{
    QVariantList shown;
    if (!provider_)
        return shown;
    const QString active = provider_->activeAccountIdText();
    const bool loadingNow = provider_->isLoading();
    for (const QVariant &item : provider_->accountsValue()) {
        const QVariantMap row = item.toMap();
        if (!shownInSheet(row))
            continue;
        const QString id = row.value(QStringLiteral("account_id")).toString();
        const QString status = row.value(QStringLiteral("status")).toString();
        QVariantMap card;
        card.insert(QStringLiteral("accountId"), id);
        card.insert(QStringLiteral("title"), labelOf(row));
        card.insert(QStringLiteral("numberLine"), numberLine(row));
        card.insert(QStringLiteral("balancesLine"), balancesLine(row));
        // Without the empty check, a row lacking `account_id` would be marked active whenever no
        // account is active.
        card.insert(QStringLiteral("active"), !active.isEmpty() && id == active);
        card.insert(QStringLiteral("enterprise"), row.value(QStringLiteral("product")).toString() == u"enterprise");
        // A frozen account can still be chosen; only reserved and closed ones are disabled, plus
        // the whole list while the provider loads.
        card.insert(QStringLiteral("enabled"), status != u"reserved" && status != u"closed" && !loadingNow);
        shown.append(card);
    }
    return shown;
}

bool MoneyAccountsSheetState::loading() const
{
    return provider_ && provider_->isLoading();
}

QString MoneyAccountsSheetState::errorText() const
{
    return provider_ ? provider_->errorValue() : QString();
}

QString MoneyAccountsSheetState::introText() const
{
    if (provider_ && provider_->professionalMode())
        return QStringLiteral("Les comptes autorisés apparaissent ici avec vos droits. Root affecte les comptes de "
                              "l’entreprise ; une éventuelle exception personnelle est indiquée sur le compte "
                              "concerné.");
    return QStringLiteral("Choisissez le compte à consulter et à utiliser. Les accès délégués apparaissent avec vos "
                          "comptes personnels.");
}

// Tests the filtered rows, so a list holding nothing but hidden candidates still gets a message.
// Stays empty during loading, so that "no account" is not announced too early.
QString MoneyAccountsSheetState::emptyText() const
{
    if (loading() || !rows().isEmpty())
        return QString();
    if (provider_ && provider_->professionalMode())
        return QStringLiteral("Aucun compte Zorvane ne vous est affecté. Root doit proposer une affectation et un "
                              "autre Root doit la valider.");
    return QStringLiteral("Aucun compte disponible.");
}

bool MoneyAccountsSheetState::canCreate() const
{
    return provider_ && provider_->canCreatePersonalAccount();
}

void MoneyAccountsSheetState::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT changed();
}

void MoneyAccountsSheetState::refresh()
{
    if (provider_)
        provider_->refreshVisible();
}

void MoneyAccountsSheetState::choose(const QString &accountId)
{
    if (!provider_ || busy_)
        return;
    // Choosing the account already active closes the sheet without asking the service.
    if (provider_->activeAccountIdText() == accountId) {
        Q_EMIT closeRequested();
        return;
    }
    // A QCoro task starts at once and keeps running after its Task object is destroyed, so the
    // result can be dropped here.
    QCoro::Task<void> running = runSwitch(accountId);
    Q_UNUSED(running);
}

// `accountId` is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first suspension.
QCoro::Task<void> MoneyAccountsSheetState::runSwitch(QString accountId)
{
    const QPointer<MoneyAccountsSheetState> self(this);
    const QPointer<MoneyAccountsProvider> provider = provider_;
    if (!provider)
        co_return;
    setBusy(true);
    bool switched = false;
    try {
        switched = co_await provider->selectAccount(accountId);
    } catch (...) {
        // The holder reports its own failures; nothing else may escape.
        qWarning().noquote() << "[ZORVANE] account switch ended abnormally";
    }
    // The sheet may be destroyed during the await; members must not be touched before this check.
    if (!self)
        co_return;
    setBusy(false);
    // If another provider was set during the switch, the success concerns the old one and the
    // sheet stays open.
    if (switched && provider == provider_)
        Q_EMIT closeRequested();
}

void MoneyAccountsSheetState::beginCreation()
{
    creationGeneration_ = provider_ ? std::optional<qint64>(provider_->generation()) : std::nullopt;
}

bool MoneyAccountsSheetState::canSubmitCreation(const QString &label, const QString &pin) const
{
    return !label.trimmed().isEmpty() && isValidTransactionPin(pin);
}

QString MoneyAccountsSheetState::filterPin(const QString &previous, const QString &proposed) const
{
    return transactionPinInputFormatter(previous, proposed);
}

void MoneyAccountsSheetState::submitCreation(const QString &label, const QString &pin)
{
    // The mark is consumed whatever happens next, so even a submission refused for an invalid PIN
    // needs a new `beginCreation`. Begun at generation 4 and submitted at 5, the request is
    // dropped.
    const std::optional<qint64> started = std::exchange(creationGeneration_, std::nullopt);
    // A sheet whose holder was rebound meanwhile abandons the opening.
    if (!provider_ || !started || *started != provider_->generation() || busy_)
        return;
    if (!canSubmitCreation(label, pin))
        return;
    QCoro::Task<void> running = runCreation(label.trimmed(), pin);
    Q_UNUSED(running);
}

// Keeps one idempotency key across attempts whose outcome is unknown. If an attempt at generation
// 3 ends Uncertain, the next one at 3 sends the same key, while one at 4 gets a new key. Created,
// Refused and Abandoned release it.
QCoro::Task<void> MoneyAccountsSheetState::runCreation(QString label, QString pin)
{
    const QPointer<MoneyAccountsSheetState> self(this);
    const QPointer<MoneyAccountsProvider> provider = provider_;
    if (!provider)
        co_return;
    if (pendingKey_ && pendingKeyGeneration_ != provider->generation())
        pendingKey_.reset();
    if (!pendingKey_) {
        pendingKey_ = MoneyAccountsProvider::newCreationKey();
        pendingKeyGeneration_ = provider->generation();
    }
    const QString key = *pendingKey_;
    setBusy(true);
    // Starting from Uncertain means an exception keeps the key, since the request may already have
    // been sent.
    MoneyAccountsProvider::CreateResult result = MoneyAccountsProvider::CreateResult::Uncertain;
    try {
        result = co_await provider->create(label, pin, key);
    } catch (...) {
        qWarning().noquote() << "[ZORVANE] account opening ended abnormally";
    }
    // Done before the `self` check so that it also happens when the sheet is gone; `pin` belongs
    // to the coroutine, not to the sheet.
    pin.clear();
    if (!self)
        co_return;
    if (result != MoneyAccountsProvider::CreateResult::Uncertain && pendingKey_ == key)
        pendingKey_.reset();
    setBusy(false);
}

MoneyAccountContextBannerState::MoneyAccountContextBannerState(QObject *parent)
    : QObject(parent)
{
    setProvider(applicationHolder());
}

QObject *MoneyAccountContextBannerState::providerObject() const
{
    return provider_.data();
}

void MoneyAccountContextBannerState::setProvider(QObject *provider)
{
    auto *accounts = qobject_cast<MoneyAccountsProvider *>(provider);
    if (accounts == provider_.data())
        return;
    connectProvider(this, provider_, listening_, accounts, [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

// Gates the banner's other texts and flags: they read the active account only when this is true,
// and otherwise give an empty string or false.
bool MoneyAccountContextBannerState::shown() const
{
    return provider_ && provider_->hasActiveAccount();
}

QString MoneyAccountContextBannerState::titleText() const
{
    return shown() ? QStringLiteral("Compte actif · ") + labelOf(provider_->activeAccountValue()) : QString();
}

QString MoneyAccountContextBannerState::numberText() const
{
    return shown() ? ZorvaneAccountNumber::format(
                         provider_->activeAccountValue().value(QStringLiteral("zorvane_account_number")).toString())
                   : QString();
}

bool MoneyAccountContextBannerState::frozen() const
{
    return shown() && provider_->activeAccountValue().value(QStringLiteral("status")).toString() == u"frozen";
}
