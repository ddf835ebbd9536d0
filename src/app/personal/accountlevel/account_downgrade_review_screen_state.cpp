/*
 * Drives a paged queue of downgrade requests and the dialog in which one of them is approved or
 * rejected. Loads and reviews run as coroutines that copy the staff session and queue number
 * before waiting, then compare both before touching any member. doReview() reads the row's page
 * again, opens the dialog, and sleeps until finishDialog() emits dialogClosed. Inside the dialog
 * the order is confirm(), four calls of digit(), then confirmPin() from the timer. A change of
 * session raises queue_, which makes older flows return without writing anything.
 */
#include "account_downgrade_review_screen_state.h"

#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"

#include <QCoroSignal>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString listChanged = QStringLiteral("La liste a changé. Vérifiez les dossiers affichés.");

} // namespace

// With no current WalletApp the three dependencies are null. staffSession() is then empty and
// doLoad() returns at once, so the object stays idle.
AccountDowngradeReviewScreenState::AccountDowngradeReviewScreenState(QObject *parent)
    : AccountDowngradeReviewScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                        WalletApp::current() ? WalletApp::current()->adminPermissions() : nullptr,
                                        WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

AccountDowngradeReviewScreenState::AccountDowngradeReviewScreenState(AuthProvider *auth,
                                                                     AdminPermissionsProvider *permissions,
                                                                     HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , permissions_(permissions)
    , client_(client)
{
    autoSubmit_.setSingleShot(true);
    autoSubmit_.setInterval(autoSubmitMs);
    // The task returned by confirmPin() is dropped on purpose. A QCoro task starts when called and
    // runs on by itself, and confirmPin() catches its own failures.
    connect(&autoSubmit_, &QTimer::timeout, this, [this] {
        if (dialogCurrent())
            confirmPin();
    });
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AccountDowngradeReviewScreenState::dependenciesChanged);
    if (permissions_)
        connect(permissions_, &AdminPermissionsProvider::changed, this,
                &AccountDowngradeReviewScreenState::dependenciesChanged);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &AccountDowngradeReviewScreenState::dependenciesChanged);
    // Set before the first load is queued, because doLoad() refuses to run without a held session.
    session_ = staffSession();
    // The first load after the first frame.
    const quint64 queue = queue_;
    // The captured number keeps this load from doubling another one. If a dependency changes
    // before the event loop gets here, queue_ goes from 0 to 1, this timer finds 0 != 1 and does
    // nothing, and the load queued by dependenciesChanged() runs instead.
    QTimer::singleShot(0, this, [this, queue] {
        if (queue == queue_)
            doLoad(false);
    });
}

AccountDowngradeReviewScreenState::~AccountDowngradeReviewScreenState()
{
    autoSubmit_.stop();
    pin_.fill(u'0');
    pin_.clear();
}

// Built afresh from the live providers on each call, so comparing it with a stored copy shows
// whether the user, the role, the rights or the HTTP epoch has moved. An empty result means nobody
// may work on the queue now: no user, not authenticated, locked, not an admin role, or no "users"
// right.
std::optional<StaffSession> AccountDowngradeReviewScreenState::staffSession() const
{
    if (!auth_ || auth_->userIdText().isEmpty() || !auth_->isAuthenticated() || auth_->isLocked())
        return std::nullopt;
    const AppRole role = AppPermissions::parseRole(auth_->userType());
    if (!AppPermissions::isAdmin(role))
        return std::nullopt;
    if (permissions_ && !permissions_->can(role, QStringLiteral("users")))
        return std::nullopt;
    StaffSession s;
    s.actor = auth_->userIdText();
    // The epoch makes two sign-ins of the same user differ whenever the client's counter has moved
    // between them. Without a client it stays 0.
    s.http = client_ ? client_->sessionEpoch() : 0;
    // The viewer of the admin space: its role and its user.
    s.viewer = AppPermissions::roleWord(role) + u':' + s.actor;
    return s;
}

bool AccountDowngradeReviewScreenState::rootRole() const
{
    return auth_ && AppPermissions::isRoot(AppPermissions::parseRole(auth_->userType()));
}

bool AccountDowngradeReviewScreenState::isCurrent(const StaffSession &session, quint64 queue) const
{
    // The three tests cover different cases. The queue number catches a session that left and came
    // back equal, since each change adds one. The held session catches a reset, and the live one
    // catches a change whose signal has not been handled yet.
    return queue == queue_ && session_ == session && staffSession() == session;
}

bool AccountDowngradeReviewScreenState::dialogCurrent() const
{
    // Compares with the session stored when the dialog opened, not with session_, so a dossier
    // opened by one user cannot be decided under another.
    return dialog_ && staffSession() == dialog_->session;
}

AccountDowngradeReviewService *AccountDowngradeReviewScreenState::service()
{
    // Created at the first need and then kept. The result is null when there is no client, so
    // callers test it before use.
    if (!service_ && client_)
        service_ = std::make_unique<AccountDowngradeReviewService>(*client_);
    return service_.get();
}

void AccountDowngradeReviewScreenState::dependenciesChanged()
{
    // All three providers report here, often for changes that leave the session equal. In that
    // case the pages and the dialog stay as they are and the bindings are only read again.
    const std::optional<StaffSession> now = staffSession();
    if (now == session_) {
        Q_EMIT changed();
        return;
    }
    // Another staff session: a new queue from the first page; an open
    // dialog goes stale and closes without a result.
    session_ = now;
    // Must come before finishDialog() below. That call wakes doReview(), which has to find a
    // different queue number and return instead of reloading for the old session.
    ++queue_;
    pages_.clear();
    nextOffset_ = 0;
    // Set already here, not only in doLoad(), so that the cleared list is not shown as an empty
    // queue before the new load starts.
    loading_ = true;
    hasMore_ = false;
    reviewing_ = false;
    error_.reset();
    notice_.reset();
    if (dialog_) {
        autoSubmit_.stop();
        pin_.clear();
        // A decision still in flight will find its dialog gone and return without lowering this
        // flag, so it is lowered here.
        submitting_ = false;
        finishDialog(std::nullopt);
    }
    const quint64 queue = queue_;
    QTimer::singleShot(0, this, [this, queue] {
        if (queue == queue_)
            doLoad(false);
    });
    Q_EMIT changed();
}

bool AccountDowngradeReviewScreenState::emptyShown() const
{
    // An unfinished or failed read says nothing about the queue, so the empty state is shown only
    // after a read that ended well and brought no request.
    if (busy() || error_)
        return false;
    for (const AccountDowngradeReviewPage &page : pages_)
        if (!page.requests.isEmpty())
            return false;
    return true;
}

QVariantList AccountDowngradeReviewScreenState::rows() const
{
    // Pages in order; a request met again later keeps its first place with
    // the later record and page.
    QStringList order;
    QHash<QString, std::pair<AccountDowngradeReviewRequest, qint64>> byId;
    for (const AccountDowngradeReviewPage &page : pages_) {
        for (const AccountDowngradeReviewRequest &request : page.requests) {
            if (!byId.contains(request.requestId))
                order.append(request.requestId);
            // The later offset matters because review() reads that page again. A request seen at
            // offset 0 and then at offset 20 is listed once, in its first place, and carries
            // offset 20.
            byId.insert(request.requestId, {request, page.offset});
        }
    }
    QVariantList list;
    for (const QString &id : order) {
        const auto &[request, offset] = byId.value(id);
        // The offset travels with the row so that the view can hand it back to review() together
        // with requestId.
        list.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("downgrade-review-") + id},
                                {QStringLiteral("requestId"), id},
                                {QStringLiteral("offset"), offset},
                                {QStringLiteral("title"), request.currentLevel + QStringLiteral(" → ") + request.requestedLevel},
                                {QStringLiteral("subtitle"), request.accountNumber + u'\n'
                                                                 + financialMoneyText(request.fee, request.currency)},
                                // Whose account it is: a decision names the person it concerns.
                                {QStringLiteral("holder"), request.requesterName.trimmed().isEmpty()
                                                               ? QString()
                                                               : QStringLiteral("Titulaire · ") + request.requesterName.trimmed()}});
    }
    return list;
}

// A flow ends while its session and queue still hold: its failure, if any,
// shows and its flag drops.
void AccountDowngradeReviewScreenState::endFlow(const std::exception_ptr &failure, bool &running)
{
    // A null failure leaves error_ alone. doReview() relies on this: a message set by its inner
    // reload, or listChanged, survives the end of the flow.
    if (failure)
        error_ = AccountDowngradeReviewService::failure(failure);
    running = false;
    Q_EMIT changed();
}

void AccountDowngradeReviewScreenState::load(bool append)
{
    // loading_ is true from construction, so a call made before the first queued load is ignored
    // too. Inner callers use doLoad() directly, because doReview() reloads while it is itself
    // busy.
    if (busy())
        return;
    doLoad(append);
}

// Reads one page and merges it into pages_. Without append the held pages are dropped only once
// the answer has arrived, so the old rows stay visible during a refresh and after a failed one.
QCoro::Task<> AccountDowngradeReviewScreenState::doLoad(bool append)
{
    if (!session_ || !isCurrent(*session_, queue_) || !service())
        co_return;
    const StaffSession session = *session_;
    const quint64 queue = queue_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    // The object may be destroyed during the wait. After each co_await this pointer is tested
    // first, and members are used only when it still holds.
    QPointer<AccountDowngradeReviewScreenState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<AccountDowngradeReviewPage> asking = service()->pending(session.actor, append ? nextOffset_ : 0);
        AccountDowngradeReviewPage page = co_await std::move(asking);
        if (!self || !self->isCurrent(session, queue))
            co_return;
        if (!append)
            pages_.clear();
        bool replaced = false;
        for (AccountDowngradeReviewPage &held : pages_) {
            // An offset already held is replaced in place, so reading the same page twice neither
            // repeats its rows nor moves them.
            if (held.offset == page.offset) {
                held = page;
                replaced = true;
            }
        }
        if (!replaced)
            pages_.append(page);
        // Advances by the limit the service answered, not by the number of rows. Offset 40 with
        // limit 20 and 3 rows gives 60.
        nextOffset_ = page.offset + page.limit;
        hasMore_ = page.hasMore;
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed again for the failure path, which jumps over the test inside the try block. A stale
    // flow must not lower loading_, which by now belongs to the new queue's load.
    if (!self || !self->isCurrent(session, queue))
        co_return;
    endFlow(failure, loading_);
}

void AccountDowngradeReviewScreenState::review(const QString &requestId, qint64 offset)
{
    doReview(requestId, offset);
}

// Runs from the tap on a row to the end of the dialog and the reload after it. reviewing_ stays
// true all that time, so busy() refuses another load or review while the dialog is open. requestId
// is taken by value because the coroutine outlives its caller's arguments.
QCoro::Task<> AccountDowngradeReviewScreenState::doReview(QString requestId, qint64 offset)
{
    if (!session_ || !isCurrent(*session_, queue_) || busy() || !service())
        co_return;
    const StaffSession session = *session_;
    const quint64 queue = queue_;
    reviewing_ = true;
    notice_.reset();
    error_.reset();
    Q_EMIT changed();
    QPointer<AccountDowngradeReviewScreenState> self(this);
    std::exception_ptr failure;
    try {
        // The row may be old, so its page is read again and the dialog shows the record as it is
        // now, not the one held in pages_.
        QCoro::Task<AccountDowngradeReviewPage> asking = service()->pending(session.actor, offset);
        const AccountDowngradeReviewPage fresh = co_await std::move(asking);
        if (!self || !self->isCurrent(session, queue))
            co_return;
        std::optional<AccountDowngradeReviewRequest> found;
        for (const AccountDowngradeReviewRequest &request : fresh.requests)
            if (request.requestId == requestId)
                found = request;
        if (found) {
            // Keeps its own copy of the request and session. The decision stays empty, so the
            // dialog starts on the dossier and digit() is refused until confirm() has run.
            dialog_ = Dialog{*found, session, std::nullopt};
            dialogResult_.reset();
            note_.clear();
            pin_.clear();
            dialogError_.reset();
            submitting_ = false;
            Q_EMIT changed();
            // Suspends until finishDialog() emits the signal. It stores dialogResult_ before
            // emitting, so the result can be read as soon as this resumes.
            co_await qCoro(this, &AccountDowngradeReviewScreenState::dialogClosed);
            if (!self || !self->isCurrent(session, queue))
                co_return;
            // Empty when the dialog was closed without a decision. The list is then left as it was
            // and no notice appears.
            if (dialogResult_) {
                const AccountDowngradeDecisionResult result = *dialogResult_;
                // The decided request must not stay on screen, even if the reload fails, so the
                // pages go before it starts.
                pages_.clear();
                if (result.decision == AccountDowngradeDecision::approve)
                    notice_ = result.reference.isEmpty()
                                  ? QStringLiteral("Rétrogradation appliquée.")
                                  : QStringLiteral("Rétrogradation appliquée. Référence ") + result.reference + u'.';
                else
                    notice_ = QStringLiteral("Demande de rétrogradation rejetée.");
                Q_EMIT changed();
                QCoro::Task<> reloading = doLoad(false);
                // doLoad() clears error_ but not notice_, so the outcome stays visible over the
                // reloaded list.
                co_await std::move(reloading);
            }
        } else {
            // The request is no longer on that page. The queue is read from its start, and the
            // message is set afterwards because doLoad() would erase it.
            QCoro::Task<> reloading = doLoad(false);
            co_await std::move(reloading);
            if (!self || !self->isCurrent(session, queue))
                co_return;
            // A failure of the reload itself is the more useful message and is kept.
            if (!error_)
                error_ = listChanged;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->isCurrent(session, queue))
        co_return;
    endFlow(failure, reviewing_);
}

// ---- the decision dialog -------------------------------------------------------------

QString AccountDowngradeReviewScreenState::kinshasa(const QDateTime &at)
{
    // Kinshasa keeps UTC+1 all year, so a fixed 3600 seconds is enough. 31/12 at 23:30 UTC reads
    // 01/01 00:30 of the next year.
    return at.toUTC().addSecs(3600).toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (Kinshasa)");
}

QString AccountDowngradeReviewScreenState::cleanNote(const QString &text)
{
    QString kept;
    // Line breaks and tabs lie below 0x20 and vanish without a space in their place: "a", newline,
    // "b" becomes "ab". The cut to 500 comes after the filter, so removed characters do not count.
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && ch != u'<' && ch != u'>')
            kept.append(ch);
    return kept.left(500);
}

void AccountDowngradeReviewScreenState::setNote(const QString &text)
{
    const QString cleaned = cleanNote(text);
    // Compared after cleaning, so adding only a refused character such as "<" emits nothing.
    if (cleaned == note_)
        return;
    note_ = cleaned;
    Q_EMIT changed();
}

QStringList AccountDowngradeReviewScreenState::dossierLines() const
{
    QStringList lines;
    if (!dialog_)
        return lines;
    const AccountDowngradeReviewRequest &r = dialog_->request;
    // Six lines are always present. The label, the holder and the reference are added only when
    // the service gave them, so a dossier has six to nine lines.
    lines << QStringLiteral("Compte · ") + r.accountNumber;
    if (!r.accountLabel.isEmpty())
        lines << r.accountLabel;
    if (!r.requesterName.isEmpty())
        lines << QStringLiteral("Titulaire · ") + r.requesterName;
    lines << QStringLiteral("Niveau actuel · ") + r.currentLevel;
    lines << QStringLiteral("Niveau demandé · ") + r.requestedLevel;
    lines << QStringLiteral("Frais acceptés · ") + financialMoneyText(r.fee, r.currency);
    lines << QStringLiteral("Admissible depuis · ") + kinshasa(r.eligibleAt);
    lines << QStringLiteral("Demande du · ") + kinshasa(r.requestedAt);
    if (!r.reference.isEmpty())
        lines << QStringLiteral("Référence · ") + r.reference;
    return lines;
}

bool AccountDowngradeReviewScreenState::canDecide() const
{
    // Managers may read their own request but not decide it. The service's decide() makes the same
    // test before sending.
    return dialog_ && dialog_->request.requesterId != dialog_->session.actor;
}

QString AccountDowngradeReviewScreenState::decisionWord() const
{
    return dialog_ && dialog_->decision ? AccountDowngradeReviewService::decisionWord(*dialog_->decision) : QString();
}

QString AccountDowngradeReviewScreenState::pinDescription() const
{
    if (!dialog_ || !dialog_->decision)
        return QString();
    const AccountDowngradeReviewRequest &r = dialog_->request;
    // The account and, when the service names him, its holder.
    const QString account = r.requesterName.trimmed().isEmpty()
        ? r.accountNumber
        : r.accountNumber + QStringLiteral(" (") + r.requesterName.trimmed() + u')';
    if (*dialog_->decision == AccountDowngradeDecision::approve)
        return QStringLiteral("Appliquer la rétrogradation du compte ") + account + QStringLiteral(" avec ")
               + financialMoneyText(r.fee, r.currency) + QStringLiteral(" de frais.");
    return QStringLiteral("Rejeter la demande du compte ") + account + u'.';
}

// First step of a decision: it records the choice and opens the PIN entry, and sends nothing. Once
// a choice is made a second call is ignored; backToDossier() has to clear it first.
void AccountDowngradeReviewScreenState::confirm(const QString &decision)
{
    if (!dialogCurrent() || !canDecide() || submitting_ || dialog_->decision)
        return;
    if (decision != u"approve" && decision != u"reject")
        return;
    // Checked before the keypad opens, so a manager without a PIN is told to set one up instead of
    // typing digits that cannot work.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        dialogError_ = QStringLiteral("Configurez votre PIN dans Sécurité.");
        Q_EMIT changed();
        return;
    }
    dialog_->decision = decision == u"approve" ? AccountDowngradeDecision::approve : AccountDowngradeDecision::reject;
    dialogError_.reset();
    pin_.clear();
    Q_EMIT changed();
}

void AccountDowngradeReviewScreenState::digit(const QString &key)
{
    // Anchored, so a key must be exactly one ASCII digit. An empty key, "12" or a digit of another
    // script is ignored.
    static const QRegularExpression oneDigit(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]")));
    if (!dialog_ || !dialog_->decision || !dialogCurrent() || !canDecide() || submitting_ || pin_.size() >= 4
        || !oneDigit.match(key).hasMatch())
        return;
    pin_.append(key);
    dialogError_.reset();
    // The short delay lets the fourth digit appear and leaves time to take it back. The size test
    // above refuses a fifth digit, so the timer is not restarted by further keys.
    if (isValidTransactionPin(pin_))
        autoSubmit_.start();
    Q_EMIT changed();
}

void AccountDowngradeReviewScreenState::erase()
{
    if (!dialog_ || submitting_ || pin_.isEmpty())
        return;
    // Erasing within the delay cancels the sending: "1234" becomes "123" and the timer no longer
    // fires.
    autoSubmit_.stop();
    pin_.chop(1);
    Q_EMIT changed();
}

void AccountDowngradeReviewScreenState::backToDossier()
{
    if (!dialog_ || submitting_)
        return;
    autoSubmit_.stop();
    // Drops the choice and the digits but keeps the note, so the manager can pick the other
    // decision without typing it again.
    dialog_->decision.reset();
    pin_.clear();
    dialogError_.reset();
    Q_EMIT changed();
}

void AccountDowngradeReviewScreenState::closeDialog()
{
    // Refused while a decision is being sent, because its answer has to find the dialog still
    // open.
    if (!dialog_ || submitting_)
        return;
    finishDialog(std::nullopt);
}

// Single way out of the dialog, with a result after a decision and without one otherwise. The
// fields are emptied and the result stored before the signals, since dialogClosed resumes
// doReview(), which reads them.
void AccountDowngradeReviewScreenState::finishDialog(std::optional<AccountDowngradeDecisionResult> result)
{
    autoSubmit_.stop();
    pin_.clear();
    note_.clear();
    dialogError_.reset();
    dialog_.reset();
    dialogResult_ = result;
    Q_EMIT changed();
    Q_EMIT dialogClosed();
}

QCoro::Task<> AccountDowngradeReviewScreenState::confirmPin()
{
    // Repeats the tests of digit() because the state may have moved during the delay. submitting_
    // also keeps one dialog from sending two decisions at once.
    if (!dialog_ || !dialog_->decision || !dialogCurrent() || !canDecide() || submitting_ || !isValidTransactionPin(pin_)
        || !service())
        co_return;
    // Copied before the wait, because a change of session can reset dialog_ while the answer is on
    // its way.
    const StaffSession session = dialog_->session;
    const AccountDowngradeDecision decision = *dialog_->decision;
    const AccountDowngradeReviewRequest request = dialog_->request;
    // Trimmed only here, so spaces at the end survive while the manager is still typing.
    const QString note = note_.trimmed();
    const QString pin = pin_;
    submitting_ = true;
    Q_EMIT changed();
    QPointer<AccountDowngradeReviewScreenState> self(this);
    std::optional<AccountDowngradeDecisionResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<AccountDowngradeDecisionResult> deciding = service()->decide(session.actor, decision, note, pin, request);
        result = co_await std::move(deciding);
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog closed or the session moved during the wait. The result is dropped;
    // dependenciesChanged() has already lowered submitting_ for that case.
    if (!self || !self->dialog_ || self->dialog_->session != session || !self->dialogCurrent())
        co_return;
    submitting_ = false;
    if (result) {
        finishDialog(result);
        co_return;
    }
    // The dialog stays open with the same choice and an empty PIN, so trying again takes four new
    // digits.
    dialogError_ = AccountDowngradeReviewService::failure(failure);
    pin_.clear();
    Q_EMIT changed();
}
