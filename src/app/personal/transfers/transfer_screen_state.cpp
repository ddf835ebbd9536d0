#include "personal/transfers/transfer_screen_state.h"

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

using Tone = OperationFeedbackTone::Tone;

const QString currencyUsd = QStringLiteral("USD");
const QString currencyCdf = QStringLiteral("CDF");
// The hundredths a held balance text ("200.0000", "0.0000") covers,
// exactly: its decimals past the cent are dropped; none for anything that
// is not a plain decimal.
std::optional<qint64> heldMinorUnits(const QString &held)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,15})(?:\\.([0-9]*))?")));
    const QRegularExpressionMatch match = plain.match(held.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString cents = (match.captured(2) + QStringLiteral("00")).left(2);
    return match.captured(1).toLongLong() * 100 + cents.toLongLong();
}

const QString accountChangedTitle = QStringLiteral("Compte actif modifié");
const QString accountChangedText = QStringLiteral("Vérifiez le compte débité et saisissez de nouveau le montant.");

// Minor units (hundredths) of an exact decimal text with at most two
// significant decimals; none for anything else.
std::optional<qint64> minorUnits(const QString &exact)
{
    const std::optional<QString> cents = financialAmountInput(exact, 2);
    if (!cents)
        return std::nullopt;
    const qsizetype point = cents->indexOf(u'.');
    const QString whole = point < 0 ? *cents : cents->left(point);
    const QString decimals = point < 0 ? QStringLiteral("00") : cents->mid(point + 1);
    bool okWhole = false;
    bool okDecimals = false;
    const qint64 units = whole.toLongLong(&okWhole);
    const qint64 hundredths = decimals.toLongLong(&okDecimals);
    if (!okWhole || !okDecimals)
        return std::nullopt;
    return units * 100 + hundredths;
}

// The exact text of a quote value given as a number or a numeric text.
std::optional<QString> exactOf(const OrderedJson &value)
{
    const std::optional<QString> text = jsonNumericText(value);
    if (!text || !isJsonNumberLiteral(*text) || text->contains(u'e') || text->contains(u'E'))
        return std::nullopt;
    return text;
}

QString trimmedText(const OrderedJson &map, QStringView key)
{
    const OrderedJson value = map.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

Tone toneOf(OperationOutcomeStatus status)
{
    switch (status) {
    case OperationOutcomeStatus::Confirmed:
        return OperationFeedbackTone::Success;
    case OperationOutcomeStatus::Pending:
        return OperationFeedbackTone::Pending;
    case OperationOutcomeStatus::Rejected:
        return OperationFeedbackTone::Error;
    case OperationOutcomeStatus::Uncertain:
        break;
    }
    return OperationFeedbackTone::Warning;
}

// "zorvane:user:" before a bare recipient text, as an initial recipient.
QString asRecipientQrText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.toLower().startsWith(u"zorvane:"))
        return trimmed;
    return QStringLiteral("zorvane:user:") + trimmed;
}

const QString pinRequiredText =
    QStringLiteral("Définissez votre PIN dans les paramètres de sécurité avant de transférer.");
const QString quoteMismatchText =
    QStringLiteral("Le devis ne correspond pas au montant saisi. Vérifiez le montant et réessayez.");

} // namespace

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
        if (!result || !result->isValid)
            co_return std::nullopt;
        co_return result->pin;
    };
    if (wallet_)
        currency_ = wallet_->selectedCurrency() == currencyCdf ? currencyCdf : currencyUsd;
    adopted_ = resetKey();
    listenToHolders();
}

TransferScreenState::~TransferScreenState()
{
    disposed_ = true;
    clearFloating(false);
    if (confirmation_.cancel())
        Q_EMIT confirmationAnswered();
}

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
    if (contact_ && contactAllowed_ && !contact_->matches(auth_))
        contactAllowed_ = false;
    const ResetKey now = resetKey();
    if (adopted_ && *adopted_ == now) {
        Q_EMIT changed();
        return;
    }
    adopted_ = now;
    resetForNewAccount();
}

void TransferScreenState::resetForNewAccount()
{
    if (wallet_)
        currency_ = wallet_->selectedCurrency() == currencyCdf ? currencyCdf : currencyUsd;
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
    if (confirmation_.cancel())
        Q_EMIT confirmationAnswered();
    // The page keeps the title and the text; the floating notice, after the
    // next frame, says both in one line.
    clearFloating();
    feedbackTitle_ = accountChangedTitle;
    feedbackMessage_ = accountChangedText;
    feedbackTone_ = OperationFeedbackTone::Info;
    feedbackProgress_ = false;
    Q_EMIT changed();
    const std::optional<ResetKey> adopted = adopted_;
    QPointer<TransferScreenState> self(this);
    QTimer::singleShot(0, this, [self, adopted] {
        if (!self || self->disposed_ || !adopted || self->adopted_ != adopted || !(*adopted == self->resetKey()))
            return;
        if (self->feedbackTitle_ == accountChangedTitle && self->feedbackMessage_ == accountChangedText)
            self->showFloating(accountChangedTitle + QStringLiteral(". ") + accountChangedText,
                               OperationFeedbackTone::Info);
    });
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
    if (value.metaType() != QMetaType::fromType<ContactPaymentIntent>()) {
        if (!contact_)
            return;
        contact_.reset();
    } else {
        contact_ = value.value<ContactPaymentIntent>();
    }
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
    clearFloating(false);
    feedbackController_ = controller;
    Q_EMIT changed();
}

std::optional<ContactPaymentIntent> TransferScreenState::contactInForce() const
{
    if (!contactAllowed_ || !contact_ || contact_->reference().trimmed().isEmpty() || !contact_->matches(auth_))
        return std::nullopt;
    return contact_;
}

quint64 TransferScreenState::contactSerialInForce() const
{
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
    if (!contact || (contact->contactUserId() && !contact->contactUserId()->isEmpty()))
        return QString();
    return contact->reference();
}

bool TransferScreenState::showShortcuts() const
{
    return initialRecipientText_.trimmed().isEmpty() && !contact_;
}

// ---------------------------------------------------------------------------
// Inputs

void TransferScreenState::setRecipientText(const QString &text)
{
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
    if (mode_ == National)
        return !loadingRoutes_ && selectedRoute_ >= 0;
    return true;
}

void TransferScreenState::forgetPickupCode()
{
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
    if (!payload.isTransferTarget()) {
        setFeedback(QStringLiteral("Ce QR ne peut pas etre utilise pour un transfert local."),
                    QStringLiteral("QR non compatible"), OperationFeedbackTone::Error);
        Q_EMIT changed();
        return;
    }
    ++payloadSerial_;
    localPayload_ = payload;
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
    nationalPayload_ = payload;
    nationalRecipientText_ = payload.identity() ? payload.identity()->accountNumber() : QString();
    nationalQrError_.clear();
    forgetPickupCode();
    Q_EMIT changed();
}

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
        const QString code = pasted.mid(merchantPrefix.size()).trimmed();
        pastedFieldLength_ = 0;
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

QCoro::Task<> TransferScreenState::resolvePayload(ZorvaneQrPayload payload, bool announceFailure)
{
    QPointer<TransferScreenState> self(this);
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
        success = false;
    }
    if (!self || disposed_ || actorId() != actor || payloadSerial_ != serial)
        co_return;
    const bool accountsSame = (wallet_ ? wallet_->generation() : 0) == walletGeneration
        && (accounts_ ? accounts_->generation() : 0) == accountsGeneration;
    bool confirmed = success && identity.has_value();
    if (confirmed && ZorvanePublicReference::isVersioned(payload.raw())) {
        const std::optional<QString> number = ZorvanePublicReference::recipientNumber(payload.raw());
        confirmed = number && *number == identity->accountNumber();
    }
    if (confirmed) {
        if (!accountsSame)
            co_return;
        localPayload_ = payload.withIdentity(identity->forActor(actor));
        recipientText_ = identity->accountNumber();
        qrError_.clear();
        Q_EMIT changed();
        co_return;
    }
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
    const quint64 generation = ++routeGeneration_;
    const QString currency = currency_;
    const qint64 walletGeneration = wallet_ ? wallet_->generation() : 0;
    loadingRoutes_ = true;
    Q_EMIT changed();
    QCoro::Task<std::vector<OrderedJson>> reading = fetchRoutes(currency);
    const std::vector<OrderedJson> routes = co_await std::move(reading);
    if (!self || disposed_ || generation != routeGeneration_
        || (wallet_ ? wallet_->generation() : 0) != walletGeneration)
        co_return;
    routes_.clear();
    for (const OrderedJson &route : routes)
        routes_.append(route);
    selectedRoute_ = routes_.isEmpty() ? -1 : 0;
    loadingRoutes_ = false;
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Amounts

TransferScreenState::AmountReading TransferScreenState::readAmount(const QString &text, const QString &currency)
{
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
        for (const OrderedJson &position : accounts_->activeAccountPositions()) {
            if (position.value(u"currency").toString() != currency_)
                continue;
            const OrderedJson available = position.value(u"available_balance");
            const QString held = (available.isString() ? available : position.value(u"balance")).toString();
            const std::optional<qint64> amount = minorUnits(exact);
            const std::optional<qint64> balance = heldMinorUnits(held);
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
    const qint64 available = known ? qint64(std::llround(balance * 100.0)) : 0;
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
    refuseAmount(message.isEmpty() ? QStringLiteral("Montant refusé par le service.") : message);
    return true;
}

// ---------------------------------------------------------------------------
// Feedback

void TransferScreenState::setFeedback(const QString &message, const QString &title, int tone, bool progress)
{
    clearFloating();
    feedbackTitle_ = title;
    feedbackMessage_ = message;
    feedbackTone_ = tone;
    feedbackProgress_ = progress;
    Q_EMIT changed();
    showFloating(message, tone);
}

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
    if (!feedbackController_ || disposed_)
        return;
    floatingNotice_ = feedbackController_->post(message, Tone(tone));
}

void TransferScreenState::clearFloating(bool notify)
{
    QPointer<OperationFeedbackController> controller = feedbackController_;
    auto *notice = qobject_cast<OperationFeedbackNotice *>(floatingNotice_.data());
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
    QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

void TransferScreenState::onFeedbackPublished(const FinancialIntentFeedback &feedback)
{
    // Only the notice of this submission's own key is its outcome: another
    // payment of the same user (another page, a verification) is not.
    if (disposed_ || pendingIntentKey_.isEmpty() || feedback.intentKey != pendingIntentKey_
        || feedback.scope.actorId() != actorId())
        return;
    announcedStatus_ = feedback.status;
    announcedMessage_ = feedback.message;
    announcedReceipt_ = feedback.receipt;
    if (feedback.receipt && !feedbackController_) {
        receiptTitle_ = feedback.receipt->title();
        receiptReference_ = feedback.receipt->reference();
        const QString amount = feedback.receipt->amountText();
        receiptAmountText_ = amount.isEmpty() ? QString() : moneyText(amount, currency_);
        receiptShareText_ = feedback.receipt->shareText();
        Q_EMIT changed();
    }
}

// ---------------------------------------------------------------------------
// Submission

bool TransferScreenState::validateForm()
{
    amountError_.clear();
    recipientError_.clear();
    qrError_.clear();
    nationalQrError_.clear();
    routeError_.clear();
    const AmountReading amount = readAmount(amountText_, currency_);
    amountError_ = amount.error;
    if (mode_ == Local && !contactInForce()) {
        if (entryMode_ == Qr) {
            if (!localPayload_ || !localPayload_->hasIdentity())
                qrError_ = QStringLiteral("Scannez le QR du destinataire");
        } else if (const Validators::Message message = Validators::zorvaneRecipient(recipientText_)) {
            recipientError_ = *message;
        }
    }
    if (mode_ == National) {
        if (!nationalPayload_ || !nationalPayload_->hasIdentity())
            nationalQrError_ = QStringLiteral("Scannez le QR du beneficiaire");
        if (selectedRoute_ < 0 && !routes_.isEmpty())
            routeError_ = QStringLiteral("Choisissez une route nationale");
    }
    Q_EMIT changed();
    return amountError_.isEmpty() && recipientError_.isEmpty() && qrError_.isEmpty() && nationalQrError_.isEmpty()
        && routeError_.isEmpty();
}

void TransferScreenState::submit()
{
    if (busy_ || running_ > 0 || disposed_ || confirmation_.isOpen())
        return;
    if (!validateForm())
        return;
    if (!signedIn() || !wallet_)
        return;
    const Snapshot snap = snapshot();
    busy_ = true;
    Q_EMIT changed();
    runSubmission(snap);
}

QCoro::Task<> TransferScreenState::runSubmission(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    ++running_;
    try {
        if (snap.mode == National) {
            QCoro::Task<> national = submitNational(snap);
            co_await std::move(national);
        } else {
            QCoro::Task<> local = submitLocal(snap);
            co_await std::move(local);
        }
    } catch (const std::exception &error) {
        if (self && isCurrent(snap))
            setFeedback(QStringLiteral("Résultat incertain. Consultez Reprise des paiements avant une nouvelle tentative."),
                        QStringLiteral("Erreur"), OperationFeedbackTone::Warning);
        qDebug() << "[TransferScreen] submission:" << error.what();
    } catch (...) {
        if (self && isCurrent(snap))
            setFeedback(QStringLiteral("Résultat incertain. Consultez Reprise des paiements avant une nouvelle tentative."),
                        QStringLiteral("Erreur"), OperationFeedbackTone::Warning);
    }
    if (!self)
        co_return;
    --running_;
    pendingIntentKey_.clear();
    if (!isCurrent(snap)) {
        // Stale: its answer is dropped without a word, but the form is
        // usable again once nothing runs (after a lock and unlock, say).
        if (running_ == 0 && busy_ && !disposed_) {
            busy_ = false;
            Q_EMIT changed();
        }
        co_return;
    }
    busy_ = false;
    if (feedbackProgress_) {
        clearFloating();
        clearFeedback();
    }
    Q_EMIT changed();
}

QString TransferScreenState::localRecipientReference() const
{
    if (const std::optional<ContactPaymentIntent> contact = contactInForce())
        return contact->reference().trimmed();
    if (localPayload_)
        return localPayload_->raw();
    return recipientText_.trimmed();
}

QString TransferScreenState::recipientLabelFromQuote(const OrderedJson &quote) const
{
    const OrderedJson recipient = quote.value(u"recipient");
    if (recipient.isObject()) {
        QString name = trimmedText(recipient, u"name");
        if (name.isEmpty())
            name = trimmedText(recipient, u"display_name");
        for (const QString &candidate : {name, trimmedText(recipient, u"zorvane_account_number"),
                                         trimmedText(recipient, u"phone"), trimmedText(recipient, u"email")})
            if (!candidate.isEmpty())
                return candidate;
    }
    if (localPayload_ && localPayload_->identity() && !localPayload_->identity()->displayName().isEmpty())
        return localPayload_->identity()->displayName();
    return QStringLiteral("Compte Zorvane à vérifier");
}

bool TransferScreenState::quoteMatchesContact(const OrderedJson &quote, const ContactPaymentIntent &contact) const
{
    if (!contact.contactUserId() || contact.contactUserId()->isEmpty())
        return true;
    const OrderedJson recipient = quote.value(u"recipient");
    if (!recipient.isObject())
        return false;
    QString id = trimmedText(recipient, u"user_id");
    if (id.isEmpty())
        id = trimmedText(recipient, u"id");
    if (!id.isEmpty())
        return id.compare(*contact.contactUserId(), Qt::CaseInsensitive) == 0;
    if (contact.contactAccountNumber())
        return trimmedText(recipient, u"zorvane_account_number") == *contact.contactAccountNumber();
    return false;
}

MoneyStep TransferScreenState::localStep(const OrderedJson &quote, const QString &exact,
                                         const Confirmation &sheet) const
{
    MoneyStep step(MoneyStepNames::personalTransfer);
    const QString fee = exactOf(quote.value(u"fee")).value_or(QStringLiteral("0"));
    const QString recipient = sheet.identity ? sheet.identity->displayName() : sheet.recipientText;
    // The review labels the account itself.
    static const QString debitedPrefix = QStringLiteral("Compte débité : ");
    QString debited = sheet.debitedText;
    if (debited.startsWith(debitedPrefix))
        debited = debited.mid(debitedPrefix.size());
    step.review = MoneyStepReview(sheet.title)
                      .amount(exact, currency_)
                      .fee(fee)
                      .recipient(recipient)
                      .debited(debited.isEmpty() ? QStringLiteral("Compte Zorvane") : debited);
    // The account the service confirmed for that name, as its card said it.
    if (sheet.identity && !sheet.identity->accountNumber().isEmpty())
        step.review.line(QStringLiteral("Compte du bénéficiaire"),
                         ZorvaneAccountNumber::format(sheet.identity->accountNumber()));
    if (sheet.identity && !sheet.identity->phoneText().isEmpty())
        step.review.line(QStringLiteral("Téléphone"), sheet.identity->phoneText());
    if (const std::optional<QString> total = exactOf(quote.value(u"total_amount")))
        step.review.total(*total);
    if (sheet.riskWarning)
        step.review.closing(QStringLiteral("Contrôle sécurité : ce transfert présente quelques signaux de vigilance, "
                                           "mais peut être envoyé après confirmation."));
    step.facts.available = availableExact();
    step.facts.availableCurrency = currency_;
    step.facts.shortBalanceText = QStringLiteral("Solde insuffisant (") + currency_ + QStringLiteral(").");
    return step;
}

std::optional<QString> TransferScreenState::availableExact() const
{
    if (wallet_) {
        if (const std::optional<QString> exact = wallet_->exactBalanceFor(currency_))
            return exact;
    }
    // Without the wallet's balance (an operator's own personal account,
    // read only as his money account), the active account's position of
    // the currency says what is available.
    if (accounts_) {
        for (const OrderedJson &position : accounts_->activeAccountPositions()) {
            if (position.value(u"currency").toString() != currency_)
                continue;
            const OrderedJson available = position.value(u"available_balance");
            const QString held = (available.isString() ? available : position.value(u"balance")).toString();
            if (heldMinorUnits(held))
                return held;
        }
    }
    // A balance not read yet is no balance of zero: the service checks it.
    return std::nullopt;
}

TransferScreenState::Confirmation TransferScreenState::confirmationFor(const QString &recipientText,
                                                                       const QString &title, const QString &exact,
                                                                       const std::optional<OrderedJson> &quote) const
{
    Confirmation sheet;
    sheet.title = title;
    sheet.amountText = moneyText(exact, currency_);
    std::optional<ZorvaneQrIdentity> identity;
    if (quote) {
        identity = ZorvaneQrIdentity::fromResponse(*quote);
        if (!identity && quote->value(u"recipient").isObject())
            identity = ZorvaneQrIdentity::fromVerifiedEntity(quote->value(u"recipient"));
    }
    if (!identity) {
        const std::optional<ZorvaneQrPayload> &payload = mode_ == National ? nationalPayload_ : localPayload_;
        if (payload && payload->identity())
            identity = payload->identity();
    }
    if (identity)
        sheet.identity = identity->forActor(actorId());
    // A name from the service or the form, never a QR payload or an id.
    sheet.recipientText = safeQrDisplayText(QStringView(recipientText)).value_or(QStringLiteral("Identité à vérifier"));
    if (quote) {
        const std::optional<QString> fee = exactOf(quote->value(u"fee"));
        if (fee) {
            sheet.feeText = moneyText(*fee, currency_);
            // A quote without its total debits the amount and the fee: the
            // review always says what leaves the account.
            std::optional<QString> total = exactOf(quote->value(u"total_amount"));
            if (!total)
                total = addExactDecimals(exact, *fee);
            if (total)
                sheet.totalText = moneyText(*total, currency_);
        }
        const OrderedJson risk = quote->value(u"risk");
        sheet.riskWarning = risk.isObject() && risk.value(u"level").toString() == u"medium";
    }
    // The active money account, the one the transfer debits.
    const std::optional<QJsonObject> account = accounts_ ? accounts_->activeAccount() : std::nullopt;
    const QString label = account ? account->value(QLatin1String("label")).toString().trimmed() : QString();
    const QString number = account ? account->value(QLatin1String("zorvane_account_number")).toString().trimmed() : QString();
    sheet.debitedText = QStringLiteral("Compte débité : ") + (label.isEmpty() ? QStringLiteral("Compte Zorvane") : label);
    if (!number.isEmpty())
        sheet.debitedText += QStringLiteral(" · ") + number;
    return sheet;
}

QString TransferScreenState::confirmSummary() const
{
    if (confirm_.amountText.isEmpty())
        return {};
    QStringList parts;
    parts << QStringLiteral("Montant : ") + confirm_.amountText;
    if (!confirm_.feeText.isEmpty())
        parts << QStringLiteral("Frais : ") + confirm_.feeText;
    if (!confirm_.totalText.isEmpty())
        parts << QStringLiteral("Total débité : ") + confirm_.totalText;
    if (!confirm_.recipientText.isEmpty())
        parts << QStringLiteral("Destinataire : ") + confirm_.recipientText;
    if (!confirm_.debitedText.isEmpty())
        parts << confirm_.debitedText;
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QCoro::Task<bool> TransferScreenState::confirm(Snapshot snap, Confirmation sheet)
{
    QPointer<TransferScreenState> self(this);
    confirm_ = std::move(sheet);
    confirmation_.open();
    Q_EMIT changed();
    co_await qCoro(this, &TransferScreenState::confirmationAnswered);
    if (!self || disposed_)
        co_return false;
    const bool answer = confirmation_.take();
    Q_EMIT changed();
    co_return answer && isCurrent(snap);
}

void TransferScreenState::answerConfirmation(bool confirmed)
{
    if (confirmation_.answer(confirmed))
        Q_EMIT confirmationAnswered();
}

QCoro::Task<std::optional<QString>> TransferScreenState::requestPin(QString title)
{
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> asking = pinAsker_(std::move(title));
    co_return co_await std::move(asking);
}

void TransferScreenState::showKycOrError(const QString &fallback)
{
    if (wallet_ && wallet_->kycException()) {
        const QString message = wallet_->kycException()->message();
        const std::optional<QJsonObject> data = wallet_->kycException()->kycData();
        wallet_->clearKycException();
        clearFloating();
        setFeedback(message, QStringLiteral("Vérification d’identité requise"), OperationFeedbackTone::Warning);
        if (data)
            Q_EMIT kycRefused(data->toVariantMap());
        return;
    }
    const QString text = wallet_ ? wallet_->errorText() : QString();
    setFeedback(text.isEmpty() ? fallback : text, QStringLiteral("Erreur"), OperationFeedbackTone::Error);
}

QCoro::Task<> TransferScreenState::submitLocal(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    const std::optional<ContactPaymentIntent> contact = contactInForce();
    const QString recipient = localRecipientReference();
    const QString note = noteText_.trimmed();
    const AmountReading amount = readAmount(amountText_, currency_);
    if (!amount.exact)
        co_return;
    const QString exact = *amount.exact;
    if (!enoughBalance(exact))
        co_return;

    setFeedback(QStringLiteral("Recherche du destinataire Zorvane..."), QStringLiteral("Verification"),
                OperationFeedbackTone::Pending, true);
    QCoro::Task<std::optional<OrderedJson>> quoting = wallet_->quoteTransfer(snap.currency, note, recipient, exact);
    const std::optional<OrderedJson> quote = co_await std::move(quoting);
    if (!self || !isCurrent(snap))
        co_return;
    if (!quote) {
        showKycOrError(QStringLiteral("Destinataire introuvable."));
        co_return;
    }
    // Found: the search's notice goes.
    clearFloating();
    clearFeedback();
    // The quote must price what will be sent.
    const std::optional<QString> quoted = exactOf(quote->value(u"amount"));
    if (quoted && minorUnits(*quoted) != minorUnits(exact)) {
        refuseAmount(quoteMismatchText);
        co_return;
    }
    if (contact) {
        const QString quoteCurrency = trimmedText(*quote, u"currency").toUpper();
        if ((!quoteCurrency.isEmpty() && quoteCurrency != snap.currency) || !quoteMatchesContact(*quote, *contact)) {
            setFeedback(QStringLiteral("Le devis ne correspond pas au contact sélectionné. Actualisez Contacts et "
                                       "sélectionnez-le à nouveau."),
                        QStringLiteral("Contact à vérifier"), OperationFeedbackTone::Error);
            co_return;
        }
    }
    const bool ownFunds = quote->value(u"professional_company_transfer").toBool(false);
    const QString sheetTitle = ownFunds ? QStringLiteral("Confirmer le virement de fonds propres")
                                        : QStringLiteral("Confirmer le transfert local");
    const QString pinTitle = ownFunds ? QStringLiteral("PIN du virement Zorvane") : QStringLiteral("PIN transfert local");
    const Confirmation sheet = confirmationFor(recipientLabelFromQuote(*quote), sheetTitle, exact, quote);
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return;
    }

    // The shared road: the checks before the review (a frozen account, the
    // total with its fee above the balance), the review, the PIN, one told
    // outcome. The transfer leaves on success: its confirmation and receipt
    // follow the person to the page that comes next.
    MoneyStep step = localStep(*quote, exact, sheet);
    step.pinTitle = pinTitle;
    step.closesOnSuccess = true;
    step.receiptTitle = QStringLiteral("Transfert");
    const OrderedJson token = quote->value(u"confirmation_token");
    const QString tokenText = token.isString() ? token.toString() : token.numberText();
    const QString currency = snap.currency;
    const auto held = std::make_shared<Snapshot>(snap);
    step.send = [self, tokenText, currency, note, recipient, exact](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->wallet_)
            co_return WriteOutcome::notConfirmed();
        const QPointer<WalletProvider> wallet = self->wallet_;
        self->pendingIntentKey_.clear();
        self->announcedStatus_.reset();
        self->announcedReceipt_.reset();
        self->announcedMessage_.clear();
        // The journal hands this transfer's key (one per intent, kept until
        // the service settles it): its notice is told from any other by it.
        FinancialIntentKeying keying;
        keying.taken = [self](const QString &key) {
            if (self)
                self->pendingIntentKey_ = key;
        };
        QCoro::Task<bool> sending =
            wallet->transfer(tokenText, currency, note, pin, recipient, exact, std::move(keying));
        pin.fill(u'0');
        const bool sent = co_await std::move(sending);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        if (sent) {
            const QString submissionKey = self->pendingIntentKey_;
            std::optional<OrderedJson> answer;
            if (self->intents_ && !submissionKey.isEmpty()) {
                for (const FinancialIntent &intent : self->intents_->intents())
                    if (intent.key() == submissionKey && intent.response())
                        answer = *intent.response();
            }
            const OrderedJson shown = answer.value_or(OrderedJson::object());
            // The journal's own words for it, with the service's reference.
            const bool announced = self->announcedStatus_ == OperationOutcomeStatus::Confirmed
                && !self->announcedMessage_.isEmpty();
            const QString told = announced ? self->announcedMessage_ : QStringLiteral("Transfert confirmé.");
            co_return WriteOutcome::applied(shown, told);
        }
        if (const std::optional<WalletException> failure = wallet->lastOperationException()) {
            const WriteOutcome refused = WriteOutcome::ofFailure(std::make_exception_ptr(*failure));
            co_return refused;
        }
        co_return WriteOutcome::notConfirmed();
    };
    // The receipt the journal made of this transfer's answer, else the
    // answer's own read with the review.
    const MoneyStepReview review = step.review;
    step.receiptOf = [self, review](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        if (self && self->announcedReceipt_)
            return self->announcedReceipt_;
        return moneyStepReceipt(answer, review, QStringLiteral("Transfert"));
    };
    step.clear = [self, held] {
        if (!self)
            return;
        // Sent: the next transfer starts empty, also when this page is
        // shown again later (its branch keeps it), so that no press can
        // pay the same person twice.
        self->clearLocalForm();
        held->contactSerial = self->contactSerialInForce();
    };
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running =
        runStep(std::move(step), held, std::make_shared<Confirmation>(sheet));
    const std::optional<MoneyStepOutcome::Result> result = co_await std::move(running);
    if (!self || result != MoneyStepOutcome::Result::Applied)
        co_return;
    // Done, and told on the next page: the page leaves, so that going back
    // never shows it filled again.
    if (OperationFeedbackHost::current() && OperationFeedbackHost::current()->active())
        QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
}

QCoro::Task<std::optional<MoneyStepOutcome::Result>>
TransferScreenState::runStep(MoneyStep step, std::shared_ptr<Snapshot> held, std::shared_ptr<Confirmation> sheet)
{
    QPointer<TransferScreenState> self(this);
    step.current = [self, held] { return self && self->isCurrent(*held); };
    if (scripted_)
        scriptAsks(step, held, sheet);
    clearFloating();
    clearFeedback();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !isCurrent(*held))
        co_return std::nullopt;
    if (result == MoneyStepOutcome::Result::Applied) {
        // The result was seen: the journal lets its key go.
        if (const std::optional<QString> key = wallet_->lastIntentKey()) {
            const QPointer<QObject> screen(this);
            QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents_, screen, key);
            co_await std::move(acknowledging);
            if (!self || !isCurrent(*held))
                co_return std::nullopt;
        }
    } else if (result == MoneyStepOutcome::Result::Refused && wallet_->kycException()) {
        const std::optional<QJsonObject> data = wallet_->kycException()->kycData();
        wallet_->clearKycException();
        if (data)
            Q_EMIT kycRefused(data->toVariantMap());
    }
    co_return result;
}

bool TransferScreenState::handleFinancialFailure()
{
    // The intent layer has announced this outcome already; the page repeats
    // it only when no feedback host shows it.
    if (!announcedStatus_ && wallet_ && wallet_->lastOperationAnnounced()) {
        // Announced under the key of an earlier request of these values.
        if (!feedbackController_)
            setFeedback(wallet_->errorText(), QStringLiteral("Résultat du transfert"), OperationFeedbackTone::Warning);
        return true;
    }
    if (!announcedStatus_)
        return false;
    if (!feedbackController_)
        setFeedback(announcedMessage_, QStringLiteral("Résultat du transfert"), toneOf(*announcedStatus_));
    return true;
}

bool TransferScreenState::intentOpen(const QString &key) const
{
    if (!intents_ || key.isEmpty())
        return false;
    for (const FinancialIntent &intent : intents_->intents())
        if (intent.key() == key)
            return !intent.isFinal() && intent.scope().actorId() == actorId();
    return false;
}

void TransferScreenState::scriptAsks(MoneyStep &step, std::shared_ptr<Snapshot> held,
                                     std::shared_ptr<Confirmation> sheet)
{
    // A test answers the page's own review sheet and scripts the PIN.
    QPointer<TransferScreenState> self(this);
    step.askReview = [self, held, sheet](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> confirming = self->confirm(*held, *sheet);
        const bool confirmed = co_await std::move(confirming);
        co_return confirmed;
    };
    step.askPin = [self](QObject *, QString title, QString, std::function<bool()>)
        -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> asking = self->requestPin(std::move(title));
        const std::optional<QString> pin = co_await std::move(asking);
        co_return pin;
    };
}

QCoro::Task<> TransferScreenState::submitNational(Snapshot snap)
{
    QPointer<TransferScreenState> self(this);
    const std::optional<QString> source = client_.boundBusinessAccount();
    if (!source || source->isEmpty()) {
        setFeedback(QStringLiteral("Sélectionnez le compte Zorvane à débiter avant de poursuivre."),
                    QStringLiteral("Compte source requis"), OperationFeedbackTone::Error);
        co_return;
    }
    if (selectedRoute_ < 0 || selectedRoute_ >= routes_.size()) {
        setFeedback(QStringLiteral("Aucune route nationale active pour cette devise."),
                    QStringLiteral("Route indisponible"), OperationFeedbackTone::Error);
        co_return;
    }
    const OrderedJson route = routes_.at(selectedRoute_);
    const OrderedJson routeIdValue = route.value(u"route_id");
    const QString routeId = routeIdValue.isString() ? routeIdValue.toString() : routeIdValue.numberText();
    const AmountReading amount = readAmount(amountText_, currency_);
    if (!amount.exact || routeId.isEmpty())
        co_return;
    const QString exact = *amount.exact;
    const QString recipient = nationalPayload_ ? nationalPayload_->raw() : nationalRecipientText_.trimmed();

    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        setFeedback(pinRequiredText, QStringLiteral("PIN requis"), OperationFeedbackTone::Warning);
        co_return;
    }

    // The shared road, as the local transfer's: the route's fee from the
    // service's quote (a refusal, a short balance or an amount outside the
    // route, is told at the amount, before any review), the checks before
    // the review, the review, the PIN, one told outcome. The agency's
    // account pays; the beneficiary collects the cash along the route.
    AgencyTransferRequest pricing;
    pricing.routeId = routeId;
    pricing.sourceAccountId = *source;
    pricing.recipientName = recipient;
    pricing.amount = exact;
    pricing.currency = snap.currency;
    pricing.expectedActorId = snap.userId;
    const QString label = nationalPayload_ ? nationalPayload_->displayLabel() : QString();
    const QString routeText =
        trimmedText(route, u"origin_city") + QStringLiteral(" → ") + trimmedText(route, u"destination_city");
    const QString recipientLine = (label.isEmpty() ? QStringLiteral("Identité à vérifier") : label) + u'\n' + routeText;
    const auto held = std::make_shared<Snapshot>(snap);
    // The sheet a test's scripted review answers, as the quote filled it.
    const auto sheet = std::make_shared<Confirmation>();
    MoneyStep step(MoneyStepNames::agencyNationalTransfer);
    // The review the quote filled, for the receipt.
    const auto reviewed = std::make_shared<MoneyStepReview>();
    step.prepare = [self, held, pricing, exact, recipientLine, routeText, sheet, reviewed](MoneyStep &running)
        -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // (A page gone or a session changed: the step's own check of its
        // page stops it.)
        if (!self)
            co_return std::nullopt;
        // An amount above the balance is short whatever the route's fee:
        // said before asking the quote.
        if (const std::optional<QString> available = self->availableExact()) {
            const std::optional<qint64> wanted = minorUnits(exact);
            const std::optional<qint64> held = heldMinorUnits(*available);
            if (wanted && held && *wanted > *held)
                co_return MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                           QStringLiteral("Solde insuffisant (") + pricing.currency + QStringLiteral(").")};
        }
        std::optional<OrderedJson> quote;
        QString quoteError;
        std::optional<QString> quoteCode;
        try {
            QCoro::Task<OrderedJson> quoting = self->service_->quoteAgencyTransfer(pricing);
            quote = co_await std::move(quoting);
        } catch (const WalletException &error) {
            quoteError = serviceMessageMoney(error.message());
            quoteCode = error.errorCode();
        } catch (...) {
            quoteError = QStringLiteral("Erreur de connexion");
        }
        if (!self || !self->isCurrent(*held))
            co_return std::nullopt;
        const std::optional<QString> quoted = quote ? exactOf(quote->value(u"amount")) : std::nullopt;
        // The quote checks the amount against the balance and the route's
        // limits: what it says of the amount is said at the amount.
        if (quote && (!quoted || minorUnits(*quoted) != minorUnits(exact)))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount, quoteMismatchText};
        if (!quote)
            co_return MoneyStepRefusal{PageToldOutcome::placeOf(quoteCode),
                                       quoteError.isEmpty() ? quoteMismatchText : quoteError};
        *sheet = self->confirmationFor(QString(), QStringLiteral("Confirmer le transfert national"), exact, quote);
        sheet->recipientText = recipientLine;
        const MoneyStep built = self->localStep(*quote, exact, *sheet);
        running.review = built.review;
        running.review.line(QStringLiteral("Route"), routeText);
        running.review.payer(running.review.debitedAccount(), QStringLiteral("Payé par"));
        running.review.confirmLabel(QStringLiteral("Confirmer"));
        running.facts = built.facts;
        *reviewed = running.review;
        co_return std::nullopt;
    };
    step.pinTitle = QStringLiteral("PIN transfert national");
    step.receiptTitle = QStringLiteral("Transfert national");
    // The receipt's reference: the agency transfer's own id when the
    // answer names no other.
    step.receiptOf = [reviewed](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        OrderedJson shown = answer;
        if (!shown.find(u"reference") && shown.find(u"agency_transfer_id"))
            shown.set(QStringLiteral("reference"), shown.value(u"agency_transfer_id"));
        return moneyStepReceipt(shown, *reviewed, QStringLiteral("Transfert national"));
    };
    const QString currency = snap.currency;
    const QString userId = snap.userId;
    const QString sourceAccount = *source;
    step.send = [self, exact, currency, userId, recipient, routeId, sourceAccount](QString pin)
        -> QCoro::Task<WriteOutcome> {
        if (!self || !self->wallet_)
            co_return WriteOutcome::notConfirmed();
        const QPointer<WalletProvider> wallet = self->wallet_;
        self->pendingIntentKey_.clear();
        self->announcedStatus_.reset();
        // One key per transfer, the journal's: the same values sent again
        // (also after a restart, "1000" and "1000.00" alike) go under the
        // key of their open transfer, other values under a new one.
        FinancialIntentKeying keying;
        keying.resumesOpen = true;
        keying.taken = [self](const QString &key) {
            if (self)
                self->pendingIntentKey_ = key;
        };
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->createAgencyTransfer(
            exact, currency, userId, std::move(keying), pin, recipient, routeId, sourceAccount);
        pin.fill(u'0');
        const std::optional<OrderedJson> result = co_await std::move(sending);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        const QString key = self->pendingIntentKey_;
        if (result) {
            // Funded: this transfer is settled; the same values again are
            // a new transfer. The code the beneficiary presents at the
            // counter, for the sender.
            self->nationalKey_.clear();
            self->nationalPickupCode_ = result->value(u"pickup_code").toString().trimmed();
            co_return WriteOutcome::applied(*result, QStringLiteral("Le transfert est financé et attend le retrait du "
                                                                    "bénéficiaire."));
        }
        // The key is shown only while this transfer's outcome is open:
        // after a definite answer the same values are a new transfer.
        self->nationalKey_ = self->intentOpen(key) ? key : QString();
        if (const std::optional<WalletException> failure = wallet->lastOperationException())
            co_return WriteOutcome::ofFailure(std::make_exception_ptr(*failure));
        co_return WriteOutcome::notConfirmed();
    };
    step.clear = [self] {
        if (!self)
            return;
        // The next transfer starts empty; the pick-up code stays until the
        // form changes.
        self->amountText_.clear();
        self->nationalPayload_.reset();
        self->nationalRecipientText_.clear();
        self->nationalQrError_.clear();
        Q_EMIT self->changed();
    };
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running = runStep(std::move(step), held, sheet);
    co_await std::move(running);
}
