/*
 * Runs the payment of a partner bank's onboarding fee from a root user's chosen account, from
 * consent to a settled result. `open` loads the bank and starts a new generation; `setConsent`
 * then records the user, account and context under which the debit was agreed. `payNow` checks
 * these again, builds a `MoneyStep` with its review, PIN and send parts, and ends in `finished`
 * when the payment is applied or held. A lost answer sets `uncertain_` and marks the user and bank
 * in a set shared by the whole process, which blocks paying until `rereadNow` has read the bank's
 * record. Code resumed after a wait compares the generation and the session epoch before it
 * touches the dialog.
 */
#include "root_partner_bank_payment_state.h"

#include "foundation/moneystep/guarded_step_run.h"
#include "root_finance_rules.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/wallet/wallet_provider.h"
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

// Gives an absent part the word "null", so that it differs from a present but empty text when the
// parts are joined into a key.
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

// The providers stay null when there is no current app, so the methods test them before use.
// Sources, consent and the active account are computed when read, not stored; forwarding the
// providers' `changed` is what makes the page read them again after an account switch.
RootPartnerBankPaymentState::RootPartnerBankPaymentState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        accounts_ = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
        wallet_ = app->holderAs<WalletProvider>(HolderSlot::wallet);
    }
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &RootPartnerBankPaymentState::changed);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootPartnerBankPaymentState::changed);
    if (accounts_)
        connect(accounts_, &MoneyAccountsProvider::changed, this, &RootPartnerBankPaymentState::changed);
}

RootPartnerBankPaymentState::~RootPartnerBankPaymentState()
{
    // Makes the generation comparisons fail from the start of the teardown, before the base
    // destructor clears the guarded pointers.
    ++generation_;
}

// Must run before anything else here: with `shown_` false, `payNow` returns at once. It may be
// called again for another bank, and then resets what the former opening left.
void RootPartnerBankPaymentState::open(const OrderedJson &bank)
{
    root_ = RootProvider::current();
    // The session is fixed at opening. Later steps compare this epoch with the root's own, so a
    // dialog opened in one session cannot finish in the next.
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    bank_ = bank;
    // Read after `bank_` is set, since the slot is built from the bank's id.
    const bool unsettled = unsettledKeys().contains(settlementSlot());
    amount_ = textOf(bank_, u"onboarding_fee_amount");
    currency_ = textOf(bank_, u"onboarding_fee_currency");
    // A wait begun under an earlier opening finds another number when it resumes and leaves this
    // one alone.
    ++generation_;
    consentScope_.reset();
    paying_ = rereading_ = false;
    uncertain_ = unsettled;
    error_ = uncertain_ ? interruptedText : QString();
    outcome_->dismiss();
    shown_ = true;
    Q_EMIT changed();
}

// True while the same opening is still shown and its root session still runs. A root that has gone
// counts as an ended session.
bool RootPartnerBankPaymentState::current(quint64 generation) const
{
    return shown_ && generation == generation_ && root_ && root_->sessionEpoch() == epoch_;
}

// For user "u1" and bank "b7" this is "u1|b7"; with no user it is "null|b7". Another user opening
// the same bank is therefore not blocked by this one's lost answer.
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
    // One to fourteen whole digits without a leading zero, then at most four decimals: "250.00"
    // and "0.5" pass, while "0250", "1.23456" and "-5" do not. `\z` also refuses a trailing line
    // break, which `$` would let through.
    static const QRegularExpression price(QStringLiteral("\\A(?:0|[1-9][0-9]{0,13})(?:\\.[0-9]{1,4})?\\z"));
    // Only a text or a number stands for an amount (a list does not).
    const OrderedJson *value = bank_.find(u"onboarding_fee_amount");
    const bool scalar = value && (value->isString() || value->isNumber());
    return scalar && price.match(amount_).hasMatch() && (currency_ == u"USD" || currency_ == u"CDF");
}

// A price that is valid and zero, such as "0" or "0.00"; "0.01" is not free. The text is matched
// directly, so no conversion to a floating number can round a small fee to zero.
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

// The single list behind `sources`, `sourceIndex` and `chooseSource`: all three count positions in
// it, so a filter or a sort added to just one of them would select the wrong account.
QList<OrderedJson> RootPartnerBankPaymentState::sourceAccounts() const
{
    QList<OrderedJson> out;
    if (!accounts_)
        return out;
    for (const OrderedJson &account : accounts_->accounts()) {
        const QString product = textOf(account, u"product");
        const OrderedJson *permissions = account.find(u"permissions");
        // The right to spend must be the JSON value true. A missing permission, a null or the text
        // "true" leaves the account out.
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

// Position of the active account among those that may pay, or -1 when none is active or the active
// one may not be debited. `activeIsSource` rests on this, and through it so do consent and
// payment.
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
    // The provider's own error comes first: an empty list after a failed load should show the
    // failure, not that no account is allowed.
    const std::optional<QString> held = accounts_ ? accounts_->errorText() : std::nullopt;
    if (held && !held->isEmpty())
        return *held;
    return sourceAccounts().isEmpty() ? QStringLiteral("Aucun compte débiteur autorisé n’est disponible.") : QString();
}

bool RootPartnerBankPaymentState::accountsLoading() const
{
    return accounts_ && accounts_->isLoading();
}

// Identifies what a consent was given under, for example "u1:root:a7:3" for user, type, account
// and context version. If the version moves to 4 the text differs, even with the same account, and
// the consent no longer counts.
QString RootPartnerBankPaymentState::scope() const
{
    const std::optional<QString> user = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> type = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<QString> account = accounts_ ? accounts_->sourceAccountId() : std::nullopt;
    const QString context = accounts_ ? QString::number(accounts_->contextVersion()) : QStringLiteral("null");
    return partOf(user) + u':' + partOf(type) + u':' + partOf(account) + u':' + context;
}

// Compared on each read, so a consent lapses by itself when the user, account or context changes;
// nothing has to clear it at that moment.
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
    // The coroutine starts at the call and goes on by itself after this handle is destroyed, so
    // the click does not wait for it.
    QCoro::Task<void> running = chooseNow(textOf(list.at(index), u"account_id"));
    Q_UNUSED(running);
}

// Switches the active account through the provider, which holds the selection; this class keeps no
// copy of it.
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
    // `self` is tested first because the other two tests read members, which are gone if the
    // dialog was destroyed during the wait.
    if (!self || generation != generation_ || !shown_)
        co_return;
    // Dropped even when the switch failed: after any attempt the user must agree again to the
    // account now shown.
    consentScope_.reset();
    const std::optional<QString> held = accounts ? accounts->errorText() : std::nullopt;
    error_ = !switched && held ? *held : QString();
    Q_EMIT changed();
}

// Withdrawing is accepted at any time. Giving is ignored unless `canConsent` holds, and it stores
// the scope of this moment rather than a plain flag.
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
    // No refresh during a payment: `payNow` treats accounts that are loading as a changed context
    // and would abandon the step.
    if (accounts_ && !paying_ && !accountsLoading())
        accounts_->refreshVisible();
}

void RootPartnerBankPaymentState::pay()
{
    QCoro::Task<void> running = payNow();
    Q_UNUSED(running);
}

// Takes one payment from the checks to its end. It first compares the live state with the consent,
// then copies what it needs, because anything may change while the review and the PIN are on
// screen.
QCoro::Task<void> RootPartnerBankPaymentState::payNow()
{
    // These cases end without a message. A zero fee is among them: there is nothing to debit, so
    // no request is sent.
    if (paying_ || outcome_->busy() || !shown_ || !consentScope_ || !validPrice() || free())
        co_return;
    // Kept apart from the guard above so that the user is told why: the earlier payment may have
    // gone through, and `rereadNow` has to settle that first.
    if (uncertain_) {
        error_ = interruptedText;
        Q_EMIT changed();
        co_return;
    }
    const QString name = MoneyStepNames::rootPartnerBankFee;
    const std::optional<QString> userId = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> userType = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<QString> accountId = accounts_ ? accounts_->sourceAccountId() : std::nullopt;
    const qint64 context = accounts_ ? accounts_->contextVersion() : -1;
    error_.clear();
    // Compares the stored scope itself, not `consent()`, so that a consent that was given but has
    // lapsed gets its own message and must be given again.
    if (*consentScope_ != scope()) {
        consentScope_.reset();
        outcome_->refuse(name, PageToldOutcome::Place::Action,
                         QStringLiteral("Le compte a changé. Confirmez à nouveau le compte débiteur."));
        co_return;
    }
    if (!userId || !auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        outcome_->refuse(name, PageToldOutcome::Place::Action,
                         QStringLiteral("Créez votre PIN transactionnel dans Sécurité avant de régler ces frais."));
        co_return;
    }
    if (accountsLoading() || !activeIsSource() || !root_) {
        outcome_->refuse(name, PageToldOutcome::Place::Action,
                         QStringLiteral("Choisissez un compte actif autorisé à effectuer ce paiement."));
        co_return;
    }
    QString accountName;
    QString accountNumber;
    for (const OrderedJson &account : sourceAccounts())
        if (textOf(account, u"account_id") == *accountId) {
            accountName = textOf(account, u"label");
            accountNumber = textOf(account, u"zorvane_account_number");
        }
    // An account without a label is named by its id, so the review and the PIN note still say what
    // is debited.
    if (accountName.isEmpty())
        accountName = *accountId;
    const QString debited = accountNumber.isEmpty() ? accountName : accountName + QStringLiteral(" · ") + accountNumber;
    QPointer<RootPartnerBankPaymentState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    const qint64 epoch = epoch_;
    // The review, the PIN note and the request all use these copies, so they name the same amount
    // even if `bank_` changes during the waits.
    const QString amount = amount_;
    const QString currency = currency_;
    const QString bank = bankName();
    // Still this dialog, session and account: what the consent was given
    // under, compared again after the PIN.
    const auto still = [self, generation, epoch, userId, userType, accountId, context]() {
        if (!self || self->generation_ != generation || !self->root_ || self->root_->sessionEpoch() != epoch)
            return false;
        const std::optional<QString> user = self->auth_ ? self->auth_->userId() : std::nullopt;
        const std::optional<QString> type = self->auth_ ? self->auth_->userType() : std::nullopt;
        const std::optional<QString> account = self->accounts_ ? self->accounts_->sourceAccountId() : std::nullopt;
        const qint64 version = self->accounts_ ? self->accounts_->contextVersion() : -1;
        return user == userId && type == userType && account == accountId && version == context
            && !self->accountsLoading();
    };

    MoneyStep step(name);
    // The fee goes to Zorvane; it is no deposit at the bank.
    step.review = MoneyStepReview(QStringLiteral("Vérifier les frais de création"))
                      .line(QStringLiteral("Banque"), bank)
                      .amount(amount, currency, QStringLiteral("Frais de création"))
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(QStringLiteral("Zorvane"))
                      .debited(debited)
                      .closing(QStringLiteral("Ce règlement paie les frais de création Zorvane. Il ne constitue pas un "
                                              "dépôt bancaire ni un apport de fonds."));
    step.pinTitle = QStringLiteral("Confirmer le paiement");
    step.pinNote = financialMoneyText(amount, currency) + QStringLiteral(" seront débités de ") + accountName
        + QStringLiteral(" pour les frais de création de ") + bank + u'.';
    step.receiptTitle = QStringLiteral("Frais de création bancaire");
    step.receiptPayer = debited;
    step.current = still;
    // The dialog closes once paid: the success is one notice of the page
    // under it, with its receipt.
    step.closesOnSuccess = true;
    // The service's message when it gives one, else the page's own words.
    step.appliedText = QStringLiteral("Paiement confirmé par Zorvane.");
    step.notConfirmedText = interruptedText;
    const QPointer<WalletProvider> wallet = wallet_;
    // The balance of the account debited, read within the press when none
    // is known yet: a short one is refused before any PIN.
    step.prepare = [wallet, currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // A balance already known for this currency is used as it is. The lambda holds the wallet
        // and not the dialog, so it does not depend on the dialog still being there.
        if (wallet && !wallet->exactBalanceFor(currency)) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
        if (wallet) {
            running.facts.available = wallet->exactBalanceFor(currency);
            running.facts.availableCurrency = currency;
        }
        // No refusal comes from here. The step gets the facts filled in above, and the available
        // amount may still be empty if the reading brought none.
        co_return std::nullopt;
    };
    OrderedJson body = OrderedJson::object();
    // Copied as a JSON value, so the id keeps the type it has in the record; amount and currency
    // are sent as text, exactly as published.
    body.set(QStringLiteral("bank_id"), bank_.value(u"bank_id"));
    body.set(QStringLiteral("source_account_id"), OrderedJson(*accountId));
    // Left empty here and filled in `send` on a copy, so the body held by the step never contains
    // the PIN.
    body.set(QStringLiteral("transaction_pin"), OrderedJson(QString()));
    body.set(QStringLiteral("payment_method"), OrderedJson(QStringLiteral("wallet")));
    body.set(QStringLiteral("amount"), OrderedJson(amount));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    step.send = [self, root, body](QString pin) -> QCoro::Task<WriteOutcome> {
        OrderedJson sent = body;
        sent.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        pin.fill(u'0');
        if (!root)
            co_return WriteOutcome::refused(QStringLiteral("Session terminée."));
        bool lost = false;
        try {
            QCoro::Task<bool> request = root->recordBankOnboardingPayment(std::move(sent), QString());
            // The returned flag is not used; what happened is read from the root provider further
            // down.
            co_await std::move(request);
        } catch (const FinancialIntentUncertainException &) {
            // Singled out because the payment may have been taken. Reported as an ordinary
            // refusal, it would invite the user to pay again.
            lost = true;
        } catch (const std::exception &) {
            // The holder turns every other failure into its outcome.
        }
        if (lost) {
            // The client keeps the payment's key: no new payment until the
            // bank's record was read again.
            if (self) {
                // Recorded outside the dialog as well as in `uncertain_`, so closing and reopening
                // it for the same bank does not lift the block.
                unsettledKeys().insert(self->settlementSlot());
                self->uncertain_ = true;
                self->consentScope_.reset();
                Q_EMIT self->changed();
            }
            co_return WriteOutcome::notConfirmed(interruptedText);
        }
        if (self)
            unsettledKeys().remove(self->settlementSlot());
        const std::optional<WriteOutcome> said = root ? root->partnerBankActionOutcome() : std::nullopt;
        // Tested before the plain applied case: an accepted request that still needs approval also
        // reads as applied, and without this branch it would be announced as paid.
        if (said && said->isApplied() && root->partnerBankActionRequiresApproval()) {
            const WriteOutcome held = WriteOutcome::held(said->answer(), root->partnerBankActionMessage().value_or(QString()));
            co_return held;
        }
        if (said && (said->isApplied() || said->isHeld() || said->isNotConfirmed()))
            co_return *said;
        // Everything left is told as a refusal, including no outcome at all, with the provider's
        // error when it has a text and a general sentence otherwise.
        const std::optional<QString> error = root ? root->partnerBankActionError() : std::nullopt;
        const QString why = error && !error->isEmpty()
            ? *error
            : QStringLiteral("Paiement non confirmé. Consultez la fiche avant de réessayer.");
        const WriteOutcome refused = WriteOutcome::refused(why);
        co_return refused;
    };
    // Paid, the dialog goes: nothing of it is kept for a next payment.
    step.clear = [self] {
        if (self)
            self->consentScope_.reset();
    };
    // The scripted question replaces the step's own PIN dialog. It is copied into a local first,
    // so the lambda does not reach back into this object, and the parent object it is passed goes
    // unused.
    if (scripted_) {
        PinAsk ask = pinAsk_;
        step.askPin = [ask](QObject *, QString title, QString subtitle,
                            std::function<bool()> current) -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle), std::move(current));
            const std::optional<QString> pin = co_await std::move(typed);
            co_return pin;
        };
    }
    if (reviewAsk_) {
        ReviewAsk review = reviewAsk_;
        step.askReview = [review](QObject *, OperationReview shown, QString) -> QCoro::Task<bool> {
            QCoro::Task<bool> asking = review(std::move(shown));
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
    }
    // Set before the step starts: from here `dismiss`, `chooseSource` and a second `payNow` are
    // refused until the result is in.
    paying_ = true;
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running =
        runMoneyStepOr(*outcome_, this, std::move(step), MoneyStepOutcome::Result::Abandoned);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    // Cleared ahead of the checks below, so that none of their early returns leaves the dialog
    // locked.
    paying_ = false;
    Q_EMIT changed();
    if (!shown_ || generation != generation_)
        co_return;
    // Comes before the result is looked at: after a change of session even an applied payment
    // closes with false.
    if (!root || root->sessionEpoch() != epoch) {
        // The answer belongs to another session; if it was lost the
        // payment may have gone through, which the bank's record says.
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(false, QString());
        co_return;
    }
    // Abandoned also covers a user who simply cancels; `still()` is then true and nothing is said.
    // The message is for a changed context that the step has not already reported.
    if (result == MoneyStepOutcome::Result::Abandoned && !still() && !outcome_->shown()) {
        error_ = QStringLiteral("Le compte ou la session a changé. Vérifiez le récapitulatif avant de confirmer à nouveau.");
        Q_EMIT changed();
        co_return;
    }
    // Held closes the dialog with true as well, so `finished(true)` does not by itself mean that
    // the money was debited. With other results, such as a refusal, the dialog stays open.
    if (result == MoneyStepOutcome::Result::Applied || result == MoneyStepOutcome::Result::Held) {
        // Told by the step, with its receipt, on the page under the dialog.
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true, QString());
    }
}

void RootPartnerBankPaymentState::reread()
{
    QCoro::Task<void> running = rereadNow();
    Q_UNUSED(running);
}

// The way out of `uncertain_` within an opening. It asks for the bank's record and either ends as
// paid or allows a payment again.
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
        // A failed read is treated like a missing record and gets the same message below.
        record.reset();
    }
    // Closed or reopened meanwhile: the answer is dropped without a signal.
    if (!self || !shown_ || generation != generation_)
        co_return;
    rereading_ = false;
    // Visibility and generation were just checked, so this fails only when the root has gone or
    // its session has changed. The dialog then closes with false.
    if (!current(generation)) {
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(false, QString());
        co_return;
    }
    // `uncertain_` stays set, so paying remains blocked and the reading can be tried again.
    if (!record || !record->isObject()) {
        error_ = QStringLiteral("La fiche bancaire ne peut pas être chargée. Réessayez.");
        Q_EMIT changed();
        co_return;
    }
    // The lost payment did go through. The slot is released and the page receives the confirmation
    // text here, because the step that would have told it ended without an answer.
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
    // Read again because the record may carry a new price. If the fee went from 250 to 300, the
    // next consent names 300; no earlier consent survives, as it was dropped when the answer was
    // lost or the dialog opened.
    amount_ = textOf(bank_, u"onboarding_fee_amount");
    currency_ = textOf(bank_, u"onboarding_fee_currency");
    // Lifts the block for this opening only. The slot stays in the shared set until a payment gets
    // an answer, so a dialog reopened before that asks for the record again.
    uncertain_ = false;
    error_.clear();
    Q_EMIT changed();
}

// Refused while a payment runs, so its result still finds the dialog. Otherwise the new generation
// makes a pending account switch or reading end quietly, and `finished` is not emitted.
void RootPartnerBankPaymentState::dismiss()
{
    if (paying_)
        return;
    shown_ = false;
    ++generation_;
    Q_EMIT changed();
}
