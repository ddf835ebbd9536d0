// The loans page's detail of one agreement and what its parties do there:
// the review of the terms before a PIN, the decisions signed with the
// terms' fingerprint, and the two money operations (paying the loan out,
// repaying it) run as financial intents after a quote, a review and the
// transaction PIN. Every step after a wait runs the action's check: the
// same session, the same money account.

#include "debt_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "debt_service.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "trust_flow.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>

namespace {

using TrustFlow::shown;


// A missing key and a value that is not a string both read as empty, so a quote_id sent as a
// number counts as absent and pay() stops on it.
QString debtDetailText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

// Null when there is no application, or when the object in the slot does not implement the
// interface; callers must test the result.
MoneyAccountsHolder *debtMoneyAccounts()
{
    WalletApp *app = WalletApp::current();
    return app ? dynamic_cast<MoneyAccountsHolder *>(app->holder(HolderSlot::moneyAccounts)) : nullptr;
}

FinancialIntentProvider *debtIntents()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents) : nullptr;
}

// A repayment above what is left to repay.
QString remainingExceededText(const QString &remaining, const QString &currency)
{
    return QStringLiteral("Ce montant dépasse le reste à rembourser (") + financialMoneyText(remaining, currency)
        + QStringLiteral(").");
}

} // namespace

// The holders are looked up once, when this runs: one that is absent then is not watched. Both
// links are given this object as their context.
void DebtScreenState::watchHolders()
{
    // An open review turns into "Session modifiée" once the money account
    // moves; the payment buttons follow the financial-intent holder.
    if (MoneyAccountsHolder *accounts = debtMoneyAccounts())
        accounts->listen(this, [this] { Q_EMIT changed(); });
    if (FinancialIntentProvider *intents = debtIntents())
        connect(intents, &FinancialIntentProvider::changed, this, &DebtScreenState::changed);
}

// Takes a snapshot of the money account's generation and source id, and returns a test that
// compares them with the present ones after each wait. If the generation was 4 at the start and
// reads 5 later, the test fails even when the same source account is selected. Without an accounts
// holder at the start, only the session is tested.
std::function<bool()> DebtScreenState::actionCheck()
{
    MoneyAccountsHolder *accounts = debtMoneyAccounts();
    // The raw pointer kept in the closure may outlive its holder, so this guarded pointer is
    // tested before it is used. A holder that is not a QObject gives null here, and the returned
    // test then fails.
    const QPointer<QObject> accountsObject = dynamic_cast<QObject *>(accounts);
    const qint64 revision = accounts ? accounts->generation() : 0;
    const std::optional<QString> source = accounts ? accounts->sourceAccountId() : std::nullopt;
    const QPointer<DebtScreenState> self(this);
    return [self, accounts, accountsObject, revision, source]() {
        if (!self || !self->current())
            return false;
        if (!accounts)
            return true;
        return accountsObject && accounts->generation() == revision && accounts->sourceAccountId() == source;
    };
}

// ---- the review and the two small dialogs

QCoro::Task<bool> DebtScreenState::review(QString title, QString text, std::function<bool()> check)
{
    // The page can be destroyed while the coroutine waits for an answer; no member may be touched
    // after the wait until this pointer has been tested.
    const QPointer<DebtScreenState> self(this);
    if (!check || !check())
        co_return false;
    reviewTitle_ = title;
    reviewText_ = text;
    reviewCheck_ = check;
    reviewOpen_ = true;
    Q_EMIT changed();
    // The coroutine stays parked here until answerReview() emits. The check runs before the dialog
    // opens, while it is displayed through reviewStale(), and once more after the answer, so a yes
    // counts only if the session and account still hold on resuming.
    const bool proceed = co_await qCoro(this, &DebtScreenState::reviewAnswered);
    if (!self)
        co_return false;
    reviewOpen_ = false;
    reviewCheck_ = nullptr;
    Q_EMIT changed();
    co_return proceed && check();
}

// False whenever no review is open, since the flag and the stored check are both reset when one
// ends. It is computed at each read, so the title and text follow an account change as soon as
// `changed` is emitted.
bool DebtScreenState::reviewStale() const
{
    return reviewOpen_ && reviewCheck_ && !reviewCheck_();
}

QString DebtScreenState::reviewTitle() const
{
    return reviewStale() ? QStringLiteral("Session modifiée") : reviewTitle_;
}

QString DebtScreenState::reviewText() const
{
    // A stale review loses its text, so terms or amounts tied to the earlier session are no longer
    // displayed under the changed title.
    return reviewStale() ? QString() : reviewText_;
}

void DebtScreenState::answerReview(bool proceed)
{
    // A yes given to a stale review is sent as a no. An answer without an open review is dropped,
    // as nothing should be waiting for it.
    if (reviewOpen_)
        Q_EMIT reviewAnswered(proceed && !reviewStale());
}

bool DebtScreenState::submitAmount(const QString &text)
{
    if (!amountOpen_)
        return false;
    // At most two significant decimals, sent with four.
    const std::optional<QString> cents = financialAmountInput(text, 2);
    // The first pass decides validity and the second only gives the form to send: 12.345 fails at
    // two decimals and leaves this empty, although four decimals could hold it.
    const std::optional<QString> exact = cents ? financialAmountInput(text, 4) : std::nullopt;
    // What was told of an earlier amount goes with the next one.
    if (outcome_->refused())
        outcome_->dismiss();
    if (!exact) {
        amountError_ = QStringLiteral("Saisissez un montant valide.");
        Q_EMIT changed();
        return false;
    }
    amountError_.clear();
    // More than what is left to repay is the step's refusal before any
    // quote, told beside the amount in the dialog, which stays open with
    // what was typed.
    if (!amountRemaining_.isEmpty() && !subtractExactDecimals(amountRemaining_, *exact)) {
        // Reached when the subtraction has no result: with 100 left to repay, 120 is refused here.
        // An empty remaining amount skips this limit, leaving the amount to the quote.
        outcome_->refuse(MoneyStepNames::loanRepayment, PageToldOutcome::Place::Amount,
                         remainingExceededText(amountRemaining_, amountCurrency_));
        Q_EMIT changed();
        return false;
    }
    // This resumes pay(), which waits on the signal. The text must not be empty, because an empty
    // answer means the dialog was dismissed.
    Q_EMIT amountAnswered(*exact);
    return true;
}

// amountError_ can also hold the reason of an earlier refused repayment, which pay() places there
// before opening the dialog again; it then comes ahead of the outcome's text.
QString DebtScreenState::amountError() const
{
    // The dialog's own check, else the step's refusal of the amount.
    return amountError_.isEmpty() && amountOpen_ ? outcome_->amountText() : amountError_;
}

void DebtScreenState::dismissAmount()
{
    if (!amountOpen_)
        return;
    // Left without an amount: what was told of the one refused goes too.
    if (outcome_->refused())
        outcome_->dismiss();
    // The empty text is the cancel answer: pay() closes the dialog and ends before asking for a
    // quote.
    Q_EMIT amountAnswered(QString());
}

// ---- what the detail page shows

QVariantMap DebtScreenState::agreementMap() const
{
    return TrustFlow::mapOf(data_.isObject() ? data_.toQJson().toObject().toVariantMap().value(QStringLiteral("agreement"))
                                          : QVariant());
}

bool DebtScreenState::paymentsAvailable() const
{
    return current() && debtIntents() != nullptr;
}

bool DebtScreenState::reminderShown() const
{
    // Any role other than lender passes the second test, so the role does not have to read as
    // borrower.
    const QVariantMap agreement = agreementMap();
    return shown(agreement.value(QStringLiteral("status"))) == u"active"
        && shown(agreement.value(QStringLiteral("my_role"))) != u"lender";
}

QStringList DebtScreenState::progressLines() const
{
    const QVariantMap agreement = agreementMap();
    const QString status = shown(agreement.value(QStringLiteral("status")));
    // Before the loan is paid out there is no progress to tell, so the proposed and accepted
    // states give an empty list.
    if (status != u"active" && status != u"repaid")
        return {};
    const QString currency = shown(agreement.value(QStringLiteral("currency")));
    QStringList lines{
        QStringLiteral("Déjà remboursé · ") + financialMoneyText(agreement.value(QStringLiteral("repaid_amount")), currency),
        QStringLiteral("Reste à rembourser · ")
            + financialMoneyText(agreement.value(QStringLiteral("remaining_amount")), currency),
    };
    // The commission line needs both a positive rate and a paid amount: an agreement at 5 percent
    // with no commission_paid_amount yields just the two repayment lines.
    if (positive(agreement.value(QStringLiteral("commission_percent")))
        && TrustFlow::present(agreement, "commission_paid_amount"))
        lines.append(QStringLiteral("Commission perçue · ")
                     + financialMoneyText(agreement.value(QStringLiteral("commission_paid_amount")), currency));
    return lines;
}

// Builds the buttons from the agreement's status and the user's part in it. The same list is the
// gate of runAction(), so an action added here also needs its title, its notice and its path
// handled there and in decide().
QVariantList DebtScreenState::detailActions() const
{
    const QVariantMap agreement = agreementMap();
    if (agreement.isEmpty())
        return {};
    const QString status = shown(agreement.value(QStringLiteral("status")));
    const bool lender = shown(agreement.value(QStringLiteral("my_role"))) == u"lender";
    const bool proposer = bound_ && shown(agreement.value(QStringLiteral("proposer_user_id"))) == bound_->actor;
    // A busy or outdated page keeps its buttons but disables them. runAction() matches by name and
    // does not read the enabled flag, which is why it tests these conditions itself.
    const bool free = current() && !busy_;
    QVariantList actions;
    const auto add = [&](const char *action, const QString &text, bool filled, bool enabled) {
        actions.append(QVariantMap{{QStringLiteral("action"), QLatin1String(action)},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("filled"), filled},
                                   {QStringLiteral("enabled"), enabled}});
    };
    if (status == u"proposed" && !proposer) {
        add("accept", QStringLiteral("Accepter et signer"), true, free);
        add("decline", QStringLiteral("Refuser"), false, free);
    }
    // The proposer of a proposed agreement gets cancel alone; once it is accepted, either party
    // may cancel, and the lender also gets fund.
    if ((status == u"proposed" && proposer) || status == u"accepted")
        add("cancel", QStringLiteral("Annuler"), false, free);
    if (status == u"accepted" && lender)
        add("fund", QStringLiteral("Verser le prêt"), true, free && paymentsAvailable());
    if (status == u"active" && !lender)
        add("repay", QStringLiteral("Rembourser"), true, free && paymentsAvailable());
    // Only a real boolean true counts, not a text saying true. A revocation date removes the
    // button, as do the lender's role and any status outside these three.
    const QVariant automatic = agreement.value(QStringLiteral("automatic_collection"));
    if (!lender && (status == u"proposed" || status == u"accepted" || status == u"active")
        && automatic.typeId() == QMetaType::Bool && automatic.toBool()
        && !TrustFlow::present(agreement, "automatic_collection_revoked_at"))
        add("revoke-automatic", QStringLiteral("Retirer l’autorisation automatique"), false, free);
    return actions;
}

QVariantList DebtScreenState::movements() const
{
    const QVariantMap agreement = agreementMap();
    if (agreement.isEmpty())
        return {};
    const QString currency = shown(agreement.value(QStringLiteral("currency")));
    QVariantList rows;
    // The payout row depends on the funding reference, not on the status, and comes before the
    // repayments, which keep the order in which they were received.
    if (TrustFlow::present(agreement, "funding_reference"))
        rows.append(QVariantMap{
            {QStringLiteral("title"),
             QStringLiteral("Versement · ") + financialMoneyText(agreement.value(QStringLiteral("principal")), currency)},
            {QStringLiteral("subtitle"), dateText(agreement.value(QStringLiteral("funded_at"))) + QStringLiteral(" · ")
                                             + shown(agreement.value(QStringLiteral("funding_reference")))},
        });
    const QVariant payments = data_.isObject() ? data_.toQJson().toObject().toVariantMap().value(QStringLiteral("payments"))
                                               : QVariant();
    // A payments value that is not a list is read as an empty one, and entries that are not maps
    // are skipped, so one odd entry does not hide the others.
    const QVariantList list = payments.typeId() == QMetaType::QVariantList ? payments.toList() : QVariantList();
    for (const QVariant &entry : list) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap payment = entry.toMap();
        const bool automatic = shown(payment.value(QStringLiteral("method"))) == u"automatic";
        // Only the parts that exist are collected, so joining them leaves no stray separator when
        // a date or a reference is missing.
        QStringList below;
        if (TrustFlow::present(payment, "created_at"))
            below.append(dateText(payment.value(QStringLiteral("created_at"))));
        if (TrustFlow::present(payment, "reference"))
            below.append(shown(payment.value(QStringLiteral("reference"))));
        if (TrustFlow::present(payment, "commission_amount"))
            below.append(QStringLiteral("Commission · ")
                         + financialMoneyText(payment.value(QStringLiteral("commission_amount")), currency));
        rows.append(QVariantMap{
            {QStringLiteral("title"),
             (automatic ? QStringLiteral("Remboursement automatique") : QStringLiteral("Remboursement"))
                 + QStringLiteral(" · ") + financialMoneyText(payment.value(QStringLiteral("amount")), currency)},
            {QStringLiteral("subtitle"), below.join(QStringLiteral(" · "))},
        });
    }
    return rows;
}

// ---- the actions

void DebtScreenState::act(const QString &action)
{
    // The coroutine runs on after its handle is dropped. The page gets no result from this call;
    // it learns the end from the busy state, the notice and the `changed` signal.
    QCoro::Task<void> running = runAction(action);
    Q_UNUSED(running);
}

// Runs one action at a time: it makes sure the action is offered, takes the session snapshot,
// marks the page busy, then hands over to pay() or decide(). Exceptions from either become a
// notice, so the busy state is cleared on failure as well as on success.
QCoro::Task<void> DebtScreenState::runAction(QString action)
{
    const QPointer<DebtScreenState> self(this);
    const bool moving = action == u"fund" || action == u"repay";
    if (busy_ || !current() || (moving && !paymentsAvailable()))
        co_return;
    bool offered = false;
    // The name comes from outside and later becomes the end of a request path, so it must match an
    // action the agreement's present status offers. A button pressed just after the status changed
    // ends here without effect.
    for (const QVariant &entry : detailActions())
        offered = offered || entry.toMap().value(QStringLiteral("action")).toString() == action;
    if (!offered)
        co_return;
    const QVariantMap agreement = agreementMap();
    // Taken before the first wait, so that every later step is compared with the account and
    // session in which the action began.
    const std::function<bool()> check = actionCheck();
    busy_ = true;
    Q_EMIT changed();
    try {
        if (moving) {
            QCoro::Task<void> paying = pay(agreement, action == u"fund", check);
            co_await std::move(paying);
        } else {
            QString title;
            if (action == u"accept")
                title = QStringLiteral("Signer les conditions de l’accord");
            else if (action == u"decline")
                title = QStringLiteral("Refuser cette proposition");
            else if (action == u"cancel")
                title = QStringLiteral("Annuler cet accord avant versement");
            else
                title = QStringLiteral("Retirer mon autorisation de remboursement automatique");
            QCoro::Task<void> deciding = decide(agreement, action, title, check);
            co_await std::move(deciding);
        }
    } catch (const WalletException &error) {
        // The action may fail after the page is gone, so the notice is set only on a living
        // object.
        if (self)
            setNotice(error.message());
    } catch (...) {
        if (self)
            setNotice(unverifiedText());
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

// Carries out a decision that moves no money: the terms are reviewed, the request is confirmed and
// sent, then a notice is set and the detail reloaded. A refused review or a missing answer ends it
// with no notice from here.
QCoro::Task<void> DebtScreenState::decide(QVariantMap agreement, QString action, QString title,
                                          std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    QCoro::Task<bool> reviewing = review(title, termsText(agreement), check);
    const bool proceed = co_await std::move(reviewing);
    if (!self || !proceed)
        co_return;
    // The fingerprint exactly as the detail gave it.
    const OrderedJson detail = data_.value(u"agreement");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("terms_hash"), detail.value(u"terms_hash"));
    // The action's name is the last segment of the path, so accept goes to the agreement's path
    // followed by /accept. Renaming an action in detailActions() would change the address called.
    const QString path = DebtService::idPath(shown(agreement.value(QStringLiteral("debt_id")))) + u'/' + action;
    QCoro::Task<std::optional<OrderedJson>> signing = confirm(path, std::move(body), title, check);
    const std::optional<OrderedJson> answer = co_await std::move(signing);
    if (!self || !answer || !current())
        co_return;
    if (action == u"accept")
        setNotice(QStringLiteral("Accord signé. Le prêteur doit encore verser les fonds."));
    else if (action == u"decline")
        setNotice(QStringLiteral("Proposition refusée."));
    else if (action == u"cancel")
        setNotice(QStringLiteral("Accord annulé."));
    else
        setNotice(QStringLiteral("Remboursement automatique désactivé pour cet accord."));
    // The loaded agreement still has its earlier status; reloading it is what brings the buttons
    // in line with the decision just taken.
    refresh();
}

// What paying the loan out or repaying it debits, as the quote states it,
// reviewed before the PIN: the party who receives as the agreement names
// them, the account debited, the fee and the total; a repayment also says
// what of it goes to the commission and what the lender receives.
MoneyStep DebtScreenState::paymentStep(const QVariantMap &agreement, bool fund, const OrderedJson &quote,
                                       std::function<bool()> check)
{
    const QString debtId = shown(agreement.value(QStringLiteral("debt_id")));
    // The quote's currency comes first because the amounts shown are the quote's; the agreement's
    // is used only when the quote has none as text.
    QString currency = debtDetailText(quote, u"currency");
    if (currency.isEmpty())
        currency = shown(agreement.value(QStringLiteral("currency")));
    const QVariantMap quoted = quote.toQJson().toObject().toVariantMap();
    const auto exact = [&](const char *key) { return shown(quoted.value(QLatin1String(key))); };
    const QString title = fund ? QStringLiteral("Verser le prêt") : QStringLiteral("Confirmer le remboursement");
    MoneyAccountsHolder *accounts = debtMoneyAccounts();
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    MoneyStep step(fund ? MoneyStepNames::loanFunding : MoneyStepNames::loanRepayment);
    // The amount, the fee and the total are taken from the quote, not recomputed, so the review
    // states the figures of the quote whose id is sent. The fee is read from `fee` when present,
    // else from `fee_amount`. Without an active account a null pointer goes to the account text.
    step.review = MoneyStepReview(title)
                      .recipient(personText(agreement, fund ? QStringLiteral("borrower") : QStringLiteral("lender")),
                                 fund ? QStringLiteral("Emprunteur") : QStringLiteral("Prêteur"))
                      .amount(exact("amount"), currency)
                      .fee(TrustFlow::present(quoted, "fee") ? exact("fee") : exact("fee_amount"),
                           QStringLiteral("Frais de transaction"))
                      .total(exact("total_debited"))
                      .debited(reviewAccountText(account ? &*account : nullptr));
    if (!fund && TrustFlow::present(quoted, "commission_amount"))
        step.review.line(QStringLiteral("Commission Zorvane sur les intérêts"),
                         financialMoneyText(quoted.value(QStringLiteral("commission_amount")), currency));
    if (!fund && TrustFlow::present(quoted, "lender_net_amount"))
        step.review.line(QStringLiteral("Montant net reçu par le prêteur"),
                         financialMoneyText(quoted.value(QStringLiteral("lender_net_amount")), currency));
    WalletApp *app = WalletApp::current();
    const QPointer<WalletProvider> wallet = app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
    // Without a wallet holder the step carries no available balance at all, which differs from a
    // balance of zero.
    if (wallet) {
        step.facts.available = wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    const QString remaining = shown(agreement.value(QStringLiteral("remaining_amount")));
    // The limit applies to a repayment alone and uses the same sentence as the amount dialog. An
    // empty remaining amount sets no limit.
    if (!fund && !remaining.isEmpty()) {
        step.facts.allowedMax = remaining;
        step.facts.allowedText = remainingExceededText(remaining, currency);
    }
    step.pinTitle = title;
    step.receiptTitle = fund ? QStringLiteral("Versement du prêt") : QStringLiteral("Remboursement du prêt");
    if (auth_)
        step.receiptPayer = auth_->displayNameText();

    OrderedJson body = OrderedJson::object();
    // The request body names the quote only, without repeating the amount. The debt id, the amount
    // and the currency travel separately in the presentation.
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("debt_id"), OrderedJson(debtId));
    presentation.set(QStringLiteral("amount"), quote.value(u"amount"));
    presentation.set(QStringLiteral("currency"), OrderedJson(currency));
    // Adapts the plain check to the optional result the intent holder's type asks for; the value
    // is always present, either true or false.
    const FinancialIntentProvider::SessionCheck sessionCheck = [check]() -> std::optional<bool> { return check(); };
    const QString told = fund ? QStringLiteral("Versement confirmé") : QStringLiteral("Remboursement confirmé");
    step.send = intentMoneyStepSend(fund ? FinancialIntentKind::debtFund : FinancialIntentKind::debtRepay, debtIntents(),
                                    wallet, std::move(body), std::move(presentation), sessionCheck, check,
                                    [told](const OrderedJson &) { return told; });
    const QPointer<DebtScreenState> self(this);
    // A step-level PIN prompt wins over the simpler one, which is wrapped to take the title and
    // ignore the other arguments. With neither set, an empty function is passed on.
    decltype(MoneyStep::askPin) pin = stepPin_;
    if (!pin && askPin_) {
        const PinAsk typed = askPin_;
        pin = [typed](QObject *, QString pinTitle, QString, std::function<bool()>) { return typed(std::move(pinTitle)); };
    }
    closedFormMoneyStep(step, check, [self] {
        if (self)
            self->refresh();
    }, stepReview_, pin);
    // The amount typed stays for a corrected repayment, until one succeeds.
    step.clear = [self] {
        if (self)
            self->keptAmount_.clear();
    };
    return step;
}

// Leads a payout or a repayment through its order: a PIN must exist, a repayment gets its amount,
// the service gives a quote, and the step built from that quote is run. The session check is
// repeated after the waits for the amount and the quote, before their results are used.
QCoro::Task<void> DebtScreenState::pay(QVariantMap agreement, bool fund, std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    const QString debtId = shown(agreement.value(QStringLiteral("debt_id")));
    const QString base = DebtService::idPath(debtId) + (fund ? QStringLiteral("/fund") : QStringLiteral("/repay"));
    const QString name = fund ? MoneyStepNames::loanFunding : MoneyStepNames::loanRepayment;
    // Copied before any wait, so the quote is asked in the name of the user who started the
    // action.
    const QString actor = bound_->actor;
    // Tested first, so nobody types an amount for an operation that could not be confirmed at the
    // end.
    if (!TrustFlow::hasPin(auth_)) {
        setNotice(QStringLiteral("Configurez votre PIN de transaction dans les réglages de sécurité."));
        co_return;
    }
    // A repayment refused after its amount was given (its quote, its PIN)
    // is told by the page; the amount dialog opened again takes that reason
    // beside the amount kept, and the page's line goes: told once, where
    // the amount is corrected.
    const QString refusal =
        !fund && outcome_->refused() && outcome_->stepName() == name ? outcome_->text() : QString();
    // The refusal has to be read before this call, which clears the outcome it comes from.
    outcome_->dismiss();
    OrderedJson quoteBody = OrderedJson::object();
    if (!fund) {
        const QString currency = shown(agreement.value(QStringLiteral("currency")));
        const QString remaining = shown(agreement.value(QStringLiteral("remaining_amount")));
        amountLabel_ = QStringLiteral("Montant en ") + currency;
        // The first opening proposes the whole remaining amount; after an attempt at 40 out of 100
        // that did not succeed, the dialog opens again with 40.
        amountPrefill_ = keptAmount_.isEmpty() ? amountForField(remaining, currency) : keptAmount_;
        amountError_ = refusal;
        amountRemaining_ = remaining;
        amountCurrency_ = currency;
        amountOpen_ = true;
        Q_EMIT changed();
        const QString exact = co_await qCoro(this, &DebtScreenState::amountAnswered);
        if (!self)
            co_return;
        amountOpen_ = false;
        Q_EMIT changed();
        // Empty text means the dialog was dismissed. Testing the check before keeping the amount
        // also prevents a figure typed under another account from being remembered.
        if (exact.isEmpty() || !check())
            co_return;
        // Kept before the quote is asked, so a refused quote or PIN does not lose it; the step's
        // clear callback empties it.
        keptAmount_ = amountForField(exact, currency);
        quoteBody.set(QStringLiteral("amount"), OrderedJson(exact));
    }
    OrderedJson quote;
    try {
        // For a payout the body is still an empty object, since only a repayment chooses its
        // amount.
        QCoro::Task<OrderedJson> quoting = service_->quote(actor, base, std::move(quoteBody));
        quote = co_await std::move(quoting);
    } catch (const WalletException &error) {
        // The service's own reason, told beside the payment.
        if (self && check())
            outcome_->refuse(name, PageToldOutcome::Place::Action, error.message());
        co_return;
    }
    if (!self || !check())
        co_return;
    // Without its id the quote cannot be named in the payment request. The exception is caught in
    // runAction(), which shows it as the page's notice.
    if (debtDetailText(quote, u"quote_id").isEmpty())
        throw WalletException(unverifiedText());
    // The result is awaited but not read: the refresh and the clearing of the kept amount are
    // callbacks set in paymentStep(). Awaiting it keeps the page busy until the step is over.
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, paymentStep(agreement, fund, quote, check));
    co_await std::move(running);
}
