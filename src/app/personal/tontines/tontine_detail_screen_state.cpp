/*
 * Supplies the state behind a page that shows one tontine: the record read from a shared holder,
 * the permissions derived from it, the report sheet, and the band or notices that follow a write.
 * Changes in the holder or in authentication pass through dependenciesChanged, which drops a stale
 * report and schedules a load when the holder has another tontine current. A repeating timer
 * reloads silently while the page is current and no flow is busy. User steps take a generation
 * from guard_ before they await and check it afterwards, so an answer that arrives after the
 * session changed is not shown.
 */
#include "tontine_detail_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_feedback_host.h"
#include "tontine_provider.h"
#include "tontine_rules.h"
#include "group_page_refresh.h"
#include "holder_read.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Accepts a real boolean only. The string "true" or the number 1, which QVariant::toBool would
// convert to true, gives false here, so a malformed permission flag denies rather than grants.
bool isTrue(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The fallback covers a missing or null value, not an empty string: a "name" of "" comes back as
// "", which is why title() tests for emptiness itself.
QString detailTextOf(const QVariantMap &map, const char *key, const QString &fallback = {})
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

} // namespace

// Delegates with the application's shared holder and auth provider, or null for both when no
// WalletApp exists. Twelve seconds converts to a 12000 ms timer interval.
TontineDetailScreenState::TontineDetailScreenState(QObject *parent)
    : TontineDetailScreenState(WalletApp::current()
                                   ? WalletApp::current()->holderAs<TontineProvider>(HolderSlot::tontines)
                                   : nullptr,
                               WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                               std::chrono::seconds(12), parent)
{
}

TontineDetailScreenState::TontineDetailScreenState(TontineProvider *holder, AuthProvider *auth,
                                                   std::chrono::milliseconds refreshEvery, QObject *parent,
                                                   PinAsk askPin)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
    , guard_(auth)
    , askPin_(std::move(askPin))
    , preview_(new FundingProofPreviewState(auth, this))
    , outcome_(new MoneyStepOutcome(this))
{
    // Both dependencies may be null, so the methods below test holder_ before using it.
    if (holder_) {
        connect(holder_, &TontineProvider::changed, this, &TontineDetailScreenState::changed);
        connect(holder_, &TontineProvider::wasReset, this, &TontineDetailScreenState::dependenciesChanged);
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &TontineDetailScreenState::dependenciesChanged);
    timer_ = new QTimer(this);
    timer_->setInterval(refreshEvery);
    connect(timer_, &QTimer::timeout, this, &TontineDetailScreenState::tick);
    timer_->start();
}

TontineDetailScreenState::~TontineDetailScreenState() = default;

void TontineDetailScreenState::setTontineId(const QString &id)
{
    if (id == tontineId_)
        return;
    tontineId_ = id;
    dependenciesChanged();
}

// Runs after a change of tontine, session or holder, and when the page becomes current. The guard
// is updated first because the checks that follow compare against its generation.
void TontineDetailScreenState::dependenciesChanged()
{
    guard_.update();
    // A report belongs to the flow that fetched it. Once that flow is no longer current, its
    // content must not stay on screen.
    if (reportFlow_ && !guard_.isCurrent(*reportFlow_)) {
        reportFlow_.reset();
        report_.reset();
    }
    Q_EMIT changed();
    if (loadScheduled_ || !pageCurrent_ || tontineId_.isEmpty() || !holder_ || !guard_.isCurrent(guard_.generation())
        || holder_->currentTontineId() == tontineId_)
        return;
    // Several signals can arrive in one turn of the event loop; the flag folds them into a single
    // load. The zero delay also keeps the load out of the signal handler that is still running.
    loadScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        loadScheduled_ = false;
        // Conditions are tested again because the page may have been left or the session changed
        // between scheduling and this call. Passing this as context cancels the call if the object
        // is destroyed first.
        if (pageCurrent_ && guard_.isCurrent(guard_.generation()))
            refresh();
    });
}

// The holder is shared and may still have another tontine current. With tontineId_ "A" and the
// holder on "B" this returns nothing, so data of B never appears under A.
std::optional<QVariantMap> TontineDetailScreenState::tontine() const
{
    if (!holder_ || tontineId_.isEmpty() || holder_->currentTontineId() != tontineId_)
        return std::nullopt;
    return holder_->currentTontine();
}

bool TontineDetailScreenState::detailsVisible() const
{
    const std::optional<QVariantMap> t = tontine();
    if (!t)
        return false;
    // When the key is present it decides alone: can_view_details false hides the details even from
    // an active member. Membership is consulted only when the key is absent.
    if (t->contains(QStringLiteral("can_view_details")))
        return isTrue(*t, "can_view_details");
    return isTrue(*t, "is_member") && detailTextOf(*t, "my_status") == u"active";
}

bool TontineDetailScreenState::viewerManages() const
{
    const std::optional<QVariantMap> t = tontine();
    return t && detailsVisible() && isTrue(*t, "is_manager");
}

// A record without approval_mode counts as manager approval; with no record at all the answer is
// false.
bool TontineDetailScreenState::managerApproval() const
{
    const std::optional<QVariantMap> t = tontine();
    return t && detailTextOf(*t, "approval_mode", QStringLiteral("manager")) == u"manager";
}

// A missing visibility refuses joining, whereas a missing status does not: a public record with no
// status, seen by a non-member, gives true.
bool TontineDetailScreenState::viewerMayJoin() const
{
    const std::optional<QVariantMap> t = tontine();
    if (!t)
        return false;
    const QString status = detailTextOf(*t, "status");
    return detailTextOf(*t, "visibility") == u"public" && !isTrue(*t, "is_member") && status != u"completed"
        && status != u"cancelled";
}

// Sections come from the holder's current tontine. detailsVisible() also confirms, through
// tontine(), that it is the one on this page.
QVariantList TontineDetailScreenState::list(const QString &key) const
{
    if (!holder_ || !detailsVisible())
        return {};
    return holder_->section(key);
}

QString TontineDetailScreenState::title() const
{
    const std::optional<QVariantMap> t = tontine();
    const QString name = t ? detailTextOf(*t, "name") : QString();
    return name.isEmpty() ? QStringLiteral("Tontine") : name;
}

QString TontineDetailScreenState::statusLabel() const
{
    const std::optional<QVariantMap> t = tontine();
    return TontineRules::statusLabel(t ? detailTextOf(*t, "status") : QString());
}

QString TontineDetailScreenState::statusRole() const
{
    const std::optional<QVariantMap> t = tontine();
    return TontineRules::statusRole(t ? detailTextOf(*t, "status") : QString());
}

QString TontineDetailScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

bool TontineDetailScreenState::showLoading() const
{
    return !hasRecord() && holder_ && holder_->isBusy();
}

// Complements showLoading(): without a record exactly one of the two is true, and a null holder
// counts as not found.
bool TontineDetailScreenState::showNotFound() const
{
    return !hasRecord() && !(holder_ && holder_->isBusy());
}

// A QCoro task starts at once and keeps running after its Task object is dropped, so the result
// can be discarded here.
void TontineDetailScreenState::refresh()
{
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading);
}

// The busy test keeps a periodic reload from replacing data in the middle of a user's step.
void TontineDetailScreenState::tick()
{
    if (!holder_ || tontineId_.isEmpty() || guard_.busy() || !pageCurrent_ || !guard_.isCurrent(guard_.generation()))
        return;
    if (!groupPageMayRefresh(auth_))
        return;
    QCoro::Task<void> loading = load(true);
    Q_UNUSED(loading);
}

QCoro::Task<void> TontineDetailScreenState::load(bool silent)
{
    if (!holder_ || tontineId_.isEmpty())
        co_return;
    // The object can be destroyed while the load is suspended; members may be touched afterwards
    // only if this pointer is still set.
    const QPointer<TontineDetailScreenState> self(this);
    if (!silent)
        setRefreshing(true);
    try {
        co_await holder_->loadDetail(tontineId_, silent);
    } catch (...) {
        // The holder keeps its failures in its error text.
    }
    if (self && !silent)
        setRefreshing(false);
}

void TontineDetailScreenState::setRefreshing(bool refreshing)
{
    refreshing_ = refreshing;
    Q_EMIT changed();
}

// Opens a flow that outlives the fetch: on success it stays open while the sheet is shown, and
// closeReport() ends it.
void TontineDetailScreenState::showReport()
{
    if (!canReport())
        return;
    const std::optional<qint64> g = guard_.begin();
    if (!g)
        return;
    reportFlow_ = g;
    Q_EMIT changed();
    QCoro::Task<void> fetching = fetchReport(*g);
    Q_UNUSED(fetching);
}

QCoro::Task<void> TontineDetailScreenState::fetchReport(qint64 generation)
{
    const QPointer<TontineDetailScreenState> self(this);
    std::optional<QVariantMap> answer;
    try {
        if (holder_)
            answer = co_await holder_->report(tontineId_);
    } catch (...) {
        answer.reset();
    }
    if (!self)
        co_return;
    // The session changed during the fetch, so the answer is dropped without a notice.
    if (!guard_.isCurrent(generation)) {
        guard_.end(generation);
        Q_EMIT changed();
        co_return;
    }
    if (!answer) {
        guard_.end(generation);
        reportFlow_.reset();
        Q_EMIT changed();
        const QString error = errorText();
        Q_EMIT notice(error.isEmpty() ? QStringLiteral("Echec.") : error, true);
        co_return;
    }
    // The flow lasts until the sheet closes.
    report_ = answer;
    Q_EMIT changed();
}

QString TontineDetailScreenState::reportFileName() const
{
    return report_ ? detailTextOf(*report_, "filename", QStringLiteral("rapport_tontine.csv")) : QString();
}

QString TontineDetailScreenState::reportText() const
{
    if (!report_)
        return {};
    const QString csv = detailTextOf(*report_, "csv");
    // Text over the limit becomes empty rather than being cut; a size exactly equal to reportLimit
    // is still returned.
    return csv.size() > reportLimit ? QString() : csv;
}

void TontineDetailScreenState::closeReport()
{
    if (reportFlow_)
        guard_.end(*reportFlow_);
    reportFlow_.reset();
    report_.reset();
    Q_EMIT changed();
}

QString TontineDetailScreenState::reportBanner() const
{
    // This test also guarantees that report_ holds a value before it is dereferenced below.
    if (!reportHasPdf())
        return QStringLiteral("Le contenu CSV est affiche ci-dessous.");
    return QStringLiteral("Le CSV est affiche ci-dessous. Le PDF est aussi genere: ")
        + detailTextOf(*report_, "pdf_filename", QStringLiteral("rapport.pdf")) + u'.';
}

bool TontineDetailScreenState::reportHasPdf() const
{
    if (!report_)
        return false;
    const QVariant pdf = report_->value(QStringLiteral("pdf_base64"));
    return pdf.typeId() == QMetaType::QString && !pdf.toString().isEmpty();
}

void TontineDetailScreenState::copyReportPdf()
{
    if (!reportHasPdf() || !QGuiApplication::clipboard())
        return;
    const QString pdf = report_->value(QStringLiteral("pdf_base64")).toString();
    // The size counted is that of the base64 text, which takes 4 characters for every 3 bytes of
    // the PDF.
    if (pdf.size() > reportLimit) {
        Q_EMIT notice(QStringLiteral("Le PDF est trop volumineux pour être copié."), true);
        return;
    }
    QGuiApplication::clipboard()->setText(pdf);
    Q_EMIT notice(QStringLiteral("PDF copie en base64."), false);
}

void TontineDetailScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
    // Loads are not scheduled while the page is in the background, so returning to it catches up
    // on whatever changed meanwhile.
    if (current)
        dependenciesChanged();
}

// Each non-empty result must be matched by endFlow() with the same generation.
std::optional<qint64> TontineDetailScreenState::beginFlow()
{
    if (!pageCurrent_)
        return std::nullopt;
    const std::optional<qint64> g = guard_.begin();
    if (g) {
        // A result's band does not outlive the next step, nor the last
        // money step's outcome (its receipt stays within reach).
        if (stickyAction_ == u"OK")
            pressStickyAction();
        outcome_->dismiss();
        Q_EMIT changed();
    }
    return g;
}

void TontineDetailScreenState::endFlow(qint64 generation)
{
    guard_.end(generation);
    Q_EMIT changed();
}

// Must run after the write has finished, since it reads the holder's last outcome. Without a
// holder the outcome is treated as not confirmed.
void TontineDetailScreenState::feedback(const QString &successText)
{
    const WriteOutcome outcome = holder_ ? holder_->lastOutcome() : WriteOutcome::notConfirmed();
    const HolderTold told = holderTold(outcome, successText, errorText());
    // The key of this step's financial intent, taken once: a later step's
    // outcome never tells or acknowledges it again.
    const std::optional<QString> key = told.applied && holder_ ? holder_->takeLastIntentKey() : std::nullopt;
    // Only an applied outcome can yield a key. Without one, the result is told as a passing notice
    // instead of a band that waits for "OK".
    if (key) {
        // The feedback host has already told the money step's outcome (with
        // its receipt): that one notice is the page's; the result shown
        // there is acknowledged as "OK" would.
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        if (host && host->active() && host->controller() && WalletApp::current()) {
            auto *intents = WalletApp::current()->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
            QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents, QPointer<QObject>(this), key);
            Q_UNUSED(acknowledging);
            return;
        }
        sticky_ = told.text;
        stickyAction_ = QStringLiteral("OK");
        stickyKey_ = key;
        Q_EMIT changed();
        return;
    }
    Q_EMIT notice(told.text, told.refused(), told.tone);
}

// Both parameters are taken by value so that they live in the coroutine's frame across the await;
// references could dangle by then.
QCoro::Task<void> TontineDetailScreenState::simpleAction(HolderCall call, QString successText)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !call)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    QCoro::Task<bool> writing = holderWriteDone(call);
    co_await std::move(writing);
    if (!self)
        co_return;
    // Read before endFlow(), so that ending the flow cannot influence the answer. If the session
    // changed, the flow is closed but no result is told.
    const bool current = guard_.isCurrent(*g);
    endFlow(*g);
    if (!current)
        co_return;
    feedback(successText);
}

void TontineDetailScreenState::pressStickyAction()
{
    const QString action = stickyAction_;
    // Action and key are taken out before dismissSticky() clears them. Emptying stickyKey_ here
    // means a second press finds no key and acknowledges nothing.
    const std::optional<QString> key = std::exchange(stickyKey_, std::nullopt);
    dismissSticky();
    if (action == u"Configurer") {
        Q_EMIT navigate(QStringLiteral("/change-pin"));
        return;
    }
    if (action != u"OK" || !key || !WalletApp::current())
        return;
    auto *intents = WalletApp::current()->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents, QPointer<QObject>(this), key);
    Q_UNUSED(acknowledging);
}

// Clears the band without acknowledging its financial result; pressStickyAction() does that with
// the key it has already taken.
void TontineDetailScreenState::dismissSticky()
{
    if (sticky_.isEmpty() && stickyAction_.isEmpty())
        return;
    sticky_.clear();
    stickyAction_.clear();
    stickyKey_.reset();
    Q_EMIT changed();
}
