/*
 * Drives the donor's side of a gift: a paged picker that returns one partner or product, and a
 * purchase form that gathers the choice, a checked beneficiary, a source account and accepted
 * terms. Control runs from start through the edits and the beneficiary preview to doSubmit, which
 * fills a MoneyStep with callbacks and hands it to the outcome object to run. Edits that alter
 * what was agreed withdraw the accepted terms, and those that alter whom or which currency was
 * checked also drop the beneficiary. Coroutines hold a QPointer to their object and test it again
 * after each wait, since either dialog can be destroyed meanwhile.
 */
#include "personal/giftcards/gift_purchase_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/wallet_exception.h"
#include "foundation/auth/auth_provider.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

#include <QRegularExpression>

namespace {

QString failureText(std::exception_ptr failure)
{
    return GroupFinanceGuard::failureText(failure);
}

// The pattern is anchored at both ends, so 14 or 16 digits fail, as do spaces inside the number;
// the caller trims the outer ones.
bool fifteenDigits(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    return digits.match(text).hasMatch();
}

} // namespace

// The partner picker.

GiftPartnerPickerState::GiftPartnerPickerState(GiftContext context, const GiftCardService *service, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , service_(service)
{
    // isCurrent is computed from the live session, not stored, so a sign-in change must be passed
    // on as changed for the bound properties to be read again.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftPartnerPickerState::changed);
}

// Resets the list, starts the first page, then waits for finished, which both choose and close
// emit. The result travels through chosen_: choose fills it, and close leaves it empty, which the
// caller receives as none.
QCoro::Task<std::optional<OrderedJson>> GiftPartnerPickerState::pick(QString actorId, std::optional<QString> userType,
                                                                      bool productMode)
{
    // An opening still in progress is closed first, so the earlier caller's wait ends with no
    // record before the fields are reused.
    if (open_)
        close();
    actorId_ = actorId;
    userType_ = userType;
    productMode_ = productMode;
    rows_.clear();
    offset_ = 0;
    hasMore_ = false;
    error_.clear();
    chosen_.reset();
    open_ = true;
    // Each opening has its own number; a page asked for under an older one is recognised in doLoad
    // and dropped.
    ++opening_;
    // Set before doLoad starts, so that loadMore refuses a second reading at the same offset while
    // this one runs.
    loading_ = true;
    Q_EMIT changed();
    doLoad();
    QPointer<GiftPartnerPickerState> self(this);
    co_await qCoro(this, &GiftPartnerPickerState::finished);
    if (!self)
        co_return std::nullopt;
    const std::optional<OrderedJson> chosen = chosen_;
    co_return chosen;
}

// Bound to the user alone, whereas the purchase dialog's isCurrent also compares the active
// account and the accounts revision.
bool GiftPartnerPickerState::isCurrent() const
{
    return open_ && GiftSession{actorId_, userType_, QString(), 0}.sameUser(context_.auth);
}

QString GiftPartnerPickerState::title() const
{
    if (!isCurrent())
        return GiftTexts::sessionChangedTitle;
    return productMode_ ? QStringLiteral("Choisir un cadeau") : QStringLiteral("Choisir un partenaire Zorvane");
}

// Builds display rows in the order of rows_, one for one, because choose takes the row's index
// straight back into rows_.
QVariantList GiftPartnerPickerState::rows() const
{
    using GiftTexts::text;
    QVariantList list;
    for (const OrderedJson &row : rows_) {
        QVariantMap item;
        if (productMode_) {
            item.insert(QStringLiteral("title"), text(row, u"name"));
            item.insert(QStringLiteral("subtitle"), text(row, u"merchant_name") + QStringLiteral(" · ")
                                                        + GiftTexts::money(row.value(u"amount"), text(row, u"currency")));
        } else {
            item.insert(QStringLiteral("title"), text(row, u"business_name"));
            item.insert(QStringLiteral("subtitle"), text(row, u"city") + QStringLiteral(" · ") + text(row, u"account_masked"));
        }
        list.append(item);
    }
    return list;
}

QString GiftPartnerPickerState::emptyText() const
{
    return productMode_ ? QStringLiteral("Aucun produit à offrir disponible.")
                        : QStringLiteral("Aucun partenaire actif disponible.");
}

void GiftPartnerPickerState::loadMore()
{
    if (!open_ || loading_ || !isCurrent())
        return;
    loading_ = true;
    Q_EMIT changed();
    doLoad();
}

// Reads one page at offset_ and merges it by identifier. Callers set loading_ beforehand; this
// method clears it whether the reading succeeds or fails.
QCoro::Task<> GiftPartnerPickerState::doLoad()
{
    QPointer<GiftPartnerPickerState> self(this);
    const qint64 opening = opening_;
    error_.clear();
    try {
        QCoro::Task<OrderedJson> reading = productMode_ ? service_->products(actorId_, offset_)
                                                        : service_->partners(actorId_, offset_);
        const OrderedJson page = co_await std::move(reading);
        // The picker may have been destroyed, reopened or closed, or the user changed, during the
        // wait; in each case the page belongs to nobody and is not merged.
        if (self && opening_ == opening && isCurrent()) {
            const QList<OrderedJson> got =
                GiftCardService::rows(page, productMode_ ? u"products" : u"partners");
            // Advances by the rows received, not by the size of rows_: if 20 arrive and merging by
            // identifier adds 17, the next page still starts 20 further on.
            offset_ += int(got.size());
            GiftCardService::merge(rows_, got, productMode_ ? u"product_id" : u"merchant_id");
            hasMore_ = GiftCardService::hasMore(page);
        }
    } catch (...) {
        if (self && opening_ == opening && isCurrent())
            error_ = failureText(std::current_exception());
    }
    // Tests the opening but not isCurrent, so a user change during the reading still ends the
    // loading state. A newer opening keeps its own loading_ untouched.
    if (self && opening_ == opening) {
        loading_ = false;
        Q_EMIT changed();
    }
}

void GiftPartnerPickerState::choose(int index)
{
    if (!open_ || index < 0 || index >= rows_.size())
        return;
    // The record is stored and the picker marked closed before finished is emitted, because pick
    // reads chosen_ as soon as it resumes.
    chosen_ = rows_.at(index);
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

void GiftPartnerPickerState::close()
{
    // choose and close both require an open picker and mark it closed before emitting, so finished
    // fires once per opening.
    if (!open_)
        return;
    open_ = false;
    // Outdates a page still being read. That reading will then no longer clear loading_, which is
    // why it is cleared here.
    ++opening_;
    loading_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The purchase.

GiftPurchaseState::GiftPurchaseState(GiftContext context, const GiftCardService *service,
                                     GiftPartnerPickerState *picker, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , service_(service)
    , picker_(picker)
{
    // The session and the accounts are read live by isCurrent, the sources and canSubmit, so
    // changes in either provider are passed on as this form's own.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftPurchaseState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &GiftPurchaseState::changed);
    // Owned as a child and created here because busy() dereferences it without a null check. Its
    // changes are forwarded since busy and canSubmit depend on it.
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &GiftPurchaseState::changed);
}

GiftPurchaseState::~GiftPurchaseState() = default;

// Ignored while the dialog is open, so a second request cannot wipe a form being filled, and
// ignored without a user. Everything else is reset, as the same object serves successive
// purchases.
void GiftPurchaseState::start(QString actorId, std::optional<QString> userType, QString contactNumber,
                              bool productMode, qint64 generation)
{
    if (open_ || actorId.isEmpty())
        return;
    actorId_ = actorId;
    userType_ = userType;
    contact_ = contactNumber;
    productMode_ = productMode;
    generation_ = generation;
    // The accounts revision and active account are captured here and compared by isCurrent for as
    // long as the dialog stays open. With no accounts provider there is no active account, and the
    // dialog opens but is not current.
    revision_ = context_.accounts ? context_.accounts->generation() : 0;
    active_ = context_.accounts ? context_.accounts->sourceAccountId() : std::nullopt;
    source_.reset();
    chosen_.reset();
    checked_.reset();
    number_ = contactNumber;
    currency_ = QStringLiteral("USD");
    amount_.clear();
    message_.clear();
    terms_ = false;
    busy_ = false;
    error_.clear();
    outcome_->another(MoneyStepNames::giftPurchase);
    open_ = true;
    Q_EMIT changed();
}

bool GiftPurchaseState::isCurrent() const
{
    if (!open_ || !active_)
        return false;
    return GiftSession{actorId_, userType_, *active_, revision_}.holds(context_.auth, context_.accounts);
}

// A dialog whose session no longer holds stays open, and says so through its title; the methods
// that send requests refuse through isCurrent.
QString GiftPurchaseState::title() const
{
    if (!isCurrent())
        return GiftTexts::accountChangedTitle;
    return productMode_ ? QStringLiteral("Offrir un petit plaisir") : QStringLiteral("Offrir un bon cadeau");
}

QString GiftPurchaseState::partnerLabel() const
{
    if (chosen_)
        return GiftTexts::text(*chosen_, productMode_ ? u"name" : u"business_name");
    return productMode_ ? QStringLiteral("Choisir un produit") : QStringLiteral("Choisir un partenaire Zorvane");
}

QString GiftPurchaseState::productText() const
{
    if (!productMode_ || !chosen_)
        return QString();
    using GiftTexts::text;
    // The amount comes from the chosen record and the currency from currency_, which
    // doChoosePartner took from that same record; setCurrency cannot alter it in product mode.
    return text(*chosen_, u"merchant_name") + QStringLiteral(" · ") + GiftTexts::money(chosen_->value(u"amount"), currency_)
        + u'\n' + text(*chosen_, u"pickup_instructions");
}

void GiftPurchaseState::setBeneficiaryNumber(const QString &number)
{
    if (busy_ || number_ == number)
        return;
    // A new number invalidates the beneficiary already checked, otherwise the gift could be sent
    // to the previous holder while another number is on screen.
    number_ = number.left(15);
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::beneficiaryText() const
{
    if (!checked_)
        return QString();
    using GiftTexts::text;
    return QStringLiteral("Titulaire bénéficiaire (nom du profil) : ") + text(*checked_, u"display_name") + u'\n'
        + accountAliasText(checked_->value(u"account_label")) + QStringLiteral("\nCompte : ")
        + text(*checked_, u"account_masked");
}

QList<OrderedJson> GiftPurchaseState::personalAccounts() const
{
    return personalSavingsAccounts(context_.accounts, actorId_);
}

std::optional<QString> GiftPurchaseState::chosenSource() const
{
    return chosenPersonalAccount(personalAccounts(), source_, active_);
}

QVariantList GiftPurchaseState::sources() const
{
    return personalAccountRows(personalAccounts());
}

int GiftPurchaseState::sourceIndex() const
{
    return personalAccountIndex(personalAccounts(), chosenSource());
}

void GiftPurchaseState::chooseSource(int index)
{
    const QList<OrderedJson> accounts = personalAccounts();
    if (busy_ || index < 0 || index >= accounts.size())
        return;
    // Stores the account's identifier rather than its index, so a refresh that reorders the
    // accounts does not move the choice to another one; sourceIndex works the position out again.
    source_ = accounts.at(index).value(u"account_id").scalarText();
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::setCurrency(const QString &currency)
{
    // A product brings its own currency, so the setter refuses in product mode; otherwise USD and
    // CDF are the two accepted values.
    if (busy_ || productMode_ || currency_ == currency || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    // The beneficiary was checked for one currency, so changing it calls for a new preview.
    // setAmountText, by contrast, keeps the beneficiary and withdraws just the terms.
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::setAmountText(const QString &amount)
{
    if (busy_ || productMode_ || amount_ == amount)
        return;
    amount_ = amount;
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::amountError() const
{
    // An empty field shows no error, so the form does not open in red; canSubmit still refuses it,
    // since it needs a price that parses.
    if (productMode_ || amount_.isEmpty() || ticketPrice(amount_))
        return QString();
    return QStringLiteral("Montant positif, deux décimales maximum.");
}

void GiftPurchaseState::setMessage(const QString &message)
{
    if (busy_ || message_ == message)
        return;
    message_ = message.left(500);
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::termsText() const
{
    return productMode_ ? GiftTexts::productTerms : GiftTexts::amountTerms;
}

void GiftPurchaseState::setTermsAccepted(bool accepted)
{
    if (busy_ || terms_ == accepted)
        return;
    terms_ = accepted;
    Q_EMIT changed();
}

// Gathers every precondition of doSubmit, which relies on it to dereference the chosen record, the
// beneficiary, the source and the price. It uses busy(), so a funding already running blocks a
// second one as well as a preview does.
bool GiftPurchaseState::canSubmit() const
{
    return isCurrent() && !busy() && terms_ && chosen_ && checked_ && chosenSource() && ticketPrice(amount_);
}

void GiftPurchaseState::fail(std::exception_ptr failure)
{
    // A failure that arrives after the session changed is not shown, as it concerns a user or
    // account the dialog no longer stands for.
    if (isCurrent())
        error_ = failureText(failure);
}

void GiftPurchaseState::choosePartner()
{
    if (isCurrent() && !busy_)
        doChoosePartner();
}

// Waits for the picker and copies its record into the form. A cancelled picker returns none and
// leaves the earlier choice and the accepted terms as they were.
QCoro::Task<> GiftPurchaseState::doChoosePartner()
{
    QPointer<GiftPurchaseState> self(this);
    QPointer<GiftPartnerPickerState> picker = picker_;
    if (!picker)
        co_return;
    QCoro::Task<std::optional<OrderedJson>> picking = picker->pick(actorId_, userType_, productMode_);
    const std::optional<OrderedJson> record = co_await std::move(picking);
    if (!self || !record || !isCurrent())
        co_return;
    chosen_ = *record;
    if (productMode_) {
        // Written directly to the fields because the public setters refuse in product mode. The
        // currency may differ from the one the beneficiary was checked for, so that check is
        // dropped.
        currency_ = GiftTexts::text(*record, u"currency");
        amount_ = GiftTexts::text(*record, u"amount");
        checked_.reset();
    }
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::previewBeneficiary()
{
    if (!isCurrent() || busy_)
        return;
    if (!fifteenDigits(number_.trimmed())) {
        error_ = QStringLiteral("Saisissez le numéro Zorvane à 15 chiffres du bénéficiaire.");
        Q_EMIT changed();
        return;
    }
    doPreview();
}

// Asks the service who holds the number for the current currency. The previous answer and the
// terms are cleared first, so a failed or refused check leaves nothing to submit with.
QCoro::Task<> GiftPurchaseState::doPreview()
{
    QPointer<GiftPurchaseState> self(this);
    // Copies of what is asked, to compare with the fields when the answer arrives.
    const QString number = number_.trimmed();
    const QString currency = currency_;
    busy_ = true;
    error_.clear();
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> asking = service_->beneficiary(actorId_, number, currency);
        const OrderedJson answer = co_await std::move(asking);
        // The setters refuse while busy_, but a picker opened before the preview can still return
        // a product and change currency_. An answer for the old currency is then ignored.
        if (self && isCurrent() && number_.trimmed() == number && currency_ == currency) {
            // Applies when the dialog was opened for a contact and its number is unchanged: the
            // account returned must bear that same number. A different number typed by hand skips
            // this comparison.
            if (!contact_.isEmpty() && number == contact_ && GiftTexts::text(answer, u"account_number") != contact_)
                error_ = QStringLiteral(
                    "Le compte confirmé ne correspond pas au contact. Actualisez Contacts et sélectionnez-le à nouveau.");
            else
                checked_ = answer;
        }
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    // Not tied to isCurrent, so a session change during the check still frees the form; close
    // refuses while busy_ is set and would otherwise stay blocked.
    if (self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

void GiftPurchaseState::submit()
{
    if (canSubmit())
        doSubmit();
}

void GiftPurchaseState::close()
{
    if (!open_ || busy_)
        return;
    open_ = false;
    Q_EMIT changed();
}

// Freezes the form into a request body, then describes the funding as callbacks: prepare reads and
// verifies the quote, send writes it with the PIN, clear closes the form. The callbacks capture
// copies and a QPointer, so they do not depend on the page outliving the wait.
QCoro::Task<> GiftPurchaseState::doSubmit()
{
    // Tested again because this method is public and can be called without submit. Nothing
    // suspends between here and the building of the body, so the optionals dereferenced below hold
    // values.
    if (!canSubmit())
        co_return;
    using GiftTexts::text;
    const std::optional<QString> price = ticketPrice(amount_);
    const OrderedJson record = *chosen_;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("merchant_id"), record.value(u"merchant_id"));
    body.set(QStringLiteral("beneficiary_account_id"), checked_->value(u"account_id"));
    body.set(QStringLiteral("source_account_id"), *chosenSource());
    body.set(QStringLiteral("amount"), *price);
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("message"), message_.trimmed());
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    body.set(QStringLiteral("terms_version"), QStringLiteral("gift-cards-v1"));
    if (productMode_)
        body.set(QStringLiteral("product_id"), record.value(u"product_id"));
    const qint64 generation = generation_;
    const bool productMode = productMode_;
    const QString actor = actorId_;
    const QPointer<GiftPurchaseState> page(this);
    // One test shared by the step and by the intent's session check; a destroyed page counts as no
    // longer current.
    const std::function<bool()> holds = [page] { return page && page->isCurrent(); };
    error_.clear();
    Q_EMIT changed();

    // The quote, read within the press: what the review states and what
    // the funding confirms. A product whose quote no longer matches what
    // was chosen is refused there, before any PIN.
    auto quote = std::make_shared<OrderedJson>();
    // Shared between callbacks: prepare fills quote for send to read, and send fills funded for
    // clear to pass on.
    auto funded = std::make_shared<QString>();
    MoneyStep step(MoneyStepNames::giftPurchase);
    step.pinTitle = QStringLiteral("Financer le bon cadeau");
    step.pinNote = GroupFinanceGuard::pinSubtitle;
    step.receiptTitle = QStringLiteral("Bon cadeau financé");
    step.prepare = [page, actor, body, productMode, price, quote](MoneyStep &prepared)
        -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!page || !page->service_)
            co_return std::nullopt;
        OrderedJson read;
        QCoro::Task<std::optional<MoneyStepRefusal>> reading =
            moneyStepQuote(page->service_->purchaseQuote(actor, body), read);
        std::optional<MoneyStepRefusal> refused = co_await std::move(reading);
        // The page is tested again after the wait because review is called on it below; a refusal
        // from the reading is returned as it is.
        if (!page || refused)
            co_return refused;
        if (productMode) {
            const OrderedJson product = read.value(u"product");
            // Every identifier and the currency must equal what was sent, and both the amount and
            // the total must equal the chosen price. For a product at 10.00, a quote totalling
            // 10.50 is refused even if its amount is still 10.00.
            const bool same = product.isObject() && product.value(u"product_id") == body.value(u"product_id")
                && read.value(u"merchant_id") == body.value(u"merchant_id")
                && read.value(u"beneficiary_account_id") == body.value(u"beneficiary_account_id")
                && read.value(u"source_account_id") == body.value(u"source_account_id")
                && read.value(u"currency") == body.value(u"currency") && ticketPrice(text(read, u"amount")) == price
                && ticketPrice(text(read, u"total_debited")) == price;
            if (!same) {
                std::optional<MoneyStepRefusal> moved = MoneyStepRefusal();
                moved->text = changedProductText;
                co_return moved;
            }
        }
        *quote = read;
        // Reached once the quote is accepted and stored, so what the donor reviews and what send
        // confirms come from the same reading.
        page->review(prepared, read, productMode);
        co_return std::nullopt;
    };
    // Copied out because the step itself is moved into run, while the receipt is built later from
    // the answer.
    const QString receiptTitle = step.receiptTitle;
    step.receiptOf = [receiptTitle](const OrderedJson &answer) {
        return GiftTexts::confirmedReceipt(answer, text(answer, u"status") == u"active", receiptTitle);
    };
    // Held separately from the page, so that send can reach the providers without going through
    // the form.
    const QPointer<FinancialIntentProvider> intents = context_.intents;
    const QPointer<WalletProvider> wallet = context_.wallet;
    const FinancialIntentProvider::SessionCheck check = [holds] { return std::optional<bool>(holds()); };
    const QString done = QStringLiteral("Bon cadeau financé.");
    step.send = [quote, funded, intents, wallet, check, holds, productMode, body, done](QString pin)
        -> QCoro::Task<WriteOutcome> {
        // The request names just the quote: the terms are those already reviewed, and later edits
        // of the form cannot alter them. The second object carries the title, amount and currency
        // that describe the intent.
        OrderedJson sent = OrderedJson::object();
        sent.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        OrderedJson shown = OrderedJson::object();
        shown.set(QStringLiteral("title"), QStringLiteral("Bon cadeau chez ") + text(*quote, u"merchant_name"));
        shown.set(QStringLiteral("amount"), quote->value(u"amount"));
        shown.set(QStringLiteral("currency"), quote->value(u"currency"));
        if (productMode)
            shown.set(QStringLiteral("product_id"), body.value(u"product_id"));
        const MoneyStep::Send send = intentMoneyStepSend(FinancialIntentKind::giftPurchase, intents, wallet, sent, shown,
                                                         check, holds, [done](const OrderedJson &) { return done; });
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        // The gift's identifier is taken from an applied outcome; for other outcomes funded stays
        // empty.
        if (outcome.isApplied())
            *funded = text(outcome.answer(), u"gift_id");
        co_return outcome;
    };
    step.appliedText = done;
    // The form closes on success and the gift's page opens: the success
    // is told there, with its receipt.
    step.closesOnSuccess = true;
    step.clear = [page, funded, generation] {
        if (!page)
            return;
        // Closed before the signals go out, so a listener of purchased finds the dialog shut. The
        // generation is the one given to start, returned so the listener can relate the gift to
        // its own request.
        page->open_ = false;
        Q_EMIT page->changed();
        Q_EMIT page->purchased(*funded, generation);
    };
    step.current = holds;
    step.askReview = stepReview_;
    step.askPin = stepPin_;
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}

// Fills the step's review from the quote rather than from the form's fields, so the donor confirms
// the values the server returned, fee and total included.
void GiftPurchaseState::review(MoneyStep &step, const OrderedJson &quote, bool productMode) const
{
    using GiftTexts::text;
    const QString currency = text(quote, u"currency");
    MoneyStepReview review(QStringLiteral("Vérifier le cadeau à financer"));
    const OrderedJson product = quote.value(u"product");
    // The product lines appear when the quote carries a product object; a purchase by amount goes
    // straight to the partner.
    if (product.isObject())
        review.line(QStringLiteral("Produit"), text(product, u"name"))
            .line(QStringLiteral("Retrait"), text(product, u"pickup_instructions"));
    // The alias takes its own line above the terms, and is left out with its line break when empty
    // so that the closing text does not start with a blank line.
    const QString alias = accountAliasText(quote.value(u"beneficiary_account_label"));
    review.line(QStringLiteral("Partenaire"), text(quote, u"merchant_name"))
        .recipient(text(quote, u"beneficiary_display_name"), QStringLiteral("Bénéficiaire (nom du profil)"))
        .line(QStringLiteral("Compte"), text(quote, u"beneficiary_account_masked"))
        .debited(text(quote, u"source_account_number"), QStringLiteral("Compte source"))
        .amount(text(quote, u"amount"), currency, QStringLiteral("Montant"))
        .fee(text(quote, u"fee_amount"))
        .total(text(quote, u"total_debited"))
        .line(QStringLiteral("Devis valable jusqu’au"), GiftTexts::date(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa)"))
        .closing((alias.isEmpty() ? QString() : alias + u'\n') + (productMode ? GiftTexts::productTerms : GiftTexts::amountTerms))
        .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    step.review = review;
    step.quoteExpiresAt = text(quote, u"expires_at");
    // The balance the client holds answers for the source while it is the
    // active account.
    const std::optional<QString> source = chosenSource();
    // For another source the available balance is left unset, as the wallet's figure would
    // describe a different account from the one being debited.
    if (context_.wallet && source && active_ && *source == *active_) {
        step.facts.available = context_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
}
