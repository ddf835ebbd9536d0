/*
 * Keeps the transfer form consistent while the account, the wallet and the network change around
 * it. The recipient comes from a QR payload, typed text or a contact; amounts are read exactly and
 * compared with the balance before sending. Signals from the holders lead to
 * dependenciesChanged(), which compares a ResetKey and empties the form when the account behind it
 * is no longer the same. Slow reads take a serial or generation before they suspend and are
 * dropped if it has moved on. What the user is told goes to the page's line, a floating notice or
 * the amount field, and these are cleared together so that they do not contradict each other.
 */
#include "personal/transfers/transfer_screen_state.h"
#include "personal/transfers/transfer_screen_state_internal.h"

#include "platform/secret_clipboard.h"
#include "foundation/moneystep/money_step.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/validators.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QDebug>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

const QString currencyUsd = QStringLiteral("USD");
const QString currencyCdf = QStringLiteral("CDF");

// Shared by the reset and its delayed notice, which compares the page's line with them to see
// whether the message is still its own.
const QString accountChangedTitle = QStringLiteral("Compte actif modifié");
const QString accountChangedText = QStringLiteral("Vérifiez le compte débité et saisissez de nouveau le montant.");

// "zorvane:user:" before a bare recipient text, as an initial recipient.
QString asRecipientQrText(const QString &text)
{
    // The scheme is recognised in either case and kept as written: "ZORVANE:user:x" passes
    // unchanged, while a bare "x" becomes "zorvane:user:x".
    const QString trimmed = text.trimmed();
    if (trimmed.toLower().startsWith(u"zorvane:"))
        return trimmed;
    return QStringLiteral("zorvane:user:") + trimmed;
}

} // namespace

// Without a running WalletApp the holders are null, but the client is held by reference and must
// exist, so the shared instance stands in.
TransferScreenState::TransferScreenState(QObject *parent)
    : TransferScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                          WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                               : nullptr,
                          WalletApp::current()
                              ? WalletApp::current()->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents)
                              : nullptr,
                          WalletApp::current() ? WalletApp::current()->holder(HolderSlot::moneyAccounts) : nullptr,
                          WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), parent)
{
}

// Any holder may be null. The money accounts object is read in two ways, as the
// MoneyAccountsHolder interface used here and as the concrete provider for the outcome's context;
// an object that is just the first still gives this page its generation and positions.
TransferScreenState::TransferScreenState(AuthProvider *auth, WalletProvider *wallet,
                                         FinancialIntentProvider *intents, QObject *moneyAccounts,
                                         HttpClient &client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , wallet_(wallet)
    , intents_(intents)
    , accounts_(dynamic_cast<MoneyAccountsHolder *>(moneyAccounts))
    , accountsObject_(moneyAccounts)
    , client_(client)
    , service_(std::make_unique<WalletService>(client, false))
    , outcome_(new MoneyStepOutcome(this))
{
    // amountError() reads from the outcome too, so its changes must be passed on as changes of the
    // page.
    connect(outcome_, &MoneyStepOutcome::changed, this, &TransferScreenState::changed);
    MoneyStepContext context;
    context.auth = auth;
    context.wallet = wallet;
    context.intents = intents;
    context.accounts = qobject_cast<MoneyAccountsProvider *>(moneyAccounts);
    context.client = &client;
    outcome_->setContext(context);
    pinAsker_ = [this](QString title) -> QCoro::Task<std::optional<QString>> {
        // The PIN tells what it confirms: the review just answered.
        QString summary = confirmSummary();
        if (summary.isEmpty())
            summary = QStringLiteral("Confirmez cette operation.");
        QCoro::Task<std::optional<PinValidationResult>> asking = showPinDialog(
            this, PinDialogState::acceptWellFormed(), title, summary);
        const std::optional<PinValidationResult> result = co_await std::move(asking);
        // A dismissed dialog and an invalid PIN look the same to the caller: no PIN.
        if (!result || !result->isValid)
            co_return std::nullopt;
        co_return result->pin;
    };
    // Whatever the wallet reports other than CDF is taken as USD, so currency_ holds one of the
    // two values the form knows.
    if (wallet_)
        currency_ = wallet_->selectedCurrency() == currencyCdf ? currencyCdf : currencyUsd;
    // Taken before the signals are connected, so the first signal is compared with the real
    // account and does not wipe a form that nothing has changed.
    adopted_ = resetKey();
    listenToHolders();
}

TransferScreenState::~TransferScreenState()
{
    // Set first, because the cleanup below can call back into this object, and the methods that
    // test disposed_ then do nothing.
    disposed_ = true;
    clearFloating(false);
    if (confirmation_.cancel())
        Q_EMIT confirmationAnswered();
}

// Session, wallet, money accounts and client epoch all end in the same slot; when several signal
// one switch, those that find the key already adopted just refresh the page.
void TransferScreenState::listenToHolders()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &TransferScreenState::dependenciesChanged);
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, &TransferScreenState::dependenciesChanged);
    if (accounts_)
        accounts_->listen(this, [this] { dependenciesChanged(); });
    if (intents_)
        connect(intents_, &FinancialIntentProvider::feedbackPublished, this,
                &TransferScreenState::onFeedbackPublished);
    connect(&client_, &HttpClient::sessionEpochChanged, this, &TransferScreenState::dependenciesChanged);
}

// ---------------------------------------------------------------------------
// Session and account

TransferScreenState::ResetKey TransferScreenState::resetKey() const
{
    // An absent holder counts as generation 0, so the key can be compared without it. If any field
    // differs, the form belongs to another account or context.
    ResetKey key;
    key.userId = actorId();
    key.epoch = client_.sessionEpoch();
    key.walletGeneration = wallet_ ? wallet_->generation() : 0;
    key.accountsGeneration = accounts_ ? accounts_->generation() : 0;
    key.account = client_.boundBusinessAccount();
    key.contextVersion = client_.boundContextVersion();
    return key;
}

void TransferScreenState::dependenciesChanged()
{
    if (disposed_)
        return;
    // A contact chosen under another session is barred for good, not hidden: returning to the
    // first session does not revive it. setContactValue() allows a contact again.
    if (contact_ && contactAllowed_ && !contact_->matches(auth_))
        contactAllowed_ = false;
    const ResetKey now = resetKey();
    if (adopted_ && *adopted_ == now) {
        // The key is the same, but a balance or a name may have changed, so the view is still told
        // to read again.
        Q_EMIT changed();
        return;
    }
    // Adopted before the reset, which emits changed(): a listener that leads back here finds the
    // key in place and does not start a second reset.
    adopted_ = now;
    resetForNewAccount();
}

void TransferScreenState::resetForNewAccount()
{
    if (wallet_)
        currency_ = wallet_->selectedCurrency() == currencyCdf ? currencyCdf : currencyUsd;
    // Raising both numbers makes the route list and the recipient resolution under way stale, so
    // neither can refill the fields emptied below.
    ++routeGeneration_;
    ++payloadSerial_;
    busy_ = false;
    loadingRoutes_ = false;
    localPayload_.reset();
    nationalPayload_.reset();
    recipientText_.clear();
    nationalRecipientText_.clear();
    forgetPickupCode();
    amountText_.clear();
    routes_.clear();
    selectedRoute_ = -1;
    amountError_.clear();
    recipientError_.clear();
    qrError_.clear();
    nationalQrError_.clear();
    routeError_.clear();
    // An open review describes the old account, so it is cancelled with the form.
    if (confirmation_.cancel())
        Q_EMIT confirmationAnswered();
    // The page keeps the title and the text; the floating notice, after the
    // next frame, says both in one line.
    clearFloating();
    // The members are set directly because setFeedback() would post the floating notice at once.
    feedbackTitle_ = accountChangedTitle;
    feedbackMessage_ = accountChangedText;
    feedbackTone_ = OperationFeedbackTone::Info;
    feedbackProgress_ = false;
    Q_EMIT changed();
    // Kept for the delayed call: when accounts A, B and C follow each other quickly, the notice
    // for B finds another key adopted and stays silent, and C's is shown.
    const std::optional<ResetKey> adopted = adopted_;
    QPointer<TransferScreenState> self(this);
    QTimer::singleShot(0, this, [self, adopted] {
        // The live key is compared as well, since a holder may already have moved without its
        // signal having arrived.
        if (!self || self->disposed_ || !adopted || self->adopted_ != adopted || !(*adopted == self->resetKey()))
            return;
        // If another message has taken the page's line meanwhile, this notice would contradict it
        // and is left out.
        if (self->feedbackTitle_ == accountChangedTitle && self->feedbackMessage_ == accountChangedText)
            self->showFloating(accountChangedTitle + QStringLiteral(". ") + accountChangedText,
                               OperationFeedbackTone::Info);
    });
    // Before start() there is no list to replace; start() does the first reading.
    if (signedIn() && started_)
        loadRoutes();
}

bool TransferScreenState::signedIn() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !actorId().isEmpty();
}

QString TransferScreenState::actorId() const
{
    return auth_ && auth_->userId() ? *auth_->userId() : QString();
}

TransferScreenState::Snapshot TransferScreenState::snapshot() const
{
    // Wider than ResetKey: role, mode, currency and contact are added. A change of currency does
    // not empty the form, yet it makes a snapshot taken before it stale. Outside local mode the
    // contact does not count and is recorded as 0.
    Snapshot snap;
    snap.userId = actorId();
    snap.role = auth_ ? auth_->userTypeText() : QString();
    snap.epoch = client_.sessionEpoch();
    snap.walletGeneration = wallet_ ? wallet_->generation() : 0;
    snap.accountsGeneration = accounts_ ? accounts_->generation() : 0;
    snap.account = client_.boundBusinessAccount();
    snap.contextVersion = client_.boundContextVersion();
    snap.mode = mode_;
    snap.currency = currency_;
    snap.contactSerial = mode_ == Local ? contactSerialInForce() : 0;
    return snap;
}

bool TransferScreenState::isCurrent(const Snapshot &snap) const
{
    // Without a signed-in, unlocked user or a wallet, no snapshot is current, even if its fields
    // would match.
    if (disposed_ || !signedIn() || !wallet_)
        return false;
    return actorId() == snap.userId && auth_->userTypeText() == snap.role && client_.sessionEpoch() == snap.epoch
        && wallet_->generation() == snap.walletGeneration
        && (accounts_ ? accounts_->generation() : 0) == snap.accountsGeneration
        && client_.boundBusinessAccount() == snap.account && client_.boundContextVersion() == snap.contextVersion
        && mode_ == snap.mode && currency_ == snap.currency
        && (snap.mode != Local || contactSerialInForce() == snap.contactSerial);
}

// ---------------------------------------------------------------------------
// Route arguments

void TransferScreenState::setInitialRecipientText(const QString &text)
{
    if (text == initialRecipientText_)
        return;
    initialRecipientText_ = text;
    if (!text.trimmed().isEmpty()) {
        // Makes a resolution of the previous payload stale. The text is just parsed here, and may
        // give no payload; start() has the service confirm the holder.
        ++payloadSerial_;
        localPayload_ = ZorvaneQrPayload::parse(asRecipientQrText(text));
    }
    Q_EMIT changed();
}

QVariant TransferScreenState::contactValue() const
{
    return contact_ ? QVariant::fromValue(*contact_) : QVariant();
}

void TransferScreenState::setContactValue(const QVariant &value)
{
    // A value of another type, such as undefined from QML, means no contact; when there was none
    // already, nothing is emitted.
    if (value.metaType() != QMetaType::fromType<ContactPaymentIntent>()) {
        if (!contact_)
            return;
        contact_.reset();
    } else {
        contact_ = value.value<ContactPaymentIntent>();
    }
    // Raised even if the new contact equals the old one, so a snapshot taken with the former is no
    // longer current.
    ++contactSerial_;
    contactAllowed_ = true;
    Q_EMIT changed();
}

OperationFeedbackController *TransferScreenState::feedbackController() const
{
    return feedbackController_;
}

void TransferScreenState::setFeedbackController(OperationFeedbackController *controller)
{
    if (controller == feedbackController_)
        return;
    // Must come before the assignment: the notice has to be removed through the controller that
    // posted it.
    clearFloating(false);
    feedbackController_ = controller;
    Q_EMIT changed();
}

std::optional<ContactPaymentIntent> TransferScreenState::contactInForce() const
{
    // The session match is tested at each call, so a contact stops counting as soon as the session
    // differs, even before the signal arrives.
    if (!contactAllowed_ || !contact_ || contact_->reference().trimmed().isEmpty() || !contact_->matches(auth_))
        return std::nullopt;
    return contact_;
}

quint64 TransferScreenState::contactSerialInForce() const
{
    // 0 stands for no contact in force, so dropping or barring a contact changes the serial a
    // snapshot is compared with.
    return contactInForce() ? contactSerial_ : 0;
}

QString TransferScreenState::contactName() const
{
    const std::optional<ContactPaymentIntent> contact = contactInForce();
    const QString name = contact ? contact->displayNameText().trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Contact Zorvane") : name;
}

QString TransferScreenState::contactReferenceLine() const
{
    const std::optional<ContactPaymentIntent> contact = contactInForce();
    // The reference is shown for a contact without a user id; with one, the line stays empty.
    if (!contact || (contact->contactUserId() && !contact->contactUserId()->isEmpty()))
        return QString();
    return contact->reference();
}

bool TransferScreenState::showShortcuts() const
{
    // Tests contact_ itself, so the shortcuts stay hidden after dropContact(), which withdraws the
    // contact without erasing it.
    return initialRecipientText_.trimmed().isEmpty() && !contact_;
}

// ---------------------------------------------------------------------------
// Inputs

void TransferScreenState::setRecipientText(const QString &text)
{
    // While busy_ is set the inputs are frozen, so the form cannot drift from the transfer being
    // sent. The other setters and choices keep the same rule.
    if (busy_ || text == recipientText_)
        return;
    recipientText_ = text;
    // What was told was about the form as it stood.
    outcome_->dismiss();
    Q_EMIT changed();
}

void TransferScreenState::setAmountText(const QString &text)
{
    if (busy_ || text == amountText_)
        return;
    amountText_ = text;
    // The refusal of the amount was about the one typed before.
    amountError_.clear();
    outcome_->dismiss();
    // The pickup code belongs to the transfer made with the former amount.
    forgetPickupCode();
    Q_EMIT changed();
}

void TransferScreenState::setNoteText(const QString &text)
{
    if (busy_ || text == noteText_)
        return;
    noteText_ = text;
    Q_EMIT changed();
}

void TransferScreenState::setSelectedRouteIndex(int index)
{
    // -1 means no choice: with three routes, -1 to 2 are accepted.
    if (busy_ || index == selectedRoute_ || index < -1 || index >= routes_.size())
        return;
    selectedRoute_ = index;
    Q_EMIT changed();
}

QStringList TransferScreenState::routeLabels() const
{
    QStringList labels;
    for (const OrderedJson &route : routes_)
        labels.append(trimmedText(route, u"origin_city") + QStringLiteral(" -> ") + trimmedText(route, u"destination_city"));
    return labels;
}

QString TransferScreenState::sendLabel() const
{
    return mode_ == National ? QStringLiteral("Envoyer nationalement") : QStringLiteral("Envoyer localement");
}

bool TransferScreenState::canSend() const
{
    if (busy_)
        return false;
    // A national transfer needs a finished route list and a chosen route. A local one has no such
    // condition.
    if (mode_ == National)
        return !loadingRoutes_ && selectedRoute_ >= 0;
    return true;
}

void TransferScreenState::forgetPickupCode()
{
    // clear() alone would let go of the buffer with the code still in it, so the characters are
    // overwritten first.
    nationalPickupCode_.fill(u'0');
    nationalPickupCode_.clear();
}

void TransferScreenState::copyNationalPickupCode()
{
    if (nationalPickupCode_.isEmpty())
        return;
    // Whoever holds the code collects the money: never the ordinary clipboard.
    const bool copied = SecretClipboard::put(nationalPickupCode_);
    Q_EMIT pickupCodeCopied(copied ? QStringLiteral("Code de retrait copié.")
                                   : QStringLiteral("Le code n’a pas pu être copié."),
                            copied);
}

void TransferScreenState::chooseMode(int mode)
{
    // The view passes a plain int, so it is checked against the two known values before the cast.
    if (busy_ || (mode != Local && mode != National))
        return;
    clearFloating();
    mode_ = Mode(mode);
    amountError_.clear();
    // What was told was about the other kind of transfer.
    outcome_->dismiss();
    forgetPickupCode();
    clearFeedback();
    Q_EMIT changed();
}

void TransferScreenState::chooseCurrency(const QString &currency)
{
    if (busy_ || (currency != currencyUsd && currency != currencyCdf))
        return;
    currency_ = currency;
    // Routes are read per currency, so an index into the old list means nothing in the new one;
    // loadRoutes() selects again. The amount text is kept and will be read by the new currency's
    // rule, under which cents typed for USD are refused in CDF.
    selectedRoute_ = -1;
    amountError_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
    loadRoutes();
}

void TransferScreenState::chooseEntryMode(int entryMode)
{
    if (busy_ || (entryMode != Qr && entryMode != Code))
        return;
    entryMode_ = EntryMode(entryMode);
    // The two ways of naming the recipient exclude each other. Leaving the QR also raises the
    // serial, or a resolution under way would put the payload back.
    if (entryMode_ == Qr) {
        recipientText_.clear();
    } else {
        ++payloadSerial_;
        localPayload_.reset();
    }
    recipientError_.clear();
    qrError_.clear();
    Q_EMIT changed();
}

// Empties the local form alone: mode, currency, entry mode and the national recipient are kept.
void TransferScreenState::clearLocalForm()
{
    // A resolution still under way is for the transfer that was sent.
    ++payloadSerial_;
    localPayload_.reset();
    recipientText_.clear();
    amountText_.clear();
    noteText_.clear();
    amountError_.clear();
    recipientError_.clear();
    qrError_.clear();
    contactAllowed_ = false;
    pastedFieldLength_ = 0;
    Q_EMIT changed();
}

void TransferScreenState::dropContact()
{
    if (busy_)
        return;
    contactAllowed_ = false;
    Q_EMIT changed();
}

void TransferScreenState::requestScan(bool national)
{
    if (busy_)
        return;
    if (national)
        Q_EMIT scanRequested(true, QStringLiteral("Scanner le beneficiaire"),
                             QStringLiteral("Le beneficiaire affiche son QR Zorvane"));
    else
        Q_EMIT scanRequested(false, QStringLiteral("Scanner le destinataire"),
                             QStringLiteral("Le destinataire affiche son QR Zorvane"));
}

void TransferScreenState::acceptScannedRecipient(const ZorvaneQrPayload &payload)
{
    if (busy_ || disposed_ || !payload.isValid())
        return;
    // A valid Zorvane code may stand for something other than a person to pay; it is refused and
    // the present recipient is left in place.
    if (!payload.isTransferTarget()) {
        setFeedback(QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert local."),
                    QStringLiteral("QR non compatible"), OperationFeedbackTone::Error);
        Q_EMIT changed();
        return;
    }
    // A resolution of the former payload must not overwrite the one just scanned.
    ++payloadSerial_;
    localPayload_ = payload;
    // A payload without an identity leaves the text empty rather than showing the former
    // recipient's number beside the new QR.
    recipientText_ = payload.identity() ? payload.identity()->accountNumber() : QString();
    qrError_.clear();
    Q_EMIT changed();
}

void TransferScreenState::acceptScannedNationalRecipient(const ZorvaneQrPayload &payload)
{
    if (busy_ || disposed_ || !payload.isValid())
        return;
    if (!payload.isTransferTarget()) {
        setFeedback(QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert national."),
                    QStringLiteral("QR non compatible"), OperationFeedbackTone::Error);
        Q_EMIT changed();
        return;
    }
    // No serial is raised here, because resolvePayload() writes to the local recipient and does
    // not touch the national one.
    nationalPayload_ = payload;
    nationalRecipientText_ = payload.identity() ? payload.identity()->accountNumber() : QString();
    nationalQrError_.clear();
    forgetPickupCode();
    Q_EMIT changed();
}

// Returns true when the text was dealt with here, even by a refusal, and false when it is ordinary
// text to be left in the field. A merchant request is tested first, before the text is parsed as a
// recipient.
bool TransferScreenState::usePastedRecipient(const QString &text)
{
    if (busy_ || disposed_)
        return false;
    // A merchant's payment request (its "Encaisser" text) is paid at its
    // checkout, which shows the merchant and the amount before any payment.
    static const QRegularExpression paymentCode(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    const QString pasted = text.trimmed();
    static constexpr QStringView merchantPrefix = u"zorvane:merchant:";
    if (QrText::startsWithAsciiInsensitive(pasted, merchantPrefix)) {
        // The prefix has 17 characters: "ZORVANE:MERCHANT: AB-12" gives "AB-12".
        const QString code = pasted.mid(merchantPrefix.size()).trimmed();
        pastedFieldLength_ = 0;
        // The pattern is anchored, so the whole code must be 1 to 64 letters, digits, hyphens or
        // underscores; an empty one is refused too.
        if (!paymentCode.match(code).hasMatch()) {
            setFeedback(QStringLiteral("La référence de ce paiement marchand est illisible. Demandez un nouveau QR au "
                                       "marchand."),
                        QStringLiteral("QR non compatible"), OperationFeedbackTone::Error);
            Q_EMIT changed();
            return true;
        }
        setFeedback(QStringLiteral("Ce QR est une demande de paiement marchand : elle se règle depuis sa page de "
                                   "paiement, qui s’ouvre."),
                    QStringLiteral("Paiement marchand"), OperationFeedbackTone::Info);
        Q_EMIT changed();
        Q_EMIT checkoutRequested(QStringLiteral("/checkout/") + QString::fromLatin1(QUrl::toPercentEncoding(code)));
        return true;
    }
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(pasted);
    if (!payload)
        return false;
    if (!payload->isTransferTarget()) {
        pastedFieldLength_ = 0;
        setFeedback(QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert local."),
                    QStringLiteral("QR non compatible"), OperationFeedbackTone::Error);
        Q_EMIT changed();
        return true;
    }
    // Raised before resolvePayload(), which reads the serial as it starts. The payload is held
    // unconfirmed meanwhile, and the number appears once the service has named the holder.
    ++payloadSerial_;
    localPayload_ = *payload;
    recipientText_.clear();
    pastedFieldLength_ = 0;
    Q_EMIT changed();
    resolvePayload(*payload, true);
    return true;
}

bool TransferScreenState::pastedRecipientEdited(const QString &text)
{
    // A paste is told from typing by growth: from 3 to 4 characters is a keystroke, from 0 to 40 a
    // paste, and a deletion gives a negative difference. The length is stored before the call
    // because usePastedRecipient() may set it back to 0.
    const qsizetype before = pastedFieldLength_;
    pastedFieldLength_ = text.size();
    if (text.size() - before <= 1)
        return false;
    return usePastedRecipient(text);
}

void TransferScreenState::clearReceipt()
{
    receiptTitle_.clear();
    receiptReference_.clear();
    receiptAmountText_.clear();
    receiptShareText_.clear();
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Start: the initial recipient and the routes

void TransferScreenState::start()
{
    // Runs once; later calls do nothing, and reloadRoutes() is there for reading the list again.
    if (started_ || disposed_)
        return;
    started_ = true;
    adopted_ = resetKey();
    loadRoutes();
    if (localPayload_)
        resolveInitialRecipient();
}

QCoro::Task<> TransferScreenState::resolveInitialRecipient()
{
    if (!localPayload_)
        co_return;
    const ZorvaneQrPayload payload = *localPayload_;
    QCoro::Task<> resolving = resolvePayload(payload, true);
    co_await std::move(resolving);
}

// Has the service confirm who holds the code. On success the identity is attached to the payload
// and the number shown; on failure the payload is dropped, so an unconfirmed recipient does not
// remain in the form.
QCoro::Task<> TransferScreenState::resolvePayload(ZorvaneQrPayload payload, bool announceFailure)
{
    QPointer<TransferScreenState> self(this);
    // Read before the await, to be compared with the values found after it.
    const QString actor = actorId();
    const qint64 walletGeneration = wallet_ ? wallet_->generation() : 0;
    const qint64 accountsGeneration = accounts_ ? accounts_->generation() : 0;
    const quint64 serial = payloadSerial_;
    std::optional<ZorvaneQrIdentity> identity;
    bool success = false;
    try {
        QCoro::Task<OrderedJson> scanning = service_->scanQr(payload.raw());
        const OrderedJson reply = co_await std::move(scanning);
        success = reply.value(u"success").toBool(false);
        identity = ZorvaneQrIdentity::fromResponse(reply);
    } catch (...) {
        // A network failure and an unreadable reply both count as not confirmed.
        success = false;
    }
    // Another user, or a payload replaced meanwhile: this answer concerns nothing on the page and
    // ends without a message.
    if (!self || disposed_ || actorId() != actor || payloadSerial_ != serial)
        co_return;
    const bool accountsSame = (wallet_ ? wallet_->generation() : 0) == walletGeneration
        && (accounts_ ? accounts_->generation() : 0) == accountsGeneration;
    bool confirmed = success && identity.has_value();
    // A versioned reference names its recipient itself, and that number must equal the one the
    // service confirms. A missing number also fails.
    if (confirmed && ZorvanePublicReference::isVersioned(payload.raw())) {
        const std::optional<QString> number = ZorvanePublicReference::recipientNumber(payload.raw());
        confirmed = number && *number == identity->accountNumber();
    }
    if (confirmed) {
        // A confirmation read under another wallet or accounts generation is not applied.
        if (!accountsSame)
            co_return;
        // The identity is tied to the user who asked for it.
        localPayload_ = payload.withIdentity(identity->forActor(actor));
        recipientText_ = identity->accountNumber();
        qrError_.clear();
        Q_EMIT changed();
        co_return;
    }
    // Two resolutions may run for the same payload; raising the serial keeps the other from
    // restoring what is dropped here.
    ++payloadSerial_;
    localPayload_.reset();
    recipientText_.clear();
    if (announceFailure)
        setFeedback(QStringLiteral("Le titulaire n’a pas pu être confirmé. Scannez un QR Zorvane à jour."),
                    QStringLiteral("Identité à vérifier"), OperationFeedbackTone::Warning);
    Q_EMIT changed();
}

void TransferScreenState::reloadRoutes()
{
    loadRoutes();
}

// A failure ends as an empty list after a debug line, so loadRoutes() has a single path and still
// clears its loading flag.
QCoro::Task<std::vector<OrderedJson>> TransferScreenState::fetchRoutes(QString currency)
{
    try {
        QCoro::Task<std::vector<OrderedJson>> reading = service_->getAgencyRoutes(std::nullopt, currency);
        co_return co_await std::move(reading);
    } catch (const WalletException &error) {
        qDebug() << "[TransferScreen] routes:" << error.message();
    } catch (...) {
        qDebug() << "[TransferScreen] routes: connexion";
    }
    co_return std::vector<OrderedJson>();
}

QCoro::Task<> TransferScreenState::loadRoutes()
{
    if (disposed_)
        co_return;
    QPointer<TransferScreenState> self(this);
    // The latest call wins: if USD and then CDF are chosen, USD routes that arrive late are
    // dropped.
    const quint64 generation = ++routeGeneration_;
    const QString currency = currency_;
    const qint64 walletGeneration = wallet_ ? wallet_->generation() : 0;
    loadingRoutes_ = true;
    Q_EMIT changed();
    QCoro::Task<std::vector<OrderedJson>> reading = fetchRoutes(currency);
    const std::vector<OrderedJson> routes = co_await std::move(reading);
    // A superseded call leaves loadingRoutes_ as it is, since the newer call is still loading and
    // will clear it.
    if (!self || disposed_ || generation != routeGeneration_
        || (wallet_ ? wallet_->generation() : 0) != walletGeneration)
        co_return;
    routes_.clear();
    for (const OrderedJson &route : routes)
        routes_.append(route);
    // The first route is preselected; with none, -1 keeps canSend() false in national mode.
    selectedRoute_ = routes_.isEmpty() ? -1 : 0;
    loadingRoutes_ = false;
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Amounts

TransferScreenState::AmountReading TransferScreenState::readAmount(const QString &text, const QString &currency)
{
    // The checks run from general to specific and the first failure gives the message. exact is
    // filled when the amount passes them all.
    AmountReading reading;
    if (const Validators::Message message = Validators::amount(text)) {
        reading.error = *message;
        return reading;
    }
    if (!normalizeMoneyInput(text)) {
        reading.error = QStringLiteral("Montant invalide");
        return reading;
    }
    const bool francs = currency == currencyCdf;
    // The number is the decimals allowed: "12.5" is accepted in USD and refused in CDF.
    reading.exact = financialAmountInput(text, francs ? 0 : 2);
    if (!reading.exact)
        reading.error = francs ? QStringLiteral("Montant en francs entiers requis (sans décimales)")
                               : QStringLiteral("Deux décimales au maximum");
    return reading;
}

QString TransferScreenState::moneyText(const QString &exact, const QString &currency)
{
    if (currency == currencyUsd)
        return financialMoneyText(exact, u"USD");
    // The ending cut below is six characters long: "500,00 FC" becomes "500 FC", while "500,50 FC"
    // keeps its decimals.
    QString text = financialMoneyText(exact, u"FC");
    // Whole francs read without decimals; any other amount keeps its digits.
    if (text.endsWith(QStringLiteral(",00 FC")))
        text = text.left(text.size() - 6) + QStringLiteral(" FC");
    return text;
}

bool TransferScreenState::enoughBalance(const QString &exact)
{
    // Without the wallet's balance (an operator's own personal account,
    // read only as his money account), the active account's position of
    // the currency says what is available.
    if ((!wallet_ || !wallet_->exactBalanceFor(currency_)) && accounts_) {
        // The first position in the currency decides. If none matches, the loop ends and the
        // missing wallet balance lets the amount through below.
        for (const OrderedJson &position : accounts_->activeAccountPositions()) {
            if (position.value(u"currency").toString() != currency_)
                continue;
            const OrderedJson available = position.value(u"available_balance");
            // The available balance is preferred when it is given as text; otherwise the plain
            // balance is used.
            const QString held = (available.isString() ? available : position.value(u"balance")).toString();
            const std::optional<qint64> amount = minorUnits(exact);
            const std::optional<qint64> balance = heldMinorUnits(held);
            // An amount or balance that cannot be read is not refused here. Otherwise whole minor
            // units are compared: 5000 against 4999 is refused, 5000 against 5000 passes.
            if (!amount || !balance || *amount <= *balance)
                return true;
            refuseBalance();
            return false;
        }
    }
    // A balance not read yet is no balance of zero: the service's quote
    // and the transfer check it then.
    if (!wallet_ || !wallet_->exactBalanceFor(currency_))
        return true;
    const std::optional<qint64> amount = minorUnits(exact);
    const double balance = wallet_ ? wallet_->balanceFor(currency_) : 0.0;
    const bool known = std::isfinite(balance);
    // The wallet gives a double, so it is rounded to the nearest cent: 19.99 * 100 falls just
    // under 1999 and would be cut to 1998.
    const qint64 available = known ? qint64(std::llround(balance * 100.0)) : 0;
    // Unlike the branch above, an unreadable amount or a balance that is not finite ends in a
    // refusal.
    if (amount && known && *amount <= available)
        return true;
    refuseBalance();
    return false;
}

void TransferScreenState::refuseBalance()
{
    // The transfer's own refusal, before any quote: told as the step's, at
    // the amount, and only there.
    clearFloating();
    clearFeedback();
    // Must be empty, because amountError() prefers it and would hide the text given to the
    // outcome.
    amountError_.clear();
    outcome_->refuse(MoneyStepNames::personalTransfer, PageToldOutcome::Place::Amount,
                     QStringLiteral("Solde insuffisant (") + currency_ + QStringLiteral(")."));
    Q_EMIT changed();
}

void TransferScreenState::refuseAmount(const QString &message)
{
    // Said at the amount's field, and only there: the page's line and its
    // notice of an earlier step go.
    clearFloating();
    clearFeedback();
    amountError_ = message;
    Q_EMIT changed();
}

QString TransferScreenState::amountError() const
{
    return amountError_.isEmpty() ? outcome_->amountText() : amountError_;
}

void TransferScreenState::setPinAsker(PinAsker asker)
{
    pinAsker_ = std::move(asker);
    scripted_ = true;
}

// Moves a failed operation's message to the amount field when the service answered and its error
// code concerns the amount. Returns true when the page has told it, false when the failure is left
// to the caller.
bool TransferScreenState::amountRefusedBy(const QString &intentKey)
{
    if (!wallet_ || !wallet_->lastOperationException())
        return false;
    const WalletException &failure = *wallet_->lastOperationException();
    // The service's answer refused the amount (the balance or a limit); a
    // result left open is never a refusal.
    if (!failure.statusCode() || (announcedStatus_ && *announcedStatus_ != OperationOutcomeStatus::Rejected)
        || PageToldOutcome::placeOf(failure.errorCode()) != PageToldOutcome::Place::Amount)
        return false;
    PageToldOutcome::toldByPage(intentKey);
    const QString message = serviceMessageMoney(failure.message());
    // An empty amountError_ means no error, so a refusal without words gets a general sentence.
    refuseAmount(message.isEmpty() ? QStringLiteral("Montant refusé par le service.") : message);
    return true;
}

// ---------------------------------------------------------------------------
// Feedback

void TransferScreenState::setFeedback(const QString &message, const QString &title, int tone, bool progress)
{
    // floatingNotice_ holds one notice; the former must be removed before showFloating()
    // overwrites the handle, or it could no longer be withdrawn.
    clearFloating();
    feedbackTitle_ = title;
    feedbackMessage_ = message;
    feedbackTone_ = tone;
    feedbackProgress_ = progress;
    Q_EMIT changed();
    showFloating(message, tone);
}

// Empties the page's line alone; a floating notice is withdrawn by clearFloating().
void TransferScreenState::clearFeedback()
{
    feedbackTitle_.clear();
    feedbackMessage_.clear();
    feedbackTone_ = OperationFeedbackTone::Info;
    feedbackProgress_ = false;
    Q_EMIT changed();
}

void TransferScreenState::showFloating(const QString &message, int tone)
{
    // Without a controller the message stays on the page's line, which setFeedback() has already
    // filled.
    if (!feedbackController_ || disposed_)
        return;
    floatingNotice_ = feedbackController_->post(message, Tone(tone));
}

void TransferScreenState::clearFloating(bool notify)
{
    QPointer<OperationFeedbackController> controller = feedbackController_;
    auto *notice = qobject_cast<OperationFeedbackNotice *>(floatingNotice_.data());
    // Forgotten before remove(), so a call that comes back here during the removal finds nothing
    // left to remove.
    floatingNotice_.clear();
    if (controller && notice)
        controller->remove(notice, notify);
}

void TransferScreenState::closeOnConfirmation(const QString &key)
{
    // The confirmation and its receipt follow the person to the page this
    // one returns to.
    if (feedbackController_)
        feedbackController_->carryToNextPage(key);
    // Delayed to the next turn of the event loop, so the calling method finishes before a listener
    // closes the page. If the page is destroyed first, the timer does not fire.
    QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

void TransferScreenState::onFeedbackPublished(const FinancialIntentFeedback &feedback)
{
    // Only the notice of this submission's own key is its outcome: another
    // payment of the same user (another page, a verification) is not.
    if (disposed_ || pendingIntentKey_.isEmpty() || feedback.intentKey != pendingIntentKey_
        || feedback.scope.actorId() != actorId())
        return;
    // Kept for amountRefusedBy(), which treats an announced status other than Rejected as no
    // refusal of the amount.
    announcedStatus_ = feedback.status;
    announcedMessage_ = feedback.message;
    announcedReceipt_ = feedback.receipt;
    // The page fills its own receipt fields when it has no controller.
    if (feedback.receipt && !feedbackController_) {
        receiptTitle_ = feedback.receipt->title();
        receiptReference_ = feedback.receipt->reference();
        const QString amount = feedback.receipt->amountText();
        // A receipt without an amount leaves the text empty instead of formatting nothing as
        // money; otherwise the page's present currency is used.
        receiptAmountText_ = amount.isEmpty() ? QString() : moneyText(amount, currency_);
        receiptShareText_ = feedback.receipt->shareText();
        Q_EMIT changed();
    }
}

