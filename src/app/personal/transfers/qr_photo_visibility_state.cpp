/*
 * Keeps one account's photo choice in step with the wallet service. A change of user, sign-in or
 * lock reaches dependenciesChanged, which forgets the value, raises generation_ and queues a load.
 * load and save check that a request may start, then run the read and store coroutines. Both
 * coroutines carry the generation and owner they began with, and after the wait they write only if
 * isCurrent still accepts them.
 */
#include "qr_photo_visibility_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

QrPhotoVisibilityState::QrPhotoVisibilityState(QObject *parent)
    : QrPhotoVisibilityState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                             WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

QrPhotoVisibilityState::QrPhotoVisibilityState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &QrPhotoVisibilityState::dependenciesChanged);
    // Sets the first state directly, without waiting for a signal from the provider.
    dependenciesChanged();
}

QrPhotoVisibilityState::~QrPhotoVisibilityState()
{
    ++generation_;
}

WalletService &QrPhotoVisibilityState::wallet()
{
    // Dereferences client_, so callers must have checked available_, which is true only with a
    // client.
    if (!wallet_)
        wallet_ = std::make_unique<WalletService>(*client_, false);
    return *wallet_;
}

QString QrPhotoVisibilityState::statusText() const
{
    if (!error_.isEmpty() || busy_ || !value_)
        return {};
    return *value_ ? QStringLiteral("Photo visible dans les prochains scans, tant que ce choix reste activé.")
                   : QStringLiteral("Photo masquée lors des scans. Votre nom, votre compte et votre téléphone "
                                    "permettent toujours de vérifier le destinataire.");
}

std::optional<bool> QrPhotoVisibilityState::valueOf(const OrderedJson &answer)
{
    // Only a JSON boolean true counts as success: the number 1 or the text "true" yields nothing,
    // as does a show_profile_photo that is not a boolean.
    if (!answer.value(u"success").isBool() || !answer.value(u"success").toBool())
        return std::nullopt;
    const OrderedJson data = answer.value(u"data");
    const OrderedJson show = data.value(u"show_profile_photo");
    if (!data.isObject() || !show.isBool())
        return std::nullopt;
    return show.toBool();
}

void QrPhotoVisibilityState::dependenciesChanged()
{
    const QString userId = auth_ ? auth_->userIdText() : QString();
    const bool signedIn = auth_ && auth_->isAuthenticated();
    const bool locked = auth_ && auth_->isLocked();
    // User 42, signed in and unlocked, gives "42|1|0". A signal that leaves the key unchanged
    // keeps the known value and starts no request, while locking and unlocking changes it twice
    // and so reads the choice again.
    const QString key = userId + u'|' + (signedIn ? u'1' : u'0') + u'|' + (locked ? u'1' : u'0');
    if (keyed_ && key == userKey_)
        return;
    keyed_ = true;
    userKey_ = key;
    owner_ = userId;
    available_ = !userId.isEmpty() && signedIn && !locked && client_;
    const quint64 generation = ++generation_;
    value_.reset();
    // Reset here because a request overtaken by this change returns without touching busy_.
    busy_ = false;
    error_.clear();
    Q_EMIT changed();
    if (!available_)
        return;
    QPointer<QrPhotoVisibilityState> self(this);
    // Runs from the event loop, after the current handlers. If the scope changes again before
    // then, the generation differs and only the later load goes through.
    QTimer::singleShot(0, this, [self, generation] {
        if (self && self->generation_ == generation)
            self->load();
    });
}

bool QrPhotoVisibilityState::isCurrent(quint64 generation, const QString &owner) const
{
    // Asks the provider again instead of relying on available_ alone, so a lock or sign-out counts
    // even before its signal has been handled.
    return available_ && generation == generation_ && auth_ && auth_->isAuthenticated() && !auth_->isLocked()
        && auth_->userIdText() == owner;
}

void QrPhotoVisibilityState::load()
{
    // Requests do not raise generation_, so busy_ is what keeps two of them from overlapping
    // within one scope.
    if (!available_ || busy_ || owner_.isEmpty() || !isCurrent(generation_, owner_))
        return;
    read(generation_, owner_);
}

void QrPhotoVisibilityState::save(bool show)
{
    // Needs a known value: after an unconfirmed change, value_ is empty and the choice must be
    // read again before another save.
    if (!available_ || busy_ || !value_ || owner_.isEmpty() || !isCurrent(generation_, owner_))
        return;
    store(generation_, owner_, show);
}

QCoro::Task<> QrPhotoVisibilityState::read(quint64 generation, QString owner)
{
    QPointer<QrPhotoVisibilityState> self(this);
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    std::optional<bool> read;
    try {
        WalletService &service = wallet();
        const OrderedJson answer = co_await service.qrPhotoPrivacy(owner);
        read = valueOf(answer);
    } catch (...) {
        read.reset();
    }
    // The object may have been destroyed during the wait, so self is tested first and members are
    // reached through it from here on.
    if (!self || !self->isCurrent(generation, owner))
        co_return;
    if (read)
        self->value_ = read;
    else
        self->error_ = QStringLiteral("Votre choix ne peut pas être chargé. Réessayez avant de le modifier.");
    self->busy_ = false;
    Q_EMIT self->changed();
}

QCoro::Task<> QrPhotoVisibilityState::store(quint64 generation, QString owner, bool show)
{
    QPointer<QrPhotoVisibilityState> self(this);
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    std::optional<bool> confirmed;
    try {
        WalletService &service = wallet();
        const OrderedJson answer = co_await service.saveQrPhotoPrivacy(owner, show);
        confirmed = valueOf(answer);
    } catch (...) {
        confirmed.reset();
    }
    if (!self || !self->isCurrent(generation, owner))
        co_return;
    // The answer must repeat the requested choice. Asking for true and getting a successful answer
    // with false is treated as unconfirmed.
    if (confirmed && *confirmed == show) {
        self->value_ = confirmed;
    } else {
        // Unknown until read again: the switch waits for "Réessayer".
        self->value_.reset();
        self->error_ = QStringLiteral("Ce changement n’a pas pu être confirmé. Réessayez pour vérifier le choix "
                                      "enregistré.");
    }
    self->busy_ = false;
    Q_EMIT self->changed();
}
