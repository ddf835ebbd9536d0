/*
 * Shows a list of security cases and takes one operator action at a time from a card to the
 * server. act checks the action and stores it in pending_; step_ then leads through a document
 * review where one is needed, the case dialog and, if the reply brings a token, the token dialog.
 * The viewer's identity is captured at the start and compared again at each later stage.
 * generation_ separately guards the list reads, so that the latest one alone fills cases_.
 */
#include "personal/protection/account_security_cases_screen_state.h"

#include "client/core/wallet_exception.h"
#include "personal/protection/account_protection_service.h"
#include "personal/protection/viewer_guard_state.h"

#include <QPointer>
#include <QTimer>

using namespace SecurityCaseRules;

AccountSecurityCasesScreenState::AccountSecurityCasesScreenState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

AccountSecurityCasesScreenState::~AccountSecurityCasesScreenState()
{
    ++generation_;
    clearToken();
}

void AccountSecurityCasesScreenState::setUserId(const QString &id)
{
    if (userId_ == id)
        return;
    userId_ = id;
    Q_EMIT parametersChanged();
    // Forced, because the viewer is unchanged while the list depends on userId_; the identity
    // check would otherwise skip the reload.
    sessionChanged(true);
}

void AccountSecurityCasesScreenState::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    // No reload here: the address only fills in for a case without one of its own, in act.
    email_ = email;
    Q_EMIT parametersChanged();
}

void AccountSecurityCasesScreenState::setPinRequests(bool on)
{
    if (pinRequests_ == on)
        return;
    pinRequests_ = on;
    Q_EMIT parametersChanged();
    sessionChanged(true);
}

QString AccountSecurityCasesScreenState::title() const
{
    return pinRequests_ ? QStringLiteral("Demandes de PIN oublié") : QStringLiteral("Protection des comptes");
}

bool AccountSecurityCasesScreenState::allowed() const
{
    const AuthProvider *holder = auth();
    if (!holder || !holder->isAuthenticated() || holder->isLocked() || !AppPermissions::isAdmin(holder->role()))
        return false;
    // The list of PIN requests asks for root; the general list is open to the roles that isAdmin
    // accepts.
    return !pinRequests_ || holder->role() == AppRole::root;
}

Viewer AccountSecurityCasesScreenState::viewer() const
{
    Viewer out;
    if (auth()) {
        out.userId = auth()->userIdText();
        out.role = auth()->role();
    }
    out.pageUserId = userId_;
    out.pinRequests = pinRequests_;
    return out;
}

bool AccountSecurityCasesScreenState::sameViewer(const QString &identity) const
{
    return allowed() && ViewerGuardState::identity(auth()) == identity;
}

QVariantList AccountSecurityCasesScreenState::cards() const
{
    QVariantList out;
    const Viewer who = viewer();
    for (const QJsonValue &entry : cases_) {
        QVariantMap card = SecurityCaseRules::card(entry.toObject(), who, cases_);
        // The position in cases_, which act takes back as caseIndex. No entry is skipped, so the
        // two counts agree, but an index holds only for the list it was made from.
        card.insert(QStringLiteral("index"), out.size());
        out.append(card);
    }
    return out;
}

bool AccountSecurityCasesScreenState::offersPinReset() const
{
    return allowed() && SecurityCaseRules::offersPinReset(viewer(), cases_);
}

QString AccountSecurityCasesScreenState::emptyText() const
{
    // Blank while a read runs, after an error and for a viewer without access, so an empty list is
    // announced only when the server really returned none.
    if (loading_ || !cases_.isEmpty() || !errorText_.isEmpty() || !allowed())
        return QString();
    return pinRequests_ ? QStringLiteral("Aucune demande de PIN oublié à afficher.")
                        : QStringLiteral("Aucun dossier de protection à afficher.");
}

void AccountSecurityCasesScreenState::onAuthNotified()
{
    sessionChanged(false);
}

void AccountSecurityCasesScreenState::sessionChanged(bool force)
{
    const QString identity = ViewerGuardState::identity(auth());
    if (!force && identityKnown_ && identity == identityKey_)
        return;
    identityKnown_ = true;
    identityKey_ = identity;
    // Makes a read under way for the former viewer or page drop its answer.
    ++generation_;
    cases_ = QJsonArray();
    errorText_.clear();
    acting_ = false;
    // Set now although load runs later, so emptyText stays blank instead of announcing an empty
    // list in between.
    loading_ = allowed();
    // An open dialog stays until its guard has said "Session terminée" and
    // it is closed; what it answers then is dropped. A token leaves at once.
    clearToken();
    Q_EMIT changed();
    Q_EMIT stepChanged();
    if (allowed()) {
        QPointer<AccountSecurityCasesScreenState> self(this);
        // Runs from the event loop, after the setters have returned. Setting userId and
        // pinRequests in a row queues two loads; the second raises generation_ and the first one's
        // answer is dropped.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->load();
        });
    }
}

void AccountSecurityCasesScreenState::reload()
{
    if (!acting_)
        load();
}

QCoro::Task<> AccountSecurityCasesScreenState::load()
{
    if (!allowed())
        co_return;
    QPointer<AccountSecurityCasesScreenState> self(this);
    const quint64 generation = ++generation_;
    loading_ = true;
    errorText_.clear();
    Q_EMIT changed();
    // The shared pointer stays in the coroutine's frame, so the service lives until the reply is
    // in, even if this page does not.
    std::shared_ptr<AccountProtectionService> client = service();
    QJsonObject reply;
    QString error;
    try {
        if (pinRequests_) {
            reply = co_await client->pinRecoveryCases();
        } else {
            const std::optional<QString> user = userId_.isEmpty() ? std::nullopt : std::optional<QString>(userId_);
            reply = co_await client->cases(user);
        }
    } catch (...) {
        error = failureText(std::current_exception());
    }
    if (!self || generation != self->generation_ || !self->allowed())
        co_return;
    // After a failure the former list stays and the error text is set beside it.
    if (error.isEmpty()) {
        QJsonArray kept;
        // A missing or mistyped cases value gives an empty array, and entries that are not objects
        // are left out, so later code can take each entry as a record.
        for (const QJsonValue &entry : reply.value(QLatin1String("cases")).toArray()) {
            if (entry.isObject())
                kept.append(entry);
        }
        cases_ = kept;
    }
    errorText_ = error;
    loading_ = false;
    Q_EMIT changed();
}

void AccountSecurityCasesScreenState::act(const QString &action, int caseIndex)
{
    // One action at a time: acting_ covers a write under way and step_ an open dialog.
    if (acting_ || !allowed() || !auth() || auth()->userIdText().isEmpty() || step_ != Step::None)
        return;
    static const QStringList known{QStringLiteral("freeze"), QStringLiteral("verify"), QStringLiteral("pinRecovery"),
                                   QStringLiteral("pinInPerson"), QStringLiteral("release")};
    if (!known.contains(action))
        return;
    // Filled locally and stored in pending_ after the last check, so a refused action leaves no
    // half-built state behind.
    Pending pending;
    pending.action = action;
    pending.identity = ViewerGuardState::identity(auth());
    pending.viewerId = auth()->userIdText();
    // A negative index means the action came from the page itself and leaves the record empty.
    if (caseIndex >= 0) {
        if (caseIndex >= cases_.size())
            return;
        pending.record = cases_.at(caseIndex).toObject();
    }
    const Viewer who = viewer();
    const QString caseUser = text(pending.record.value(QLatin1String("user_id")));
    pending.target = caseUser.isEmpty() ? userId_ : caseUser;
    const bool pinAction = action == u"pinRecovery" || action == u"pinInPerson";
    if (pinAction && !canRecoverPin(who, pending.target))
        return;
    pending.pinCase = pinAction || isPinCase(pending.record);
    const QString state = caseState(pending.record);
    const bool enrolled = pending.record.value(QLatin1String("enrollment_identity_available")) == QJsonValue(true);
    const bool submitted = pending.record.value(QLatin1String("submitted_identity_available")) == QJsonValue(true);
    // The in-person reset is for the one user this page shows, on a case still requested that has
    // no enrolment image to compare with.
    if (action == u"pinInPerson"
        && (pinRequests_ || state != u"requested" || enrolled || pending.target != userId_))
        return;
    // Actions on a card need their card; only freeze and the PIN reset
    // start from the page.
    if (caseIndex < 0 && action != u"freeze" && action != u"pinRecovery")
        return;
    if ((action == u"verify" || action == u"release") && text(pending.record.value(QLatin1String("case_id"))).isEmpty())
        return;
    // A requested case needs its id and both images before a PIN recovery. The id set here is what
    // sends the action to the document review and lets fetchDocument run.
    if (action == u"pinRecovery" && state == u"requested") {
        const QString requestId = text(pending.record.value(QLatin1String("case_id")));
        if (requestId.isEmpty() || !enrolled || !submitted)
            return;
        pending.requestId = requestId;
    }
    if (pinAction && state == u"identity_verified"
        && pending.record.value(QLatin1String("verification_method")) == QJsonValue(QStringLiteral("document_comparison"))) {
        // After a document comparison, only the operator who verified the identity may continue.
        // requestId is unset in this state, so documentsConfirmed makes send use the method
        // in_person.
        if (text(pending.record.value(QLatin1String("verified_by"))) != pending.viewerId)
            return;
        pending.documentsConfirmed = true;
    }
    // Set ahead of the comparison itself; if the review then ends without a match, reviewFinished
    // drops the whole action.
    if (pending.requestId)
        pending.documentsConfirmed = true;
    const QString caseEmail = text(pending.record.value(QLatin1String("email")));
    pending.email = caseEmail.isEmpty() ? email_ : caseEmail;
    pending_ = pending;
    // With a request id the images are reviewed first; other actions open the case dialog
    // directly.
    setStep(pending_->requestId ? Step::DocumentReview : Step::CaseDialog);
}

void AccountSecurityCasesScreenState::setStep(Step step)
{
    if (step_ == step)
        return;
    step_ = step;
    Q_EMIT stepChanged();
}

void AccountSecurityCasesScreenState::dropPending()
{
    pending_.reset();
    // Cleared before the step changes, so a listener to stepChanged no longer finds the token.
    clearToken();
    setStep(Step::None);
}

void AccountSecurityCasesScreenState::clearToken()
{
    wipe(token_);
    tokenExpiry_.clear();
}

void AccountSecurityCasesScreenState::reviewFinished(bool documentsMatch)
{
    // Ignores an answer that arrives when no review is open, such as a second one from the same
    // dialog.
    if (step_ != Step::DocumentReview || !pending_)
        return;
    if (!documentsMatch || !sameViewer(pending_->identity)) {
        dropPending();
        return;
    }
    setStep(Step::CaseDialog);
}

QCoro::Task<QByteArray> AccountSecurityCasesScreenState::fetchDocument(bool submitted)
{
    if (!pending_ || !pending_->requestId || !sameViewer(pending_->identity))
        throw WalletException(QStringLiteral("Image de la pièce indisponible."));
    std::shared_ptr<AccountProtectionService> client = service();
    // Copied out before the wait, as pending_ can be dropped while the image is still arriving.
    const QString viewerId = pending_->viewerId;
    const QString requestId = *pending_->requestId;
    co_return co_await client->pinRecoveryDocument(viewerId, requestId, submitted);
}

void AccountSecurityCasesScreenState::caseDialogFinished(const QVariantMap &answer)
{
    if (step_ != Step::CaseDialog || !pending_)
        return;
    // An empty answer means the dialog was cancelled.
    if (answer.isEmpty() || !sameViewer(pending_->identity)) {
        dropPending();
        return;
    }
    // pending_ is kept, since send starts by copying it; acting_, set there, takes over from step_
    // in blocking a second action.
    setStep(Step::None);
    send(answer);
}

QCoro::Task<> AccountSecurityCasesScreenState::send(QVariantMap answer)
{
    QPointer<AccountSecurityCasesScreenState> self(this);
    // A copy in the frame, because this object may be gone when the reply arrives and the identity
    // is still read then.
    const Pending pending = *pending_;
    acting_ = true;
    errorText_.clear();
    Q_EMIT changed();
    QString pin = answer.value(QStringLiteral("pin")).toString();
    const QString note = answer.value(QStringLiteral("note")).toString();
    const QString chosenMethod = answer.value(QStringLiteral("method")).toString();
    const QString caseId = text(pending.record.value(QLatin1String("case_id")));
    std::shared_ptr<AccountProtectionService> client = service();
    QJsonObject reply;
    QString error;
    try {
        if (pending.action == u"freeze") {
            const QString user = answer.value(QStringLiteral("user_id")).toString();
            co_await client->freezeUser(user, note, pin, pending.viewerId);
        } else if (pending.action == u"verify") {
            reply = co_await client->verify(caseId, chosenMethod, note, pin, pending.viewerId);
        } else if (pending.action == u"release") {
            co_await client->release(caseId, note, pin, pending.viewerId);
        } else {
            QString method = chosenMethod;
            // The order decides: a reviewed request sends document_comparison, an in-person or
            // already confirmed one sends in_person, and otherwise the method chosen in the dialog
            // goes out.
            if (pending.requestId)
                method = QStringLiteral("document_comparison");
            else if (pending.action == u"pinInPerson" || pending.documentsConfirmed)
                method = QStringLiteral("in_person");
            const QString reason = answer.value(QStringLiteral("reason")).toString();
            reply = co_await client->startPinRecovery(note, pending.viewerId, method, pin, reason, pending.requestId,
                                                      pending.target);
        }
    } catch (...) {
        error = failureText(std::current_exception());
    }
    // Placed ahead of the returns below, so it also runs after a failure or when the page has
    // gone.
    wipe(pin);
    answer.clear();
    // Compares the viewer and not generation_, so a list read begun in the meantime does not
    // discard the action's result.
    if (!self || !self->sameViewer(pending.identity))
        co_return;
    acting_ = false;
    if (!error.isEmpty()) {
        errorText_ = error;
        pending_.reset();
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    const QJsonValue token = reply.value(QLatin1String("recovery_token"));
    // freeze and release leave reply empty and have no token. When there is one, pending_ is kept
    // for tokenDialogClosed, and the list is read again only after that dialog closes.
    if ((pending.action == u"verify" || pending.action == u"pinRecovery" || pending.action == u"pinInPerson")
        && !token.isUndefined() && !token.isNull()) {
        token_ = text(token);
        tokenExpiry_ = text(reply.value(QLatin1String("expires_at")));
        tokenPinCase_ = pending.pinCase;
        // Last, so the token, its expiry and its kind are in place when stepChanged is emitted.
        setStep(Step::Token);
        co_return;
    }
    pending_.reset();
    co_await load();
}

void AccountSecurityCasesScreenState::tokenDialogClosed()
{
    if (step_ != Step::Token)
        return;
    // Taken before dropPending, which resets pending_ and the identity in it.
    const QString identity = pending_ ? pending_->identity : QString();
    dropPending();
    if (sameViewer(identity))
        load();
}

QString AccountSecurityCasesScreenState::tokenTitle() const
{
    return tokenPinCase_ ? QStringLiteral("Jeton de réinitialisation du PIN")
                         : QStringLiteral("Jeton pour le titulaire vérifié");
}

QString AccountSecurityCasesScreenState::tokenExpiry() const
{
    // The fixed text stands in when the reply gave no expires_at; otherwise the server's value is
    // shown as received.
    return QStringLiteral("Expiration : ") + (tokenExpiry_.isEmpty() ? QStringLiteral("30 minutes") : tokenExpiry_);
}

QString AccountSecurityCasesScreenState::tokenGuidance() const
{
    // tokenPinCase_ comes from the action that produced the token, so verifying a PIN case gives
    // the PIN wording just as a PIN reset does.
    return tokenPinCase_
        ? QStringLiteral("Le titulaire ouvre « PIN oublié ? » depuis la connexion ou le déverrouillage, saisit le "
                         "jeton et choisit son nouveau PIN à quatre chiffres. Remettez-lui le jeton en personne ou par "
                         "un canal sécurisé convenu avec lui.")
        : QStringLiteral("Le titulaire choisit lui-même son nouveau mot de passe et son PIN dans « Téléphone perdu ou "
                         "volé → Récupérer ».");
}
