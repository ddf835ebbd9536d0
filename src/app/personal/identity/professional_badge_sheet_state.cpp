/*
 * Decides who may show or check a professional badge, and drives the sheet that loads one. Both
 * classes rest on a scope made of user, role and session epoch: the buttons derive it afresh at
 * each question, while the sheet captures it at opening and hides its content once it differs.
 * Opening queues a load, the load starts a coroutine, and its answer is stored only if the sheet,
 * the generation number and the scope still match. A stored badge then arms a timer that removes
 * it at expiry.
 */
#include "professional_badge_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include <QTimer>

namespace {

// A QTimer holds an int of milliseconds: long waits are cut and re-armed.
constexpr qint64 longestWaitMs = 24LL * 24 * 60 * 60 * 1000;

QString expiredText()
{
    return QStringLiteral("Ce badge a expiré. Générez un nouveau badge.");
}

} // namespace

// No scope exists while signed out, locked or without a user id, so a lock alone is enough to hide
// the badge. Without a client the epoch is 0.
std::optional<ProfessionalBadgeScope> professionalBadgeScope(const AuthProvider *auth, const HttpClient *client)
{
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    ProfessionalBadgeScope scope;
    scope.userId = auth->userIdText();
    scope.role = auth->role();
    scope.epoch = client ? client->sessionEpoch() : 0;
    return scope;
}

// ---- the buttons

ProfessionalBadgeActionsState::ProfessionalBadgeActionsState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
    }
    bind();
}

ProfessionalBadgeActionsState::ProfessionalBadgeActionsState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    bind();
}

void ProfessionalBadgeActionsState::bind()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfessionalBadgeActionsState::changed);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &ProfessionalBadgeActionsState::changed);
}

bool ProfessionalBadgeActionsState::available() const
{
    const std::optional<ProfessionalBadgeScope> scope = professionalBadgeScope(auth_, client_);
    if (!scope)
        return false;
    switch (scope->role) {
    case AppRole::root:
    case AppRole::superadmin:
    case AppRole::admin:
    case AppRole::bankAdmin:
    case AppRole::bankStaff:
    case AppRole::agencyAdmin:
    case AppRole::agency:
        return true;
    default:
        return false;
    }
}

bool ProfessionalBadgeActionsState::canVerify() const
{
    const std::optional<ProfessionalBadgeScope> scope = professionalBadgeScope(auth_, client_);
    return scope && (scope->role == AppRole::root || scope->role == AppRole::superadmin);
}

// For user "42", role value 1 and epoch 3 the key is "42|1|3". A new sign-in that changes the
// epoch changes the key even for the same user and role.
QString ProfessionalBadgeActionsState::scopeKey() const
{
    const std::optional<ProfessionalBadgeScope> scope = professionalBadgeScope(auth_, client_);
    if (!scope)
        return {};
    return scope->userId + u'|' + QString::number(int(scope->role)) + u'|' + QString::number(scope->epoch);
}

bool ProfessionalBadgeActionsState::acceptsScan(const QString &key, const QString &raw) const
{
    // The empty key must be refused first: scopeKey() is also empty when there is no scope, and
    // the two would compare equal.
    return !key.isEmpty() && key == scopeKey() && canVerify() && ProfessionalBadgeQr::isValid(raw);
}

// ---- the sheet

ProfessionalBadgeSheetState::ProfessionalBadgeSheetState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfessionalBadgeSheetState::changed);
}

ProfessionalBadgeSheetState::ProfessionalBadgeSheetState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfessionalBadgeSheetState::changed);
}

ProfessionalBadgeSheetState::~ProfessionalBadgeSheetState()
{
    ++generation_;
}

void ProfessionalBadgeSheetState::setScannedQr(const QString &value)
{
    // The scanned text is frozen while the sheet is shown, so a reload resolves the same badge.
    if (value == scannedQr_ || shown_)
        return;
    scannedQr_ = value;
    Q_EMIT changed();
}

QDateTime ProfessionalBadgeSheetState::now() const
{
    return now_ ? now_() : QDateTime::currentDateTimeUtc();
}

QString ProfessionalBadgeSheetState::title() const
{
    return verification() ? QStringLiteral("Contrôle du badge") : QStringLiteral("Mon badge professionnel");
}

bool ProfessionalBadgeSheetState::current() const
{
    return shown_ && scope_ && professionalBadgeScope(auth_, client_) == scope_;
}

bool ProfessionalBadgeSheetState::sessionChanged() const
{
    // Also true when the sheet was opened without a scope, since current() needs a captured one.
    return shown_ && !current();
}

QString ProfessionalBadgeSheetState::badgeText() const
{
    // Checked against the clock at each read, so an expired code is withheld even if the timer has
    // not fired yet. The exact expiry instant already counts as expired.
    if (!badge_ || !current() || badge_->expiresAt <= now())
        return {};
    return badge_->qr;
}

QStringList ProfessionalBadgeSheetState::resultLines() const
{
    if (!result_ || !current())
        return {};
    return {QStringLiteral("Identité professionnelle n° ") + QString::number(result_->userNumber),
            QStringLiteral("Rôle : ") + ProfessionalBadgeService::roleLabel(result_->role),
            QStringLiteral("Statut : ") + ProfessionalBadgeService::statusLabel(result_->status)};
}

QStringList ProfessionalBadgeSheetState::assignmentLines() const
{
    if (!result_ || !current())
        return {};
    if (result_->assignments.isEmpty())
        return {QStringLiteral("Aucune affectation.")};
    QStringList lines;
    for (const ProfessionalBadgeAssignment &assignment : result_->assignments) {
        // A label that is absent or refused by the display filter gives way to the scope's name:
        // no label, scope "cabine", role "cashier" and status "active" give "Cabine · Caissier ·
        // Actif".
        const std::optional<QString> place =
            assignment.label ? safeQrDisplayText(QStringView(*assignment.label)) : std::nullopt;
        lines.append(place.value_or(ProfessionalBadgeService::scopeLabel(assignment.scope)) + QStringLiteral(" · ")
                     + ProfessionalBadgeService::roleLabel(assignment.role) + QStringLiteral(" · ")
                     + ProfessionalBadgeService::statusLabel(assignment.status));
    }
    return lines;
}

void ProfessionalBadgeSheetState::open()
{
    if (shown_)
        return;
    scope_ = professionalBadgeScope(auth_, client_);
    // Must be set before the queued load runs, because load() returns at once unless current()
    // holds. A close before that turn of the event loop therefore cancels the load.
    shown_ = true;
    Q_EMIT changed();
    QPointer<ProfessionalBadgeSheetState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->load();
    });
}

void ProfessionalBadgeSheetState::close()
{
    shown_ = false;
    // Outdates an answer still in flight. With request 1 pending, closing makes the number 2 and
    // reopening loads as 3; current() would hold again for the same session, but 1 no longer
    // matches.
    ++generation_;
    if (expiry_)
        expiry_->stop();
    Q_EMIT changed();
}

void ProfessionalBadgeSheetState::load()
{
    if (!current() || !client_)
        return;
    if (expiry_)
        expiry_->stop();
    loading_ = true;
    error_.clear();
    badge_.reset();
    result_.reset();
    Q_EMIT changed();
    // The returned task is not kept; the coroutine goes on by itself and reports through the
    // members. Taking a new number here also discards the answer of an earlier load.
    run(*scope_, ++generation_);
}

QCoro::Task<> ProfessionalBadgeSheetState::run(ProfessionalBadgeScope scope, quint64 generation)
{
    QPointer<ProfessionalBadgeSheetState> self(this);
    QString error;
    std::optional<IssuedProfessionalBadge> badge;
    std::optional<ProfessionalBadgeVerification> result;
    try {
        HttpClient &client = *client_;
        if (verification()) {
            const QString qr = scannedQr_;
            ProfessionalBadgeVerification resolved = co_await ProfessionalBadgeService::verify(client, scope.userId, qr);
            result = std::move(resolved);
        } else {
            IssuedProfessionalBadge issued = co_await ProfessionalBadgeService::issue(client, scope.userId);
            badge = std::move(issued);
        }
    } catch (const WalletException &failure) {
        error = failure.message();
    } catch (...) {
        error = ProfessionalBadgeService::unavailableRetryText();
    }
    // The sheet may have been destroyed during the wait, so the pointer is tested first and
    // members are reached through self from here on.
    if (!self || self->generation_ != generation || !self->current())
        co_return;
    // A badge that arrives already expired is replaced by the expiry text and never stored, so no
    // timer is armed for it.
    if (badge && badge->expiresAt <= self->now()) {
        badge.reset();
        error = expiredText();
    }
    self->badge_ = badge;
    self->result_ = result;
    self->error_ = error;
    self->loading_ = false;
    if (self->badge_)
        self->armExpiry();
    Q_EMIT self->changed();
}

void ProfessionalBadgeSheetState::armExpiry()
{
    if (!expiry_) {
        expiry_ = new QTimer(this);
        expiry_->setSingleShot(true);
        expiry_->setTimerType(Qt::PreciseTimer);
        connect(expiry_, &QTimer::timeout, this, &ProfessionalBadgeSheetState::expire);
    }
    const qint64 remaining = now().msecsTo(badge_->expiresAt);
    // Clamped before the cast to int: 24 days are 2,073,600,000 ms, below the int limit of
    // 2,147,483,647, which 25 days would exceed. A badge valid for 30 days waits 24, then expire()
    // arms the remaining 6. The lower bound turns an expiry passed meanwhile into an immediate
    // timeout.
    expiry_->start(int(qBound<qint64>(0, remaining, longestWaitMs)));
}

void ProfessionalBadgeSheetState::expire()
{
    if (!badge_ || !current())
        return;
    if (badge_->expiresAt > now()) {
        armExpiry(); // a wait longer than a timer holds, or a timer early
        return;
    }
    badge_.reset();
    error_ = expiredText();
    Q_EMIT changed();
}
