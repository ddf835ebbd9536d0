/*
 * Supplies the receive screen with its QR text, account number and temporary code for the
 * personal, agency or cabine route. Signals from the session and the holders end in
 * dependenciesChanged, which compares readScope with scopeKey_: a new scope raises generation_,
 * drops the code and queues reloads, while an unchanged one only emits changed. The QR text and
 * number are not stored but derived by encoded on each call. Copying and code generation remember
 * the key and generation they began with and stop once isCurrent rejects them.
 */
#include "qr_receive_screen_state.h"
#include "client/json/json_objects.h"
#include "foundation/shell/formatter.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/published_account_number.h"
#include "personal/transfers/qr_receive_wallet_source.h"
#include "personal/transfers/wallet_receive_source.h"
#include "foundation/wallet/wallet_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>

namespace {

// A timer holds an int of milliseconds: longer waits are re-armed.
constexpr qint64 maxTimerMs = qint64(24) * 24 * 60 * 60 * 1000;

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

OrderedJson fromQJson(const std::optional<QJsonObject> &object)
{
    return object ? OrderedJson::fromQJson(QJsonValue(*object)) : OrderedJson();
}

} // namespace

QRReceiveScreenState::QRReceiveScreenState(QObject *parent)
    : QRReceiveScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                           WalletApp::current() ? WalletApp::current()->holder(HolderSlot::wallet) : nullptr,
                           WalletApp::current() ? WalletApp::current()->holder(HolderSlot::moneyAccounts) : nullptr,
                           [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

// The holders arrive as plain objects and are used through interfaces found by dynamic_cast. Both
// pointers are kept, and the code below tests the object pointer together with the interface
// pointer before using a holder.
QRReceiveScreenState::QRReceiveScreenState(AuthProvider *auth, QObject *wallet, QObject *moneyAccounts, Clock clock,
                                           QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , wallet_(dynamic_cast<QrReceiveWalletSource *>(wallet))
    , walletObject_(wallet)
    , accounts_(dynamic_cast<MoneyAccountsHolder *>(moneyAccounts))
    , accountsObject_(moneyAccounts)
    , clock_(std::move(clock))
{
    // The application's wallet holder is read through its receive source.
    if (!wallet_) {
        if (auto *provider = qobject_cast<WalletProvider *>(wallet)) {
            // wallet_ merely points into ownedSource_, so the adapter must stay in place as long
            // as wallet_ is used.
            ownedSource_ = std::make_unique<WalletReceiveSource>(provider);
            wallet_ = ownedSource_.get();
        }
    }
    listenToHolders();
    // Computes the first scope and queues the first reload without waiting for a signal.
    dependenciesChanged();
}

QRReceiveScreenState::~QRReceiveScreenState()
{
    ++generation_;
    cancelCodeTimer();
}

void QRReceiveScreenState::listenToHolders()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &QRReceiveScreenState::dependenciesChanged);
    if (wallet_ && walletObject_)
        wallet_->listen(this, [this] { dependenciesChanged(); });
    if (accounts_ && accountsObject_)
        accounts_->listen(this, [this] { dependenciesChanged(); });
}

void QRReceiveScreenState::setRoutePath(const QString &path)
{
    if (path == routePath_)
        return;
    routePath_ = path;
    // During this signal scopeKey_ still holds the old path, so isCurrent is false and activeCode
    // is empty. The call below then adopts the new scope.
    Q_EMIT routePathChanged();
    dependenciesChanged();
}

bool QRReceiveScreenState::structurePage() const
{
    // Cabine routes count as structure pages too, so a caller that tells the two apart has to ask
    // cabinePage as well.
    return routePath_.startsWith(u"/agency") || routePath_.startsWith(u"/cabine");
}

bool QRReceiveScreenState::cabinePage() const
{
    return routePath_.startsWith(u"/cabine");
}

QString QRReceiveScreenState::title() const
{
    if (cabinePage())
        return QStringLiteral("QR cabine");
    return structurePage() ? QStringLiteral("QR agence") : QStringLiteral("Mon QR");
}

QString QRReceiveScreenState::introTitle() const
{
    return structurePage() ? title() : QStringLiteral("Recevoir");
}

QString QRReceiveScreenState::introText() const
{
    return structurePage() ? QStringLiteral("Présentez ce QR au caissier.")
                           : QStringLiteral("Faites scanner ce QR pour vous identifier.");
}

std::optional<QString> QRReceiveScreenState::actorId() const
{
    // An empty id counts as no user.
    if (!auth_ || !auth_->userId() || auth_->userId()->isEmpty())
        return std::nullopt;
    return auth_->userId();
}

QString QRReceiveScreenState::selectedAccountNumber() const
{
    if (!accounts_ || !accountsObject_)
        return {};
    const std::optional<QString> source = accounts_->sourceAccountId();
    const std::optional<QJsonObject> active = accounts_->activeAccount();
    // The active account must be the source account. While the two disagree the number is empty,
    // which also keeps contextReady false on the personal page.
    if (!source || !active || active->value(QLatin1String("account_id")).toVariant().toString() != *source)
        return {};
    return publishedZorvaneAccountNumber(active->value(QLatin1String("zorvane_account_number"))).value_or(QString());
}

QString QRReceiveScreenState::readScope() const
{
    // Whatever must invalidate a temporary code belongs in this key: a change to a value left out
    // of it would keep the old code on screen.
    QStringList parts{actorId().value_or(QString()),
                      auth_ ? auth_->userTypeText() : QString(),
                      flag(auth_ && auth_->isAuthenticated()),
                      flag(auth_ && auth_->isLocked()),
                      routePath_,
                      QString::number(wallet_ && walletObject_ ? wallet_->accountGeneration() : 0)};
    // Account details count only on the personal page, so switching accounts does not reset an
    // agency or cabine page.
    if (!structurePage() && accounts_ && accountsObject_) {
        parts << accounts_->sourceAccountId().value_or(QString()) << QString::number(accounts_->contextVersion())
              << flag(accounts_->isLoading()) << selectedAccountNumber();
    }
    return parts.join(u'|');
}

bool QRReceiveScreenState::isCurrent(const QString &key, quint64 generation) const
{
    // Recomputing the scope catches a change whose signal has not been handled yet. Comparing the
    // generation catches a scope that changed and came back to the same key.
    return generation == generation_ && key == scopeKey_ && key == readScope();
}

bool QRReceiveScreenState::contextReady() const
{
    if (!actorId())
        return false;
    // On a structure page, or without an accounts holder, a known user is enough. Below, auth_
    // needs no null test because actorId returned a value.
    if (structurePage() || !accounts_ || !accountsObject_)
        return true;
    return auth_->isAuthenticated() && !auth_->isLocked() && !accounts_->isLoading() && accounts_->sourceAccountId()
        && !selectedAccountNumber().isEmpty();
}

void QRReceiveScreenState::dependenciesChanged()
{
    const QString key = readScope();
    // Still emits, because data outside the key, such as the list of agencies or the dashboard
    // profile, may have changed.
    if (scoped_ && key == scopeKey_) {
        Q_EMIT changed();
        return;
    }
    scoped_ = true;
    scopeKey_ = key;
    const quint64 generation = ++generation_;
    cancelCodeTimer();
    shareCode_.reset();
    codeMode_ = false;
    // Cleared here because a code request overtaken by the new scope returns before clearing it.
    generating_ = false;
    feedbackTitle_.clear();
    feedbackMessage_.clear();
    feedbackIsError_ = false;
    Q_EMIT changed();

    QPointer<QRReceiveScreenState> self(this);
    // Deferred to the event loop, so of several scope changes in a row only the last one reloads.
    // Signals raised by these reloads stop at the early return above as long as the scope stays
    // the same, and so do not queue another reload.
    QTimer::singleShot(0, this, [self, key, generation] {
        if (!self || !self->isCurrent(key, generation) || !self->contextReady() || !self->wallet_
            || !self->walletObject_)
            return;
        if (self->routePath_.startsWith(u"/agency"))
            self->wallet_->reloadAgencies();
        else if (self->routePath_.startsWith(u"/cabine"))
            self->wallet_->reloadCabines();
        // The dashboard is not reloaded on the personal page when an accounts holder exists, since
        // encoded then takes the number from that holder and not from the dashboard profile.
        if (self->structurePage() || !self->accounts_ || !self->accountsObject_)
            self->wallet_->reloadDashboardSilently();
    });
}

std::optional<OrderedJson> QRReceiveScreenState::selectedStructure() const
{
    if (!wallet_ || !walletObject_)
        return std::nullopt;
    const bool cabine = cabinePage();
    const QList<OrderedJson> list = cabine ? wallet_->cabines() : wallet_->agencies();
    if (list.isEmpty())
        return std::nullopt;
    const std::optional<QString> selected = cabine ? wallet_->selectedCabineId() : wallet_->selectedAgencyId();
    // Cabines are matched by agency_id as well. With records 7 and 9, selecting 9 gives the
    // second, while no selection, or one missing from the list such as 12, gives the first.
    for (const OrderedJson &record : list) {
        if (selected && jsonScalarText(record.value(u"agency_id")) == *selected)
            return record;
    }
    return list.first();
}

bool QRReceiveScreenState::missingStructure() const
{
    return structurePage() && !selectedStructure();
}

QString QRReceiveScreenState::missingStructureTitle() const
{
    return cabinePage() ? QStringLiteral("Aucune cabine sélectionnée") : QStringLiteral("Aucune agence sélectionnée");
}

QString QRReceiveScreenState::missingStructureText() const
{
    return cabinePage() ? QStringLiteral("Créez ou connectez une cabine pour afficher son QR.")
                        : QStringLiteral("Créez ou connectez une agence pour afficher son QR.");
}

QString QRReceiveScreenState::accountLabel() const
{
    if (cabinePage())
        return QStringLiteral("Compte cabine");
    return structurePage() ? QStringLiteral("Compte agence") : QStringLiteral("Compte Zorvane");
}

// Chooses among three sources: the selected agency or cabine on a structure page, the dashboard
// profile when there is no accounts holder, and otherwise the active account. An empty result
// means there is nothing to show yet.
QRReceiveScreenState::Encoded QRReceiveScreenState::encoded() const
{
    const std::optional<QString> actor = actorId();
    if (!actor)
        return {};
    if (structurePage()) {
        const std::optional<OrderedJson> structure = selectedStructure();
        if (!structure)
            return {};
        Encoded out;
        out.accountNumber = jsonScalarText(structure->value(u"zorvane_account_number"));
        const OrderedJson payload = structure->value(u"qr_code_payload");
        // A non-empty payload text from the record is used as it stands; otherwise the QR carries
        // the record's agency_id.
        out.qrText = payload.isString() && !payload.toString().isEmpty() ? payload.toString()
                                                                          : jsonScalarText(structure->value(u"agency_id"));
        return out;
    }
    if (!accounts_ || !accountsObject_) {
        const OrderedJson profile = wallet_ && walletObject_ ? wallet_->dashboardProfile() : OrderedJson();
        // The profile must belong to the signed-in user, or another user's number could be shown.
        if (jsonScalarText(profile.value(u"user_id")) != *actor)
            return {};
        Encoded out;
        out.accountNumber = publishedZorvaneAccountNumber(profile.value(u"zorvane_account_number")).value_or(QString());
        out.qrText = ZorvanePublicReference::user(*actor, out.accountNumber).value_or(QString());
        return out;
    }
    // Also guarantees that sourceAccountId holds a value, which is dereferenced below.
    if (!contextReady())
        return {};
    Encoded out;
    out.accountNumber = selectedAccountNumber();
    const OrderedJson active = fromQJson(accounts_->activeAccount());
    bool ok = false;
    // An epoch of "5" is used as 5; text that is not a whole number, such as "abc", falls back to
    // 2.
    const qint64 epoch = jsonScalarText(active.value(u"public_reference_epoch")).trimmed().toLongLong(&ok);
    out.qrText = ZorvanePublicReference::account(*accounts_->sourceAccountId(), out.accountNumber, ok ? epoch : 2)
                     .value_or(QString());
    return out;
}

QString QRReceiveScreenState::accountNumber() const
{
    return encoded().accountNumber;
}

QString QRReceiveScreenState::accountNumberShown() const
{
    return ZorvaneAccountNumber::format(accountNumber());
}

QString QRReceiveScreenState::qrText() const
{
    return encoded().qrText;
}

QString QRReceiveScreenState::qrAccessibleName() const
{
    return structurePage() ? QStringLiteral("Code QR du ") + accountLabel()
                           : QStringLiteral("Code QR de votre compte Zorvane");
}

std::optional<QDateTime> QRReceiveScreenState::expires() const
{
    if (!shareCode_)
        return std::nullopt;
    // A date that cannot be parsed gives nothing, and activeCode then hides the code.
    const QDateTime at = QDateTime::fromString(shareCode_->value(u"expires_at").toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString QRReceiveScreenState::activeCode() const
{
    // The whole text must be six ASCII digits: "012345" passes, "12345" and "1234567" do not.
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // Passing the object's own key and generation leaves one real test in isCurrent: whether the
    // live scope still equals scopeKey_.
    if (!shareCode_ || !contextReady() || !isCurrent(scopeKey_, generation_))
        return {};
    const QString code = jsonScalarText(shareCode_->value(u"code"));
    const std::optional<QDateTime> until = expires();
    // A code whose expiry equals the current time is already expired. The clock is read on each
    // call, so the code disappears without shareCode_ being cleared.
    if (!sixDigits.match(code).hasMatch() || !until || *until <= clock_())
        return {};
    return code;
}

QString QRReceiveScreenState::activeCodeAccessibleName() const
{
    const QString code = activeCode();
    QStringList digits;
    // "123456" is given as "1 2 3 4 5 6", so that a screen reader can speak single digits instead
    // of one large number.
    for (QChar c : code)
        digits << QString(c);
    return QStringLiteral("Code temporaire ") + digits.join(u' ');
}

QString QRReceiveScreenState::expiryText() const
{
    const std::optional<QDateTime> until = expires();
    if (activeCode().isEmpty() || !until)
        return {};
    return QStringLiteral("Expire à ") + Formatter::formatKinshasa(*until, QStringLiteral("HH:mm"));
}

QString QRReceiveScreenState::generateLabel() const
{
    if (generating_)
        return QStringLiteral("Génération…");
    // Follows activeCode, so the label returns to its first form once the code expires.
    return activeCode().isEmpty() ? QStringLiteral("Générer le code") : QStringLiteral("Nouveau code");
}

void QRReceiveScreenState::chooseMode(bool codeMode)
{
    // The temporary code is kept, so coming back to code mode shows it again while it is valid.
    codeMode_ = codeMode;
    feedbackMessage_.clear();
    Q_EMIT changed();
}

void QRReceiveScreenState::setFeedback(const QString &title, const QString &message, bool error)
{
    feedbackTitle_ = title;
    feedbackMessage_ = message;
    feedbackIsError_ = error;
    Q_EMIT changed();
}

void QRReceiveScreenState::copy(const QString &text, const QString &title)
{
    const QString key = scopeKey_;
    const quint64 generation = generation_;
    if (text.isEmpty() || !contextReady() || !isCurrent(key, generation))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setText(text);
    // Setting the clipboard can run handlers of its change signal, so the scope is checked again
    // before any feedback is shown for it.
    if (!isCurrent(key, generation))
        return;
    // setText reports no result; reading the text back is how a failed copy is noticed.
    if (!clipboard || clipboard->text() != text) {
        setFeedback(QStringLiteral("Copie impossible"), QStringLiteral("Réessayez de copier ce contenu."), true);
        return;
    }
    setFeedback(title, QStringLiteral("Le contenu a été copié dans le presse-papiers."));
}

void QRReceiveScreenState::copyAccount()
{
    copy(accountNumber(), QStringLiteral("Compte copié"));
}

void QRReceiveScreenState::copyQr()
{
    copy(qrText(), QStringLiteral("QR copié"));
}

void QRReceiveScreenState::copyCode()
{
    copy(activeCode(), QStringLiteral("Code copié"));
}

void QRReceiveScreenState::cancelCodeTimer()
{
    if (codeTimer_) {
        codeTimer_->stop();
        // Deleted later and not at once, because a handler of changed may lead here while the
        // timer's own timeout signal is still running. Clearing the pointer keeps a second call
        // harmless.
        codeTimer_->deleteLater();
        codeTimer_ = nullptr;
    }
}

void QRReceiveScreenState::generateShareCode()
{
    // generating_ refuses a second request while one is pending; a scope change clears it, so the
    // new scope may ask at once.
    if (generating_ || !contextReady() || !isCurrent(scopeKey_, generation_) || !wallet_ || !walletObject_)
        return;
    requestShareCode();
}

QCoro::Task<> QRReceiveScreenState::requestShareCode()
{
    QPointer<QRReceiveScreenState> self(this);
    const QString key = scopeKey_;
    const quint64 generation = generation_;
    generating_ = true;
    // The old code goes before the request starts, so a failure leaves no earlier code on screen.
    shareCode_.reset();
    cancelCodeTimer();
    feedbackMessage_.clear();
    Q_EMIT changed();

    std::optional<OrderedJson> reply;
    try {
        QrReceiveWalletSource *wallet = wallet_;
        reply = co_await wallet->generateZorvaneShareCode();
    } catch (...) {
        // A thrown error is handled like a missing reply and ends in the feedback below.
        reply.reset();
    }
    if (!self || !self->isCurrent(key, generation))
        co_return;

    // With an accounts holder, the reply must name the selected account number, so a code issued
    // for another account is discarded. Without one there is nothing to compare.
    const bool belongs = !self->accounts_ || !self->accountsObject_
        || (reply && jsonScalarText(reply->value(u"zorvane_account_number")) == self->selectedAccountNumber());
    self->generating_ = false;
    if (reply && reply->isObject() && belongs)
        self->shareCode_ = reply;
    else
        self->shareCode_.reset();
    Q_EMIT self->changed();

    // The reply is judged by the same test that decides what is displayed: a code that is
    // malformed or already expired ends here as a failure, like no reply at all. Past this point
    // expires is known to hold a value.
    if (self->activeCode().isEmpty()) {
        const QString walletError = self->wallet_ && self->walletObject_ ? self->wallet_->errorText() : QString();
        self->setFeedback(QStringLiteral("Code indisponible"),
                          walletError.isEmpty() ? QStringLiteral("Impossible de générer un code valide. Réessayez.")
                                                : walletError,
                          true);
        co_return;
    }
    // The extra 10 ms make the timer fire just after the expiry: with 60 seconds left it waits
    // 60010 ms, and activeCode is empty by then.
    const qint64 left = self->clock_().msecsTo(*self->expires()) + 10;
    self->codeTimer_ = new QTimer(self);
    self->codeTimer_->setSingleShot(true);
    self->codeTimer_->setInterval(std::chrono::milliseconds(qBound<qint64>(0, left, maxTimerMs)));
    QTimer *timer = self->codeTimer_;
    // Only announces a change, upon which readers find activeCode empty. A timer from an earlier
    // scope or generation stays silent.
    connect(timer, &QTimer::timeout, self, [self, key, generation] {
        if (self && self->isCurrent(key, generation))
            Q_EMIT self->changed();
    });
    timer->start();
}
