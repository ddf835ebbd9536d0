/*
 * Decides from one identity and the signed-in user what a QR holder's card may show, computing
 * each answer on demand instead of storing it. A new identity and a change in the auth holder both
 * end in the same `changed` signal, which makes the bindings read everything again.
 */
#include "zorvane_qr_identity_card_state.h"

#include "client/core/identifiers.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/private_qr_photo_state.h"

ZorvaneQrIdentityCardState::ZorvaneQrIdentityCardState(QObject *parent)
    : ZorvaneQrIdentityCardState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

ZorvaneQrIdentityCardState::ZorvaneQrIdentityCardState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ZorvaneQrIdentityCardState::changed);
}

void ZorvaneQrIdentityCardState::setIdentity(const ZorvaneQrIdentity &identity)
{
    if (identity == identity_)
        return;
    identity_ = identity;
    Q_EMIT changed();
}

QString ZorvaneQrIdentityCardState::accountLine() const
{
    return ZorvaneAccountNumber::format(identity_.accountNumber());
}

bool ZorvaneQrIdentityCardState::shown() const
{
    return qrIdentityMayBeShown(identity_, auth_);
}

bool ZorvaneQrIdentityCardState::showPhoto() const
{
    // The photo needs three things at once: an identity that may be shown, a visible photo, and a
    // path authorized for this very account number.
    return shown() && identity_.photoVisible()
        && authorizedQrPhotoPath(QStringView(identity_.photoPathText()), identity_.accountNumber()).has_value();
}

QString ZorvaneQrIdentityCardState::unconfirmedText()
{
    return QStringLiteral("Identité non confirmée. Vérifiez de nouveau le compte avant de poursuivre.");
}

qreal ZorvaneQrIdentityCardState::rowWidth(qreal accountWidth, qreal phoneWidth) const
{
    // Widths of 150 and 180 give 182, so 306 with a photo and 242 without; two short lines rest on
    // the floor of 172, giving 296 and 232.
    const qreal text = qMax<qreal>(qMax(accountWidth, phoneWidth) + 2, 172);
    // Beside the photo, or beside the holder's initial (48 and the spacing).
    return showPhoto() ? text + 124 : text + 60;
}
