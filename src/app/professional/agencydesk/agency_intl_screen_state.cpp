/*
 * Takes an international transfer at an agency counter from the scan of the sender's account to
 * the pickup code handed to the beneficiary. takeSender and the form fields feed submitTask, which
 * checks them locally, builds one transfer shared by the callbacks of a MoneyStep, and waits for
 * that step to run. The callbacks fetch the quote, ask for the PINs and send the transfer through
 * the wallet desk; each one rechecks that the page, or the submission, still stands after it has
 * waited. Errors come from two places, the page's own fields and the shared outcome object, and
 * the getters merge them with the page's own first. An applied transfer leaves its reference, code
 * and amount in the success fields until finish empties them.
 */
#include "professional/agencydesk/agency_intl_screen_state.h"

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/receipts/receipt_platform.h"
#include "platform/secret_clipboard.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step.h"
#include "professional/structures/money_step_while_busy.h"
#include "client/core/http_client.h"
#include "client/wallet/write_door.h"
#include "client/auth/auth_service.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/quoted_amounts.h"
#include "foundation/shell/validators.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Said by takeSender when the scanned code cannot be debited, for instance when it is valid but
// not a transfer target.
const QString badgeText = QStringLiteral(
    "Présentez le QR actuel du compte Zorvane à débiter. Un badge professionnel ne permet pas un paiement.");
const QString unconfirmedText =
    QStringLiteral("Le résultat du transfert ne peut pas être confirmé. Réessayez ce même brouillon pour retrouver le "
                   "reçu sans effectuer un deuxième débit.");
// The wallet desk's words for a transfer whose answer was lost.
const QString deskUnconfirmedText =
    QStringLiteral("Le financement du transfert international n’est pas confirmé. Conservez ce brouillon et réessayez "
                   "pour retrouver le même reçu.");

// Hexadecimal groups of 8, 4, 4, 4 and 12 digits in either case. The pattern is anchored, so an
// identifier inside a longer text does not match, and it is static so that it is built once.
bool isUuid(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return pattern.match(text).hasMatch();
}

// True only for a key that is present, holds a string and is not empty. A missing key, a null or a
// number all count as no text, so callers can read the value as a string afterwards.
bool isText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isString() && !value->toString().isEmpty();
}

// The scanned QR is the account of `userId`: by its value, or, for a
// versioned reference ("ZORVANE:USER:V3:<id>:<account>:<n>"), by its id.
bool namesUser(const ZorvaneQrPayload &payload, const QString &userId)
{
    // Without this guard an empty user id would equal an empty payload value, and the scan would
    // pass for the agent's own account.
    if (userId.isEmpty())
        return false;
    if (payload.value() == userId)
        return true;
    // For a raw text such as X:USER:V3:42:7:1 the parts at 2 and 3 are V3 and 42, so user 42 is
    // named. The size test comes first because a shorter text has no part at index 3.
    const QStringList parts = payload.raw().split(u':');
    return parts.size() >= 4 && parts.at(2).compare(u"V3", Qt::CaseInsensitive) == 0 && parts.at(3) == userId;
}

// One line of the review in the label and value form that the confirm callback receives.
QVariantMap reviewRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Who the quote says pays the fee; the sender unless it names another.
QString feePayerText(const OrderedJson &quote)
{
    // A fee_payer that is absent or not a string becomes an empty text and so falls through to the
    // sender.
    const QString payer = quote.value(u"fee_payer").isString() ? quote.value(u"fee_payer").toString() : QString();
    if (payer == u"agency")
        return QStringLiteral("L’agence");
    return QStringLiteral("L’expéditeur, en plus du montant");
}

} // namespace

// Delegates to the constructor below with askers bound to this page. The lambdas only capture the
// pointer here and use it when a question is really asked, once construction is over.
AgencyIntlScreenState::AgencyIntlScreenState(QObject *parent)
    : AgencyIntlScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          [this](QVariantList rows) { return askReview(std::move(rows)); },
          parent)
{
    // The program's pads check each PIN where it is typed.
    checkingPads_ = true;
}

AgencyIntlScreenState::AgencyIntlScreenState(PaymentHolders holders, PinAsk askPin, ConfirmAsk confirm, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), confirm_(std::move(confirm)),
      outcome_(new MoneyStepOutcome(this))
{
    // fieldErrors, actionError and actionUnsettled are partly computed from the outcome, so its
    // changes must be announced as the page's own or the bindings would keep old texts.
    connect(outcome_, &MoneyStepOutcome::changed, this, &AgencyIntlScreenState::changed);
}

AgencyIntlScreenState::~AgencyIntlScreenState() = default;

// Picks one of three askers in order: checkedPinAsk_ when set, then the plain askPin_ when the
// pads do not check, else the PIN dialog. The plain asker never receives the validator, so its PIN
// comes back unchecked. A result of nullopt means that no accepted PIN was given.
QCoro::Task<std::optional<QString>> AgencyIntlScreenState::askCheckedPin(QString title, QString subtitle,
                                                                        PinValidator validator)
{
    // The page can be destroyed while the dialog is open; this pointer then turns null, and the
    // PIN is not returned.
    QPointer<AgencyIntlScreenState> self(this);
    if (checkedPinAsk_) {
        QCoro::Task<std::optional<QString>> asking = checkedPinAsk_(std::move(title), std::move(subtitle), std::move(validator));
        std::optional<QString> pin = co_await std::move(asking);
        co_return pin;
    }
    // A page given its own PIN asker (a test's): the service checks it.
    if (!checkingPads_) {
        QCoro::Task<std::optional<QString>> asking = askPin_(std::move(title), std::move(subtitle));
        std::optional<QString> pin = co_await std::move(asking);
        co_return pin;
    }
    QCoro::Task<std::optional<PinValidationResult>> showing =
        showPinDialog(this, std::move(validator), std::move(title), std::move(subtitle),
                      MoneyStepNames::agencyIntlTransfer);
    std::optional<PinValidationResult> answer = co_await std::move(showing);
    if (!self || !answer || !answer->isValid)
        co_return std::nullopt;
    std::optional<QString> pin = answer->pin;
    answer->pin.fill(u'0');
    co_return pin;
}

// Sends the preflight body with the PIN added and refuses only on three PIN error codes. Every
// other result, a network failure or a missing client included, accepts the PIN, so acceptance
// here is no proof that it is right. The body is taken by value, so the caller's copy never holds
// the PIN.
QCoro::Task<PinValidationResult> AgencyIntlScreenState::checkSenderPin(OrderedJson body, QString pin)
{
    body.set(QStringLiteral("sender_pin"), OrderedJson(pin));
    HttpClient *client = holders_.client;
    std::optional<QString> refusal;
    if (client) {
        try {
            QCoro::Task<HttpResponse> reading =
                WalletReader::post(*client, QStringLiteral("/v1/agency/international-transfer/preflight"), body);
            // The answer itself is not read: a preflight that does not throw is enough to accept
            // the PIN.
            co_await std::move(reading);
        } catch (const WalletException &error) {
            // A wrong or locked PIN is the sender's to hear at his pad; any
            // other failure leaves the decision to the transfer itself.
            if (error.hasErrorCode(u"sender_pin_invalid") || error.hasErrorCode(u"transaction_pin_locked")
                || error.hasErrorCode(u"transaction_pin_required"))
                refusal = error.message();
        } catch (...) {
        }
    }
    body.set(QStringLiteral("sender_pin"), OrderedJson(QString()));
    if (refusal)
        co_return PinValidationResult::refused(*refusal);
    co_return PinValidationResult::accepted(std::move(pin));
}

// Same pattern as checkSenderPin, with the agent's PIN verified on his own account. An invalid PIN
// gets a text naming the agent, since two PINs may be asked in a row; a locked one keeps the
// service's message, and any other failure accepts.
QCoro::Task<PinValidationResult> AgencyIntlScreenState::checkAgentPin(QString pin)
{
    HttpClient *client = holders_.client;
    std::optional<QString> refusal;
    if (client) {
        AuthService service(*client);
        try {
            QCoro::Task<void> verifying = service.verifyPin(pin);
            co_await std::move(verifying);
        } catch (const WalletException &error) {
            // The agent's own PIN wrong or locked: said at his pad, naming
            // it; any other failure leaves the decision to the transfer.
            if (error.hasErrorCode(u"transaction_pin_invalid"))
                refusal = QStringLiteral("Votre PIN d’agent est incorrect.");
            else if (error.hasErrorCode(u"transaction_pin_locked"))
                refusal = error.message();
        } catch (...) {
        }
    }
    if (refusal)
        co_return PinValidationResult::refused(*refusal);
    co_return PinValidationResult::accepted(std::move(pin));
}

// Two conditions must hold: the payload is a valid transfer target, and its value is either a
// current recipient reference or a plain UUID. takeSender applies this at the scan and submitTask
// applies it again before sending.
bool AgencyIntlScreenState::senderIsSupported(const ZorvaneQrPayload &payload)
{
    if (!payload.isValid() || !payload.isTransferTarget())
        return false;
    const QString value = payload.value();
    return ZorvanePublicReference::isCurrentRecipient(value) || isUuid(value);
}

void AgencyIntlScreenState::takeSender(const ZorvaneQrPayload &payload)
{
    // A scan made during a submission is ignored, so the page keeps showing the account that is
    // being debited.
    if (busy_)
        return;
    if (senderIsSupported(payload)) {
        sender_ = payload;
    } else {
        // A refused scan also drops the sender scanned before it; otherwise the form would still
        // debit the earlier account after the agent was told that the code is not accepted.
        sender_.reset();
        Q_EMIT notice(badgeText);
    }
    Q_EMIT changed();
}

// Empty when there is no wallet. submitTask stores this value at the start and compares it later,
// so a switch of agency in between ends the submission.
QString AgencyIntlScreenState::selectedAgency() const
{
    return holders_.wallet ? holders_.wallet->desk()->selectedAgencyIdText() : QString();
}

void AgencyIntlScreenState::setAmount(const QString &amount)
{
    // Setting the same text again must not dismiss an error that still applies to it.
    if (amount == amount_)
        return;
    amount_ = amount;
    // Both sources of an amount error go: the page's own entry here and the outcome's text just
    // below. Removing only one would leave fieldErrors reporting a refusal of the old amount.
    fieldErrors_.remove(QStringLiteral("amount"));
    outcome_->dismiss();
    Q_EMIT changed();
}

// Adds the outcome's amount text to the page's own errors. When both exist the page's own stays,
// since it is not overwritten.
QVariantMap AgencyIntlScreenState::fieldErrors() const
{
    QVariantMap errors = fieldErrors_;
    if (!outcome_->amountText().isEmpty() && !errors.contains(QStringLiteral("amount")))
        errors.insert(QStringLiteral("amount"), outcome_->amountText());
    return errors;
}

// The page's own error wins over the outcome's text. A successful outcome yields nothing here,
// because its text is not an error.
QString AgencyIntlScreenState::actionError() const
{
    if (!actionError_.isEmpty())
        return actionError_;
    return outcome_->tone() == OperationFeedbackTone::Success ? QString() : outcome_->actionText();
}

// Must follow the same choice of source as actionError, so that the flag describes the text
// actually shown. For the outcome, a warning tone marks a result that is not settled.
bool AgencyIntlScreenState::actionUnsettled() const
{
    if (!actionError_.isEmpty())
        return actionUnsettled_;
    return !outcome_->actionText().isEmpty() && outcome_->tone() == OperationFeedbackTone::Warning;
}

// Adds to the existing field errors instead of replacing them, unlike validate.
void AgencyIntlScreenState::refuseAmount(const QString &text)
{
    fieldErrors_.insert(QStringLiteral("amount"), text);
    Q_EMIT changed();
}

// Collects every error in one pass instead of stopping at the first, then replaces the previous
// set as a whole, so corrected fields lose their mark. The recipient's document and the
// mandatary's email are not checked here: both may stay empty.
bool AgencyIntlScreenState::validate()
{
    QVariantMap errors;
    const auto required = [&errors](const char *key, const QString &text) {
        if (text.isEmpty())
            errors.insert(QString::fromLatin1(key), QStringLiteral("Requis"));
    };
    required("recipientName", recipientName_);
    required("recipientPhone", recipientPhone_);
    required("originCity", originCity_);
    required("destinationCity", destinationCity_);
    // Two letters in either case, spaces around them ignored: " cd " passes and is sent as CD,
    // while "COD" is refused. Only the form is checked, not whether such a country exists.
    static const QRegularExpression country(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2}")));
    if (!country.match(destinationCountry_.trimmed()).hasMatch())
        errors.insert(QStringLiteral("destinationCountry"), QStringLiteral("Indiquez le code pays à deux lettres."));
    if (const Validators::Message message = Validators::currencyAmount(amount_, u"USD"))
        errors.insert(QStringLiteral("amount"), *message);
    fieldErrors_ = errors;
    actionError_.clear();
    actionUnsettled_ = false;
    Q_EMIT changed();
    return errors.isEmpty();
}

// The coroutine starts on the call and runs on after its handle is dropped, so a caller learns the
// result through the page's signals and properties, not from a return.
void AgencyIntlScreenState::submit()
{
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

// Turns a pair of signals into one awaited answer: reviewRequested carries the rows out, and
// answerReview brings the decision back. The wait begins only after the handlers of
// reviewRequested have returned, so the answer has to come later than that. No answer, or a page
// that is gone, counts as a refusal.
QCoro::Task<bool> AgencyIntlScreenState::askReview(QVariantList rows)
{
    QPointer<AgencyIntlScreenState> self(this);
    Q_EMIT reviewRequested(rows);
    const std::optional<bool> answer = co_await qCoro(this, &AgencyIntlScreenState::reviewAnswered);
    co_return self && answer.value_or(false);
}

// The other half of askReview: the emitted signal resumes the coroutine waiting there.
void AgencyIntlScreenState::answerReview(bool confirmed)
{
    Q_EMIT reviewAnswered(confirmed);
}

// Empties the success fields before done is emitted, so a handler of done no longer finds the code
// or the reference on the page.
void AgencyIntlScreenState::finish()
{
    successCode_.fill(u'0');
    successCode_.clear();
    successReference_.clear();
    successHandOver_.clear();
    Q_EMIT changed();
    Q_EMIT done();
}

void AgencyIntlScreenState::copyReference()
{
    // With no reference there is nothing to copy, and no message is emitted either.
    if (successReference_.isEmpty())
        return;
    Q_EMIT copied(ReceiptPlatform::clipboard().setText(successReference_)
                      ? QStringLiteral("Référence copiée.")
                      : QStringLiteral("La référence n’a pas pu être copiée."));
}

void AgencyIntlScreenState::copyPickupCode()
{
    if (successCode_.isEmpty())
        return;
    // Whoever holds the code collects the money: it never goes through the
    // ordinary clipboard.
    Q_EMIT copied(SecretClipboard::put(successCode_) ? QStringLiteral("Code de retrait copié.")
                                                     : QStringLiteral("Le code n’a pas pu être copié."));
}

// Local checks come first and send nothing. Then the step is assembled from its callbacks: prepare
// for the quote, askPin for the PINs, send for the transfer, clear for the form. Only the code
// after the awaited run fills the success fields.
QCoro::Task<void> AgencyIntlScreenState::submitTask()
{
    // The busy tests must stand before validate, which rewrites the field errors and would disturb
    // the display of a submission already running.
    if (busy_ || outcome_->busy() || !validate())
        co_return;
    outcome_->dismiss();
    if (!sender_) {
        Q_EMIT notice(QStringLiteral("Veuillez scanner le QR code de l'expéditeur."));
        co_return;
    }
    if (!senderIsSupported(*sender_)) {
        Q_EMIT notice(QStringLiteral("Présentez le QR actuel du compte Zorvane à débiter."));
        co_return;
    }
    // Taken once and kept: every later check compares the holders' session with this copy, so a
    // lock or a change of user shows as a difference.
    const PaymentSession session = holders_.session();
    if (!session.usable() || !holders_.wallet || !holders_.client)
        co_return;
    // These pointers turn null if the page, wallet or provider is destroyed during a wait, which
    // lets the callbacks test them before use.
    QPointer<AgencyIntlScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    QPointer<AuthProvider> auth = holders_.auth;
    HttpClient *http = holders_.client;
    const QString agency = selectedAgency();
    // A step goes on only while the submission is current: the page is
    // shown, the same user signed in and unlocked, the same wallet
    // generation and the same agency.
    const auto current = [self, wallet, session, agency] {
        return self && wallet && self->holders_.session() == session && self->selectedAgency() == agency;
    };

    // The normalised text, not the typed one, is what gets quoted, compared and sent. An amount
    // that does not fit the currency's steps is refused here, before any request.
    const std::optional<QString> exact = normalizeMoneyInput(amount_);
    if (!exact || currencyStepRefusal(amount_, u"USD")) {
        refuseAmount(QStringLiteral("Montant invalide."));
        co_return;
    }
    // Shared because the callbacks outlive single steps and fill it in turn: askPin adds the
    // sender's PIN and send adds the agent's. The quote reads the same object, so it prices the
    // fields that will be sent.
    auto transfer = std::make_shared<WalletDesk::InternationalTransfer>();
    transfer->sourceIdentifier = sender_->raw();
    transfer->senderIdentity = mandataryEmail_.trimmed();
    transfer->recipientName = recipientName_.trimmed();
    transfer->recipientPhone = recipientPhone_.trimmed();
    transfer->recipientDocument = recipientDocument_.trimmed();
    transfer->originCity = originCity_.trimmed();
    transfer->destinationCity = destinationCity_.trimmed();
    transfer->destinationCountry = destinationCountry_.trimmed().toUpper();
    transfer->amount = *exact;
    // Ties the request to the user signed in when the submission began, not to whoever is signed
    // in when it arrives.
    transfer->expectedActorId = session.userId;
    const QString senderLabel = sender_->displayLabel();
    const QString recipient = transfer->recipientName + QStringLiteral(" (") + transfer->destinationCountry
        + QStringLiteral(")");
    // The sender's own account at his own counter: one PIN, the agent's.
    const bool ownAccount = namesUser(*sender_, session.userId) && transfer->senderIdentity.isEmpty();
    const QString usd = QStringLiteral("USD");

    MoneyStep step(MoneyStepNames::agencyIntlTransfer);
    step.current = current;
    step.receiptTitle = QStringLiteral("Transfert international");
    // The transfer is the operation: its receipt carries the reference the
    // payout asks for, not that of the debit's ledger entry.
    step.referenceKeys = {QStringLiteral("reference"), QStringLiteral("transfer_id")};
    // Empty until prepare has accepted a quote. askPin needs its total, and the success text needs
    // its amount.
    auto priced = std::make_shared<std::optional<QuotedAmounts>>();
    // The quote first, read here and not through the desk so that its
    // refusal keeps the service's code: the fee of the agency's route, and
    // a short balance or the route's limits refused at the amount.
    step.prepare = [self, http, agency, transfer, senderLabel, recipient, usd, priced, session,
                    current](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        AgencyInternationalTransferRequest pricing;
        // An empty agency or sender identity is left unset instead of being sent as an empty text;
        // the preflight body below follows the same rule.
        if (!agency.isEmpty())
            pricing.agencyId = agency;
        pricing.sourceIdentifier = transfer->sourceIdentifier;
        if (!transfer->senderIdentity.isEmpty())
            pricing.senderIdentity = transfer->senderIdentity;
        pricing.recipientName = transfer->recipientName;
        pricing.originCity = transfer->originCity;
        pricing.destinationCity = transfer->destinationCity;
        pricing.destinationCountry = transfer->destinationCountry;
        pricing.amount = transfer->amount;
        pricing.expectedActorId = session.userId;
        WalletService service(*http, false);
        std::optional<OrderedJson> quote;
        QString quoteError;
        std::optional<QString> quoteCode;
        try {
            QCoro::Task<OrderedJson> quoting = service.quoteAgencyInternationalTransfer(pricing);
            quote = co_await std::move(quoting);
        } catch (const WalletException &error) {
            quoteError = serviceMessageMoney(error.message());
            quoteCode = error.errorCode();
        } catch (...) {
        }
        // The page or the user may have changed while the quote was read. Returning before priced
        // is set leaves it empty, and the askPin callback below then stops as well.
        if (!current())
            co_return std::nullopt;
        if (!quote) {
            // Without a message from the service the refusal is general and stands at the action.
            // With one, the error code decides whether it is shown at the amount or elsewhere.
            if (quoteError.isEmpty())
                co_return MoneyStepRefusal{PageToldOutcome::Place::Action,
                                           QStringLiteral("Le devis du transfert international est indisponible.")};
            co_return MoneyStepRefusal{PageToldOutcome::placeOf(quoteCode), quoteError};
        }
        // The quote must price what will be sent, and add up.
        *priced = quotedAmounts(*quote);
        // If 100 was typed and the quote prices 90, the step stops at the amount field. This
        // prevents the sender from approving a fee and total that belong to another amount.
        if (!*priced || exactUnits((*priced)->amount) != exactUnits(transfer->amount))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                       QStringLiteral("Le devis reçu ne correspond pas au montant saisi. Réessayez.")};
        running.review = MoneyStepReview(QStringLiteral("Confirmer le transfert Intl"))
                             .amount((*priced)->amount, usd, QStringLiteral("Montant à transférer"))
                             .fee((*priced)->fee)
                             .total((*priced)->total, QStringLiteral("Total débité à l’expéditeur"))
                             .line(QStringLiteral("Frais payés par"), feePayerText(*quote))
                             .recipient(recipient, QStringLiteral("Destinataire"))
                             .debited(senderLabel, QStringLiteral("Compte débité (scanné)"))
                             .payer(senderLabel, QStringLiteral("Client (expéditeur)"))
                             .confirmLabel(QStringLiteral("Confirmer"));
        // No refusal: the step goes on with the review just built.
        co_return std::nullopt;
    };
    step.pinTitle = QStringLiteral("PIN Transfert International");
    // Only the first line of the sender's label is used, so a label of several lines does not
    // break the sentence.
    step.pinNote = QStringLiteral("Confirmez par votre code PIN l’envoi de ") + financialMoneyText(*exact, usd)
        + QStringLiteral(" à ") + recipient + QStringLiteral(" pour ") + senderLabel.section(u'\n', 0, 0) + u'.';
    // The remaining case, the agent's own account with checking pads, sets no askPin here and
    // leaves the question to the step's own asking.
    if (!ownAccount || !checkingPads_) {
        // Two PINs, each checked at its own pad: the sender's by the
        // service's preflight, then the agent's own; a wrong one is said
        // there, naming whose it is, and nothing is sent. (A page given a
        // test's PIN asker asks both through it.)
        OrderedJson preflight = OrderedJson::object();
        if (!agency.isEmpty())
            preflight.set(QStringLiteral("agency_id"), OrderedJson(agency));
        preflight.set(QStringLiteral("source_identifier"), OrderedJson(transfer->sourceIdentifier));
        if (!transfer->senderIdentity.isEmpty())
            preflight.set(QStringLiteral("sender_identity"), OrderedJson(transfer->senderIdentity));
        step.askPin = [self, auth, transfer, preflight, priced, recipient, usd, ownAccount,
                       current](QObject *, QString title, QString subtitle,
                                std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            // The sender's pad states the total to be debited, so it cannot be shown without an
            // accepted quote.
            if (!self || !*priced)
                co_return std::nullopt;
            if (!ownAccount) {
                const PinValidator senderCheck = [self, preflight](QString pin) -> QCoro::Task<PinValidationResult> {
                    if (!self)
                        co_return PinValidationResult::refused(QString());
                    QCoro::Task<PinValidationResult> checking = self->checkSenderPin(preflight, std::move(pin));
                    const PinValidationResult result = co_await std::move(checking);
                    co_return result;
                };
                // The last line of the step's subtitle is carried over under the sender's text:
                // from "A\nB" only "B" is kept, and a subtitle of one line is kept whole.
                QCoro::Task<std::optional<QString>> asking = self->askCheckedPin(
                    QStringLiteral("PIN Expéditeur"),
                    QStringLiteral("Le titulaire ou le mandataire autorisé confirme le débit de ")
                        + financialMoneyText((*priced)->total, usd) + QStringLiteral(" du compte scanné, pour ")
                        + recipient + QStringLiteral(".\n") + subtitle.section(u'\n', -1),
                    senderCheck);
                const std::optional<QString> senderPin = co_await std::move(asking);
                if (!self || !current() || !senderPin)
                    co_return std::nullopt;
                // The sender's PIN travels in the shared transfer because this callback can return
                // only one PIN, and that one is the agent's.
                transfer->senderPin = *senderPin;
            }
            // When the agent's account is not known to have a PIN, no pad opens and the answer is
            // an empty text. This differs from nullopt, which the abandoned paths return.
            if (!auth || auth->transactionPinStatus() != TransactionPinStatus::present)
                co_return QString();
            const PinValidator agentCheck = [self](QString pin) -> QCoro::Task<PinValidationResult> {
                if (!self)
                    co_return PinValidationResult::refused(QString());
                QCoro::Task<PinValidationResult> checking = self->checkAgentPin(std::move(pin));
                const PinValidationResult result = co_await std::move(checking);
                co_return result;
            };
            QCoro::Task<std::optional<QString>> asking = self->askCheckedPin(title, subtitle, agentCheck);
            std::optional<QString> agentPin = co_await std::move(asking);
            // Giving up at the second pad abandons the first one too: the sender's PIN is
            // overwritten in the transfer, and nothing is sent.
            if (!self || !current() || !agentPin) {
                transfer->senderPin.fill(u'0');
                co_return std::nullopt;
            }
            co_return agentPin;
        };
    }
    // Filled only by an answer that carries a pickup code; the success text at the end depends on
    // it.
    auto sent = std::make_shared<std::optional<OrderedJson>>();
    step.send = [self, wallet, transfer, sent](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        transfer->pin = pin;
        pin.fill(u'0');
        // The call has to be made while both PINs are still in the transfer; the lines after it
        // overwrite them without waiting for the answer.
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->agencyInternationalTransfer(*transfer);
        transfer->pin.fill(u'0');
        transfer->senderPin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        // The request has already gone out, so losing the page or the wallet here cannot be
        // reported as a refusal: the debit may have happened.
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        // An answer without a pickup code is not a success, even if the service accepted it, since
        // the beneficiary could not collect the money.
        if (!answer || !isText(*answer, u"pickup_code")) {
            if (const std::optional<WalletException> &kyc = wallet->kycException(); kyc && kyc->kycData()) {
                // The data is copied before the wallet's exception is cleared, because kyc is a
                // reference to that same exception. Clearing it keeps the refusal from being
                // raised again by a later transfer.
                const QVariantMap data = kyc->kycData()->toVariantMap();
                wallet->clearKycException();
                Q_EMIT self->kycRefused(data);
            }
            const WriteOutcome failed = wallet->desk()->outcomeOf(answer);
            // The desk can count the write as applied although the code is missing. It is then
            // told as unconfirmed, which asks the agent to keep the draft and try again.
            if (failed.isApplied()) {
                const WriteOutcome unclear = WriteOutcome::notConfirmed(deskUnconfirmedText);
                co_return unclear;
            }
            // The agent's own PIN refused by the service: said as his.
            if (failed.isRefused() && failed.hasErrorCode(u"transaction_pin_invalid")) {
                const WriteOutcome own = failed.toldAs(QStringLiteral("Votre PIN d’agent est incorrect."));
                co_return own;
            }
            co_return failed;
        }
        *sent = *answer;
        // The copy is completed for the receipt while sent keeps the answer as it came. With
        // transfer_id T1 and no operation_id, the copy gets operation_id T1; an operation_id
        // already present is left alone.
        OrderedJson told = *answer;
        if (!told.contains(u"operation_id") && isText(*answer, u"transfer_id"))
            told.set(QStringLiteral("operation_id"), answer->value(u"transfer_id"));
        const WriteOutcome done =
            WriteOutcome::applied(told, QStringLiteral("Transfert international envoyé : le bénéficiaire retire les "
                                                       "fonds avec la référence et le code de retrait."));
        co_return done;
    };
    step.notConfirmedText = deskUnconfirmedText;
    // Empties what belongs to this sender and recipient, the scan included. The cities and the
    // country are kept for the next transfer.
    step.clear = [self] {
        if (!self)
            return;
        self->recipientName_.clear();
        self->recipientPhone_.clear();
        self->recipientDocument_.clear();
        self->amount_.clear();
        self->mandataryEmail_.clear();
        self->sender_.reset();
        Q_EMIT self->changed();
    };
    if (!checkingPads_) {
        // A test answers the review through its own script.
        ConfirmAsk confirm = confirm_;
        // Flattens the review's lines into label and value rows for the page's own confirm
        // callback, which gets neither the title nor the button's label.
        step.askReview = [confirm](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            QVariantList rows;
            for (const auto &[label, value] : review.lines)
                rows.append(reviewRow(label, value));
            QCoro::Task<bool> asking = confirm(rows);
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
    }
    // The runner is handed busy_ itself, the flag that takeSender and submitTask test. The step is
    // moved in, so its callbacks must hold everything they need through their captures.
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running =
        runMoneyStepWhileBusy(this, &AgencyIntlScreenState::busy_, outcome_, std::move(step));
    const std::optional<MoneyStepOutcome::Result> result = co_await std::move(running);
    // A run without a result ends here, before any member of the page is touched again.
    if (!result)
        co_return;
    // All three conditions are needed: the lines below dereference both the answer and the quote,
    // and a success may be told only for an applied transfer.
    if (*result != MoneyStepOutcome::Result::Applied || !*sent || !*priced)
        co_return;
    // The payout asks for the reference and the code: both are said, the
    // reference the receipt carries (the transfer's), else the one the
    // service gave, else the short form of the transfer's id.
    const OrderedJson answer = **sent;
    QString reference = outcome_->reference();
    if (reference.isEmpty() && isText(answer, u"reference"))
        reference = answer.value(u"reference").toString();
    if (reference.isEmpty() && isText(answer, u"transfer_id"))
        reference = ConfirmedReceipt::readableReference(answer.value(u"transfer_id").toString());
    const QString code = answer.value(u"pickup_code").toString();
    // The beneficiary receives the quoted amount, not the total: with an amount of 100 and a fee
    // of 5, the sender is debited 105 and 100 is handed over.
    const QString handOver = financialMoneyText((*priced)->amount, usd) + QStringLiteral(" à ") + recipient;
    QString text = QStringLiteral("Transfert international créé avec succès !");
    if (!reference.isEmpty())
        text += QStringLiteral("\nRéférence : ") + reference;
    text += QStringLiteral("\nCode de retrait : ") + code;
    text += QStringLiteral("\nÀ remettre : ") + handOver + u'.';
    text += QStringLiteral("\nCommuniquez la référence et le code au bénéficiaire.");
    // The fields are set before either signal is emitted, so a handler of succeeded can already
    // copy the reference or the code. They stay until finish is called.
    successReference_ = reference;
    successCode_ = code;
    successHandOver_ = handOver;
    Q_EMIT changed();
    Q_EMIT succeeded(text);
}
