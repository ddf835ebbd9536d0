#include "personal/family/family_create_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/family/family_flow.h"
#include "personal/family/family_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"

FamilyCreateState::FamilyCreateState(const FamilyFlow *flow, GroupFinanceGuard *guard, QObject *parent)
    : QObject(parent)
    , flow_(flow)
    , guard_(guard)
{
    pinAsk_ = stepPinDialog(parent);
    const FamilyContext &context = flow_->context();
    if (context.auth)
        connect(context.auth, &AuthProvider::changed, this, &FamilyCreateState::changed);
    if (context.accounts)
        connect(context.accounts, &MoneyAccountsProvider::changed, this, &FamilyCreateState::changed);
}

FamilyCreateState::~FamilyCreateState() = default;

void FamilyCreateState::start(QString actorId, std::optional<QString> userType, qint64 generation)
{
    if (open_ || actorId.isEmpty())
        return;
    const FamilyContext &context = flow_->context();
    actorId_ = actorId;
    userType_ = userType;
    generation_ = generation;
    revision_ = context.accounts ? context.accounts->generation() : 0;
    active_ = context.accounts ? context.accounts->sourceAccountId() : std::nullopt;
    source_.reset();
    name_.clear();
    currency_ = QStringLiteral("USD");
    rulesConfirmed_ = false;
    busy_ = false;
    error_.clear();
    open_ = true;
    Q_EMIT changed();
}

bool FamilyCreateState::isCurrent() const
{
    if (!open_ || !active_)
        return false;
    const FamilyContext &context = flow_->context();
    return FamilySession{actorId_, userType_, *active_, revision_}.holds(context.auth, context.accounts);
}

QString FamilyCreateState::title() const
{
    return isCurrent() ? QStringLiteral("Créer un foyer Famille") : FamilyReviewState::staleTitle;
}

QString FamilyCreateState::rulesText() const
{
    return FamilyTexts::rulesText;
}

QList<OrderedJson> FamilyCreateState::personalAccounts() const
{
    return personalSavingsAccounts(flow_->context().accounts, actorId_);
}

std::optional<QString> FamilyCreateState::chosenSource() const
{
    return chosenPersonalAccount(personalAccounts(), source_, active_);
}

QVariantList FamilyCreateState::sources() const
{
    return personalAccountRows(personalAccounts());
}

int FamilyCreateState::sourceIndex() const
{
    return personalAccountIndex(personalAccounts(), chosenSource());
}

QString FamilyCreateState::sourceAccountId() const
{
    return chosenSource().value_or(QString());
}

void FamilyCreateState::setName(const QString &name)
{
    if (busy_ || name_ == name)
        return;
    name_ = name;
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::chooseSource(int index)
{
    const QList<OrderedJson> accounts = personalAccounts();
    if (busy_ || index < 0 || index >= accounts.size())
        return;
    source_ = accounts.at(index).value(u"account_id").scalarText();
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::setCurrency(const QString &currency)
{
    if (busy_ || currency_ == currency || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::setRulesConfirmed(bool confirmed)
{
    if (busy_ || rulesConfirmed_ == confirmed)
        return;
    rulesConfirmed_ = confirmed;
    Q_EMIT changed();
}

bool FamilyCreateState::canSubmit() const
{
    return isCurrent() && !busy_ && rulesConfirmed_ && !name_.trimmed().isEmpty() && chosenSource().has_value();
}

void FamilyCreateState::submit()
{
    if (canSubmit())
        doSubmit();
}

void FamilyCreateState::close()
{
    if (!open_ || busy_)
        return;
    open_ = false;
    Q_EMIT changed();
}

QCoro::Task<> FamilyCreateState::doSubmit()
{
    QPointer<FamilyCreateState> self(this);
    if (!canSubmit())
        co_return;
    const QString sourceId = *chosenSource();
    std::optional<OrderedJson> account;
    for (const OrderedJson &row : personalAccounts()) {
        if (row.value(u"account_id").scalarText() == sourceId)
            account = row;
    }
    if (!account)
        co_return;
    const QString name = name_.trimmed();
    const QString currency = currency_;
    const FamilySession session{actorId_, userType_, *active_, revision_};
    const qint64 generation = generation_;
    auto still = [self]() { return self && self->isCurrent(); };
    bool started = false;
    try {
        const QString review = QStringLiteral("Nom : ") + name + QStringLiteral("\nDevise fixe : ") + currency
            + QStringLiteral("\nCompte source responsable fixe : ") + account->value(u"label").scalarText()
            + QStringLiteral(" · ") + account->value(u"zorvane_account_number").scalarText() + QStringLiteral("\n\n")
            + FamilyTexts::rulesText;
        QCoro::Task<bool> confirming =
            flow_->confirm(session.actorId, session.userType, QStringLiteral("Vérifier le foyer"), review);
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed || !still())
            co_return;
        QCoro::Task<std::optional<QString>> pinning =
            askStepPin(pinAsk_, flow_->context().auth, guard_, QStringLiteral("Créer mon foyer"), still);
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!pin || !still())
            co_return;
        started = true;
        busy_ = true;
        error_.clear();
        Q_EMIT changed();
        FamilyFlow::Operation operation = FamilyFlow::operation(
            session, FinancialIntentKind::familyCreate, *pin, still);
        operation.body.set(QStringLiteral("name"), name);
        operation.body.set(QStringLiteral("source_account_id"), sourceId);
        operation.body.set(QStringLiteral("currency"), currency);
        operation.body.set(QStringLiteral("accept_terms"), OrderedJson(true));
        operation.body.set(QStringLiteral("terms_version"), QStringLiteral("family-v1"));
        operation.presentation.set(QStringLiteral("title"), name);
        operation.presentation.set(QStringLiteral("currency"), currency);
        operation.receiptTitle = QStringLiteral("Foyer créé, aucun versement");
        QCoro::Task<std::optional<OrderedJson>> running = flow_->execute(operation);
        const std::optional<OrderedJson> result = co_await std::move(running);
        if (result && still()) {
            busy_ = false;
            open_ = false;
            Q_EMIT changed();
            Q_EMIT created(FamilyTexts::text(*result, u"family_id"), generation);
            co_return;
        }
    } catch (...) {
        if (still())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    if (started && self) {
        busy_ = false;
        Q_EMIT changed();
    }
}
