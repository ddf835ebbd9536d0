/*
 * Loads the protection status of the signed-in user and reacts to a change of viewer and to the
 * end of a protection action. A generation counter ties each request to the state that started it:
 * a new viewer or a newer load raises it, and an answer with an older number is dropped. After a
 * freeze the page discards the session and goes to the sign-in page; other finished actions just
 * reload the status.
 */
#include "personal/protection/phone_protection_screen_state.h"

#include "personal/protection/account_protection_service.h"

#include <QPointer>
#include <QTimer>

PhoneProtectionScreenState::PhoneProtectionScreenState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

PhoneProtectionScreenState::~PhoneProtectionScreenState()
{
    ++generation_;
}

bool PhoneProtectionScreenState::allowed() const
{
    // A locked session counts as not allowed, just like a missing or signed-out one.
    return auth() && auth()->isAuthenticated() && !auth()->isLocked();
}

QString PhoneProtectionScreenState::suspensionText() const
{
    QString text = QStringLiteral("Une modification importante de vos accès a été enregistrée. Les opérations sont "
                                  "suspendues pendant 24 heures. Si vous ne reconnaissez pas la modification, "
                                  "contactez l’assistance Zorvane.");
    // The end date is added only when the status carries one; before a status has loaded, the
    // general text stands alone.
    if (status_ && status_->suspendedUntil)
        text += QStringLiteral("\nFin de la suspension le ") + ProtectionStatus::kinshasaText(*status_->suspendedUntil)
            + QStringLiteral(" (Kinshasa).");
    return text;
}

QString PhoneProtectionScreenState::holdText() const
{
    QString text = QStringLiteral("Les transferts, paiements et retraits sont bloqués. Contactez l’assistance pour "
                                  "faire vérifier votre identité. Après renouvellement du mot de passe et du PIN, une "
                                  "nouvelle connexion permet la consultation seule.");
    // Shown as the service sent it, without conversion to Kinshasa time, hence the server time
    // label.
    if (status_ && !status_->releaseAfter.isEmpty())
        text += QStringLiteral("\nReprise possible au plus tôt : ") + status_->releaseAfter
            + QStringLiteral(" (heure serveur).");
    return text;
}

void PhoneProtectionScreenState::onAuthNotified()
{
    const QString key = viewerKey(auth());
    // The flag lets the first notification through even if the key equals the initial value of
    // viewer_.
    if (viewerKnown_ && key == viewer_)
        return;
    viewerKnown_ = true;
    viewer_ = key;
    // Outdates a load still running for the previous viewer, so its answer cannot fill the status
    // cleared below.
    ++generation_;
    status_.reset();
    errorText_.clear();
    loading_ = allowed();
    Q_EMIT changed();
    if (allowed()) {
        // After the current frame, as a page that has just been (re)built.
        QPointer<PhoneProtectionScreenState> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->load();
        });
    }
}

void PhoneProtectionScreenState::reload()
{
    load();
}

QCoro::Task<> PhoneProtectionScreenState::load()
{
    if (!allowed())
        co_return;
    QPointer<PhoneProtectionScreenState> self(this);
    // If a load numbered 4 is still waiting when number 5 starts, the answer to 4 is ignored and
    // loading stays on until 5 ends.
    const quint64 generation = ++generation_;
    loading_ = true;
    errorText_.clear();
    Q_EMIT changed();
    // The local shared pointer keeps the service alive while the coroutine is suspended.
    std::shared_ptr<AccountProtectionService> client = service();
    std::optional<ProtectionStatus> status;
    QString error;
    try {
        // Reading the reply sits inside the try as well, so an exception from parsing becomes an
        // error text like a failed request.
        const QJsonObject reply = co_await client->status();
        status = ProtectionStatus::read(reply);
    } catch (...) {
        error = failureText(std::current_exception());
    }
    // The page may be destroyed or the session locked during the wait, so self is tested before
    // any member is touched.
    if (!self || generation != self->generation_ || !self->allowed())
        co_return;
    // On failure the last loaded status stays and is shown beside the error.
    if (status)
        status_ = status;
    errorText_ = error;
    loading_ = false;
    Q_EMIT changed();
}

void PhoneProtectionScreenState::finishAction(bool freeze, const QString &actor, bool confirmed)
{
    // The result counts only for the user who started the action: if another account has signed in
    // meanwhile, the ids differ and it is dropped. An empty actor is refused outright, so it
    // cannot match an empty id.
    if (!confirmed || !auth() || actor.isEmpty() || auth()->userIdText() != actor)
        return;
    handleFinish(freeze);
}

QCoro::Task<> PhoneProtectionScreenState::handleFinish(bool freeze)
{
    if (!freeze) {
        // Nothing of this object is used after the wait, so no guard is needed on this path.
        co_await load();
        co_return;
    }
    // Both the page and the auth provider can disappear during the wait below, so each is held
    // through a guarded pointer.
    QPointer<PhoneProtectionScreenState> self(this);
    QPointer<AuthProvider> holder(auth());
    // The service has revoked every session of the account already. The
    // sign-in page says why, and how the freeze is lifted.
    try {
        if (holder) {
            holder->setPartingNotice(
                QStringLiteral("Compte gelé"),
                QStringLiteral("Vos dépenses sont gelées et vous avez été déconnecté de tous vos appareils. Vos "
                               "soldes sont conservés. Le gel est levé par un responsable Zorvane après contrôle de "
                               "votre identité et renouvellement de vos codes de secours : demandez-le avec "
                               "« Téléphone perdu ou volé »."));
            // A failure here is swallowed on purpose: the page still moves to the sign-in page.
            co_await holder->discardRevokedSession();
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    navigate(QStringLiteral("/login"), false);
}

void PhoneProtectionScreenState::openSupport()
{
    navigate(QStringLiteral("/support-tickets"), true);
}

void PhoneProtectionScreenState::openRecovery()
{
    navigate(QStringLiteral("/recover-phone"), true);
}
