/*
 * Runs the dialog that creates a household, from an empty draft to a confirmed intent. Opening it
 * captures the user, the accounts revision and the active account, and the dialog is current only
 * while these hold. Changes to the draft withdraw the rules confirmation, so confirming comes
 * last. Submitting builds a step with its review, PIN and write and hands it to the page's shared
 * outcome; while that is busy, the draft and the dialog are locked. Success closes the dialog
 * before announcing the new household.
 */
#include "personal/family/family_create_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/intents/financial_intent_kind.h"
#include "personal/family/family_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"

FamilyCreateState::FamilyCreateState(FamilyContext context, MoneyStepOutcome *outcome, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(outcome)
{
    // The title, the accounts offered and the submit flag are computed on reading from the
    // session, the accounts and the outcome, so changes of all three are passed on to the
    // bindings.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyCreateState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &FamilyCreateState::changed);
    connect(outcome_, &MoneyStepOutcome::changed, this, &FamilyCreateState::changed);
}

FamilyCreateState::~FamilyCreateState() = default;

void FamilyCreateState::start(QString actorId, std::optional<QString> userType, qint64 generation)
{
    // A dialog already open keeps its draft: a second start changes nothing.
    if (open_ || actorId.isEmpty())
        return;
    actorId_ = actorId;
    userType_ = userType;
    generation_ = generation;
    // Taken together as the state isCurrent compares against later. Without an active account the
    // dialog still opens, but it shows the stale title and cannot submit.
    revision_ = context_.accounts ? context_.accounts->generation() : 0;
    active_ = context_.accounts ? context_.accounts->sourceAccountId() : std::nullopt;
    source_.reset();
    name_.clear();
    currency_ = QStringLiteral("USD");
    rulesConfirmed_ = false;
    outcome_->another(stepName);
    open_ = true;
    Q_EMIT changed();
}

bool FamilyCreateState::isCurrent() const
{
    if (!open_ || !active_)
        return false;
    return FamilySession{actorId_, userType_, *active_, revision_}.holds(context_.auth, context_.accounts);
}

QString FamilyCreateState::title() const
{
    return isCurrent() ? QStringLiteral("Créer un foyer Famille") : FamilyTexts::staleTitle;
}

QString FamilyCreateState::rulesText() const
{
    return FamilyTexts::rulesText;
}

QList<OrderedJson> FamilyCreateState::personalAccounts() const
{
    return personalSavingsAccounts(context_.accounts, actorId_);
}

std::optional<QString> FamilyCreateState::chosenSource() const
{
    // Worked out on each call from the present account list, so the index and the submit flag
    // follow a list that changes while the dialog is open.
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
    // Setting the same name again is no change and keeps the confirmation. A different one
    // withdraws it, so the rules are confirmed for the values finally sent.
    if (busy() || name_ == name)
        return;
    name_ = name;
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::chooseSource(int index)
{
    // Read once, so that the bounds test and the lookup below use the same list.
    const QList<OrderedJson> accounts = personalAccounts();
    if (busy() || index < 0 || index >= accounts.size())
        return;
    source_ = accounts.at(index).value(u"account_id").scalarText();
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::setCurrency(const QString &currency)
{
    // Only these two codes are accepted; anything else leaves the currency as it was.
    if (busy() || currency_ == currency || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    rulesConfirmed_ = false;
    Q_EMIT changed();
}

void FamilyCreateState::setRulesConfirmed(bool confirmed)
{
    if (busy() || rulesConfirmed_ == confirmed)
        return;
    rulesConfirmed_ = confirmed;
    Q_EMIT changed();
}

bool FamilyCreateState::canSubmit() const
{
    return isCurrent() && !busy() && rulesConfirmed_ && !name_.trimmed().isEmpty() && chosenSource().has_value();
}

void FamilyCreateState::submit()
{
    if (canSubmit())
        doSubmit();
}

void FamilyCreateState::close()
{
    // Ignored while a step runs, so the dialog stays there to show how it ends.
    if (!open_ || busy())
        return;
    open_ = false;
    Q_EMIT changed();
}

QCoro::Task<> FamilyCreateState::doSubmit()
{
    // The closures below can run after the dialog is gone, so they reach it through this pointer.
    QPointer<FamilyCreateState> self(this);
    // Tested again because this method is public and can be called without going through submit.
    if (!canSubmit())
        co_return;
    const QString sourceId = *chosenSource();
    std::optional<OrderedJson> account;
    // The review needs the account's label and number, so the whole row is looked up. If it is no
    // longer listed, nothing is sent.
    for (const OrderedJson &row : personalAccounts()) {
        if (row.value(u"account_id").scalarText() == sourceId)
            account = row;
    }
    if (!account)
        co_return;
    // The same copies feed the review, the body and the presentation, so what is confirmed is what
    // is sent.
    const QString name = name_.trimmed();
    const QString currency = currency_;
    const qint64 generation = generation_;
    const std::function<bool()> still = [self]() { return self && self->isCurrent(); };
    MoneyStep step(stepName);
    step.pinTitle = QStringLiteral("Créer mon foyer");
    step.pinNote = FamilyTexts::createPinText;
    step.review = MoneyStepReview(QStringLiteral("Vérifier le foyer"));
    step.review.line(QStringLiteral("Nom"), name)
        .line(QStringLiteral("Devise fixe"), currency)
        .line(QStringLiteral("Compte source responsable fixe"), account->value(u"label").scalarText()
                                                                    + QStringLiteral(" · ")
                                                                    + account->value(u"zorvane_account_number").scalarText())
        .closing(FamilyTexts::rulesText)
        .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("name"), name);
    body.set(QStringLiteral("source_account_id"), sourceId);
    body.set(QStringLiteral("currency"), currency);
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    body.set(QStringLiteral("terms_version"), QStringLiteral("family-v1"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), name);
    presentation.set(QStringLiteral("currency"), currency);
    // Shared by two closures that run at different times: the send below fills in the id, and the
    // clear step reads it.
    auto created = std::make_shared<QString>();
    intentWriteStep(step, FinancialIntentKind::familyCreate, context_.intents, body, presentation, still,
                    QStringLiteral("Foyer créé, aucun versement."));
    // The household's id, for its page.
    const MoneyStep::Send send = step.send;
    step.send = [send, created](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        // Only an applied write yields an id; after any other outcome the holder stays empty.
        if (outcome.isApplied())
            *created = FamilyTexts::text(outcome.answer(), u"family_id");
        co_return outcome;
    };
    // The dialog closes on success and the household's page opens: the
    // success is told there.
    step.closesOnSuccess = true;
    step.clear = [self, created, generation] {
        if (!self)
            return;
        // Closed before the creation is announced, so whoever handles that signal finds the dialog
        // already shut.
        self->open_ = false;
        Q_EMIT self->changed();
        Q_EMIT self->created(*created, generation);
    };
    step.askReview = stepReview_;
    step.askPin = stepPin_;
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}
