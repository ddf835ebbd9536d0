#pragma once

// The queue of operation notices: at most `capacity` visible at once, one
// notice per operation key, display times that start once a notice is
// visible, and the record of which authoritative notices were really seen.
// Time comes from an injectable clock; `advance()` removes what has expired.
//
// A notice belongs to the page that was current when it came and to its
// operation's key: it goes when the page goes (enterPage), and a definite
// outcome under a key (confirmed or refused) takes the place of that key's
// pending or unverified notices, now and later. Only a notice its page hands
// on (carryToNextPage: a flow that closes on its confirmation) moves, once,
// to the page that comes next.

#include "operation_feedback_notice.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

class OperationFeedbackController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the operation feedback host")
    Q_PROPERTY(QList<QObject *> visibleNotices READ visibleNoticeObjects NOTIFY changed)
    Q_PROPERTY(int capacity READ capacity NOTIFY changed)
    Q_PROPERTY(bool accessibleNavigation READ accessibleNavigation NOTIFY changed)

public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static constexpr int kMaxKeys = 32;
    static constexpr qint64 kAuthoritativeQuietMs = 2000;

    explicit OperationFeedbackController(QObject *parent = nullptr);
    ~OperationFeedbackController() override;

    void setClock(Clock clock);

    // Offers a notice; the controller takes ownership. Answers whether it
    // was accepted (a dropped notice is deleted).
    bool show(OperationFeedbackNotice *notice);
    // Makes and offers a notice; answers it, or null when it was dropped.
    Q_INVOKABLE OperationFeedbackNotice *post(const QString &message, OperationFeedbackTone::Tone tone,
                                              bool authoritative = false, const QString &key = {},
                                              const QString &actionLabel = {}, bool untilDismissed = false);
    Q_INVOKABLE void remove(OperationFeedbackNotice *notice, bool notify = true);
    // The card's action: removes the notice first, then tells its listeners.
    Q_INVOKABLE void pressAction(OperationFeedbackNotice *notice);
    // The person is on the notice (the pointer over its card, the keyboard
    // in it): its display time holds and it does not go while she reaches
    // its action or reads it. Let go, it starts a fresh display time, the
    // whole of it, as if it had just come.
    Q_INVOKABLE void hold(OperationFeedbackNotice *notice, bool held);
    bool isHeld(OperationFeedbackNotice *notice) const { return held_.contains(notice); }
    // The page that sent the operation of `key` shows its known result
    // itself: the notices of that key that leave the result open (pending,
    // to verify) go, and later ones are dropped.
    Q_INVOKABLE void settle(const QString &key);
    // The page shows the error of the operation of `key` itself, beside
    // what caused it (a refusal on the form's line): the error notices of
    // that key go, so that nothing says it twice; a result left open (to
    // verify, pending) stays.
    Q_INVOKABLE void withdrawErrors(const QString &key);
    // The page shows the confirmed result of the operation of `key` in its
    // own words (a closing dialog of its own): the success notices of that
    // key go, and later ones are dropped, so that one message says it.
    Q_INVOKABLE void withdrawConfirmation(const QString &key);

    // The page on screen is now `page` (an object that stands for it while it
    // lives): the notices of every other page go, but those handed on.
    // The same page again changes nothing.
    void enterPage(QObject *page);
    // The page closes on the outcome of `key` and the notices of that key
    // follow the person to the page that comes next, that one time.
    Q_INVOKABLE void carryToNextPage(const QString &key);

    Q_INVOKABLE bool hasAuthoritativeNotice(const QString &key, OperationFeedbackTone::Tone tone) const;
    Q_INVOKABLE bool hasAuthoritativeConfirmation(const QString &key) const;
    Q_INVOKABLE bool hasPresentedAuthoritativeNotice(const QString &key, OperationFeedbackTone::Tone tone) const;
    Q_INVOKABLE bool hasPresentedAuthoritativeConfirmation(const QString &key) const;

    // Reported by the overlay of the current page.
    Q_INVOKABLE void updateViewport(int capacity, bool accessibleNavigation);
    // The overlay saw this card fully on screen.
    Q_INVOKABLE void markPresented(OperationFeedbackNotice *notice);
    // The overlay of the current page showed this notice's card.
    Q_INVOKABLE void markSeen(OperationFeedbackNotice *notice);
    // A dialog or sheet now covers the page: the notices already seen have
    // told their present and go (a later dialog never brings them back);
    // those not seen yet wait under it and show once it closes.
    Q_INVOKABLE void dropSeen();
    bool wasSeen(OperationFeedbackNotice *notice) const { return seen_.contains(notice); }
    // Whether a card of this notice should still report being seen.
    Q_INVOKABLE bool wantsPresentation(OperationFeedbackNotice *notice) const;

    // Empties everything and stops every timer; notifies nobody.
    void reset();
    // Removes the visible notices whose display time is over.
    Q_INVOKABLE void advance();

    QList<OperationFeedbackNotice *> notices() const { return notices_; }
    QList<OperationFeedbackNotice *> visibleNotices() const;
    QList<QObject *> visibleNoticeObjects() const;
    int capacity() const { return capacity_; }
    bool accessibleNavigation() const { return accessible_; }
    // When the notice's dismissal is due (clock time), or -1 without timer
    // or when it is not visible.
    qint64 deadlineOf(OperationFeedbackNotice *notice) const;
    bool isShown(OperationFeedbackNotice *notice) const { return shown_.contains(notice); }

Q_SIGNALS:
    void changed();
    // An authoritative notice with this key was laid out on screen.
    void presented(const QString &key);

private:
    struct Shown {
        qint64 started = 0;
        qint64 deadline = -1;
    };

    qint64 now() const;
    void removeAs(OperationFeedbackNotice *notice, const char *why, bool notify = true);
    // When a notice shown from `from` on is due, or -1 when it has no timer
    // (kept until dismissed, waiting for the person, held).
    qint64 deadlineFrom(OperationFeedbackNotice *notice, qint64 from) const;
    void syncVisible(bool notify = true);
    void remember(const QString &key, OperationFeedbackNotice *notice);
    OperationFeedbackNotice *latestFor(const QString &key) const;
    void release(OperationFeedbackNotice *notice);
    void markSettled(const QString &key);
    void withdraw(const QString &key, OperationFeedbackTone::Tone tone);
    void scheduleTimer();

    QList<OperationFeedbackNotice *> notices_;
    QList<QPair<QString, OperationFeedbackNotice *>> latestByKey_; // oldest first
    QHash<QString, OperationFeedbackNotice *> presentedByKey_;
    QStringList settled_;
    // Keys whose page shows their error or their confirmation itself, with
    // that tone: a later notice of one of them in that tone is dropped too.
    QList<QPair<QString, OperationFeedbackTone::Tone>> withdrawn_;
    QHash<OperationFeedbackNotice *, Shown> shown_;
    // The page each queued notice belongs to, by the serial of its visit.
    QHash<OperationFeedbackNotice *, quint64> pageOf_;
    QList<OperationFeedbackNotice *> carried_;
    QList<OperationFeedbackNotice *> seen_;
    QList<OperationFeedbackNotice *> held_;
    QPointer<QObject> page_;
    quint64 pageSerial_ = 0;
    int capacity_ = 2;
    bool accessible_ = false;
    Clock clock_;
    QTimer timer_;
};

// A posted confirmation marks itself presented once its card is laid out on
// screen, a moment after it is posted. A page that leaves only once the user
// has seen the confirmation waits here for that moment, at most `limit`;
// true when the confirmation of `key` has been presented.
QCoro::Task<bool> confirmationPresented(QPointer<OperationFeedbackController> controller, QString key,
                                        std::chrono::milliseconds limit);

