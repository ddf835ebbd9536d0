#include "foundation/moneystep/money_step.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "widgets/focus_return.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_session.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/scroll_reveal.h"

#include "client/wallet/write_door.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

// The road: the checks, the review, the PIN, the send once under the
// step's key, then the outcome told (money_step_outcome.cpp). The names,
// the review and the checks before the PIN have their own files.

void scriptMoneyStepPin(MoneyStep &step, const MoneyStepPinScript &ask, const decltype(MoneyStep::askReview) &review)
{
    if (!ask)
        return;
    if (review)
        step.askReview = review;
    else
        step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()> current) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle), std::move(current));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

namespace {

// The notices the shell would show of this write: the page tells it.
void withdrawShellNotices(const QString &key, const OrderedJson &answer, const StepNotices &since)
{
    PageToldOutcome::toldByPage(key);
    const QString intentKey = answer.isObject() ? answer.value(u"_client_intent_key").scalarText() : QString();
    if (!intentKey.isEmpty())
        PageToldOutcome::toldByPage(intentKey);
    since.toldByPage();
}

// The visible item of the window that shows `told` (a banner's message, a
// line under a control); the last drawn when several do.
QQuickItem *itemShowing(QQuickItem *item, const QString &told, QQuickItem *found = nullptr)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return found;
    for (const char *name : {"message", "text"}) {
        const QVariant shown = item->property(name);
        if (shown.typeId() == QMetaType::QString && shown.toString().simplified() == told) {
            found = item;
            break;
        }
    }
    for (QQuickItem *child : item->childItems())
        found = itemShowing(child, told, found);
    return found;
}

// How long the page takes to place what was told (the banner shown, its
// text wrapped, the rows under it pushed down).
constexpr int placedTime = 250;
// How recent the press that started a step is (its page may read something
// first: a quote, a status).
constexpr int pressedWithinMs = 2000;

// Gives the keys back to the control that started the step, once the
// dialogs are gone and it is enabled again; then, once the page has placed
// it, brings what the step told into view (`told`, found by its text in the
// window), with that control for a person on the keyboard. The control
// often has the keys already (the PIN card gave them back before the
// answer came), and an outcome told beside it may have pushed it, or
// itself stand, below the fold or under the shell's bar at the window's
// foot: the person would see nothing happen.
void focusBack(QPointer<QQuickItem> opener, QPointer<QQuickWindow> window = {}, const QString &told = {})
{
    const QString text = told.simplified();
    QTimer::singleShot(0, [opener, window, text] {
        if (opener && opener->window() && opener->isVisible()) {
            // A dialog opened meanwhile (a receipt, another review) keeps
            // the keys.
            bool inDialog = false;
            for (QQuickItem *up = opener->window()->activeFocusItem(); up && !inDialog; up = up->parentItem())
                inDialog = up->inherits("QQuickOverlay");
            if (!inDialog)
                FocusReturn::giveTo(opener);
        }
        if (!window)
            return;
        QTimer::singleShot(placedTime, window, [opener, window, text] {
            if (opener && FocusReturn::keysInUse() && opener->hasActiveFocus())
                ScrollReveal::revealAllAround(opener, 16);
            if (QQuickItem *shown = text.isEmpty() ? nullptr : itemShowing(window->contentItem(), text))
                ScrollReveal::revealAllAround(shown, 16);
        });
    });
}

// A read before the PIN that threw: refused at its place, in the
// service's words.
MoneyStepRefusal refusalOfFailure(const std::exception_ptr &failure)
{
    const WriteOutcome failed = WriteOutcome::ofFailure(failure);
    return MoneyStepRefusal{PageToldOutcome::placeOf(failed.errorCode()),
                            failed.text().isEmpty() ? WalletReader::unavailableText() : failed.text()};
}

} // namespace

QCoro::Task<MoneyStepOutcome::Result> MoneyStepOutcome::run(QObject *where, MoneyStep step)
{
    if (busy_)
        co_return Result::Busy;
    QPointer<MoneyStepOutcome> self(this);
    QPointer<QObject> host(where);
    const MoneyStepContext context = context_ ? *context_ : MoneyStepContext::fromApp();
    const QPointer<QQuickWindow> window = dialogWindowOf(where);
    QPointer<QQuickItem> opener = window ? window->activeFocusItem() : nullptr;
    // A start control its page disabled as the step began has let the keys
    // fall to the page: they come back to the control the person pressed.
    if (window && (!opener || !opener->activeFocusOnTab())) {
        QQuickItem *pressed = FocusReturn::lastActedOn(pressedWithinMs);
        if (pressed && pressed->window() == window.data())
            opener = pressed;
    }
    const std::function<bool()> current = step.current;
    const auto holds = [self, host, current] { return self && host && (!current || current()); };

    busy_ = true;
    stepName_ = step.name;
    receipt_.reset();
    text_.clear();
    Q_EMIT changed();
    const auto finish = [self](Result result) {
        if (self) {
            self->busy_ = false;
            Q_EMIT self->changed();
        }
        return result;
    };

    std::optional<MoneyStepRefusal> refusal;
    if (step.prepare) {
        MoneyStep::Prepare prepare = step.prepare;
        QCoro::Task<std::optional<MoneyStepRefusal>> preparing = prepare(step);
        try {
            refusal = co_await std::move(preparing);
        } catch (...) {
            refusal = refusalOfFailure(std::current_exception());
        }
        if (!holds())
            co_return finish(Result::Abandoned);
    }
    if (!refusal)
        refusal = moneyStepRefusalBeforePin(step, context.accounts.data());
    if (!refusal && step.check) {
        MoneyStep::Check check = step.check;
        QCoro::Task<std::optional<MoneyStepRefusal>> checking = check();
        try {
            refusal = co_await std::move(checking);
        } catch (...) {
            refusal = refusalOfFailure(std::current_exception());
        }
        if (!holds())
            co_return finish(Result::Abandoned);
    }
    // A write that moves no money says before its review that the PIN
    // it asks is not set.
    if (!refusal && !step.movesMoney && step.asksPin && context.auth
        && context.auth->transactionPinStatus() != TransactionPinStatus::present)
        refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, MoneyStepSession::pinMissingText};
    if (refusal) {
        tell(refusal->place, refusal->text, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    OperationReview review = step.review.review();
    // No PIN follows: the review's confirmation sends.
    if (!step.asksPin && review.confirmLabel.isEmpty())
        review.confirmLabel = QStringLiteral("Confirmer");
    bool confirmed = false;
    if (step.reviewedByPage && step.asksPin) {
        // The page's own review was confirmed by a control that promised
        // the PIN: it is not shown again.
        confirmed = true;
    } else if (step.askReview) {
        QCoro::Task<bool> asking = step.askReview(where, review, review.description);
        confirmed = co_await std::move(asking);
    } else {
        QCoro::Task<bool> asking = showOperationReview(where, review);
        confirmed = co_await std::move(asking);
    }
    if (!holds() || !confirmed) {
        focusBack(opener);
        co_return finish(Result::Abandoned);
    }
    if (!moneyStepQuoteValid(step)) {
        tell(PageToldOutcome::Place::Action, expiredText, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    const QString subtitle = step.pinSubtitle();
    std::optional<QString> pin;
    if (!step.asksPin) {
        // Confirmed at the review: the service asks no PIN for it.
        pin = QString();
    } else if (step.askPin) {
        QCoro::Task<std::optional<QString>> asking = step.askPin(where, step.pinTitle, subtitle, holds);
        pin = co_await std::move(asking);
    } else {
        QCoro::Task<std::optional<QString>> asking =
            askTransactionPin(host, step.pinTitle, subtitle, holds, step.name);
        pin = co_await std::move(asking);
    }
    if (!holds() || !pin) {
        focusBack(opener);
        co_return finish(Result::Abandoned);
    }
    if (!moneyStepQuoteValid(step)) {
        pin.reset();
        tell(PageToldOutcome::Place::Action, expiredText, OperationFeedbackTone::Error);
        focusBack(opener, window, text_);
        co_return finish(Result::Refused);
    }

    const QString key = PageToldOutcome::newKey(step.name);
    const StepNotices since;
    WriteOutcome outcome;
    if (step.send) {
        MoneyStep::Send send = step.send;
        const QString typed = *pin;
        try {
            // By reference: a coroutine lambda's captures live in its
            // closure, which must outlive the write (`send` does).
            QCoro::Task<WriteOutcome> sending = PageToldOutcome::under(key, [&send, &typed] { return send(typed); });
            outcome = co_await std::move(sending);
        } catch (...) {
            outcome = WriteOutcome::ofFailure(std::current_exception());
        }
    } else {
        outcome = WriteOutcome::refused(WriteOutcome::refusedText());
    }
    pin.reset();
    if (!holds())
        co_return finish(Result::Abandoned);
    withdrawShellNotices(key, outcome.answer(), since);
    const Result result = conclude(step, outcome);
    if (result == Result::Applied || result == Result::Held) {
        // The balances, and every page that shows money, read again.
        if (context.wallet && step.movesMoney)
            context.wallet->noteMoneyMoved();
        if (step.reload)
            step.reload();
    }
    // A success with its receipt: the page's offer of it takes the keys
    // (ReceiptOfferButton), the dialogs having given them back behind
    // them; sent back to the control that started the step as well, they
    // would jump there and back.
    if (result != Result::Applied || !hasReceipt())
        focusBack(opener, window, self ? text_ : QString());
    co_return finish(result);
}
