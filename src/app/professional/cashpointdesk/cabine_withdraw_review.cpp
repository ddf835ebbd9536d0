// What is done on a pending ticket apart from its handover: the release
// of an abandoned claim and the reviews by the cashier and the manager.

#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state_internal.h"

// ---- release of an abandoned claim -----------------------------------------------------------

QCoro::Task<void> CabineWithdrawScreenState::releaseTask()
{
    // actorId_ is empty whenever the session is not usable (see followContext()), so this line
    // also stops a locked or signed-out session.
    if (busy_ || actorId_.isEmpty() || cabineId_.isEmpty())
        co_return;
    const QString code = ticketCode();
    if (code.isEmpty()) {
        codeError_ = QStringLiteral("Saisissez le ticket à contrôler.");
        Q_EMIT changed();
        co_return;
    }
    // The flag is shared with the object: the destructor sets it to false and this copy stays
    // readable. After each co_await it must be tested before any member, current() included.
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    // Copies, because followContext() can replace actorId_ and cabineId_ while a dialog is open.
    // The request and the removal of the record must name the pair the release started with.
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    try {
        releaseReason_.clear();
        const bool answered = co_await ask(QStringLiteral("release"));
        if (!*alive || !answered || !current(key))
            co_return;
        // Taken out before the next wait, so the reason does not stay in the member while the PIN
        // is asked.
        const QString reason = releaseReason_;
        releaseReason_.clear();
        std::optional<QString> entered = co_await pin(QStringLiteral("Contrôle de non-remise"), pinSubtitle);
        if (!*alive || !entered || !current(key))
            co_return;
        // Raised only once the reason and the PIN are in. The returns above therefore have no
        // busy_ to take back.
        busy_ = true;
        clearNotice();
        Q_EMIT changed();
        const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-release");
            std::optional<QString> failure;
        try {
            QCoro::Task<OrderedJson> releasing =
                PageToldOutcome::under(shown, [&] { return service().release(actor, cabine, *entered, reason, code); });
            co_await std::move(releasing);
            if (*alive && current(key)) {
                clear(actor, cabine);
                // clear() emits changed(), and a listener may switch the context during that call.
                // Without this second test the notice could land in another session.
                if (current(key))
                    say(QStringLiteral("La prise en charge est libérée après contrôle. Le titulaire peut "
                                       "annuler le ticket sur son téléphone."),
                        QStringLiteral("release"), QString(), true);
            }
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        PageToldOutcome::toldByPage(shown);
        if (!*alive)
            co_return;
        if (failure && current(key))
            say(*failure, QStringLiteral("release"));
        // followContext() already lowers busy_ when the context changes, and an operation of the
        // new context may have raised it since. heldKey_ is compared rather than current() called,
        // so that a session no longer usable still gets its busy_ lowered.
        if (heldKey_ && *heldKey_ == key)
            busy_ = false;
        Q_EMIT changed();
    } catch (...) {
        // Only the dialogs can fail before the request: nothing was sent.
    }
}

// ---- reviews by the cashier and the manager ------------------------------------------------------

QCoro::Task<void> CabineWithdrawScreenState::reviewTask(OrderedJson ticket, bool manager)
{
    const QString ticketId = textOf(ticket, u"ticket_id");
    if (busy_ || actorId_.isEmpty() || cabineId_.isEmpty() || ticketId.isEmpty())
        co_return;
    // The cashier's review needs a claimed record. The manager's starts from a listed row and
    // needs none.
    if (!manager && phase() != claimedPhase)
        co_return;
    const QString key = contextKey();
    if (!current(key))
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    // Raised before the dialogs here, unlike in releaseTask(). Each way out of reviewSteps(), a
    // cancelled dialog included, comes back to this method, which lowers it.
    busy_ = true;
    clearNotice();
    Q_EMIT changed();
    const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-review");
    std::exception_ptr failure;
    try {
        co_await reviewSteps(key, ticket, manager, shown);
    } catch (...) {
        failure = std::current_exception();
    }
    PageToldOutcome::toldByPage(shown);
    if (!*alive)
        co_return;
    // press() changes nothing while busy_ is on, so these two still name the button that started
    // this review.
    if (failure && current(key))
        say(errorText(failure), pressed_, pressedTicket_);
    if (!heldKey_ || *heldKey_ != key) {
        Q_EMIT changed();
        co_return;
    }
    busy_ = false;
    Q_EMIT changed();
    // The list is read again even after a cancelled or failed decision.
    if (manager && current(key))
        co_await loadPendingTask(false);
}

QCoro::Task<void> CabineWithdrawScreenState::reviewSteps(QString key, OrderedJson ticket, bool manager,
                                                        QString shown)
{
    const std::shared_ptr<bool> alive = alive_;
    const QString ticketId = textOf(ticket, u"ticket_id");
    QString code = textOf(ticket, u"ticket_code");
    // The name shown falls back in steps: the ticket's own code, then the record's, then the
    // ticket id. With no code in either place, ticket "T5" is shown as "T5".
    if (code.isEmpty() && record_)
        code = textOf(*record_, u"ticket_code");
    if (code.isEmpty())
        code = ticketId;
    const QString amount = textOf(ticket, u"amount");
    reviewManager_ = manager;
    reviewTicketCode_ = code;
    reviewAmount_ = amount.isEmpty() ? QString() : financialMoneyText(amount, textOf(ticket, u"currency"));
    reviewNote_ = textOf(ticket, u"cash_review_note");
    // Emptied before the dialog opens, so that what is read afterwards can only come from
    // answerReview() for this dialog.
    reviewAction_.clear();
    reviewDecisionNote_.reset();
    const bool answered = co_await ask(QStringLiteral("review"));
    if (!*alive || !answered || !current(key))
        co_return;
    const QString action = reviewAction_;
    const std::optional<QString> note = reviewDecisionNote_;
    const QString title = manager ? QStringLiteral("PIN du gérant") : QStringLiteral("PIN du guichetier");
    // The PIN names the ticket it decides on: its amount and its client.
    QString subtitle = QStringLiteral("Ticket ") + code;
    if (!reviewAmount_.isEmpty())
        subtitle += QStringLiteral(" · ") + reviewAmount_;
    const QString client = ticketClientText(ticket);
    if (!client.isEmpty())
        subtitle += QStringLiteral(" · ") + client;
    // With code "A7", amount text "50 USD" and client "Client X" this gives "Ticket A7 · 50 USD ·
    // Client X. " followed by pinSubtitle. An empty amount or client drops out with its separator.
    subtitle += QStringLiteral(". ") + pinSubtitle;
    std::optional<QString> entered = co_await pin(title, subtitle);
    if (!*alive || !entered || !current(key))
        co_return;
    QCoro::Task<OrderedJson> deciding = PageToldOutcome::under(
        shown, [&] { return service().reviewWithdrawal(action, actorId_, note, *entered, ticketId, cabineId_); });
    const OrderedJson reviewed = co_await std::move(deciding);
    if (!*alive || !current(key))
        co_return;
    // The manager decides on a listed row, so no record is read or written on this path.
    if (manager) {
        Q_EMIT snack(action == u"approve_review" ? QStringLiteral("Complément approuvé. Le guichetier peut reprendre le retrait.")
                                                 : QStringLiteral("Complément renvoyé au guichetier."));
        co_return;
    }
    if (!record_)
        co_return;
    OrderedJson copy = ticket;
    // Only the review status is taken from the answer. The other ticket fields and the rest of the
    // record, its phase included, stay as they were.
    copy.set(QStringLiteral("cash_review_status"), reviewed.value(u"cash_review_status"));
    OrderedJson record = *record_;
    record.set(QStringLiteral("ticket"), copy);
    // The exception reaches reviewTask(), which shows its text beside the pressed button.
    if (!save(record))
        throw WalletException(unknownText);
}
