/*
 * Holds the state of the loan proposal form and runs its slow steps: choosing the other person by
 * contact, QR or number, verifying that person, then quoting, reviewing and signing the proposal.
 * Every such step goes through start() into run(), which takes the screen's busy flag so that two
 * steps cannot overlap. The choosing steps wait for a signal that the page's answer emits, then
 * hand a target to resolve(), the one place that records a verified person. submit() takes the
 * finished body, compares the quote with that person and asks for the signature. After each wait
 * the code makes sure the form, and the action where it matters, still stand.
 */
#include "personal/trust/debt_proposal_form.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/contact_intents.h"
#include "personal/contacts/contact_picker_state.h"
#include "personal/contacts/rent_contact.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/trust/debt_proposal.h"
#include "personal/trust/debt_screen_state.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

constexpr qsizetype proposalNoteLimit = 200;

// A missing key and a value that is not a string both give an empty text, so callers test for
// empty and never see which it was.
QString proposalMemberText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

// Anything but a true boolean counts as off, so an option stays hidden when the capabilities do
// not mention it.
bool proposalFlag(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && value->toBool();
}

// Null when no app is running or the slot holds no money accounts provider; callers then behave as
// if there were no accounts.
const MoneyAccountsProvider *proposalAccountsHolder()
{
    WalletApp *app = WalletApp::current();
    return app ? qobject_cast<MoneyAccountsProvider *>(app->holder(HolderSlot::moneyAccounts)) : nullptr;
}

// At most `limit` characters, never half of a surrogate pair.
QString proposalCut(const QString &text, qsizetype limit)
{
    // `end` counts UTF-16 units while `count` counts characters. With a limit of 200, 199 plain
    // letters followed by an emoji give an `end` of 201, and the emoji is kept whole.
    qsizetype end = 0;
    for (qsizetype count = 0; end < text.size() && count < limit; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

// The source is "qr" or "number" in the calls below. changeRole() reads it back to tell a typed
// number from the other ways of naming a person, so the spelling must agree there.
OrderedJson proposalTarget(const QString &reference, const QString &source)
{
    OrderedJson target = OrderedJson::object();
    target.set(QStringLiteral("counterparty_reference"), OrderedJson(reference));
    target.set(QStringLiteral("counterparty_source"), OrderedJson(source));
    return target;
}

} // namespace

// The form is a QObject child of the screen it refers to, and it passes on the screen's change
// signal because many of its getters read the screen's state.
DebtProposalForm::DebtProposalForm(DebtScreenState &screen)
    : QObject(&screen)
    , screen_(screen)
{
    // The page's busy flag, its session and the money accounts decide what
    // the form offers.
    connect(&screen_, &DebtScreenState::changed, this, &DebtProposalForm::changed);
    // Replaced by one under the action's check each time it opens.
    picker_ = new ZorvaneContactPickerState(this);
}

DebtProposalForm::~DebtProposalForm() = default;

QString DebtProposalForm::accountChangedText()
{
    return QStringLiteral("Le compte a changé. Vérifiez à nouveau la personne choisie.");
}

QString DebtProposalForm::contactChangedText()
{
    return QStringLiteral("Ce contact a changé. Choisissez-le de nouveau.");
}

// Puts the form back to its starting values for the screen's current mode and contact. A contact
// that came with the screen becomes the target but not a verified person; submit() verifies it if
// nothing did so earlier.
void DebtProposalForm::reset()
{
    const QVariant mode = screen_.proposalMode_;
    // The mode is a QVariant that may hold something else; then the user starts as borrower.
    lender_ = mode.metaType() == QMetaType::fromType<DebtProposalMode>() && mode.value<DebtProposalMode>().isLender();
    currency_ = QStringLiteral("USD");
    chosenAccount_.clear();
    target_ = OrderedJson();
    if (const std::optional<ContactPaymentIntent> intent = screen_.contactIntent()) {
        target_ = OrderedJson::object();
        target_.set(QStringLiteral("contact_id"), OrderedJson(intent->reference()));
    }
    counterparty_.reset();
    due_.reset();
    automatic_ = false;
    amountText_.clear();
    rateText_.clear();
    noteText_.clear();
    amountError_.clear();
    rateError_.clear();
    accountError_.clear();
    pickerOpen_ = false;
    // A step may still be waiting for an answer. The empty one sent here is read as a
    // cancellation, so its coroutine can finish and run() can release the busy flag.
    if (numberOpen_)
        Q_EMIT numberAnswered(QString());
    if (contactOpen_)
        Q_EMIT contactAnswered(QString());
    if (scanOpen_)
        dismissScan();
    Q_EMIT changed();
}

// The role is open to choice only when the screen was opened without a proposal mode but with a
// contact. With a mode set, the role that reset() took from it stays.
bool DebtProposalForm::roleChoosable() const
{
    return screen_.proposalMode_.metaType() != QMetaType::fromType<DebtProposalMode>()
        && screen_.contactIntent().has_value();
}

bool DebtProposalForm::busy() const
{
    return screen_.busy_;
}

QString DebtProposalForm::counterpartyName() const
{
    return counterparty_ ? counterparty_->displayName() : QString();
}

QString DebtProposalForm::counterpartyAccount() const
{
    return counterparty_ ? QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(counterparty_->accountNumber())
                         : QString();
}

QString DebtProposalForm::contactLine() const
{
    // Once the person is verified, the verified name and account take the place of this line.
    if (counterparty_)
        return {};
    const std::optional<ContactPaymentIntent> intent = screen_.contactIntent();
    // The line shows only while the target is still the contact the screen was opened with. The
    // test for an empty reference is needed because a target without a contact_id also reads as
    // empty, and the two would match.
    if (!intent || proposalMemberText(target_, u"contact_id") != intent->reference() || intent->reference().isEmpty())
        return {};
    const QString name = intent->displayNameText().trimmed();
    return QStringLiteral("Contact choisi · ") + (name.isEmpty() ? QStringLiteral("Contact Zorvane") : name);
}

// The accounts of the actor the screen is bound to, read afresh at each call. Without a provider
// or a bound session the list is empty, and with it the account choice.
QList<OrderedJson> DebtProposalForm::spendable() const
{
    const MoneyAccountsProvider *holder = proposalAccountsHolder();
    if (!holder || !screen_.bound_)
        return {};
    return personalSavingsAccounts(holder->accounts(), screen_.bound_->actor);
}

QVariantList DebtProposalForm::accounts() const
{
    QVariantList rows;
    for (const OrderedJson &account : spendable()) {
        QString label = proposalMemberText(account, u"label").trimmed();
        if (label.isEmpty())
            label = QStringLiteral("Money");
        const QString number = proposalMemberText(account, u"zorvane_account_number");
        rows.append(QVariantMap{{QStringLiteral("value"), account.value(u"account_id").scalarText()},
                                {QStringLiteral("text"), number.isEmpty() ? label : label + QStringLiteral(" · ") + number}});
    }
    return rows;
}

// Picks the account in order: the user's choice, the provider's source account, then the sole
// account if there is just one. The first two count only while they are among the offered
// accounts, so a choice that has disappeared is passed over. With two accounts and neither of
// those offered, the result is empty and propose() asks for a choice.
QString DebtProposalForm::ownAccountId() const
{
    const QList<OrderedJson> offered = spendable();
    const auto offers = [&offered](const QString &id) {
        if (id.isEmpty())
            return false;
        for (const OrderedJson &account : offered) {
            if (account.value(u"account_id").scalarText() == id)
                return true;
        }
        return false;
    };
    if (offers(chosenAccount_))
        return chosenAccount_;
    const MoneyAccountsProvider *holder = proposalAccountsHolder();
    const QString active = holder ? holder->sourceAccountId().value_or(QString()) : QString();
    if (offers(active))
        return active;
    return offered.size() == 1 ? offered.first().value(u"account_id").scalarText() : QString();
}

// Finds the row of the account that would really be used, which may be a default the user never
// picked. It is -1 when ownAccountId() is empty, even if rows exist.
int DebtProposalForm::accountIndex() const
{
    const QString chosen = ownAccountId();
    const QVariantList rows = accounts();
    for (int i = 0; i < rows.size(); ++i) {
        if (!chosen.isEmpty() && rows.at(i).toMap().value(QStringLiteral("value")).toString() == chosen)
            return i;
    }
    return -1;
}

void DebtProposalForm::setAmountText(const QString &text)
{
    if (amountText_ == text)
        return;
    amountText_ = text;
    Q_EMIT changed();
}

void DebtProposalForm::setRateText(const QString &text)
{
    if (rateText_ == text)
        return;
    rateText_ = text;
    Q_EMIT changed();
}

void DebtProposalForm::setNoteText(const QString &text)
{
    // The comparison below uses the cut text, so what is stored and later sent stays within the
    // limit.
    const QString cut = proposalCut(text, proposalNoteLimit);
    if (noteText_ == cut)
        return;
    noteText_ = cut;
    Q_EMIT changed();
}

void DebtProposalForm::setAutomatic(bool on)
{
    if (automatic_ == on)
        return;
    automatic_ = on;
    Q_EMIT changed();
}

bool DebtProposalForm::interestEnabled() const
{
    return proposalFlag(screen_.capabilities_, u"interest_enabled");
}

bool DebtProposalForm::automaticOffered() const
{
    return proposalFlag(screen_.capabilities_, u"automatic_collection_enabled");
}

QString DebtProposalForm::automaticText()
{
    return DebtScreenState::automaticCollectionText();
}

QString DebtProposalForm::rateHelp() const
{
    return QStringLiteral("0 % pour un prêt sans intérêt · maximum ")
        + screen_.capabilities_.value(u"max_interest_percent").scalarText() + QStringLiteral(" %");
}

QString DebtProposalForm::dueText() const
{
    if (!due_)
        return QStringLiteral("Choisir l’échéance");
    return QStringLiteral("Échéance · ") + DebtScreenState::dateText(due_->toString(Qt::ISODate));
}

// The range is worked out from the clock at each call, so it moves on when the day changes in
// Kinshasa while the form is open.
QDate DebtProposalForm::pickerEarliest() const
{
    return debtProposalDueDays(QDateTime::currentDateTimeUtc()).first;
}

QDate DebtProposalForm::pickerLatest() const
{
    return debtProposalDueDays(QDateTime::currentDateTimeUtc()).last;
}

QDate DebtProposalForm::pickerStart() const
{
    const QDate first = pickerEarliest();
    // A date picked earlier may have fallen before the first allowed day; the picker then opens on
    // that first day.
    return due_ && *due_ >= first ? *due_ : first;
}

// Covers the session, the date and the person only. Amount, rate and account are tested in
// propose(), which can show an error beside each.
bool DebtProposalForm::canVerify() const
{
    return !screen_.busy_ && screen_.current() && due_.has_value() && targetChosen();
}

// True when the number entry is open but the action that opened it no longer holds. submitNumber()
// then refuses the text, while closeNumber() still works.
bool DebtProposalForm::numberStale() const
{
    return numberOpen_ && numberCheck_ && !numberCheck_();
}

QString DebtProposalForm::scanTitle() const
{
    return lender_ ? QStringLiteral("Scanner le QR de l’emprunteur") : QStringLiteral("Scanner le QR du prêteur");
}

// ---- the choices

void DebtProposalForm::clearTarget()
{
    // Person and target go together, so that a verified name is not shown for a target that was
    // dropped.
    counterparty_.reset();
    target_ = OrderedJson();
    Q_EMIT changed();
}

void DebtProposalForm::changeRole(bool lender)
{
    if (!roleChoosable() || screen_.busy_ || lender == lender_)
        return;
    lender_ = lender;
    // Only a lender names the other person by a typed number.
    if (!lender_ && proposalMemberText(target_, u"counterparty_source") == u"number") {
        // clearTarget() emits the change signal itself, hence the return before the one below.
        clearTarget();
        return;
    }
    Q_EMIT changed();
}

void DebtProposalForm::changeCurrency(const QString &currency)
{
    if (currency == currency_ || (currency != u"USD" && currency != u"CDF") || screen_.busy_)
        return;
    // The new currency must be stored before the step starts, because resolve() reads currency_
    // when it asks the service. The busy test above keeps it from changing under a running step.
    currency_ = currency;
    Q_EMIT changed();
    // The person is verified again in the new currency.
    if (targetChosen())
        start(Step::reverify, target_);
}

void DebtProposalForm::chooseAccount(const QString &accountId)
{
    if (screen_.busy_ || chosenAccount_ == accountId)
        return;
    chosenAccount_ = accountId;
    Q_EMIT changed();
}

void DebtProposalForm::chooseContact()
{
    start(Step::contact, OrderedJson());
}

void DebtProposalForm::scanCounterparty()
{
    start(Step::scan, OrderedJson());
}

// Does nothing for a borrower, in line with changeRole(), which drops a typed number when the user
// stops being the lender.
void DebtProposalForm::enterAccountNumber()
{
    if (lender_)
        start(Step::number, OrderedJson());
}

// Answers typeNumber() with the normalized number and returns true. Text that is not recognized
// sets an error and returns false, leaving the step waiting so the user can correct it.
bool DebtProposalForm::submitNumber(const QString &text)
{
    if (!numberOpen_ || numberStale())
        return false;
    if (!ZorvaneAccountNumber::isRecognized(text)) {
        numberError_ = QStringLiteral("Saisissez un numéro de compte Zorvane valide.");
        Q_EMIT changed();
        return false;
    }
    Q_EMIT numberAnswered(ZorvaneAccountNumber::normalize(text));
    return true;
}

void DebtProposalForm::closeNumber()
{
    if (numberOpen_)
        Q_EMIT numberAnswered(QString());
}

// Ends the wait in pickContact() with the chosen id. The picker's signal is ignored when no
// contact step is open.
void DebtProposalForm::answered(const RentContact &contact)
{
    if (contactOpen_)
        Q_EMIT contactAnswered(contact.contactId());
}

void DebtProposalForm::closeContactPicker()
{
    if (contactOpen_)
        Q_EMIT contactAnswered(QString());
}

// Stores the trimmed text and whether it names a transfer target before emitting, since the signal
// carries nothing and scan() reads both fields once it resumes.
void DebtProposalForm::acceptScan(const ZorvaneQrPayload &payload)
{
    if (!scanOpen_)
        return;
    scanned_ = payload.raw().trimmed();
    scannedTarget_ = payload.isValid() && payload.isTransferTarget();
    Q_EMIT scanAnswered();
}

void DebtProposalForm::dismissScan()
{
    if (!scanOpen_)
        return;
    // An empty optional is how scan() tells a dismissal from a scanned code.
    scanned_.reset();
    Q_EMIT scanAnswered();
}

void DebtProposalForm::openDuePicker()
{
    if (screen_.busy_ || !screen_.current())
        return;
    pickerOpen_ = true;
    Q_EMIT changed();
}

// The picker closes whatever the day. A day outside the range, or a session that is no longer
// current, leaves the earlier date as it was.
void DebtProposalForm::pickDate(const QDate &day)
{
    pickerOpen_ = false;
    if (day.isValid() && day >= pickerEarliest() && day <= pickerLatest() && screen_.current())
        due_ = day;
    Q_EMIT changed();
}

// ---- the actions

void DebtProposalForm::propose()
{
    // The amount, rate and account are all judged before the early return below, so their errors
    // appear together. A missing person or date gets no text here; canVerify() reports those.
    if (screen_.busy_ || !screen_.current())
        return;
    const bool withInterest = interestEnabled();
    const std::optional<QString> cents = financialAmountInput(amountText_, 2);
    // The amount has to be accepted with 2 first; it is then read again with 4, and that second
    // text is what the body carries as principal.
    const std::optional<QString> principal = cents ? financialAmountInput(amountText_, 4) : std::nullopt;
    // With interest switched off the typed rate is ignored, so leftover text in the field can
    // neither raise an error nor be sent.
    const std::optional<QString> rate = withInterest ? debtProposalRate(rateText_) : std::optional<QString>(QStringLiteral("0"));
    const QString account = ownAccountId();
    amountError_ = principal ? QString() : QStringLiteral("Saisissez un montant valide.");
    rateError_ = rate ? QString() : QStringLiteral("Saisissez un taux valide.");
    accountError_ = account.isEmpty() ? QStringLiteral("Choisissez un compte Money personnel actif.") : QString();
    Q_EMIT changed();
    if (!principal || !rate || account.isEmpty() || !targetChosen() || !due_)
        return;
    DebtProposalInput input;
    input.target = target_;
    input.lender = lender_;
    input.ownAccountId = account;
    input.principal = *principal;
    input.currency = currency_;
    input.interestPercent = *rate;
    input.dueDate = *due_;
    // A box ticked earlier counts only if the service still offers automatic collection.
    input.automaticCollection = automaticOffered() && automatic_;
    input.note = noteText_;
    start(Step::propose, debtProposalBody(input));
}

// Starts the step without waiting for it. A QCoro task begins at once and goes on after its handle
// is dropped, so run() must deal with every exception itself: nobody awaits the result.
void DebtProposalForm::start(Step step, OrderedJson body)
{
    QCoro::Task<void> running = run(step, std::move(body));
    Q_UNUSED(running);
}

// The common frame of all steps: it refuses to start while another runs, takes the busy flag,
// turns exceptions into notices and releases the flag at the end. Only reverify and propose use
// the body.
QCoro::Task<void> DebtProposalForm::run(Step step, OrderedJson body)
{
    // The form can be destroyed while a step is suspended. The QPointer then becomes null, and no
    // member, screen_ included, may be touched after that.
    const QPointer<DebtProposalForm> self(this);
    if (screen_.busy_ || !screen_.current())
        co_return;
    // One check is made per action and handed down to its step, so every later test asks about the
    // session and state in which the action began.
    const std::function<bool()> check = screen_.actionCheck();
    screen_.busy_ = true;
    Q_EMIT screen_.changed();
    try {
        switch (step) {
        case Step::contact: {
            QCoro::Task<void> picking = pickContact(check);
            co_await std::move(picking);
            break;
        }
        case Step::scan: {
            QCoro::Task<void> scanning = scan(check);
            co_await std::move(scanning);
            break;
        }
        case Step::number: {
            QCoro::Task<void> typing = typeNumber(check);
            co_await std::move(typing);
            break;
        }
        case Step::reverify: {
            QCoro::Task<std::optional<DebtCounterparty>> verifying = resolve(std::move(body), check);
            co_await std::move(verifying);
            break;
        }
        case Step::propose: {
            QCoro::Task<void> proposing = submit(std::move(body), check);
            co_await std::move(proposing);
            break;
        }
        }
    } catch (const WalletException &error) {
        if (self)
            screen_.setNotice(error.message());
    } catch (...) {
        if (self)
            screen_.setNotice(DebtScreenState::unverifiedText());
    }
    if (!self)
        co_return;
    // Reached after success, cancellation and failure alike, as long as the form lives. Without it
    // the form would stay locked.
    screen_.busy_ = false;
    Q_EMIT screen_.changed();
}

// Asks the service who the target is and records the answer. The target is taken by value because
// callers pass target_ itself, which clearTarget() empties on the way.
QCoro::Task<std::optional<DebtCounterparty>> DebtProposalForm::resolve(OrderedJson target, std::function<bool()> check)
{
    const QPointer<DebtProposalForm> self(this);
    // Clearing first means that a failed request, a lapsed check or a changed contact leaves no
    // person chosen, and not the previous one.
    clearTarget();
    const QString actor = screen_.bound_->actor;
    QCoro::Task<DebtCounterparty> resolving = screen_.service_->resolveCounterparty(actor, currency_, target);
    const DebtCounterparty party = co_await std::move(resolving);
    if (!self || !check())
        co_return std::nullopt;
    const std::optional<ContactPaymentIntent> intent = screen_.contactIntent();
    const QString contactId = proposalMemberText(target, u"contact_id");
    // The contact the screen was opened with may carry a user id. If the service now gives another
    // user for the same contact, the user must choose again. Other contacts, and an intent without
    // a user id, skip this comparison.
    if (intent && !contactId.isEmpty() && contactId == intent->reference() && intent->contactUserId()
        && *intent->contactUserId() != party.userId())
        throw WalletException(contactChangedText());
    counterparty_ = party;
    target_ = target;
    Q_EMIT changed();
    std::optional<DebtCounterparty> verified = party;
    co_return verified;
}

// Opens a contact picker tied to this action, waits for contactAnswered and verifies the chosen
// contact. Closing the picker gives an empty id, and the earlier target stays because only
// resolve() would clear it.
QCoro::Task<void> DebtProposalForm::pickContact(std::function<bool()> check)
{
    const QPointer<DebtProposalForm> self(this);
    DebtService *service = screen_.service_.get();
    const QString actor = screen_.bound_->actor;
    // The actor is copied into the loader, so searches keep using the one the picker was opened
    // for.
    const ZorvaneContactPickerState::Loader loader = [service, actor](QString search) {
        return service->contacts(actor, std::move(search));
    };
    // deleteLater() puts off the deletion until control is back in the event loop, so a call still
    // running in the old picker can finish.
    if (picker_)
        picker_->deleteLater();
    picker_ = new ZorvaneContactPickerState(screen_.auth_, *screen_.client_, check, loader, this);
    connect(picker_, &ZorvaneContactPickerState::chosen, this, &DebtProposalForm::answered);
    contactOpen_ = true;
    Q_EMIT changed();
    const QString contactId = co_await qCoro(this, &DebtProposalForm::contactAnswered);
    if (!self)
        co_return;
    contactOpen_ = false;
    Q_EMIT changed();
    if (contactId.isEmpty() || !check())
        co_return;
    OrderedJson target = OrderedJson::object();
    target.set(QStringLiteral("contact_id"), OrderedJson(contactId));
    QCoro::Task<std::optional<DebtCounterparty>> verifying = resolve(std::move(target), check);
    co_await std::move(verifying);
}

QCoro::Task<void> DebtProposalForm::scan(std::function<bool()> check)
{
    const QPointer<DebtProposalForm> self(this);
    scanned_.reset();
    scanOpen_ = true;
    Q_EMIT changed();
    Q_EMIT scanRequested();
    co_await qCoro(this, &DebtProposalForm::scanAnswered);
    if (!self)
        co_return;
    scanOpen_ = false;
    Q_EMIT changed();
    // The result is moved out of the member before anything else, so no later step finds an old
    // scan. scannedTarget_ has a meaning only when this text is present.
    const std::optional<QString> raw = scanned_;
    scanned_.reset();
    if (!raw || raw->isEmpty() || !check())
        co_return;
    if (!scannedTarget_) {
        screen_.setNotice(QStringLiteral("Scannez le QR d’un compte Money personnel Zorvane."));
        co_return;
    }
    // The raw text of the code goes to the service as the reference; the payload was used only to
    // judge what kind of code it is.
    const OrderedJson target = proposalTarget(*raw, QStringLiteral("qr"));
    QCoro::Task<std::optional<DebtCounterparty>> verifying = resolve(target, check);
    co_await std::move(verifying);
}

QCoro::Task<void> DebtProposalForm::typeNumber(std::function<bool()> check)
{
    const QPointer<DebtProposalForm> self(this);
    numberError_.clear();
    // Kept in a member so that numberStale() can test the action while the entry is open; it is
    // dropped again once an answer arrives.
    numberCheck_ = check;
    numberOpen_ = true;
    Q_EMIT changed();
    const QString number = co_await qCoro(this, &DebtProposalForm::numberAnswered);
    if (!self)
        co_return;
    numberOpen_ = false;
    numberCheck_ = nullptr;
    numberError_.clear();
    Q_EMIT changed();
    // Empty means the entry was closed or the form was reset. The earlier target is kept in that
    // case.
    if (number.isEmpty() || !check())
        co_return;
    const OrderedJson target = proposalTarget(number, QStringLiteral("number"));
    QCoro::Task<std::optional<DebtCounterparty>> verifying = resolve(target, check);
    co_await std::move(verifying);
}

// Takes the proposal from quote to signature: verify the person if needed, get the quote, compare
// its other party, show the terms, sign. The order matters, since the user must see and sign terms
// that name the person they chose.
QCoro::Task<void> DebtProposalForm::submit(OrderedJson body, std::function<bool()> check)
{
    const QPointer<DebtProposalForm> self(this);
    DebtScreenState *screen = &screen_;
    const bool lender = lender_;
    std::optional<DebtCounterparty> party = counterparty_;
    // Happens when the target is the contact the screen came with, which reset() sets without
    // verifying. The body already holds its own copy of the target, so clearing target_ in
    // resolve() does not change it.
    if (!party) {
        QCoro::Task<std::optional<DebtCounterparty>> verifying = resolve(target_, check);
        party = co_await std::move(verifying);
        if (!self || !party)
            co_return;
    }
    if (!check())
        co_return;
    const QString actor = screen->bound_->actor;
    QCoro::Task<OrderedJson> quoting = screen->service_->quote(actor, QString(), body);
    const OrderedJson quote = co_await std::move(quoting);
    if (!self || !check())
        co_return;
    const OrderedJson agreement = quote.value(u"agreement");
    // Without a hash there is nothing to tie the signature to, so the proposal stops here.
    const QString termsHash = proposalMemberText(agreement, u"terms_hash");
    if (termsHash.isEmpty())
        throw WalletException(DebtScreenState::unverifiedText());
    // The other person has the role opposite to the user's: a lender compares the quote's
    // borrower, a borrower its lender.
    const OrderedJson other = agreement.value(lender ? u"borrower" : u"lender");
    // On a mismatch the person is cleared before the error is raised, so the next attempt has to
    // choose and verify again.
    if (!party->matches(other)) {
        if (check())
            clearTarget();
        throw WalletException(accountChangedText());
    }
    const QVariantMap terms = agreement.toQJson().toObject().toVariantMap();
    QCoro::Task<bool> reviewing =
        screen->review(QStringLiteral("Vérifier les conditions de l’accord"), DebtScreenState::termsText(terms), check);
    const bool proceed = co_await std::move(reviewing);
    if (!self || !proceed)
        co_return;
    // The hash comes from the same quote whose terms were just shown, so what is signed refers to
    // the terms the user accepted.
    body.set(QStringLiteral("terms_hash"), OrderedJson(termsHash));
    QCoro::Task<std::optional<OrderedJson>> signing =
        screen->confirm(QString(), std::move(body), QStringLiteral("Signer ma proposition"), check);
    const std::optional<OrderedJson> answer = co_await std::move(signing);
    // No answer from the confirmation ends the step without a notice.
    if (!self || !answer || !screen->current())
        co_return;
    // The signed answer must name the new debt; otherwise the user is told the result is
    // unverified and not that the proposal was sent.
    const QString debtId = proposalMemberText(answer->value(u"agreement"), u"debt_id");
    if (debtId.isEmpty())
        throw WalletException(DebtScreenState::unverifiedText());
    screen->setNotice(lender ? QStringLiteral("Offre envoyée. Vous pourrez verser le prêt après l’accord de l’emprunteur.")
                             : QStringLiteral("Demande envoyée. Le prêteur pourra verser les fonds après avoir accepté."));
    screen->setDebtId(debtId);
}
