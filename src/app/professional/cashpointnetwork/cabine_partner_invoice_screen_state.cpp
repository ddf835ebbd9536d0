/*
 * Runs the look-up, claim, release, cash collection and receipt saving of one partner invoice as
 * coroutines over a single stored invoice. invoice_ and invoiceContext_ are set and reset
 * together, and the display getters go through shownInvoice(), which compares that context with
 * the current one. A look-up has to succeed first, since the actions start from the stored
 * invoice. Claim and release ask for the PIN in actTask(), while a collection hands a MoneyStep to
 * outcome_. busy_ keeps look-ups and actions from overlapping, and after a wait the code tests a
 * QPointer to the page before touching members.
 */
#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_types.h"
#include "client/outcomes/outcome_members.h"
#include "client/services/cabine_partner_invoice_service.h"
#include "client/wallet/financial_intent_operations.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <exception>

namespace {

using outcome_members::matches;
using outcome_members::textOf;
using outcome_members::whole;
using InvoiceAction = CabinePartnerInvoiceService::Action;

// One text serves both look-ups refused without a request: no cash point selected, or a reference
// that isInvoiceReference() rejects.
const QString partnerInvoiceReferenceText =
    QStringLiteral("Sélectionnez la cabine et saisissez la référence FAC de la facture.");
const QString partnerInvoicePinText = QStringLiteral("Configurez votre PIN transactionnel pour traiter la facture.");
const QString partnerInvoiceSaveFailedText =
    QStringLiteral("L’enregistrement du reçu a échoué. Le paiement reste consultable par sa référence.");

// A text of the service on one line of the receipt file: line breaks and
// every other control character become spaces.
QString partnerInvoiceLine(QString text)
{
    // The CR LF pair stands first in the alternation so that it becomes one space: "A\r\nB" gives
    // "A B", while "A\n\nB" gives two spaces. Tried after the class, the pair would be replaced as
    // two characters.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\x{0000}-\\x{001f}\\x{007f}-\\x{009f}\\x{2028}\\x{2029}]"));
    return text.replace(breaks, QStringLiteral(" "));
}

// Whether a failed action may have been carried out by the service: the
// client read its outcome as not confirmed.
bool partnerInvoiceOutcomeOpen(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the concrete type of a stored exception is recovered. The pointer must
        // not be null; actTask() passes the one it took inside its own handler. The catch-all
        // below keeps other failures from escaping, and they count as a definite answer.
        std::rethrow_exception(failure);
    } catch (const WriteNotConfirmedException &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

// The PIN lambda captures this before the object is built, which is allowed because
// pinDialogAsk(this) runs when a PIN is asked for and not here.
CabinePartnerInvoiceScreenState::CabinePartnerInvoiceScreenState(QObject *parent)
    : CabinePartnerInvoiceScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          nullptr, parent)
{
    // The delegated constructor has just set this to true, because it received a PIN function. Put
    // back to false, it makes collectTask() leave the money step's own dialogs in place instead of
    // scripting them with askPin_.
    scripted_ = false;
}

// The initialisers run in the order the members are declared. scripted_ therefore has to test the
// member askPin_, which is filled by then, and not the parameter, whose content has been moved
// out.
CabinePartnerInvoiceScreenState::CabinePartnerInvoiceScreenState(PaymentHolders holders, PinAsk askPin,
                                                                 QPointer<FileSelector> files, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), files_(std::move(files)),
      outcome_(new MoneyStepOutcome(this)), scripted_(bool(askPin_))
{
    outcome_->setContext(paymentStepContext(holders_));
    // errorText() falls back on the outcome's text when error_ is empty, so a change of the
    // outcome has to be announced as a change of this state too.
    connect(outcome_, &MoneyStepOutcome::changed, this, &CabinePartnerInvoiceScreenState::changed);
    // The shown invoice follows the session, the cash point and the wallet
    // generation: a change hides it at once.
    holders_.listen(this, [this] { Q_EMIT changed(); });
}

// Defined here because the header merely forward-declares CabinePartnerInvoiceService, and
// destroying the unique_ptr needs the complete type.
CabinePartnerInvoiceScreenState::~CabinePartnerInvoiceScreenState()
{
    reference_.clear();
}

// Builds the service at the first use and keeps it. The client is dereferenced without a test: the
// first call comes from a look-up, after currentContext() has found a client, and the actions need
// an invoice that a look-up stored.
CabinePartnerInvoiceService &CabinePartnerInvoiceScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<CabinePartnerInvoiceService>(*holders_.client);
    return *service_;
}

bool CabinePartnerInvoiceScreenState::isInvoiceReference(const QString &text)
{
    static const QRegularExpression pattern = whole(QStringLiteral("FAC-[0-9A-F]{32}"));
    return matches(pattern, text);
}

// Gives no context when a provider is missing, nobody is signed in or the session is locked. An
// empty cash point is still a valid context, so lookupTask() can answer it with a text;
// shownInvoice() and actTask() test cabineId themselves.
std::optional<CabinePartnerInvoiceScreenState::Context> CabinePartnerInvoiceScreenState::currentContext() const
{
    if (!holders_.auth || !holders_.wallet || !holders_.client)
        return std::nullopt;
    const QString actor = holders_.auth->userIdText();
    if (actor.isEmpty() || !holders_.auth->isAuthenticated() || holders_.auth->isLocked())
        return std::nullopt;
    return Context{holders_.wallet->desk()->selectedCabineIdText(), actor, holders_.wallet->generation()};
}

// Compares all three fields of the context. One read under cash point C1, actor U7 and generation
// 4 no longer holds once the generation is 5, even with the same teller at the same cash point.
// Locking the session ends it as well, since there is then no current context.
bool CabinePartnerInvoiceScreenState::holds(const Context &context) const
{
    const std::optional<Context> now = currentContext();
    return now && *now == context;
}

// Returns a copy, so a caller can go on using it after invoice_ is replaced or reset.
std::optional<OrderedJson> CabinePartnerInvoiceScreenState::shownInvoice() const
{
    if (!invoice_ || !invoiceContext_ || invoiceContext_->cabineId.isEmpty() || !holds(*invoiceContext_))
        return std::nullopt;
    return invoice_;
}

void CabinePartnerInvoiceScreenState::setReference(const QString &text)
{
    // Writing back the same text must change nothing, otherwise a binding that repeats its value
    // would drop the invoice on screen and its outcome.
    if (reference_ == text)
        return;
    reference_ = text;
    outcome_->dismiss();
    // What is shown belongs to the reference that was looked up.
    invoice_.reset();
    invoiceContext_.reset();
    Q_EMIT changed();
}

// This text takes precedence over the outcome's in errorText(), and it stays until a later step
// clears error_.
void CabinePartnerInvoiceScreenState::setError(const QString &text)
{
    error_ = text;
    Q_EMIT changed();
}

void CabinePartnerInvoiceScreenState::refuseLookup(const QString &text)
{
    // errorText() prefers error_ to the outcome's text, so an older page error left here would
    // mask the refusal told on the next line.
    error_.clear();
    outcome_->refuse(MoneyStepNames::cabinePartnerInvoice, PageToldOutcome::Place::Code, text);
}

// Derives the choice from the status text of the shown invoice. None means there is nothing to
// show, whereas Other stands for an invoice whose status is not one of the four known here, so a
// new status does not pass for a known one.
CabinePartnerInvoiceScreenState::View CabinePartnerInvoiceScreenState::view() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice)
        return View::None;
    const QString status = invoice->value(u"status").toString();
    if (status == u"issued")
        return View::Issued;
    // The claim_id decides whose claim it is: status "claimed" with a claim_id gives Claimed, the
    // same status with an empty one gives ClaimedElsewhere.
    if (status == u"claimed")
        return textOf(*invoice, u"claim_id").isEmpty() ? View::ClaimedElsewhere : View::Claimed;
    if (status == u"paid")
        return View::Paid;
    if (status == u"cancelled")
        return View::Cancelled;
    return View::Other;
}

QString CabinePartnerInvoiceScreenState::organizationName() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? textOf(*invoice, u"organization_name") : QString();
}

QString CabinePartnerInvoiceScreenState::description() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? textOf(*invoice, u"description") : QString();
}

QString CabinePartnerInvoiceScreenState::fileLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? QStringLiteral("Dossier ") + textOf(*invoice, u"external_reference") : QString();
}

// The student is optional, so an invoice without one gives an empty line instead of the bare
// prefix.
QString CabinePartnerInvoiceScreenState::studentLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    const QString student = invoice ? textOf(*invoice, u"student_identifier") : QString();
    return student.isEmpty() ? QString() : QStringLiteral("Élève ") + student;
}

// Amount and currency are handed over as the service's texts, with no conversion to a
// floating-point number in between.
QString CabinePartnerInvoiceScreenState::amountLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    return invoice ? financialMoneyText(textOf(*invoice, u"amount"), textOf(*invoice, u"currency")) : QString();
}

QString CabinePartnerInvoiceScreenState::receiptLine() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice || view() != View::Paid)
        return QString();
    // A paid invoice may still lack a usable number. An absent, null or non-string value gives an
    // empty line, not a prefix standing alone.
    const OrderedJson *number = invoice->find(u"receipt_number");
    return number && number->isString() ? QStringLiteral("Reçu ") + number->toString() : QString();
}

// Tests the status before building anything, because paidReceipt() takes the invoice as given and
// does not look at its status.
std::optional<ConfirmedReceipt> CabinePartnerInvoiceScreenState::receiptOf() const
{
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice || view() != View::Paid)
        return std::nullopt;
    return paidReceipt(*invoice);
}

// Static and free of page state, so it serves two callers: receiptOf() for the property, and the
// collection step, which holds it as a plain function pointer and applies it to the service's
// answer.
std::optional<ConfirmedReceipt> CabinePartnerInvoiceScreenState::paidReceipt(const OrderedJson &invoice)
{
    const std::vector<OrderedJson> references{invoice.value(u"receipt_number")};
    return ConfirmedReceipt::create(invoice.value(u"amount"), true, invoice.value(u"currency"),
                                    ConfirmedReceipt::parseDate(invoice.value(u"paid_at")), references,
                                    QStringLiteral("Encaissement en cabine"));
}

std::optional<QByteArray> CabinePartnerInvoiceScreenState::receiptText(const OrderedJson &invoice)
{
    // The pattern is RC- and 32 uppercase hexadecimal digits, 35 characters in all.
    // saveReceiptTask() uses the same number as the suggested file name, so this test also keeps
    // path separators out of it.
    static const QRegularExpression receiptPattern = whole(QStringLiteral("RC-[A-F0-9]{32}"));
    const OrderedJson *number = invoice.find(u"receipt_number");
    if (!number || !number->isString() || !matches(receiptPattern, number->toString()))
        return std::nullopt;
    // Free texts pass through partnerInvoiceLine() so that a line break in a description, for
    // instance, cannot add a line to the receipt or imitate one of its labelled lines.
    const auto field = [&invoice](QStringView key) { return partnerInvoiceLine(textOf(invoice, key)); };
    const QStringList lines{
        QStringLiteral("ZORVANE · Reçu d’encaissement en cabine"),
        QStringLiteral("Reçu ") + number->toString(),
        QStringLiteral("Établissement ") + field(u"organization_name"),
        QStringLiteral("Facture ") + field(u"reference"),
        QStringLiteral("Dossier ") + field(u"external_reference"),
        field(u"description"),
        QStringLiteral("Montant encaissé ") + field(u"amount") + u' ' + field(u"currency"),
        QStringLiteral("Date du paiement (UTC) ") + field(u"paid_at"),
        QStringLiteral("Paiement confirmé par Zorvane"),
    };
    // The separator goes between the lines, so the file does not end with a line feed. UTF-8 is
    // needed for the accents and the middle dot.
    return lines.join(u'\n').toUtf8();
}

// ---- look-up

void CabinePartnerInvoiceScreenState::lookup()
{
    // A QCoro task starts running at the call and goes on after its handle is dropped, so this
    // returns at the first wait. Failures must be handled inside the task, as nobody awaits it
    // here.
    QCoro::Task<void> running = lookupTask();
    Q_UNUSED(running);
}

// Context and reference are taken by value because the coroutine outlives the call expression. An
// empty result means the page is gone or the context has changed, while a failed request reaches
// the caller as an exception; the callers treat the two differently.
QCoro::Task<std::optional<OrderedJson>> CabinePartnerInvoiceScreenState::read(Context context, QString reference)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    QCoro::Task<OrderedJson> asking = service().lookup(context.cabineId, reference);
    OrderedJson answer = co_await std::move(asking);
    // self is tested first, since holds() reads members that no longer exist once the page is
    // destroyed.
    if (!self || !self->holds(context))
        co_return std::nullopt;
    co_return answer;
}

QCoro::Task<void> CabinePartnerInvoiceScreenState::lookupTask()
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const std::optional<Context> context = currentContext();
    // Normalises a copy and leaves the typed text alone: " fac-0a…" is sent as "FAC-0A…".
    // isInvoiceReference() accepts uppercase digits, so without this step a lowercase entry would
    // be refused.
    const QString reference = reference_.trimmed().toUpper();
    if (busy_ || !context)
        co_return;
    if (context->cabineId.isEmpty() || !isInvoiceReference(reference)) {
        refuseLookup(partnerInvoiceReferenceText);
        co_return;
    }
    // Raised before the first wait, so a second look-up or an action started meanwhile returns at
    // its own busy_ test. The old invoice goes now, which leaves nothing on screen if this look-up
    // fails.
    busy_ = true;
    error_.clear();
    outcome_->dismiss();
    invoice_.reset();
    invoiceContext_.reset();
    Q_EMIT changed();
    try {
        QCoro::Task<std::optional<OrderedJson>> reading = read(*context, reference);
        std::optional<OrderedJson> found = co_await std::move(reading);
        // An empty result is dropped without a message: the answer belongs to a cash point, teller
        // or generation that is no longer current.
        if (self && found) {
            self->invoice_ = std::move(found);
            self->invoiceContext_ = context;
        }
    } catch (...) {
        if (self && self->holds(*context))
            self->refuseLookup(CabinePartnerInvoiceService::message(std::current_exception()));
    }
    // Lowered whether or not the context still holds. Tying it to the context would leave the page
    // busy for good after a change of cash point during the request.
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

// Unlike lookupTask(), this leaves busy_, error_ and the signal to its caller. It runs inside an
// action that still holds busy_ and whose message must remain, and that action emits changed()
// when it ends.
QCoro::Task<void> CabinePartnerInvoiceScreenState::readAgain(Context context, QString reference)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    try {
        QCoro::Task<std::optional<OrderedJson>> reading = read(context, reference);
        std::optional<OrderedJson> found = co_await std::move(reading);
        if (self && found) {
            self->invoice_ = std::move(found);
            self->invoiceContext_ = context;
        }
    } catch (...) {
        // The teller looks the reference up again; what was told stays.
    }
}

// ---- actions

void CabinePartnerInvoiceScreenState::claim()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Claim));
    Q_UNUSED(running);
}

void CabinePartnerInvoiceScreenState::collect()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Collect));
    Q_UNUSED(running);
}

void CabinePartnerInvoiceScreenState::release()
{
    QCoro::Task<void> running = actTask(int(InvoiceAction::Release));
    Q_UNUSED(running);
}

// The action travels as an int because the header does not see the service's enum; the value must
// be one of its enumerators. Returns without a message when the page is busy or the stored invoice
// is not of the current context.
QCoro::Task<void> CabinePartnerInvoiceScreenState::actTask(int actionValue)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const InvoiceAction action = InvoiceAction(actionValue);
    const std::optional<Context> context = currentContext();
    if (busy_ || !invoice_ || !invoiceContext_ || !context || context->cabineId.isEmpty() || *invoiceContext_ != *context)
        co_return;
    // The auth provider is known to exist here, because a context was obtained from it just above.
    if (holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        setError(partnerInvoicePinText);
        co_return;
    }
    // Works on a copy, since invoice_ can be reset or replaced during the waits that follow.
    const OrderedJson invoice = *invoice_;
    // Leaves before busy_ is raised and before a PIN is asked: collectTask() does both in its own
    // way.
    if (action == InvoiceAction::Collect) {
        QCoro::Task<void> collecting = collectTask(*context, invoice);
        co_await std::move(collecting);
        co_return;
    }
    QString title;
    QString subtitle;
    switch (action) {
    case InvoiceAction::Claim:
        title = QStringLiteral("Prendre la facture en charge");
        subtitle = QStringLiteral("Attendez la prise en charge avant de recevoir les espèces.");
        break;
    // Already handled above; the case is listed so that the switch names the three actions.
    case InvoiceAction::Collect:
        break;
    case InvoiceAction::Release:
        title = QStringLiteral("Libérer la facture");
        subtitle = QStringLiteral("Vous confirmez que la cabine ne conserve aucune espèce pour cette facture.");
        break;
    }
    // Raised before the PIN dialog opens and kept until the end, so no other action or look-up can
    // start while the teller types.
    busy_ = true;
    error_.clear();
    outcome_->dismiss();
    Q_EMIT changed();

    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking = askPin_(title, subtitle);
        pin = co_await std::move(asking);
    } catch (...) {
        // A dialog that fails counts as one that was cancelled: no PIN, no request and no message.
        pin.reset();
    }
    if (!self)
        co_return;
    // The teller may have been signed out or the cash point changed while the dialog was open. The
    // PIN was given for the earlier context, so nothing is sent.
    if (!pin || !holds(*context)) {
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }

    // Keeps a missing or null claim_id apart from a text: the service call then gets no value at
    // all, as when an invoice nobody has claimed is taken in charge.
    const OrderedJson *claimValue = invoice.find(u"claim_id");
    const std::optional<QString> claimId =
        claimValue && claimValue->isString() ? std::optional<QString>(claimValue->toString()) : std::nullopt;
    const QString reference = textOf(invoice, u"reference");
    bool reload = false;
    try {
        QCoro::Task<OrderedJson> acting =
            service().atCabine(action, context->actorId, context->cabineId, claimId, *pin, reference);
        // The call above has already been given the PIN, so this copy is overwritten before the
        // wait and does not stay in the coroutine frame while the network answers.
        pin->fill(u'0');
        pin.reset();
        OrderedJson answer = co_await std::move(acting);
        // The answer is the invoice in its new state and replaces the stored one, so view() moves
        // on without another look-up.
        if (self && self->holds(*context)) {
            self->invoice_ = std::move(answer);
            self->invoiceContext_ = context;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && self->holds(*context)) {
            const bool open = partnerInvoiceOutcomeOpen(failure);
            // Told as the service read it: no answer, an answer that could
            // not be read, or one without a word of its own (a 5xx).
            self->error_ = CabinePartnerInvoiceService::message(failure);
            // After a collection or a release that failed, and after any
            // action whose outcome is open, the invoice is read again before
            // the teller goes on.
            if (open || action != InvoiceAction::Claim) {
                self->invoice_.reset();
                self->invoiceContext_.reset();
            }
            // C++ does not allow co_await inside a handler, so the flag carries the decision to
            // the code after it.
            reload = open;
        }
    }
    if (reload && self) {
        // Announced before the second read, so the message is shown and the invoice hidden while
        // that read is under way.
        Q_EMIT self->changed();
        QCoro::Task<void> reading = self->readAgain(*context, reference);
        co_await std::move(reading);
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

// The collection, as a money step: the invoice read again and the cash
// point's balance checked before the shared review and PIN.
QCoro::Task<void> CabinePartnerInvoiceScreenState::collectTask(Context context, OrderedJson invoice)
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const QString amount = textOf(invoice, u"amount");
    const QString currency = textOf(invoice, u"currency");
    const QString reference = textOf(invoice, u"reference");
    const OrderedJson *claimValue = invoice.find(u"claim_id");
    const std::optional<QString> claimId =
        claimValue && claimValue->isString() ? std::optional<QString>(claimValue->toString()) : std::nullopt;
    const QString student = textOf(invoice, u"student_identifier");
    const QString file = textOf(invoice, u"external_reference");
    // The same sentence closes the review and accompanies the PIN, so the teller confirms one
    // amount in both places.
    const QString counted = QStringLiteral("Vous confirmez avoir reçu et compté ") + financialMoneyText(amount, currency)
                            + u'.';
    // An invoice without a fee is reviewed with an explicit zero.
    QString fee = textOf(invoice, u"fee");
    if (fee.isEmpty())
        fee = QStringLiteral("0");

    MoneyStep step(MoneyStepNames::cabinePartnerInvoice);
    MoneyStepReview review(QStringLiteral("Confirmer les espèces reçues"));
    review.amount(amount, currency, QStringLiteral("Montant encaissé"))
        .fee(fee)
        .recipient(textOf(invoice, u"organization_name"), QStringLiteral("Établissement"))
        .payer(student.isEmpty() ? QStringLiteral("Dossier ") + file : QStringLiteral("Élève ") + student,
               QStringLiteral("Client"))
        .debited(paymentDebitedAccount(holders_))
        .line(QStringLiteral("Facture"), reference);
    if (!file.isEmpty())
        review.line(QStringLiteral("Dossier"), file);
    if (!textOf(invoice, u"description").isEmpty())
        review.line(QStringLiteral("Objet"), textOf(invoice, u"description"));
    review.closing(counted);
    step.review = review;
    if (holders_.wallet) {
        // The balance is asked for in the invoice's currency and stored with that currency beside
        // it, so the two facts cannot be read against different currencies.
        step.facts.available = holders_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = QStringLiteral("Confirmer les espèces reçues");
    step.pinNote = counted;
    step.receiptTitle = QStringLiteral("Encaissement en cabine");
    // The closures of the step hold a QPointer and a copy of the context, because they can be
    // called after the page is gone.
    step.current = [self, context] { return self && self->holds(context); };
    // Read again before the review: still taken in charge here, for the
    // amount shown.
    step.check = [self, context, reference, claimId, amount]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<OrderedJson>> reading = self->read(context, reference);
        const std::optional<OrderedJson> now = co_await std::move(reading);
        // No refusal is given when the page is gone or the context has changed; step.current
        // returns false for those cases.
        if (!self || !now)
            co_return std::nullopt;
        // Amounts are compared as texts, so "5000" and "5000.00" count as a change. With
        // "claimed", claim K1 and 5000 on both sides the step goes on; a status back at "issued"
        // stops it. Without a claim_id of its own the invoice does not pass.
        const bool same = textOf(*now, u"status") == u"claimed" && claimId && textOf(*now, u"claim_id") == *claimId
                          && textOf(*now, u"amount") == amount;
        if (same)
            co_return std::nullopt;
        // The changed invoice is stored before the refusal is told, so the teller reads the
        // message beside the new values.
        self->invoice_ = *now;
        self->invoiceContext_ = context;
        co_return MoneyStepRefusal{PageToldOutcome::Place::Action,
                                   QStringLiteral("Cette facture a changé depuis sa prise en charge. Vérifiez-la "
                                                  "avant de confirmer les espèces.")};
    };
    const QString done = QStringLiteral("Facture réglée : ") + financialMoneyText(amount, currency)
                         + QStringLiteral(" encaissés pour ") + textOf(invoice, u"organization_name") + u'.';
    step.send = [self, context, claimId, reference, done](QString pin) -> QCoro::Task<WriteOutcome> {
        // Without the page there is no service to call. Nothing has been sent, so a refusal is the
        // true outcome, not an unconfirmed one.
        if (!self) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        std::optional<OrderedJson> answer;
        std::exception_ptr failure;
        try {
            QCoro::Task<OrderedJson> acting = self->service().atCabine(InvoiceAction::Collect, context.actorId,
                                                                       context.cabineId, claimId, pin, reference);
            pin.fill(u'0');
            answer = co_await std::move(acting);
        } catch (...) {
            failure = std::current_exception();
        }
        // Covers the path where the call threw before the wipe inside the try block was reached;
        // after a normal call it repeats that wipe harmlessly.
        pin.fill(u'0');
        if (failure) {
            const WriteOutcome failed = WriteOutcome::ofFailure(failure);
            co_return failed;
        }
        // A context that has changed affects just what is stored. The payment went through, so the
        // outcome below is reported as applied in both cases.
        if (self && self->holds(context)) {
            self->invoice_ = *answer;
            self->invoiceContext_ = context;
        }
        const WriteOutcome paid = WriteOutcome::applied(*answer, done);
        co_return paid;
    };
    step.receiptOf = &CabinePartnerInvoiceScreenState::paidReceipt;
    // The reference typed goes; the paid invoice stays with its receipt.
    step.clear = [self] {
        if (!self)
            return;
        // Cleared directly and not with setReference(), which would dismiss the outcome and drop
        // the paid invoice whose receipt is now on offer.
        self->reference_.clear();
        Q_EMIT self->changed();
    };
    // A PIN function given at construction replaces the interactive part of the step; the default
    // constructor has set scripted_ to false.
    if (scripted_)
        scriptPaymentStep(step, askPin_);

    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    // After a collection that did not go through, the invoice is read again
    // before the teller goes on: a refusal keeps it on screen as it is now,
    // an outcome not confirmed shows what the service holds.
    if ((result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed)
        && holds(context)) {
        QCoro::Task<void> reading = readAgain(context, reference);
        co_await std::move(reading);
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

// ---- receipt file

void CabinePartnerInvoiceScreenState::saveReceipt()
{
    QCoro::Task<void> running = saveReceiptTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabinePartnerInvoiceScreenState::saveReceiptTask()
{
    QPointer<CabinePartnerInvoiceScreenState> self(this);
    const std::optional<OrderedJson> invoice = shownInvoice();
    if (!invoice)
        co_return;
    // Built before the picker opens, so the file holds the invoice that was on screen at the
    // request even if another is looked up meanwhile. Without a well-formed receipt number nothing
    // happens and no picker appears.
    const std::optional<QByteArray> text = receiptText(*invoice);
    if (!text)
        co_return;
    try {
        // The application's file picker as it is now, unless one was given.
        QPointer<FileSelector> files = files_;
        if (!files && WalletApp::current())
            files = WalletApp::current()->fileSelector();
        // Thrown to reach the handler below, so a missing picker is told with the same text as a
        // failed write.
        if (!files)
            throw std::runtime_error("no file selector");
        FileSelectorRequest asked;
        asked.title = QStringLiteral("Enregistrer le reçu");
        asked.nameFilters = QStringList{QStringLiteral("Texte (*.txt)")};
        asked.suggestedName = invoice->value(u"receipt_number").toString() + QStringLiteral(".txt");
        QCoro::Task<QString> choosing = files->saveFile(asked);
        const QString path = co_await std::move(choosing);
        // An empty path means the teller closed the picker, which is not a failure and gets no
        // message.
        if (!self || path.isEmpty())
            co_return;
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and puts it in place at commit(). After a short
        // write or a failed commit, a file already at that path keeps its old content.
        if (!file.open(QIODevice::WriteOnly) || file.write(*text) != text->size() || !file.commit())
            throw std::runtime_error("receipt not written");
        Q_EMIT self->notice(QStringLiteral("Reçu enregistré."));
    } catch (...) {
        if (self)
            self->setError(partnerInvoiceSaveFailedText);
    }
}
