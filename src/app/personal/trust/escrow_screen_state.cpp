/*
 * Drives an escrow page from form to receipt: it checks the creation form, resolves the
 * beneficiary, runs creation and settlement as reviewed money steps, and turns the holder's escrow
 * maps into cards. User calls enter through plain methods that check state, then start coroutines
 * whose tasks are dropped. Each coroutine that acts for the user takes the session first and tests
 * it again, with a guarded pointer to the page, after waiting. Creation reports through one
 * outcome object and card settlement through another, while delivery and dispute report through
 * the feedback. cardOf() decides which actions a card offers, and the same answer is tested again
 * before an action starts.
 */
#include "escrow_screen_state.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "foundation/moneystep/money_step_intent.h"
#include "personal/tontines/holder_money_step.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/outcomes/unsettled_items.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "trust_flow.h"
#include "trust_payment_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QStringList>
#include <QTimer>

namespace {

using TrustFlow::shown;

// Strict on the type: a missing key, the number 1 or the text "true" all read as false. Since the
// card's actions depend on these flags, a malformed reply withdraws an action that needs the flag
// set, such as the receipt.
bool flag(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// A value of another type, or none, gives an empty map, which personOf() then shows as "-".
QVariantMap mapAt(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// The first field that is not blank wins, in the order name, phone, email. A person whose name is
// only spaces and whose phone is set is shown by the phone.
QString personOf(const QVariantMap &person)
{
    for (const char *key : {"name", "phone", "email"}) {
        const QString text = shown(person.value(QLatin1String(key))).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("-");
}

// Any status not listed, the empty one included, gets the "Bloque" chip. The actions do not follow
// the chip: cardOf() compares the status with "pending" exactly, so an unknown status shows as
// blocked and offers nothing.
std::pair<QString, QString> chipOf(const QString &status)
{
    if (status == u"released")
        return {QStringLiteral("Libere"), QStringLiteral("success")};
    if (status == u"cancelled")
        return {QStringLiteral("Annule"), QStringLiteral("warning")};
    if (status == u"disputed")
        return {QStringLiteral("Litige"), QStringLiteral("danger")};
    return {QStringLiteral("Bloque"), QStringLiteral("info")};
}

} // namespace

// With no running WalletApp all three providers are null. The page still builds: the holder, the
// wallet and the auth provider are each tested for null before the constructor or a flow uses
// them.
EscrowScreenState::EscrowScreenState(QObject *parent)
    : EscrowScreenState(
          WalletApp::current() ? WalletApp::current()->holderAs<TrustPaymentProvider>(HolderSlot::trustPayments)
                               : nullptr,
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr, parent)
{
}

EscrowScreenState::EscrowScreenState(TrustPaymentProvider *holder, AuthProvider *auth, WalletProvider *wallet,
                                     QObject *parent, PinAsk askPin)
    : TrustListPageState(holder, auth, &TrustPaymentProvider::escrows, parent)
    , wallet_(wallet)
    , askPin_(std::move(askPin))
    , outcome_(new MoneyStepOutcome(this))
    , cardOutcome_(new MoneyStepOutcome(this))
{
    if (holder_) {
        // A reset dropped the answers in flight: an open page loads again.
        connect(holder_, &TrustPaymentProvider::wasReset, this, [this] {
            forgetUncertainCreation();
            // Deferred to the next turn of the event loop, so the load starts once the holder has
            // finished announcing its reset. Whether the page is current and a session exists is
            // read then, not at the time of the signal.
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_ && session())
                    refresh();
            });
        });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &EscrowScreenState::sessionChanged);
    // The card that tells the money step reads it from its card.
    connect(cardOutcome_, &MoneyStepOutcome::changed, this, &EscrowScreenState::changed);
    // After the first frame, once the route's inputs are set.
    QTimer::singleShot(0, this, &EscrowScreenState::start);
}

EscrowScreenState::~EscrowScreenState() = default;

// The one place that decides the role's actions. runAction() and the check of doSettle() call it
// too, so a changed condition here changes both what is shown and what may be sent. Example:
// pending, payer, delivered but not received gives the first hint and showReceipt, with showCancel
// false; the same escrow before delivery gives showCancel alone.
QVariantMap EscrowScreenState::cardOf(const QVariantMap &escrow)
{
    const QString status = shown(escrow.value(QStringLiteral("status")));
    const auto [label, role] = chipOf(status);
    const bool pending = status == u"pending";
    const bool payer = flag(escrow, "is_payer");
    const bool beneficiary = flag(escrow, "is_beneficiary");
    const bool delivered = flag(escrow, "beneficiary_confirmed");
    const bool received = flag(escrow, "payer_confirmed");
    QString hint;
    if (pending && payer && delivered && !received)
        hint = QStringLiteral("Le vendeur a déclaré l’envoi ou la remise. Les fonds sont bloqués jusqu’à votre "
                              "confirmation de réception.");
    else if (pending && payer && received && !delivered)
        hint = QStringLiteral("Votre réception a été enregistrée. Les fonds restent bloqués jusqu’à la déclaration "
                              "du vendeur.");
    const QString title = shown(escrow.value(QStringLiteral("title")));
    return QVariantMap{
        {QStringLiteral("escrowId"), shown(escrow.value(QStringLiteral("escrow_id")))},
        {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Sequestre") : title},
        {QStringLiteral("statusLabel"), label},
        {QStringLiteral("statusRole"), role},
        {QStringLiteral("amountText"),
         financialMoneyText(escrow.value(QStringLiteral("amount")), shown(escrow.value(QStringLiteral("currency"))))},
        {QStringLiteral("beneficiaryText"), QStringLiteral("Beneficiaire: ") + personOf(mapAt(escrow, "beneficiary"))},
        {QStringLiteral("payerText"), QStringLiteral("Payeur: ") + personOf(mapAt(escrow, "payer"))},
        {QStringLiteral("conditions"), shown(escrow.value(QStringLiteral("conditions_text"))).trimmed()},
        {QStringLiteral("delivered"), delivered},
        {QStringLiteral("received"), received},
        {QStringLiteral("disputed"), status == u"disputed"},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("hint"), hint},
        {QStringLiteral("showDelivery"), pending && beneficiary && !delivered},
        {QStringLiteral("showReceipt"), pending && payer && delivered && !received},
        {QStringLiteral("showCancel"), pending && payer && !received && !delivered},
        {QStringLiteral("escrow"), escrow},
    };
}

// Only stores the value. examineIntent() reads it once, from start(), so an intent set after that
// is kept but never adopted into the form.
void EscrowScreenState::setIntent(const QVariant &intent)
{
    if (intent_ == intent)
        return;
    intent_ = intent;
    Q_EMIT inputsChanged();
}

// Cards are built anew from the holder's list at each call, so nothing here can go stale, but what
// they depend on must be followed by changed().
QVariantList EscrowScreenState::cards() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const QVariant &entry : holder_->escrows()) {
        QVariantMap card = cardOf(entry.toMap());
        // A write whose outcome is unknown blocks its escrow until the list
        // shows what the service holds.
        const QString id = card.value(QStringLiteral("escrowId")).toString();
        card.insert(QStringLiteral("actionsEnabled"), !holder_->isLoading() && !holder_->isPending(id));
        // The last outcome of its own actions, told in the card: its money
        // step's (with the receipt), else its feedback.
        if (!toldEscrow_.isEmpty() && id == toldEscrow_) {
            const bool step = cardOutcome_->shown() || cardOutcome_->hasReceipt();
            card.insert(QStringLiteral("toldTitle"), step ? cardOutcome_->title() : feedback_.title);
            card.insert(QStringLiteral("toldText"), step ? cardOutcome_->actionText() : feedback_.text);
            card.insert(QStringLiteral("toldTone"), step ? int(cardOutcome_->tone()) : feedback_.tone);
            card.insert(QStringLiteral("toldReceipt"), step && cardOutcome_->hasReceipt());
        }
        out.append(card);
    }
    return out;
}

void EscrowScreenState::setTitle(const QString &title)
{
    if (title_ == title)
        return;
    title_ = title;
    Q_EMIT changed();
}

void EscrowScreenState::setAmount(const QString &amount)
{
    if (amount_ == amount)
        return;
    amount_ = amount;
    Q_EMIT changed();
}

void EscrowScreenState::setConditions(const QString &conditions)
{
    if (conditions_ == conditions)
        return;
    conditions_ = conditions;
    Q_EMIT changed();
}

// Any other currency is ignored without a word. start() passes the wallet's selection through
// here, so a wallet set to something else leaves the form on its default USD.
void EscrowScreenState::setCurrency(const QString &currency)
{
    if ((currency != u"USD" && currency != u"CDF") || currency_ == currency)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

ZorvaneQrIdentity EscrowScreenState::scannedIdentity() const
{
    return scanned_ ? scanned_->identityOrEmpty() : ZorvaneQrIdentity();
}

// resolving_ covers the time when doCreate() reads the beneficiary and outcome_ is not running a
// step yet. Without it a second press during that read could start a second creation.
bool EscrowScreenState::canCreate() const
{
    return holder_ && !holder_->isLoading() && !holder_->escrowCreationPending() && !resolving_ && !outcome_->busy();
}

// Computed from the present form, not just from the flag: changing a field withdraws the question,
// and restoring the same content brings it back. An empty uncertainContent_ can stand for "none"
// because formContent() always contains its separators.
bool EscrowScreenState::secondEscrowAsked() const
{
    return askedSecond_ && !uncertainContent_.isEmpty() && uncertainContent_ == formContent();
}

bool EscrowScreenState::canConfirmSecondEscrow() const
{
    return secondEscrowAsked() && canCreate();
}

// secondConfirmed_ must be set before create(), which would otherwise ask the same question again.
// doCreate() takes the flag back as it starts.
void EscrowScreenState::confirmSecondEscrow()
{
    if (!canConfirmSecondEscrow())
        return;
    askedSecond_ = false;
    secondConfirmed_ = true;
    create();
}

// What is sent can differ from what the field shows. A scan sends its raw payload while the field
// shows the account number, and a contact sends the user id while the field shows the display
// name. Only typed text is sent as shown, trimmed.
QString EscrowScreenState::sentBeneficiary() const
{
    if (scanned_)
        return scanned_->raw();
    if (adoptedActor_)
        return adoptedContact_;
    return beneficiary_.trimmed();
}

// Two forms are the same creation when these texts are equal. The amount goes through the same
// exactNumber() as in create(), so spellings it brings to one text count as one content; an amount
// it refuses is compared as typed. The separator keeps neighbouring fields apart: title "a" with
// amount "12" does not equal title "a1" with amount "2".
QString EscrowScreenState::formContent() const
{
    const QString amount = TrustFlow::exactNumber(amount_, 2).value_or(amount_.trimmed());
    return QStringList{sentBeneficiary(), conditions_.trimmed(), currency_, title_.trimmed(), amount}.join(QChar(0x1f));
}

// Drops both the kept key and the question about a second escrow. Run when the holder is reset, so
// a creation from before the reset no longer holds back the form.
void EscrowScreenState::forgetUncertainCreation()
{
    keptContent_.clear();
    keptKey_.clear();
    uncertainContent_.clear();
    secondConfirmed_ = false;
    askedSecond_ = false;
}

void EscrowScreenState::start()
{
    if (wallet_)
        setCurrency(wallet_->selectedCurrency());
    refresh();
    examineIntent();
}

// Adopts the contact only if the intent was made under the present session. The actor and
// generation are kept beside the contact so that intentMatches() can test them again on each
// session change and just before sending.
void EscrowScreenState::examineIntent()
{
    if (intentExamined_)
        return;
    intentExamined_ = true;
    // An unset intent, or one of another type, ends here; the form then simply starts with no
    // beneficiary.
    if (intent_.metaType() != QMetaType::fromType<ContactEscrowIntent>())
        return;
    const ContactEscrowIntent intent = intent_.value<ContactEscrowIntent>();
    if (!contactSessionMatches(auth_, intent.actor(), intent.generation()))
        return;
    // Nobody pays himself through escrow, and only a bare user id names
    // the contact without doubt.
    if (intent.contactUserId().toLower() == intent.actor().toLower())
        return;
    const std::optional<ZorvaneQrPayload> parsed = ZorvaneQrPayload::parse(intent.contactUserId());
    if (!parsed || parsed->type() != u"uuid")
        return;
    adoptedActor_ = intent.actor();
    adoptedGeneration_ = intent.generation();
    adoptedContact_ = intent.contactUserId();
    const QString name = intent.displayName().trimmed();
    // This is display text only. While the contact is adopted, sentBeneficiary() returns the user
    // id, so the fallback label is never what is sent.
    beneficiary_ = name.isEmpty() ? QStringLiteral("Contact Zorvane") : name;
    scanned_.reset();
    Q_EMIT changed();
}

bool EscrowScreenState::intentMatches() const
{
    return adoptedActor_ && contactSessionMatches(auth_, *adoptedActor_, adoptedGeneration_);
}

// Only a beneficiary adopted from a contact is tied to the session and cleared here, text
// included. Typed or scanned beneficiaries and the other fields stay.
void EscrowScreenState::sessionChanged()
{
    if (adoptedActor_ && !intentMatches()) {
        adoptedActor_.reset();
        adoptedContact_.clear();
        beneficiary_.clear();
    }
    Q_EMIT changed();
}

// Leaves beneficiary_ alone: the callers set or clear the text themselves. Forgetting to do so
// would turn a contact's display name into typed text, which sentBeneficiary() would then send.
void EscrowScreenState::dropSources()
{
    scanned_.reset();
    adoptedActor_.reset();
    adoptedContact_.clear();
}

// The comparison comes first so that a field writing back the text it was given is not taken for
// typing. After a scan puts an account number in the field, the same number coming back keeps the
// scan; any other text drops it.
void EscrowScreenState::typeBeneficiary(const QString &text)
{
    if (beneficiary_ == text)
        return;
    beneficiary_ = text;
    dropSources();
    Q_EMIT changed();
}

// An empty message leaves toldEscrow_ as it is. doSettle() relies on this: it names its escrow
// first, then clears the old feedback with an empty message.
void EscrowScreenState::setFeedback(const QString &message, bool error)
{
    // The form's own words, told on the page's line.
    if (!message.isEmpty())
        toldEscrow_.clear();
    setFeedback(HolderTold::plain(message, error));
}

// Dropping the task does not stop the coroutine, which runs on to its end. Nobody is left to
// receive an exception, which is why load() catches everything.
void EscrowScreenState::refresh()
{
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading);
}

QCoro::Task<void> EscrowScreenState::load()
{
    if (!holder_)
        co_return;
    try {
        co_await holder_->loadEscrows();
    } catch (...) {
        // The holder keeps its failures in its error text.
    }
}

// A refused payload leaves the form as it was, an earlier scan or contact included. An accepted
// one replaces the contact, so at most one source is set at a time.
void EscrowScreenState::scanned(const ZorvaneQrPayload &payload)
{
    if (!payload.isValid() || !payload.isTransferTarget()) {
        setFeedback(QStringLiteral("Ce QR ne correspond pas a un utilisateur Zorvane."), true);
        return;
    }
    adoptedActor_.reset();
    adoptedContact_.clear();
    scanned_ = payload;
    beneficiary_ = payload.identityOrEmpty().accountNumber();
    setFeedback(QStringLiteral("Beneficiaire ajoute depuis le QR."), false);
}

// The order matters. Field errors are gathered and announced before the session is tested, so they
// show even without one. The question about a second escrow comes next, and the contact's session
// is tested last, just before the values are handed over.
void EscrowScreenState::create()
{
    if (!canCreate())
        return;
    toldEscrow_.clear();
    formErrors_.clear();
    if (title_.trimmed().isEmpty())
        formErrors_.insert(QStringLiteral("title"), QStringLiteral("Objet requis"));
    if (beneficiary_.trimmed().isEmpty())
        formErrors_.insert(QStringLiteral("beneficiary"), QStringLiteral("Beneficiaire requis"));
    // Exact to the hundredth: a third decimal is refused, never rounded.
    const std::optional<QString> exact = TrustFlow::exactNumber(amount_, 2);
    if (!exact)
        formErrors_.insert(QStringLiteral("amount"), QStringLiteral("Montant invalide"));
    Q_EMIT changed();
    if (!formErrors_.isEmpty() || !session())
        return;
    // The same content as a creation whose outcome is unknown is not sent
    // until the user, having read the reloaded list, asks for a second one.
    if (!uncertainContent_.isEmpty() && uncertainContent_ == formContent() && !secondConfirmed_) {
        askedSecond_ = true;
        Q_EMIT changed();
        return;
    }
    // A contact adopted under another session is removed and nothing is sent; the user has to name
    // the beneficiary again.
    if (adoptedActor_ && !intentMatches()) {
        dropSources();
        beneficiary_.clear();
        Q_EMIT changed();
        return;
    }
    // Everything is passed by value as it stands at the press. Edits made while the beneficiary is
    // read or the review is open change neither the request nor the content it is remembered by.
    QCoro::Task<void> creating =
        doCreate(sentBeneficiary(), conditions_.trimmed(), currency_, title_.trimmed(), *exact, formContent());
    Q_UNUSED(creating);
}

QCoro::Task<void> EscrowScreenState::doCreate(QString beneficiary, QString conditions, QString currency, QString title,
                                              QString amount, QString content)
{
    const std::optional<Session> now = session();
    // A confirmed second escrow counts for this press only.
    const bool second = secondConfirmed_ && content == uncertainContent_;
    secondConfirmed_ = false;
    if (!now || !holder_ || outcome_->busy())
        co_return;
    // The page can be closed during any wait below. After each co_await this pointer is tested
    // before a member is touched.
    const QPointer<EscrowScreenState> self(this);
    outcome_->dismiss();
    cardOutcome_->dismiss();
    // Whom the service will pay, read before the review: the scanned
    // person, or the one the typed text names; a text that names nobody is
    // refused beside its field, once, and no PIN is asked.
    QString confirmed;
    // A scan that carries a display name is reviewed under that name without a read. A scan
    // without one goes through the service like typed text.
    if (scanned_ && !scannedIdentity().displayName().isEmpty()) {
        confirmed = scannedIdentity().displayName();
    } else {
        resolving_ = true;
        Q_EMIT changed();
        std::optional<MoneyStepRefusal> refused;
        bool notFound = false;
        try {
            QCoro::Task<OrderedJson> reading = holder_->escrowBeneficiary(beneficiary);
            const OrderedJson found = co_await std::move(reading);
            const QString number = found.value(u"account_number").scalarText();
            // The review shows "name · account number", or the name alone when the reply has no
            // number.
            confirmed = found.value(u"display_name").scalarText() + (number.isEmpty() ? QString() : QStringLiteral(" · ") + number);
        } catch (const WalletException &failure) {
            MoneyStepRefusal told;
            // The service's own refusal goes beside the beneficiary; a read
            // that could not be done, beside the action.
            told.place = failure.statusCode() && *failure.statusCode() < 500 ? PageToldOutcome::Place::Recipient
                                                                             : PageToldOutcome::Place::Action;
            told.text = failure.message().isEmpty() ? WalletReader::unavailableText() : failure.message();
            refused = told;
            notFound = failure.statusCode() == std::optional<int>(404);
        } catch (...) {
            MoneyStepRefusal told;
            told.text = WalletReader::unavailableText();
            refused = told;
        }
        if (!self)
            co_return;
        // Cleared before the session test and every return that follows. Left set, it would keep
        // canCreate() false for as long as the page lives.
        resolving_ = false;
        Q_EMIT changed();
        if (!holds(*now))
            co_return;
        // Only a 404 takes this road. Other refusals, a 422 for instance, are told directly below,
        // and neither kind reaches the creation step.
        if (refused && notFound) {
            // A text that names nobody: the road refuses it at the
            // beneficiary, before any review or PIN.
            MoneyStep unknown(MoneyStepNames::escrow);
            unknown.facts.unresolvedRecipient = beneficiary;
            const Session opened = *now;
            unknown.current = TrustFlow::stillHolds(self, holder_, auth_, opened);
            QCoro::Task<MoneyStepOutcome::Result> refusing = outcome_->run(this, std::move(unknown));
            co_await std::move(refusing);
            co_return;
        }
        if (refused) {
            outcome_->tell(refused->place, refused->text, OperationFeedbackTone::Error);
            co_return;
        }
    }
    MoneyStep step(MoneyStepNames::escrow);
    step.review = MoneyStepReview(QStringLiteral("Vérifier le séquestre"))
                      .line(QStringLiteral("Objet"), title)
                      .amount(amount, currency, QStringLiteral("Montant bloqué"))
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(confirmed)
                      .debited(TrustFlow::debitedAccountText())
                      .closing(QStringLiteral("Les fonds restent bloqués jusqu’à la remise ou l’annulation."));
    // The balance is given to the step only when there is a wallet; without one the facts stay
    // unset and the step goes on.
    if (wallet_) {
        step.facts.available = wallet_->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = QStringLiteral("PIN sequestre");
    step.receiptTitle = QStringLiteral("Séquestre");
    // The client keeps the form's key until a definite answer; a second
    // escrow the user asked for after an unknown outcome is a new one,
    // under a key the client draws for it.
    if (second || keptContent_ != content) {
        keptContent_ = content;
        keptKey_ = second ? UnsettledItems::another() : QString();
    }
    const QString key = keptKey_;
    const QPointer<TrustPaymentProvider> holder(holder_);
    // The call captures copies and the guarded holder, not the page, so it does not depend on form
    // fields that may have changed since the press.
    step.send = HolderMoneyStep::send(holder, [holder, beneficiary, conditions, currency, title, amount, key](QString pin) {
        return holder->createEscrow(beneficiary, conditions, currency, std::optional<QString>(std::move(pin)), title,
                                    amount, key);
    }, QStringLiteral("Fonds bloques. Le sequestre est maintenant actif."));
    // Sources go together with the fields: a scan left behind would still be returned by
    // sentBeneficiary() under an empty field. The currency is kept for the next escrow.
    step.clear = [self] {
        if (!self)
            return;
        self->title_.clear();
        self->beneficiary_.clear();
        self->amount_.clear();
        self->conditions_.clear();
        self->dropSources();
        Q_EMIT self->changed();
    };
    step.current = TrustFlow::stillHolds(self, holder_, auth_, *now);
    QCoro::Task<MoneyStepOutcome::Result> running = HolderMoneyStep::run(outcome_, this, std::move(step), askPin_);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    using Result = MoneyStepOutcome::Result;
    // These three results settle the matter, so the same content may be sent again without a
    // question. NotConfirmed keeps the key and marks the content, which makes the next identical
    // press ask first. Any other result leaves all of it untouched, including an uncertainty from
    // an earlier press.
    if (result == Result::Applied || result == Result::Held || result == Result::Refused) {
        keptContent_.clear();
        keptKey_.clear();
        uncertainContent_.clear();
    } else if (result == Result::NotConfirmed) {
        // The content taken at the press, not formContent() read now: the fields may have changed
        // while the step ran.
        uncertainContent_ = content;
    }
    // The outcome is the page's one text: the holder's error does not say
    // it again.
    if (holder_ && (result == Result::Refused || result == Result::NotConfirmed))
        holder_->writeFailureTold();
    Q_EMIT changed();
}

// The card is computed again from the map handed in, so an action its role or status does not
// offer is dropped here. An unknown action name ends at the last test. Delivery moves no money and
// goes through doAction(); receipt and cancel share doSettle().
void EscrowScreenState::runAction(const QVariantMap &escrow, const QString &action)
{
    if (!holder_ || holder_->isLoading())
        return;
    const QVariantMap card = cardOf(escrow);
    const QString id = card.value(QStringLiteral("escrowId")).toString();
    if (id.isEmpty() || holder_->isPending(id))
        return;
    if (action == u"delivery" && card.value(QStringLiteral("showDelivery")).toBool()) {
        TrustPaymentProvider *holder = holder_;
        PinCall call = [holder, id](std::optional<QString> pin) { return holder->confirmEscrowDelivery(id, pin); };
        QCoro::Task<void> running = doAction(std::move(call), QStringLiteral("PIN envoi ou remise"),
                                             QStringLiteral("Envoi ou remise enregistré."), id);
        Q_UNUSED(running);
        return;
    }
    const bool release = action == u"receipt" && card.value(QStringLiteral("showReceipt")).toBool();
    if (!release && !(action == u"cancel" && card.value(QStringLiteral("showCancel")).toBool()))
        return;
    QCoro::Task<void> settling = doSettle(escrow, release);
    Q_UNUSED(settling);
}

QCoro::Task<void> EscrowScreenState::doSettle(QVariantMap escrow, bool release)
{
    const std::optional<Session> now = session();
    // Both outcomes are tested, so a settlement does not start while a creation or another
    // settlement is running.
    if (!now || !holder_ || cardOutcome_->busy() || outcome_->busy())
        co_return;
    const QPointer<EscrowScreenState> self(this);
    const QPointer<TrustPaymentProvider> holder(holder_);
    const QVariantMap card = cardOf(escrow);
    const QString id = card.value(QStringLiteral("escrowId")).toString();
    const QString held = QStringLiteral("Séquestre « ") + card.value(QStringLiteral("title")).toString()
        + QStringLiteral(" »");
    const QString amount = shown(escrow.value(QStringLiteral("amount")));
    const QString currency = shown(escrow.value(QStringLiteral("currency")));
    outcome_->dismiss();
    // Set before the step runs, so that cards() shows the step's progress and result in this
    // escrow's card.
    toldEscrow_ = id;
    setFeedback(QString(), false);
    MoneyStep step(release ? MoneyStepNames::escrowRelease : MoneyStepNames::escrowCancel);
    // Released, the money goes to the beneficiary; cancelled, back to the
    // payer: each as the service names them.
    step.review = MoneyStepReview(release ? QStringLiteral("Vérifier la libération des fonds")
                                          : QStringLiteral("Vérifier l’annulation du séquestre"))
                      .amount(amount, currency, release ? QStringLiteral("Montant libéré") : QStringLiteral("Montant rendu"))
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(personOf(mapAt(escrow, release ? "beneficiary" : "payer")),
                                 release ? QStringLiteral("Versé à") : QStringLiteral("Rendu à"))
                      .debited(held, QStringLiteral("Fonds bloqués"))
                      .closing(release ? QStringLiteral("Vous confirmez avoir reçu ce que protège le séquestre : ses "
                                                        "fonds vont au vendeur, sans retour possible.")
                                       : QStringLiteral("Le séquestre sera annulé et ses fonds reviendront sur votre "
                                                        "compte."));
    step.pinTitle = release ? QStringLiteral("PIN réception") : QStringLiteral("PIN annulation");
    step.receiptTitle = release ? QStringLiteral("Fonds du séquestre libérés") : QStringLiteral("Séquestre annulé");
    step.receiptPayer = held;
    // The escrow as the service holds it now: one settled, disputed or
    // declared elsewhere since the list was read is refused before the
    // review.
    const QString offered = release ? QStringLiteral("showReceipt") : QStringLiteral("showCancel");
    // Tests the same card flag that offered the button, on a list just read. If the seller has
    // declared delivery meanwhile, the escrow is still pending but showCancel is false, so the
    // cancellation is refused. An escrow no longer in the list is refused as well.
    step.check = [holder, id, offered]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!holder)
            co_return std::nullopt;
        QCoro::Task<void> reading = holder->loadEscrows();
        co_await std::move(reading);
        if (!holder)
            co_return std::nullopt;
        for (const QVariant &entry : holder->escrows()) {
            const QVariantMap read = cardOf(entry.toMap());
            if (read.value(QStringLiteral("escrowId")).toString() == id && read.value(offered).toBool())
                co_return std::nullopt;
        }
        MoneyStepRefusal refusal;
        refusal.text = QStringLiteral("Ce séquestre a changé depuis l’affichage de la liste : cette action ne lui est "
                                      "plus ouverte.");
        co_return refusal;
    };
    step.send = HolderMoneyStep::send(holder, [holder, id, release](QString pin) {
        std::optional<QString> typed(std::move(pin));
        return release ? holder->confirmEscrowReceipt(id, typed) : holder->cancelEscrow(id, typed);
    }, release ? QStringLiteral("Réception confirmée. Les fonds ont été transférés au vendeur.")
               : QStringLiteral("Sequestre annule et fonds rembourses."));
    const Session opened = *now;
    // Nothing typed: the list the holder reads again after success shows
    // the escrow settled.
    closedFormMoneyStep(step, TrustFlow::stillHolds(self, holder_, auth_, opened), nullptr, nullptr, nullptr);
    QCoro::Task<MoneyStepOutcome::Result> running = HolderMoneyStep::run(cardOutcome_, this, std::move(step), askPin_);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The outcome is the list's one text: the holder's error does not say
    // it again.
    if (self && holder_ && (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed))
        holder_->writeFailureTold();
    if (!self)
        co_return;
    Q_EMIT changed();
    // A Busy result is not announced as an ending. For the others, only Applied is reported as
    // success; a step held or not confirmed ends with false.
    if (result != MoneyStepOutcome::Result::Busy)
        Q_EMIT cardStepEnded(id, result == MoneyStepOutcome::Result::Applied);
}

// For a write that needs a PIN but no review. Its result is told as feedback in the card, not as a
// money step.
QCoro::Task<void> EscrowScreenState::doAction(PinCall call, QString pinTitle, QString success, QString escrowId)
{
    const std::optional<Session> now = session();
    if (!now)
        co_return;
    // What was told of an earlier step goes: the feedback tells this one,
    // in the escrow's card.
    outcome_->dismiss();
    cardOutcome_->another(QString());
    toldEscrow_ = escrowId;
    const QPointer<EscrowScreenState> self(this);
    const Session held = *now;
    const std::function<bool()> still = TrustFlow::stillHolds(self, holder_, auth_, held);
    QCoro::Task<std::optional<bool>> writing =
        TrustFlow::writeWithPin(this, auth_, askPin_, pinTitle, still, std::move(call));
    const std::optional<bool> done = co_await std::move(writing);
    // No value means there is no write to tell about, so the flow ends silently, with neither
    // feedback nor cardStepEnded. A value of either kind goes on, and the holder's last outcome
    // decides what is told.
    if (!done || !self || !holder_)
        co_return;
    // Told from what the write did, never from the holder's bool.
    const QString error = holderError();
    const HolderTold told =
        holderTold(holder_->lastOutcome(), success, error.isEmpty() ? QStringLiteral("Operation impossible.") : error);
    if (!told.applied) {
        // Told once, in the card: the holder's error does not say it again.
        holder_->writeFailureTold();
        setFeedback(told);
        Q_EMIT cardStepEnded(escrowId, false);
        co_return;
    }
    // The balance is read again before success is told. A failure of that read is swallowed, since
    // the delivery is already recorded and must still be told as done.
    if (wallet_) {
        try {
            co_await wallet_->loadBalance(false);
        } catch (...) {
        }
    }
    // Waiting for the balance gave the page time to close or the session time to change, so both
    // are tested again; the words of one session are not shown in another.
    if (self && holds(*now)) {
        setFeedback(told);
        Q_EMIT cardStepEnded(escrowId, true);
    }
}

// Remembers the session in which the dialog was asked for. submitDispute() accepts the reason only
// while that same session holds.
void EscrowScreenState::dispute(const QVariantMap &escrow)
{
    const QString id = shown(escrow.value(QStringLiteral("escrow_id")));
    disputeSession_ = session();
    if (!disputeSession_ || id.isEmpty() || !holder_ || holder_->isLoading() || holder_->isPending(id))
        return;
    Q_EMIT disputeRequested(id);
}

void EscrowScreenState::submitDispute(const QString &escrowId, const QString &reason)
{
    // A blank reason returns without using up the remembered session, so the dialog can submit
    // again with a real one.
    if (!disputeSession_ || !holds(*disputeSession_) || reason.trimmed().isEmpty())
        return;
    const Session opened = *disputeSession_;
    // Cleared before sending: one opening of the dialog allows one dispute, and a repeated submit
    // finds no session and does nothing.
    disputeSession_.reset();
    outcome_->dismiss();
    cardOutcome_->dismiss();
    QCoro::Task<void> sending = doDispute(opened, escrowId, reason.trimmed());
    Q_UNUSED(sending);
}

QCoro::Task<void> EscrowScreenState::doDispute(Session session, QString escrowId, QString reason)
{
    const QPointer<EscrowScreenState> self(this);
    const QPointer<TrustPaymentProvider> holder(holder_);
    if (!holder)
        co_return;
    try {
        QCoro::Task<bool> disputing = holder->disputeEscrow(escrowId, reason);
        co_await std::move(disputing);
    } catch (...) {
        // The holder's outcome says what the write did.
    }
    // If the page closed or the session changed while the dispute was sent, nothing is told here.
    // The write itself is not undone.
    if (!self || !holder || !holds(session))
        co_return;
    const QString error = holderError();
    const HolderTold told = holderTold(holder->lastOutcome(), QStringLiteral("Litige transmis à Zorvane."),
                                       error.isEmpty() ? QStringLiteral("Litige impossible.") : error);
    // Told once, in the escrow's card.
    if (!told.applied)
        holder->writeFailureTold();
    // Named before the feedback is set, so the text appears in this escrow's card instead of on
    // the page's line. submitDispute() dismissed both outcomes beforehand, because cards() prefers
    // a step's outcome to the feedback.
    toldEscrow_ = escrowId;
    setFeedback(told);
    Q_EMIT cardStepEnded(escrowId, told.applied);
}
