/*
 * Drives one scanner sheet from an opened camera to a single emitted payload. A capture enters at
 * detect, which classifies it, applies the badge rule and either finishes at once or hands over to
 * confirmHolder, whose answer ends in finish or failCheck. requestCounter_ ties these together: a
 * check remembers the value it started with, and any later move of the counter makes its answer
 * stale. While busy_ is set or an error is shown, captures are ignored, so retry or reset must
 * come first.
 */
#include "qr_scanner_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"

namespace {

// One message for every failed holder check, whether the session, the service call or the answer
// was at fault.
const QString holderFailure = QStringLiteral(
    "Le titulaire n’a pas pu être confirmé. Présentez un QR Zorvane à jour et réessayez.");

} // namespace

// Without a current WalletApp both pointers are null: the sheet still classifies codes, but every
// check that needs a holder fails for want of a user.
QrScannerSheetState::QrScannerSheetState(QObject *parent)
    : QrScannerSheetState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                          WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

QrScannerSheetState::QrScannerSheetState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
    , footerText_(defaultFooter())
{
}

QrScannerSheetState::~QrScannerSheetState()
{
    // QPointer is cleared only in the QObject destructor, which runs after this body, so moving
    // the counter first makes a check resumed in between count as late.
    ++requestCounter_;
}

QString QrScannerSheetState::defaultFooter()
{
    return QStringLiteral("Le QR est obligatoire pour identifier le destinataire ou le point de service.");
}

// The equality test keeps a QML binding that writes the same value again from notifying in a loop.
#define ZORVANE_SHEET_SETTER(name, member, type)                                                                  \
    void QrScannerSheetState::name(type value)                                                                   \
    {                                                                                                            \
        if (member == value)                                                                                     \
            return;                                                                                              \
        member = value;                                                                                          \
        Q_EMIT settingsChanged();                                                                                \
    }

ZORVANE_SHEET_SETTER(setTitle, title_, const QString &)
ZORVANE_SHEET_SETTER(setInstruction, instruction_, const QString &)
ZORVANE_SHEET_SETTER(setCabineId, cabineId_, const QString &)
ZORVANE_SHEET_SETTER(setResolveIdentity, resolveIdentity_, bool)
ZORVANE_SHEET_SETTER(setProfessionalBadgeOnly, badgeOnly_, bool)
#undef ZORVANE_SHEET_SETTER

void QrScannerSheetState::setFooterText(const QString &value)
{
    // A blank text stands for the default, and the comparison uses the resolved text, so setting a
    // blank footer over the default emits nothing.
    const QString footer = value.trimmed().isEmpty() ? defaultFooter() : value;
    if (footer == footerText_)
        return;
    footerText_ = footer;
    Q_EMIT settingsChanged();
}

WalletService &QrScannerSheetState::wallet()
{
    // Built on first need, so a sheet that never confirms a holder creates no service. The
    // reference stays good as long as this object, which owns the service.
    if (!wallet_)
        wallet_ = client_ ? std::make_unique<WalletService>(*client_, false) : std::make_unique<WalletService>(false);
    return *wallet_;
}

void QrScannerSheetState::reset()
{
    open_ = true;
    busy_ = false;
    errorMessage_.clear();
    // The camera and request counters only move forward: the first tells QML through changed()
    // that a new camera run is wanted, the second drops a check begun before the reset.
    ++cameraGeneration_;
    ++requestCounter_;
    Q_EMIT changed();
}

void QrScannerSheetState::retry()
{
    // Unlike reset, this leaves open_ alone, so a retry on a closed sheet does not make it accept
    // captures again.
    busy_ = false;
    errorMessage_.clear();
    ++cameraGeneration_;
    ++requestCounter_;
    Q_EMIT changed();
}

void QrScannerSheetState::dismiss()
{
    // busy_ may stay set here; the next reset clears it.
    open_ = false;
    ++requestCounter_;
}

void QrScannerSheetState::finish(const ZorvaneQrPayload &payload)
{
    // The sheet is closed before the signal goes out, so a slot that calls reset() at once keeps
    // its fresh state.
    open_ = false;
    ++requestCounter_;
    Q_EMIT payloadChosen(payload);
}

void QrScannerSheetState::detect(const ZorvaneQrCapture &capture)
{
    // A camera can deliver the same code many times; this lets one capture through until the check
    // ends or the error is cleared.
    if (!open_ || busy_ || !errorMessage_.isEmpty())
        return;
    std::optional<ZorvaneQrPayload> chosen;
    for (const ZorvaneQrCode &code : capture.codes()) {
        // Unreadable codes and texts that parse to nothing are passed over. Any other text
        // decides, even one of type unknown, and later codes are not looked at.
        if (!code.text())
            continue;
        chosen = ZorvaneQrPayload::parse(*code.text());
        if (chosen)
            break;
    }
    if (!chosen)
        return;
    const ZorvaneQrPayload payload = *chosen;
    // A badge sheet asks for a complete badge, while other sheets refuse anything in the badge
    // namespace, complete or not.
    if (badgeOnly_ ? !ProfessionalBadgeQr::isValid(payload.raw()) : payload.isProfessionalBadge()) {
        errorMessage_ = badgeOnly_ ? QStringLiteral("Scannez un badge professionnel Zorvane à jour.")
                                   : QStringLiteral("Ce badge s’utilise depuis la vérification des badges "
                                                    "professionnels.");
        Q_EMIT changed();
        return;
    }
    busy_ = true;
    Q_EMIT changed();
    const bool ticket = payload.type() == u"cash" || payload.type() == u"withdrawal";
    if (!resolveIdentity_ || (!payload.isTransferTarget() && !ticket)) {
        finish(payload);
        return;
    }
    // Taken after the early finish, so the number belongs to this check alone.
    const quint64 generation = ++requestCounter_;
    const QString actor = auth_ ? auth_->userIdText() : QString();
    // A null auth_ gives an empty actor, and the short circuit then keeps the two calls after it
    // from being reached.
    if (actor.isEmpty() || !auth_->isAuthenticated() || auth_->isLocked()) {
        failCheck(generation, actor);
        return;
    }
    // The task is not kept: a QCoro task starts at once and runs on without an owner, so
    // confirmHolder has to guard itself against the sheet's end.
    confirmHolder(payload, generation, actor);
}

void QrScannerSheetState::failCheck(quint64 generation, const QString &actor)
{
    const QString now = auth_ ? auth_->userIdText() : QString();
    // With no auth_ both texts are empty and equal, so the error is still shown.
    if (!open_ || generation != requestCounter_ || now != actor)
        return;
    busy_ = false;
    errorMessage_ = holderFailure;
    Q_EMIT changed();
}

// The parameters are taken by value because they must live in the coroutine frame after detect has
// returned.
QCoro::Task<> QrScannerSheetState::confirmHolder(ZorvaneQrPayload payload, quint64 generation, QString actor)
{
    QPointer<QrScannerSheetState> self(this);
    std::optional<OrderedJson> answer;
    try {
        WalletService &service = wallet();
        std::optional<QString> cabine;
        if (!cabineId_.trimmed().isEmpty())
            cabine = cabineId_.trimmed();
        OrderedJson reply = co_await service.scanQr(payload.raw(), cabine);
        answer = std::move(reply);
    } catch (...) {
        // The failure is only noted here, so that it passes the same test for lateness as a good
        // answer.
        answer.reset();
    }
    // The sheet may have been destroyed during the wait, so no member may be touched before this
    // test, and those after it go through self.
    if (!self)
        co_return;
    // A late answer (closed sheet, new scan, another or a locked session)
    // changes nothing.
    const bool current = self->open_ && generation == self->requestCounter_ && self->auth_
        && self->auth_->userIdText() == actor && self->auth_->isAuthenticated() && !self->auth_->isLocked();
    if (!current)
        co_return;
    if (!answer) {
        self->failCheck(generation, actor);
        co_return;
    }
    const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromResponse(*answer);
    // A readable identity is not enough: success must also be a boolean true, not a text or a
    // number.
    bool confirmed = identity.has_value() && answer->value(u"success").isBool() && answer->value(u"success").toBool();
    if (confirmed && ZorvanePublicReference::isVersioned(payload.raw())) {
        // A versioned reference names its recipient itself. If it yields no number, or another one
        // than the service's identity holds, the holder is refused.
        const std::optional<QString> number = ZorvanePublicReference::recipientNumber(payload.raw());
        confirmed = number && *number == identity->accountNumber();
    }
    if (!confirmed) {
        self->failCheck(generation, actor);
        co_return;
    }
    self->finish(payload.withIdentity(identity->forActor(actor)));
}
