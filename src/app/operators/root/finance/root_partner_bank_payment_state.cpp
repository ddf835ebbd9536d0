#include "root_partner_bank_payment_state.h"

#include "root_finance_rules.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QVariantMap>

using RootFinanceRules::textOf;

const QString RootPartnerBankPaymentState::interruptedText =
    QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");

namespace {

QString partOf(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// The payments whose answer was lost, by user and bank, for the life of
// the program: a dialog opened again for that bank reads the bank's record
// again before paying (the client keeps the payment's key).
QSet<QString> &unsettledKeys()
{
    static QSet<QString> slots;
    return slots;
}

} // namespace

RootPartnerBankPaymentState::RootPartnerBankPaymentState(QObject *parent)
    : QObject(parent)
{
    QPointer<RootPartnerBankPaymentState> self(this);
    pinAsk_ = [self](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(self.data()), std::move(title), std::move(subtitle),
                                 std::move(stillCurrent));
    };
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        accounts_ = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootPartnerBankPaymentState::changed);
    if (accounts_)
        connect(accounts_, &MoneyAccountsProvider::changed, this, &RootPartnerBankPaymentState::changed);
}

RootPartnerBankPaymentState::~RootPartnerBankPaymentState()
{
    ++generation_;
}

void RootPartnerBankPaymentState::open(const OrderedJson &bank)
{
    root_ = RootProvider::current();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    bank_ = bank;
    const bool unsettled = unsettledKeys().contains(settlementSlot());
    amount_ = textOf(bank_, u"onboarding_fee_amount");
    currency_ = textOf(bank_, u"onboarding_fee_currency");
    ++generation_;
    consentScope_.reset();
    paying_ = rereading_ = false;
    uncertain_ = unsettled;
    error_ = uncertain_ ? interruptedText : QString();
    shown_ = true;
    Q_EMIT changed();
}

bool RootPartnerBankPaymentState::current(quint64 generation) const
{
    return shown_ && generation == generation_ && root_ && root_->sessionEpoch() == epoch_;
}

QString RootPartnerBankPaymentState::settlementSlot() const
{
    const std::optional<QString> user = auth_ ? auth_->userId() : std::nullopt;
    return partOf(user) + u'|' + textOf(bank_, u"bank_id");
}

QString RootPartnerBankPaymentState::bankName() const
{
    return textOf(bank_, u"bank_name");
}

bool RootPartnerBankPaymentState::validPrice() const
{
    static const QRegularExpression price(QStringLiteral("\\A(?:0|[1-9][0-9]{0,13})(?:\\.[0-9]{1,4})?\\z"));
    // Only a text or a number stands for an amount (a list does not).
    const OrderedJson *value = bank_.find(u"onboarding_fee_amount");
    const bool scalar = value && (value->isString() || value->isNumber());
    return scalar && price.match(amount_).hasMatch() && (currency_ == u"USD" || currency_ == u"CDF");
}

bool RootPartnerBankPaymentState::free() const
{
    static const QRegularExpression zero(QStringLiteral("\\A0(?:\\.0+)?\\z"));
    return validPrice() && zero.match(amount_).hasMatch();
}

QString RootPartnerBankPaymentState::priceText() const
{
    // The exact published amount in the French style ("250,00 USD"), never
    // rounded: what the consent names is what is sent.
    return QStringLiteral("Montant publié : ") + financialMoneyText(amount_, currency_);
}

QString RootPartnerBankPaymentState::consentText() const
{
    return QStringLiteral("J’autorise le débit de ") + financialMoneyText(amount_, currency_)
        + QStringLiteral(" sur le compte sélectionné.");
}

QList<OrderedJson> RootPartnerBankPaymentState::sourceAccounts() const
{
    QList<OrderedJson> out;
    if (!accounts_)
        return out;
    for (const OrderedJson &account : accounts_->accounts()) {
        const QString product = textOf(account, u"product");
        const OrderedJson *permissions = account.find(u"permissions");
        const OrderedJson *spend = permissions && permissions->isObject() ? permissions->find(u"spend") : nullptr;
        if ((product == u"money" || product == u"enterprise") && textOf(account, u"status") == u"active" && spend
            && spend->isBool() && spend->toBool())
            out.append(account);
    }
    return out;
}

QVariantList RootPartnerBankPaymentState::sources() const
{
    QVariantList out;
    for (const OrderedJson &account : sourceAccounts())
        out.append(QVariantMap{{QStringLiteral("text"), textOf(account, u"label") + QStringLiteral(" · ")
                                                          + textOf(account, u"zorvane_account_number")},
                               {QStringLiteral("value"), textOf(account, u"account_id")}});
    return out;
}

QString RootPartnerBankPaymentState::activeAccountId() const
{
    return accounts_ ? accounts_->activeAccountIdText() : QString();
}

int RootPartnerBankPaymentState::sourceIndex() const
{
    const QString active = activeAccountId();
    const QList<OrderedJson> list = sourceAccounts();
    for (int i = 0; i < list.size(); ++i)
        if (!active.isEmpty() && textOf(list.at(i), u"account_id") == active)
            return i;
    return -1;
}

bool RootPartnerBankPaymentState::activeIsSource() const
{
    return sourceIndex() >= 0;
}

QString RootPartnerBankPaymentState::sourcesProblem() const
{
    const std::optional<QString> held = accounts_ ? accounts_->errorText() : std::nullopt;
    if (held && !held->isEmpty())
        return *held;
    return sourceAccounts().isEmpty() ? QStringLiteral("Aucun compte débiteur autorisé n’est disponible.") : QString();
}

bool RootPartnerBankPaymentState::accountsLoading() const
{
    return accounts_ && accounts_->isLoading();
}

QString RootPartnerBankPaymentState::scope() const
{
    const std::optional<QString> user = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> type = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<QString> account = accounts_ ? accounts_->sourceAccountId() : std::nullopt;
    const QString context = accounts_ ? QString::number(accounts_->contextVersion()) : QStringLiteral("null");
    return partOf(user) + u':' + partOf(type) + u':' + partOf(account) + u':' + context;
}

bool RootPartnerBankPaymentState::consent() const
{
    return consentScope_ && *consentScope_ == scope();
}

bool RootPartnerBankPaymentState::canConsent() const
{
    return !paying_ && !uncertain_ && activeIsSource() && !accountsLoading();
}

bool RootPartnerBankPaymentState::canPay() const
{
    return canConsent() && consent();
}

void RootPartnerBankPaymentState::chooseSource(int index)
{
    const QList<OrderedJson> list = sourceAccounts();
    if (paying_ || index < 0 || index >= list.size())
        return;
    QCoro::Task<void> running = chooseNow(textOf(list.at(index), u"account_id"));
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBankPaymentState::chooseNow(QString accountId)
{
    if (!accounts_)
        co_return;
    QPointer<RootPartnerBankPaymentState> self(this);
    QPointer<MoneyAccountsProvider> accounts = accounts_;
    const quint64 generation = generation_;
    bool switched = false;
    try {
        QCoro::Task<bool> select = accounts->selectAccount(accountId);
        switched = co_await std::move(select);
    } catch (const std::exception &) {
        switched = false;
    }
    if (!self || generation != generation_ || !shown_)
        co_return;
    consentScope_.reset();
    const std::optional<QString> held = accounts ? accounts->errorText() : std::nullopt;
    error_ = !switched && held ? *held : QString();
    Q_EMIT changed();
}

void RootPartnerBankPaymentState::setConsent(bool given)
{
    if (given && !canConsent())
        return;
    if (given)
        consentScope_ = scope();
    else
        consentScope_.reset();
    Q_EMIT changed();
}

void RootPartnerBankPaymentState::refreshAccounts()
{
    if (accounts_ && !paying_ && !accountsLoading())
        accounts_->refreshVisible();
}

void RootPartnerBankPaymentState::pay()
{
    QCoro::Task<void> running = payNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBankPaymentState::payNow()
{
    if (paying_ || !shown_ || !consentScope_ || !validPrice() || free())
        co_return;
    if (uncertain_) {
        error_ = interruptedText;
        Q_EMIT changed();
        co_return;
    }
    const std::optional<QString> userId = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> userType = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<QString> accountId = accounts_ ? accounts_->sourceAccountId() : std::nullopt;
    const qint64 context = accounts_ ? accounts_->contextVersion() : -1;
    if (*consentScope_ != scope()) {
        consentScope_.reset();
        error_ = QStringLiteral("Le compte a changé. Confirmez à nouveau le compte débiteur.");
        Q_EMIT changed();
        co_return;
    }
    if (!userId || !auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        error_ = QStringLiteral("Créez votre PIN transactionnel dans Sécurité avant de régler ces frais.");
        Q_EMIT changed();
        co_return;
    }
    if (accountsLoading() || !activeIsSource() || !root_) {
        error_ = QStringLiteral("Choisissez un compte actif autorisé à effectuer ce paiement.");
        Q_EMIT changed();
        co_return;
    }
    QString accountName;
    for (const OrderedJson &account : sourceAccounts())
        if (textOf(account, u"account_id") == *accountId)
            accountName = textOf(account, u"label");
    if (accountName.isEmpty())
        accountName = *accountId;
    QPointer<RootPartnerBankPaymentState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    const qint64 epoch = epoch_;
    paying_ = true;
    error_.clear();
    Q_EMIT changed();
    const QString subtitle = amount_ + u' ' + currency_ + QStringLiteral(" seront débités de ") + accountName
        + QStringLiteral(" pour les frais de création de ") + bankName() + u'.';
    const auto still = [self, generation, epoch]() {
        return self && self->generation_ == generation && self->root_ && self->root_->sessionEpoch() == epoch;
    };
    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking = pinAsk_(QStringLiteral("Confirmer le paiement"), subtitle, still);
        pin = co_await std::move(asking);
    } catch (const std::exception &) {
        pin.reset();
    }
    if (!self || !shown_)
        co_return;
    if (!pin || !current(generation)) {
        paying_ = false;
        if (shown_ && (!root || root->sessionEpoch() != epoch)) {
            shown_ = false;
            Q_EMIT finished(false, QString());
        }
        Q_EMIT changed();
        co_return;
    }
    const std::optional<QString> userAfter = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> typeAfter = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<QString> accountAfter = accounts_ ? accounts_->sourceAccountId() : std::nullopt;
    const qint64 contextAfter = accounts_ ? accounts_->contextVersion() : -1;
    if (userAfter != userId || typeAfter != userType || accountAfter != accountId || contextAfter != context
        || accountsLoading()) {
        pin->fill(u'0');
        paying_ = false;
        error_ = QStringLiteral("Le compte ou la session a changé. Vérifiez le récapitulatif avant de confirmer à nouveau.");
        Q_EMIT changed();
        co_return;
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("bank_id"), bank_.value(u"bank_id"));
    body.set(QStringLiteral("source_account_id"), OrderedJson(*accountId));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(*pin));
    body.set(QStringLiteral("payment_method"), OrderedJson(QStringLiteral("wallet")));
    body.set(QStringLiteral("amount"), OrderedJson(amount_));
    body.set(QStringLiteral("currency"), OrderedJson(currency_));
    pin->fill(u'0');
    pin.reset();
    bool ok = false;
    bool lost = false;
    try {
        QCoro::Task<bool> request = root->recordBankOnboardingPayment(std::move(body), QString());
        ok = co_await std::move(request);
    } catch (const FinancialIntentUncertainException &) {
        lost = true;
    } catch (const std::exception &) {
        // The holder turns every other failure into its error text.
        ok = false;
    }
    if (!self || generation != generation_ || !shown_)
        co_return;
    paying_ = false;
    if (!root || root->sessionEpoch() != epoch) {
        // The answer belongs to another session; if it was lost the
        // payment may have gone through, which the bank's record says.
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(false, QString());
        co_return;
    }
    if (lost) {
        unsettledKeys().insert(settlementSlot());
        uncertain_ = true;
        consentScope_.reset();
        error_ = interruptedText;
        Q_EMIT changed();
        co_return;
    }
    // A definite answer: a next payment is a new one.
    unsettledKeys().remove(settlementSlot());
    if (ok) {
        const std::optional<QString> message = root->partnerBankActionMessage();
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true, message && !message->isEmpty() ? *message : QStringLiteral("Paiement confirmé par Zorvane."));
        co_return;
    }
    const std::optional<QString> held = root->partnerBankActionError();
    error_ = held && !held->isEmpty() ? *held : QStringLiteral("Paiement non confirmé. Consultez la fiche avant de réessayer.");
    Q_EMIT changed();
}

void RootPartnerBankPaymentState::reread()
{
    QCoro::Task<void> running = rereadNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBankPaymentState::rereadNow()
{
    if (!uncertain_ || rereading_ || !root_)
        co_return;
    QPointer<RootPartnerBankPaymentState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    rereading_ = true;
    Q_EMIT changed();
    std::optional<OrderedJson> record;
    try {
        QCoro::Task<std::optional<OrderedJson>> read = root->getPartnerBank(textOf(bank_, u"bank_id"));
        record = co_await std::move(read);
    } catch (const std::exception &) {
        record.reset();
    }
    if (!self || !shown_ || generation != generation_)
        co_return;
    rereading_ = false;
    if (!current(generation)) {
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(false, QString());
        co_return;
    }
    if (!record || !record->isObject()) {
        error_ = QStringLiteral("La fiche bancaire ne peut pas être chargée. Réessayez.");
        Q_EMIT changed();
        co_return;
    }
    if (textOf(*record, u"onboarding_fee_status") == u"paid") {
        unsettledKeys().remove(settlementSlot());
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true, QStringLiteral("Paiement confirmé par Zorvane."));
        co_return;
    }
    // Not recorded as paid: the same payment may be confirmed again, under
    // the same key, so the service cannot take it twice.
    for (const OrderedJson::Member &member : record->members())
        bank_.set(member.first, member.second);
    amount_ = textOf(bank_, u"onboarding_fee_amount");
    currency_ = textOf(bank_, u"onboarding_fee_currency");
    uncertain_ = false;
    error_.clear();
    Q_EMIT changed();
}

void RootPartnerBankPaymentState::dismiss()
{
    if (paying_)
        return;
    shown_ = false;
    ++generation_;
    Q_EMIT changed();
}
