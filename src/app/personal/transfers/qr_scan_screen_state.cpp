/*
 * Reads the first usable text of a camera capture, settles on the device the kinds that need no
 * server reply, and sends the rest to the wallet service's QR check. detect() ends at once in
 * succeed() or failWith(), or starts check(), which awaits the reply and lets applyAnswer() choose
 * the destination. The result stays on screen, closed to further captures, until the user resets
 * or leaves. requestGeneration_ links these steps: reset() and each departure raise it, so a reply
 * that began under an older number is dropped without touching the state.
 */
#include "qr_scan_screen_state.h"

#include "client/json/json_objects.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QUrl>

namespace {

// Gives a refusal the WalletException type, so the handler in check() shows its words instead of
// the general unavailability message.
[[noreturn]] void refuse(const QString &message)
{
    throw WalletException(message);
}

} // namespace

// Without a running WalletApp both holders are null: no user is then known, and detect() ignores
// captures.
QRScanScreenState::QRScanScreenState(QObject *parent)
    : QRScanScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                        WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

QRScanScreenState::QRScanScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , statusTitle_(QStringLiteral("Prêt à scanner"))
    , statusMessage_(QStringLiteral("Placez le code QR dans le cadre."))
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &QRScanScreenState::dependenciesChanged);
    // keyed_ is still false here, so this first call takes the actor and resets even when nobody
    // is signed in.
    dependenciesChanged();
}

QRScanScreenState::~QRScanScreenState()
{
    ++requestGeneration_;
}

WalletService &QRScanScreenState::wallet()
{
    // Built on first use: a page that reads nothing but codes settled on the device creates no
    // service.
    if (!wallet_)
        wallet_ = client_ ? std::make_unique<WalletService>(*client_, false) : std::make_unique<WalletService>(false);
    return *wallet_;
}

void QRScanScreenState::setPageVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Q_EMIT pageVisibleChanged();
    // Forces the reset although the actor is the same, so showing and hiding the page both start
    // afresh and a check begun before is dropped.
    keyed_ = false;
    dependenciesChanged();
}

void QRScanScreenState::setLocation(const QString &location)
{
    if (location == location_)
        return;
    // No reset here: detect() and isCurrent() read the location at the moment they run.
    location_ = location;
    Q_EMIT locationChanged();
}

void QRScanScreenState::dependenciesChanged()
{
    // A locked session counts as no actor, so locking clears what was scanned and unlocking starts
    // from an empty page.
    const bool unlocked = auth_ && auth_->isAuthenticated() && !auth_->isLocked();
    const QString actor = unlocked ? auth_->userIdText() : QString();
    // AuthProvider::changed can come without a change of user; the scan in progress is then left
    // alone.
    if (keyed_ && actor == actorId_)
        return;
    keyed_ = true;
    actorId_ = actor;
    reset();
}

bool QRScanScreenState::isScannerLocation() const
{
    // The path alone is compared, so a location such as "/scan?from=home" still counts as the
    // scanner.
    const QString path = QUrl(location_).path();
    return path == u"/scan" || path == u"/qr/scan";
}

bool QRScanScreenState::isCurrent(const QString &actor, quint64 generation) const
{
    // Asks the AuthProvider itself rather than actorId_, so the session is judged as it stands
    // when the reply arrives.
    return visible_ && isScannerLocation() && auth_ && auth_->userIdText() == actor && auth_->isAuthenticated()
        && !auth_->isLocked() && generation == requestGeneration_;
}

void QRScanScreenState::reset()
{
    // The first counter makes replies under way stale; the second is a published property, by
    // which the view can tell a reset from other changes.
    ++requestGeneration_;
    ++cameraGeneration_;
    scanned_ = verifying_ = failed_ = confirmed_ = false;
    statusTitle_ = QStringLiteral("Prêt à scanner");
    statusMessage_ = QStringLiteral("Placez le code QR dans le cadre.");
    destination_.clear();
    transferTarget_.clear();
    confirmedName_.clear();
    identity_.reset();
    servicePoint_.reset();
    Q_EMIT changed();
}

void QRScanScreenState::setNotice(const QString &title, const QString &message)
{
    statusTitle_ = title;
    statusMessage_ = message;
}

// Emits changed() once for the whole result, so the notice, the destination or the service point
// must be set before the call.
void QRScanScreenState::succeed()
{
    verifying_ = false;
    confirmed_ = true;
    Q_EMIT changed();
}

// scanned_ stays true after a failure, so the camera cannot start another check of the same code
// until reset().
void QRScanScreenState::failWith(const QString &title, const QString &message)
{
    verifying_ = false;
    failed_ = true;
    setNotice(title, message);
    Q_EMIT changed();
}

QString QRScanScreenState::primaryText() const
{
    if (confirmed_)
        return QStringLiteral("Continuer");
    return scanned_ ? QStringLiteral("Scanner à nouveau") : QStringLiteral("Relancer le scanner");
}

QString QRScanScreenState::secondaryText() const
{
    return confirmed_ ? QStringLiteral("Scanner à nouveau") : QStringLiteral("Afficher mon QR");
}

void QRScanScreenState::detect(const ZorvaneQrCapture &capture)
{
    // The camera may deliver the same code frame after frame; scanned_ lets the first one through
    // and holds back the others, during the check and after it.
    if (!visible_ || !isScannerLocation() || scanned_ || verifying_ || actorId_.isEmpty())
        return;
    QString text;
    for (const ZorvaneQrCode &code : capture.codes()) {
        if (code.text() && !code.text()->trimmed().isEmpty()) {
            text = code.text()->trimmed();
            break;
        }
    }
    if (text.isEmpty())
        return;
    // Taken before changed() is emitted: if a listener resets the page, the check started below
    // carries the old number and its reply is dropped.
    const QString actor = actorId_;
    const quint64 generation = requestGeneration_;
    scanned_ = verifying_ = true;
    failed_ = confirmed_ = false;
    setNotice(QStringLiteral("Vérification du QR"), QStringLiteral("Zorvane vérifie le destinataire avant de continuer."));
    Q_EMIT changed();

    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(text);
    const QString kind = payload ? payload->type() : QString();
    const QString notConfirmed = QStringLiteral("Scan non confirmé");
    // A service point is confirmed without a destination, because the user must still choose
    // between deposit and withdrawal. The payload is kept whole for openCashPoint() to hand over.
    if (kind == u"agency" || kind == u"cabine" || kind == u"bank_branch") {
        servicePoint_ = payload;
        setNotice(QStringLiteral("QR du point de service détecté"),
                  QStringLiteral("Choisissez un dépôt ou un retrait pour vérifier le point de service."));
        succeed();
        return;
    }
    // The private kinds are tested before the service call, and each branch returns, so badge,
    // gift card, ticket and boarding texts are not sent to scanQr().
    if (ProfessionalBadgeQr::hasNamespace(text)) {
        failWith(notConfirmed, QStringLiteral("Ce badge s’utilise depuis la vérification des badges professionnels."));
        return;
    }
    if (GiftCardQr::isGiftCode(text)) {
        // The text is recognised as a gift code first and its token read second, so a damaged code
        // gets its own message instead of going on to the service.
        if (!GiftCardQr::tokenFrom(text)) {
            failWith(notConfirmed, QStringLiteral("Ce QR de bon cadeau est invalide."));
            return;
        }
        destination_ = QStringLiteral("/gift-cards");
        setNotice(QStringLiteral("Bon cadeau privé reconnu"),
                  QStringLiteral("Le commerçant peut préparer une demande dans Bons cadeaux. Le bénéficiaire doit "
                                 "ensuite confirmer le montant sur son propre appareil. Cette lecture ne débite rien."));
        succeed();
        return;
    }
    if (QrText::startsWithAsciiInsensitive(text, u"zorvane:ticket:")) {
        if (!TicketingLinks::ticketToken(text)) {
            failWith(notConfirmed, QStringLiteral("Ce code de billet est invalide. Demandez au titulaire d’ouvrir son "
                                                  "billet dans Zorvane."));
            return;
        }
        // The token is checked but not handed on: the destination is the general page and
        // transferTarget_ stays empty. Boarding codes follow the same rule.
        destination_ = QStringLiteral("/ticket-events");
        setNotice(QStringLiteral("Billet privé reconnu"),
                  QStringLiteral("Ouvrez l’événement puis « Contrôler un billet » avec votre mandat organisateur ou "
                                 "agent. Cette lecture ne valide aucune entrée."));
        succeed();
        return;
    }
    if (QrText::startsWithAsciiInsensitive(text, u"zorvane:transport:")) {
        if (!TicketingLinks::boardingToken(text)) {
            failWith(notConfirmed, QStringLiteral("Ce code d’embarquement est invalide."));
            return;
        }
        destination_ = QStringLiteral("/transport");
        setNotice(QStringLiteral("QR d’embarquement reconnu"),
                  QStringLiteral("Dans Transport, ouvrez le trajet et choisissez « Contrôler un embarquement ». Le "
                                 "passage est enregistré après confirmation par un agent habilité."));
        succeed();
        return;
    }
    if (TicketingLinks::tokenFrom(text) || CagnotteLinks::tokenFrom(text)) {
        // Invitations are confirmed by their public previews, which this
        // page does not read yet: nothing is opened unconfirmed.
        failWith(QStringLiteral("Vérification indisponible"),
                 QStringLiteral("La vérification n’a pas abouti. Réessayez de scanner ce QR."));
        return;
    }
    // Not awaited: detect() returns while the request is under way, and the result reaches the
    // page through changed().
    check(text, actor, generation);
}

// The parameters are taken by value because the coroutine outlives the locals of detect().
QCoro::Task<> QRScanScreenState::check(QString text, QString actor, quint64 generation)
{
    // The page may be destroyed during the await, so no member is touched afterwards before this
    // pointer is tested.
    QPointer<QRScanScreenState> self(this);
    std::optional<OrderedJson> answer;
    // The outcome is kept in locals instead of being shown from the handlers, so one isCurrent()
    // test stands between the await and every change of state.
    std::optional<QString> refusal;
    bool unavailable = false;
    try {
        WalletService &service = wallet();
        OrderedJson reply = co_await service.scanQr(text);
        answer = std::move(reply);
    } catch (const WalletException &error) {
        refusal = error.message();
    } catch (...) {
        unavailable = true;
    }
    if (!self || !self->isCurrent(actor, generation))
        co_return;
    try {
        // Thrown again so that a refusal by the service and one raised in applyAnswer() end in the
        // same handler.
        if (refusal)
            refuse(*refusal);
        if (unavailable || !answer)
            throw std::runtime_error("check unavailable");
        self->applyAnswer(text, *answer, actor);
        self->succeed();
    } catch (const WalletException &error) {
        // The service's words pass through the display filter; when it returns nothing, the fixed
        // sentence is shown.
        const std::optional<QString> shown = safeQrDisplayText(QStringView(error.message()));
        self->failWith(QStringLiteral("Scan non confirmé"),
                       shown.value_or(QStringLiteral("Ce QR ne peut pas être confirmé. Demandez un QR Zorvane à jour.")));
    } catch (...) {
        self->failWith(QStringLiteral("Vérification indisponible"),
                       QStringLiteral("La vérification n’a pas abouti. Réessayez de scanner ce QR."));
    }
}

// Within each branch the refusals come before destination_ is written, so a refused code leaves no
// route behind.
void QRScanScreenState::applyAnswer(const QString &text, const OrderedJson &answer, const QString &actor)
{
    // Success must be the JSON value true; a missing field, a number or the string "true" is a
    // refusal.
    if (!answer.value(u"success").isBool() || !answer.value(u"success").toBool()) {
        const OrderedJson error = answer.value(u"error");
        refuse(error.isString() ? error.toString() : QStringLiteral("Ce QR ne peut pas être utilisé."));
    }
    const QString type = jsonScalarText(answer.value(u"qr_type"));
    const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromResponse(answer);
    const bool versioned = ZorvanePublicReference::isVersioned(text);
    // A versioned reference carries its own recipient number. If the code names an account ending
    // in 17 and the reply confirms one ending in 18, the scan is refused, whatever its type.
    if (identity && versioned && ZorvanePublicReference::recipientNumber(text) != identity->accountNumber())
        refuse(QStringLiteral("Le compte confirmé ne correspond pas au QR présenté. Demandez un nouveau QR."));
    OrderedJson target = answer.value(u"payload");
    if (!target.isObject())
        target = answer.value(u"recipient");
    QString number;
    // The first key with a non-empty text wins, so the account number is preferred to the
    // identifiers.
    if (target.isObject()) {
        for (const char16_t *key : {u"zorvane_account_number", u"account_id", u"user_id"}) {
            number = jsonScalarText(target.value(QStringView(key)));
            if (!number.isEmpty())
                break;
        }
    }
    if (type == u"MERCHANT") {
        const OrderedJson payment = answer.value(u"payment");
        const QString code = payment.isObject() ? jsonScalarText(payment.value(u"payment_code")).trimmed() : QString();
        if (code.isEmpty())
            refuse(QStringLiteral("La référence du paiement est absente. Demandez un nouveau QR au marchand."));
        // Encoding keeps the code within one path segment: "AB/12" becomes "AB%2F12".
        destination_ = QStringLiteral("/checkout/") + QString::fromLatin1(QUrl::toPercentEncoding(code));
    } else if (type == u"transfer_recipient" || type == u"TRANSFER") {
        if (number.isEmpty() || !identity)
            refuse(QStringLiteral("Le destinataire de ce QR ne peut pas être identifié."));
        destination_ = QStringLiteral("/transfer");
        // A versioned reference is passed on whole; for the other forms the number from the reply
        // replaces the scanned text.
        transferTarget_ = versioned ? text : number;
    } else if (type == u"WITHDRAWAL" || type == u"CASH") {
        refuse(QStringLiteral("Ce QR est un ticket de guichet. Présentez-le à l’agent ; celui-ci doit le vérifier "
                              "depuis son espace banque ou cabine."));
    } else if (type == u"BANK_BRANCH") {
        refuse(QStringLiteral("Ce QR identifie un guichet bancaire. Présentez votre compte Zorvane à l’agent pour "
                              "commencer un dépôt."));
    } else {
        refuse(QStringLiteral("Ce QR ne correspond pas à un transfert ou à un paiement marchand pris en charge ici."));
    }
    if (identity)
        identity_ = identity->forActor(actor);
    const OrderedJson merchant = answer.value(u"merchant");
    if (merchant.isObject())
        confirmedName_ = safeQrDisplayText(merchant.value(u"business_name")).value_or(QString());
    setNotice(QStringLiteral("Scan confirmé"), type == u"MERCHANT"
                                                   ? QStringLiteral("Vérifiez le marchand avant de continuer vers le paiement.")
                                                   : QStringLiteral("Vérifiez le titulaire du compte avant de continuer."));
}

void QRScanScreenState::primaryAction()
{
    if (verifying_)
        return;
    // A confirmed service point has an empty destination_ and falls through to reset(); its ways
    // out are in openCashPoint().
    if (confirmed_ && !destination_.isEmpty()) {
        // Copied first, because a listener of leave() may hide the page, and the reset that
        // follows clears these members while the signal is still being delivered.
        const QString route = destination_;
        const QVariant extra = transferTarget_.isEmpty() ? QVariant() : QVariant(transferTarget_);
        ++requestGeneration_;
        // In place of the scanner: what it read is the page now.
        Q_EMIT leave(route, extra, false);
        return;
    }
    reset();
}

void QRScanScreenState::secondaryAction()
{
    if (verifying_)
        return;
    if (confirmed_) {
        reset();
        return;
    }
    Q_EMIT leave(QStringLiteral("/receive"), QVariant(), true);
}

void QRScanScreenState::openCashPoint(bool deposit)
{
    // With the present generation passed in, this tests visibility, location and session.
    if (!servicePoint_ || !isCurrent(actorId_, requestGeneration_))
        return;
    const QVariant extra = QVariant::fromValue(*servicePoint_);
    ++requestGeneration_;
    Q_EMIT leave(deposit ? QStringLiteral("/deposit") : QStringLiteral("/withdraw"), extra, false);
}

QString QRScanScreenState::paymentCodeRoute(const QString &text) const
{
    return CheckoutLinks::manualDestination(text).value_or(QString());
}

void QRScanScreenState::enterPaymentCode(const QString &text)
{
    const QString route = paymentCodeRoute(text);
    // A typed code needs no scan before it, and is ignored while a check is under way.
    if (route.isEmpty() || verifying_ || !isCurrent(actorId_, requestGeneration_))
        return;
    ++requestGeneration_;
    Q_EMIT leave(route, QVariant(), false);
}
