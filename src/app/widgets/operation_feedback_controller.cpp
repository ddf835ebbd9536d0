/*
 * Keeps a queue of notices whose first few are on screen, and decides on arrival whether a new one
 * joins, replaces another or is dropped. A notice's display time starts in syncVisible(), once it
 * comes within the capacity, and a single timer serves the earliest deadline. For keyed notices
 * the latest and the presented one are remembered after they leave the queue, so an outcome stays
 * known when its card is gone. The controller owns the notices, and release() deletes one only
 * when the queue and both records have let go of it.
 */
#include "operation_feedback_controller.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>

// What comes and goes, and why: off unless asked for
// (QT_LOGGING_RULES="zorvane.notices.info=true").
Q_LOGGING_CATEGORY(lcNotices, "zorvane.notices", QtWarningMsg)

namespace {

// Milliseconds since the first call. Being monotonic, it keeps deadlines right when the system's
// wall clock is changed.
qint64 monotonicNow()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

OperationFeedbackController::OperationFeedbackController(QObject *parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &OperationFeedbackController::advance);
}

OperationFeedbackController::~OperationFeedbackController()
{
    reset();
}

void OperationFeedbackController::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

qint64 OperationFeedbackController::now() const
{
    return clock_ ? clock_() : monotonicNow();
}

// The front of the queue is what shows; a capacity of 0 shows nothing while the queue is kept.
QList<OperationFeedbackNotice *> OperationFeedbackController::visibleNotices() const
{
    return notices_.mid(0, capacity_);
}

QList<QObject *> OperationFeedbackController::visibleNoticeObjects() const
{
    QList<QObject *> list;
    for (auto *n : visibleNotices())
        list.append(n);
    return list;
}

namespace {

bool opensResult(OperationFeedbackTone::Tone tone)
{
    return tone == OperationFeedbackTone::Warning || tone == OperationFeedbackTone::Pending;
}

// The operation's outcome is known: nothing under its key is open any more.
bool settlesResult(const OperationFeedbackNotice *notice)
{
    return notice->hasKey() && notice->authoritative()
        && (notice->tone() == OperationFeedbackTone::Success || notice->tone() == OperationFeedbackTone::Error);
}

} // namespace

OperationFeedbackNotice *OperationFeedbackController::latestFor(const QString &key) const
{
    for (const auto &entry : latestByKey_) {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

// Returns null when the notice was dropped; it is then already due for deletion, so there is
// nothing for the caller to clean up.
OperationFeedbackNotice *OperationFeedbackController::post(const QString &message, OperationFeedbackTone::Tone tone,
                                                           bool authoritative, const QString &key,
                                                           const QString &actionLabel, bool untilDismissed)
{
    auto *notice = new OperationFeedbackNotice(message, tone, authoritative, key, actionLabel, untilDismissed);
    return show(notice) ? notice : nullptr;
}

// Takes ownership of the notice whether or not it is accepted. A keyless notice is compared by its
// text and tone, a keyed one by what is already known under its key.
bool OperationFeedbackController::show(OperationFeedbackNotice *n)
{
    if (!n)
        return false;
    n->setParent(this);
    auto drop = [this, n] {
        qCInfo(lcNotices).noquote() << "notice dropped:" << n->message();
        release(n);
        return false;
    };

    if (!n->hasKey()) {
        // The whole queue is searched, so a notice still waiting off screen also blocks its
        // repeat.
        for (auto *q : std::as_const(notices_)) {
            if (q->message() == n->message() && q->tone() == n->tone())
                return drop();
        }
        OperationFeedbackNotice *lastAuthoritative = nullptr;
        for (auto *v : visibleNotices()) {
            if (v->authoritative())
                lastAuthoritative = v;
        }
        // A minor notice gives way to the last authoritative one on screen: for as long as that
        // one shows if it is not a success, and only for kAuthoritativeQuietMs from its appearance
        // if it is. Errors are exempt.
        if (!n->authoritative() && n->tone() != OperationFeedbackTone::Error && lastAuthoritative) {
            if (lastAuthoritative->tone() != OperationFeedbackTone::Success)
                return drop();
            const auto it = shown_.constFind(lastAuthoritative);
            if (it != shown_.constEnd() && now() - it->started < kAuthoritativeQuietMs)
                return drop();
        }
    } else {
        const QString key = n->key();
        if (settled_.contains(key) && opensResult(n->tone()))
            return drop();
        // A withdrawal also holds for notices that arrive after it, not just for those queued at
        // the time.
        if (withdrawn_.contains(qMakePair(key, n->tone())))
            return drop();
        int queuedAt = -1;
        for (int i = 0; i < notices_.size(); ++i) {
            if (notices_.at(i)->key() == key) {
                queuedAt = i;
                break;
            }
        }
        // With nothing queued under the key, the remembered latest notice counts, so an outcome
        // that was already shown and dismissed is not announced again.
        OperationFeedbackNotice *existing = queuedAt >= 0 ? notices_.at(queuedAt) : latestFor(key);
        if (existing) {
            // After an authoritative error, an authoritative success still gets in, but a pending
            // notice or the same error again does not. After an authoritative success, nothing
            // more gets in under that key.
            if (existing->authoritative()
                && (!n->authoritative() || existing->tone() == OperationFeedbackTone::Success))
                return drop();
            if (existing->authoritative() == n->authoritative() && existing->tone() == n->tone())
                return drop();
        }
        // One notice per key is queued: the definite one takes the place
        // of the open one, and later open ones are dropped.
        if (settlesResult(n))
            markSettled(key);
        if (queuedAt >= 0) {
            qCInfo(lcNotices).noquote() << "notice in the place of" << existing->message() << ":" << n->message();
            // The old notice is still queued here, so the release inside remember() leaves it
            // alone; the release further down lets it go.
            remember(key, n);
            notices_[queuedAt] = n;
            pageOf_.remove(existing);
            carried_.removeAll(existing);
            // The newcomer belongs to the current page, even if the one it replaces was marked to
            // be carried over.
            pageOf_.insert(n, pageSerial_);
            if (queuedAt < capacity_)
                syncVisible(true);
            release(existing);
            return true;
        }
        remember(key, n);
    }

    qCInfo(lcNotices).noquote() << "notice queued:" << n->message();
    notices_.append(n);
    pageOf_.insert(n, pageSerial_);
    // The new notice sits at index size - 1. With a capacity of 2 and two already queued it lands
    // at index 2, off screen, and no change is signalled.
    if (notices_.size() - 1 < capacity_)
        syncVisible(true);
    return true;
}

// Starts a new page and removes the notices of the one left, except those marked to be carried.
// Entering the same page again does nothing, while a null current page always counts as left.
void OperationFeedbackController::enterPage(QObject *page)
{
    if (page_ && page_ == page)
        return;
    page_ = page;
    ++pageSerial_;
    // A copy, since removeAs() edits the queue during the walk.
    const QList<OperationFeedbackNotice *> queued = notices_;
    for (OperationFeedbackNotice *n : queued) {
        // The mark is used up here and the notice is stamped with the new page, so it survives one
        // page change and not the next.
        if (carried_.removeAll(n) > 0)
            pageOf_.insert(n, pageSerial_);
        else if (pageOf_.value(n) != pageSerial_)
            removeAs(n, "page left");
    }
}

void OperationFeedbackController::carryToNextPage(const QString &key)
{
    if (key.isEmpty())
        return;
    // Only notices queued at this moment are marked; one posted later under the key is not
    // carried.
    for (OperationFeedbackNotice *n : std::as_const(notices_)) {
        if (n->key() == key && !carried_.contains(n))
            carried_.append(n);
    }
}

// Makes this the latest notice of its key and clears the key's presented record, so the new notice
// has to be presented in its own right. The replaced notices are collected first and released at
// the end, because release() keeps whatever a record still holds.
void OperationFeedbackController::remember(const QString &key, OperationFeedbackNotice *n)
{
    QList<OperationFeedbackNotice *> dropped;
    if (auto *p = presentedByKey_.take(key))
        dropped.append(p);
    for (int i = 0; i < latestByKey_.size(); ++i) {
        if (latestByKey_.at(i).first == key) {
            dropped.append(latestByKey_.takeAt(i).second);
            break;
        }
    }
    latestByKey_.append({key, n});
    // Beyond kMaxKeys the key updated longest ago is forgotten, together with its presented
    // record. If its notice is still queued, it stays there until removed.
    while (latestByKey_.size() > kMaxKeys) {
        const auto oldest = latestByKey_.takeFirst();
        dropped.append(oldest.second);
        if (auto *p = presentedByKey_.take(oldest.first))
            dropped.append(p);
    }
    for (auto *d : std::as_const(dropped)) {
        if (d != n)
            release(d);
    }
}

void OperationFeedbackController::release(OperationFeedbackNotice *n)
{
    if (!n || notices_.contains(n) || presentedByKey_.key(n, QString()).size() > 0)
        return;
    for (const auto &entry : std::as_const(latestByKey_)) {
        if (entry.second == n)
            return;
    }
    shown_.remove(n);
    seen_.removeAll(n);
    held_.removeAll(n);
    // Deletion is deferred, so callers further up the stack and loops over copied lists can still
    // use the pointer.
    n->deleteLater();
}

void OperationFeedbackController::remove(OperationFeedbackNotice *n, bool notify)
{
    removeAs(n, "removed", notify);
}

// Takes a notice out of the queue and of the lists tied to its stay there. It may live on as the
// latest or presented notice of its key, which later duplicates are checked against.
void OperationFeedbackController::removeAs(OperationFeedbackNotice *n, const char *why, bool notify)
{
    const int at = notices_.indexOf(n);
    if (at < 0)
        return;
    qCInfo(lcNotices).noquote() << QStringLiteral("notice gone (%1): %2").arg(QLatin1String(why), n->message());
    notices_.removeAt(at);
    pageOf_.remove(n);
    carried_.removeAll(n);
    seen_.removeAll(n);
    held_.removeAll(n);
    // A notice that was waiting off screen leaves without a sync, since what is visible stays the
    // same.
    if (at < capacity_ || shown_.contains(n))
        syncVisible(notify);
    release(n);
}

void OperationFeedbackController::settle(const QString &key)
{
    if (key.isEmpty())
        return;
    // Marked before the removals, which signal changes: a listener that posts a pending notice
    // under this key in response is already refused.
    markSettled(key);
    const QList<OperationFeedbackNotice *> queued = notices_;
    for (OperationFeedbackNotice *n : queued) {
        if (n->key() == key && opensResult(n->tone()))
            removeAs(n, "settled");
    }
}

void OperationFeedbackController::withdrawErrors(const QString &key)
{
    withdraw(key, OperationFeedbackTone::Error);
}

void OperationFeedbackController::withdrawConfirmation(const QString &key)
{
    withdraw(key, OperationFeedbackTone::Success);
}

void OperationFeedbackController::withdraw(const QString &key, OperationFeedbackTone::Tone tone)
{
    if (key.isEmpty())
        return;
    const QPair<QString, OperationFeedbackTone::Tone> entry(key, tone);
    if (!withdrawn_.contains(entry))
        withdrawn_.append(entry);
    // Twice kMaxKeys leaves room for both an error and a success entry for that many keys.
    while (withdrawn_.size() > 2 * kMaxKeys)
        withdrawn_.removeFirst();
    const QList<OperationFeedbackNotice *> queued = notices_;
    for (OperationFeedbackNotice *n : queued) {
        if (n->key() == key && n->tone() == tone)
            removeAs(n, "told by its page");
    }
}

void OperationFeedbackController::markSettled(const QString &key)
{
    // Settling a key again does not renew its age, so keys are forgotten in the order they were
    // first settled.
    if (settled_.contains(key))
        return;
    settled_.append(key);
    while (settled_.size() > kMaxKeys)
        settled_.removeFirst();
}

void OperationFeedbackController::pressAction(OperationFeedbackNotice *n)
{
    if (!n)
        return;
    // Removed before the signal, so a handler that posts the same message again is not refused as
    // a duplicate of this one. The deferred deletion keeps the notice valid for the emit.
    removeAs(n, "action pressed");
    Q_EMIT n->actionPressed();
}

// Stops the display time of a notice while it is held. Letting go grants the full time again, not
// the remainder: released at 9000, it goes at 9000 plus the display time of its tone.
void OperationFeedbackController::hold(OperationFeedbackNotice *n, bool held)
{
    if (!n || !notices_.contains(n) || held_.contains(n) == held)
        return;
    qCInfo(lcNotices).noquote() << (held ? "notice held:" : "notice let go:") << n->message();
    if (held)
        held_.append(n);
    else
        held_.removeAll(n);
    // A held notice that is not on screen yet has no entry to change; syncVisible() takes the hold
    // into account when it appears.
    const auto it = shown_.find(n);
    if (it == shown_.end())
        return;
    it->deadline = deadlineFrom(n, now());
    scheduleTimer();
}

qint64 OperationFeedbackController::deadlineFrom(OperationFeedbackNotice *n, qint64 from) const
{
    // -1 means no deadline. With accessible navigation, a notice with an action also stays until
    // it is dealt with.
    if (n->untilDismissed() || (accessible_ && n->hasAction()) || held_.contains(n))
        return -1;
    return from + OperationFeedbackNotice::displayTimeMs(n->tone());
}

// Brings the timing entries in line with what is visible. Notices that stay keep their deadline,
// while one pushed off screen loses its entry and gets a full display time when it returns.
void OperationFeedbackController::syncVisible(bool notify)
{
    const auto visible = visibleNotices();
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (!visible.contains(it.key()))
            it = shown_.erase(it);
        else
            ++it;
    }
    const qint64 t = now();
    for (auto *v : visible) {
        if (shown_.contains(v))
            continue;
        Shown entry;
        entry.started = t;
        entry.deadline = deadlineFrom(v, t);
        shown_.insert(v, entry);
    }
    scheduleTimer();
    if (notify)
        Q_EMIT changed();
}

void OperationFeedbackController::scheduleTimer()
{
    qint64 next = -1;
    for (const auto &entry : std::as_const(shown_)) {
        if (entry.deadline >= 0 && (next < 0 || entry.deadline < next))
            next = entry.deadline;
    }
    if (next < 0) {
        timer_.stop();
        return;
    }
    // An overdue deadline fires at once, and a wait is at most a minute. For a deadline 90000 ms
    // away the timer fires after 60000, advance() finds nothing due and arms it again for the
    // remaining 30000.
    timer_.start(int(std::clamp<qint64>(next - now(), 0, 60000)));
}

void OperationFeedbackController::advance()
{
    const qint64 t = now();
    // Collected before any removal, because each removal lets waiting notices move up and rewrites
    // the timing entries.
    QList<OperationFeedbackNotice *> due;
    for (auto *v : visibleNotices()) {
        const auto it = shown_.constFind(v);
        if (it != shown_.constEnd() && it->deadline >= 0 && it->deadline <= t)
            due.append(v);
    }
    for (auto *d : std::as_const(due))
        removeAs(d, "display time over");
    scheduleTimer();
}

// Returns -1 both for a notice that is not on screen and for one that stays without a deadline.
qint64 OperationFeedbackController::deadlineOf(OperationFeedbackNotice *n) const
{
    const auto it = shown_.constFind(n);
    return it == shown_.constEnd() ? -1 : it->deadline;
}

bool OperationFeedbackController::hasAuthoritativeNotice(const QString &key, OperationFeedbackTone::Tone tone) const
{
    const auto *n = latestFor(key);
    return n && n->authoritative() && n->tone() == tone;
}

bool OperationFeedbackController::hasAuthoritativeConfirmation(const QString &key) const
{
    return hasAuthoritativeNotice(key, OperationFeedbackTone::Success);
}

bool OperationFeedbackController::hasPresentedAuthoritativeNotice(const QString &key,
                                                                  OperationFeedbackTone::Tone tone) const
{
    // No check for authority is needed, as markPresented() records only authoritative notices.
    const auto *n = presentedByKey_.value(key);
    return n && n->tone() == tone;
}

bool OperationFeedbackController::hasPresentedAuthoritativeConfirmation(const QString &key) const
{
    return hasPresentedAuthoritativeNotice(key, OperationFeedbackTone::Success);
}

void OperationFeedbackController::updateViewport(int capacity, bool accessibleNavigation)
{
    capacity = std::clamp(capacity, 0, 2);
    if (capacity == capacity_ && accessibleNavigation == accessible_)
        return;
    // The deadline rule depends on this flag, so the entries are dropped and syncVisible() times
    // every visible notice afresh. A change of capacity alone leaves running deadlines as they
    // are.
    if (accessibleNavigation != accessible_)
        shown_.clear();
    capacity_ = capacity;
    accessible_ = accessibleNavigation;
    syncVisible(true);
}

void OperationFeedbackController::markPresented(OperationFeedbackNotice *n)
{
    // Only the latest notice of a key counts, and only while it is on screen, so a late report
    // about a replaced card records nothing.
    if (!n || !n->hasKey() || !n->authoritative() || latestFor(n->key()) != n || !visibleNotices().contains(n))
        return;
    presentedByKey_.insert(n->key(), n);
    if (n->tone() == OperationFeedbackTone::Success)
        Q_EMIT presented(n->key());
}

void OperationFeedbackController::markSeen(OperationFeedbackNotice *n)
{
    if (n && notices_.contains(n) && !seen_.contains(n))
        seen_.append(n);
}

void OperationFeedbackController::dropSeen()
{
    // Copied because removeAs() takes each notice out of seen_. Notices that move up into the
    // freed places were not in the copy and stay.
    const QList<OperationFeedbackNotice *> told = seen_;
    for (OperationFeedbackNotice *n : told)
        removeAs(n, "seen before a dialog");
    seen_.clear();
}

// True until a notice of the same tone has been presented under the key, so an error already
// presented does not stand in for a later success.
bool OperationFeedbackController::wantsPresentation(OperationFeedbackNotice *n) const
{
    if (!n || !n->authoritative() || !n->hasKey())
        return false;
    const auto *seen = presentedByKey_.value(n->key());
    return !(seen && seen->tone() == n->tone());
}

void OperationFeedbackController::reset()
{
    timer_.stop();
    shown_.clear();
    // One notice can be in the queue and in both records at once. The sort and unique below leave
    // each pointer once, after the containers have been emptied.
    QList<OperationFeedbackNotice *> all = notices_;
    for (const auto &entry : std::as_const(latestByKey_))
        all.append(entry.second);
    all.append(presentedByKey_.values());
    notices_.clear();
    latestByKey_.clear();
    presentedByKey_.clear();
    settled_.clear();
    withdrawn_.clear();
    pageOf_.clear();
    carried_.clear();
    seen_.clear();
    held_.clear();
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (auto *n : std::as_const(all))
        n->deleteLater();
}

// Waits until the confirmation of the key has been on screen, and tells whether it was. The
// arguments are taken by value because they must outlive the suspensions, and the guarded pointer
// turns null if the controller is destroyed meanwhile.
QCoro::Task<bool> confirmationPresented(QPointer<OperationFeedbackController> controller, QString key,
                                        std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    // Only a confirmation that is waiting for its card is worth the wait.
    while (controller && controller->hasAuthoritativeConfirmation(key)
           && !controller->hasPresentedAuthoritativeConfirmation(key) && !deadline.hasExpired()) {
        // The signal fires for other keys too, so the loop checks again and waits only for what is
        // left: with a limit of 3000 and another key presented at 1000, the next wait is 2000.
        const std::chrono::milliseconds left(deadline.remainingTime());
        co_await qCoro(controller.data(), &OperationFeedbackController::presented, left);
    }
    co_return controller && controller->hasPresentedAuthoritativeConfirmation(key);
}

