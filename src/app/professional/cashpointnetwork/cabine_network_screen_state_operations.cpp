// The network page's reads and its plain requests: start, refresh, the
// search of destinations, the opening hours and the answers to requests.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state_internal.h"

// ---- operations -------------------------------------------------------------------------

void CabineNetworkScreenState::start()
{
    aim(QString());
    // A QCoro task starts at once and keeps running after its handle is dropped, so this call
    // returns at the first suspension. Nobody awaits the result, which is why the task catches its
    // own failures and hands them to leave.
    QCoro::Task<void> running = startTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::refresh()
{
    aim(QString());
    QCoro::Task<void> running = refreshTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::search()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = searchTask(false);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::searchMore()
{
    aim(QStringLiteral("sending"));
    QCoro::Task<void> running = searchTask(true);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::publishHours()
{
    aim(QStringLiteral("hours"));
    QCoro::Task<void> running = publishHoursTask();
    Q_UNUSED(running);
}

void CabineNetworkScreenState::answerRequest(int index, bool confirm)
{
    aim(QStringLiteral("requests"), index);
    // The index comes from the page and may belong to a list that has since been reloaded, so it
    // is checked against the present size before use.
    if (busy_ || index < 0 || index >= int(requests_.size()))
        return;
    // The row is passed by value. The task waits on a dialog and then reloads, which replaces
    // requests_, so a reference into that list could dangle.
    QCoro::Task<void> running = answerRequestTask(requests_[std::size_t(index)], confirm);
    Q_UNUSED(running);
}

void CabineNetworkScreenState::transferAction(int index, const QString &action)
{
    aim(QStringLiteral("transfers"), index);
    if (busy_ || index < 0 || index >= int(transfers_.size()))
        return;
    const OrderedJson row = transfers_[std::size_t(index)];
    // The asked action must still be among those actionsOf gives for this row, the same list that
    // transfers() turns into buttons. While transfersStale_ is set every action is refused, until
    // refreshBody has read the transfers again.
    if (transfersStale_ || !actionsOf(row).contains(action))
        return;
    QCoro::Task<void> running = transferActionTask(row, action);
    Q_UNUSED(running);
}

QCoro::Task<void> CabineNetworkScreenState::startTask()
{
    if (started_)
        co_return;
    // Set before the first suspension, so a second call returns at once, even when the first load
    // failed. Loading again is then the work of refresh.
    started_ = true;
    const PaymentSession session = holders_.session();
    if (session.usable() && holders_.auth) {
        // The user and the session generation are noted before the first request, so they belong
        // to the session under which the page was started.
        actorId_ = session.userId;
        userType_ = session.userType;
        generation_ = holders_.auth->sessionGeneration();
        agency_ = derivedAgency();
    }
    Q_EMIT changed();
    if (!enter())
        co_return;
    // The local copy of the shared flag outlives the page, so it can still be read after a
    // co_await during which the page was destroyed. Every task here takes this copy before its
    // first wait.
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        // The pending collection first: a stored text that cannot be read
        // stops the first load.
        restoreIssue();
        co_await refreshBody();
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure was stored instead of handled in the catch, so both outcomes meet here and each
    // successful enter is followed by one leave.
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::refreshTask()
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        co_await refreshBody();
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

// Runs inside an operation its caller has already entered, so it calls neither enter nor leave
// itself. Its failures travel up to the caller's catch.
QCoro::Task<void> CabineNetworkScreenState::refreshBody()
{
    const std::shared_ptr<bool> alive = alive_;
    OrderedJson ownQuery = OrderedJson::object();
    ownQuery.set(QStringLiteral("own"), OrderedJson(QStringLiteral("1")));
    OrderedJson searchQuery = OrderedJson::object();
    searchQuery.set(QStringLiteral("search"), OrderedJson(search_.trimmed()));
    searchQuery.set(QStringLiteral("offset"), OrderedJson::integer(0));
    // The four reads leave together; nothing is replaced unless all came.
    QCoro::Task<OrderedJson> ownRead = get(QStringLiteral("directory"), ownQuery);
    QCoro::Task<OrderedJson> searchRead = get(QStringLiteral("directory"), searchQuery);
    QCoro::Task<OrderedJson> requestsRead = get(QStringLiteral("availability"), OrderedJson::object());
    QCoro::Task<OrderedJson> transfersRead = get(QStringLiteral("transfers"), OrderedJson::object());
    // The reads are already under way, so awaiting them in turn costs about as long as the slowest
    // one. If one throws, the function ends before any list has been touched.
    const OrderedJson own = co_await std::move(ownRead);
    const OrderedJson found = co_await std::move(searchRead);
    const OrderedJson asked = co_await std::move(requestsRead);
    const OrderedJson moved = co_await std::move(transfersRead);
    // The page may have gone or the session changed during the waits. The flag is tested first
    // because current() needs a living page. Returning here leaves the lists and the stale mark as
    // they were.
    if (!*alive || !current())
        co_return;
    // Applied in order; a list missing stops at its step, the earlier ones kept.
    struct Emit {
        CabineNetworkScreenState *state;
        // The destructor runs on a normal end and also when rows throws halfway, so the page is
        // told about the lists already replaced in both cases.
        ~Emit() { Q_EMIT state->changed(); }
    } emitAtEnd{this};
    origins_ = CabineNetworkApi::rows(own, u"locations");
    // A chosen origin that is still listed is kept and loadHours is not called. Otherwise a single
    // origin is chosen by itself and any other number clears the choice: with A and B listed and C
    // chosen before, originId_ becomes empty; with A alone it becomes A.
    if (cabineNetworkIndexOf(origins_, originId_) < 0) {
        originId_ = origins_.size() == 1 ? textOf(origins_.front(), u"location_id") : QString();
        loadHours();
    }
    setDestinations(found, false);
    requests_ = CabineNetworkApi::rows(asked, u"requests");
    transfers_ = CabineNetworkApi::rows(moved, u"transfers");
    // Cleared last on purpose of order: if reading any of the lists throws, the mark keeps its
    // value and the old rows offer no action they were already denied.
    transfersStale_ = false;
}

QCoro::Task<void> CabineNetworkScreenState::searchTask(bool next)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("search"), OrderedJson(search_.trimmed()));
        // A new search starts at 0, while the next page starts at offset_. The same flag goes to
        // setDestinations, so the query and the way its answer is taken in stay in step.
        query.set(QStringLiteral("offset"), OrderedJson::integer(next ? offset_ : 0));
        QCoro::Task<OrderedJson> reading = get(QStringLiteral("directory"), query);
        const OrderedJson answer = co_await std::move(reading);
        if (*alive && current())
            setDestinations(answer, next);
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

// The path, body and flag are taken by value because the coroutine suspends and must own what it
// uses afterwards.
QCoro::Task<void> CabineNetworkScreenState::postThenRefresh(QString path, OrderedJson body, std::shared_ptr<bool> alive)
{
    QCoro::Task<WriteOutcome> sending = write(std::move(path), std::move(body));
    const WriteOutcome outcome = co_await std::move(sending);
    // A write that was not applied leaves by exception here, so the reload follows only a write
    // that took effect and the caller's catch receives the reason.
    outcome.throwUnlessApplied();
    if (*alive && current()) {
        QCoro::Task<void> reloading = refreshBody();
        co_await std::move(reloading);
    }
}

QCoro::Task<void> CabineNetworkScreenState::publishHoursTask()
{
    // The empty origin is tested before enter. In the other order an empty origin would return
    // after entering, with no leave to end the operation.
    if (originId_.isEmpty() || !enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("location_id"), OrderedJson(originId_));
        body.set(QStringLiteral("opening_hours"), OrderedJson(hours_));
        QCoro::Task<void> sending = postThenRefresh(QStringLiteral("hours"), body, alive);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}

QCoro::Task<void> CabineNetworkScreenState::answerRequestTask(OrderedJson request, bool confirm)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        // Only a confirmation uses the minutes. A refusal opens no dialog and sends the decision
        // alone, without cash_checked or valid_minutes.
        int minutes = 30;
        bool go = true;
        if (confirm) {
            // Put back to 30 before each dialog, so a duration chosen for an earlier request does
            // not carry over. It is read again only after the dialog was answered yes.
            answeredMinutes_ = 30;
            dialogTitle_ = QStringLiteral("Confirmer les espèces");
            const QString checked = financialMoneyText(cabineNetworkShown(request, u"amount"), cabineNetworkShown(request, u"currency"));
            dialogMessage_ = QStringLiteral("Avez-vous vérifié ") + checked + QStringLiteral(" à ce point ?");
            const bool answered = co_await ask(QStringLiteral("availability"));
            // A dialog that was declined is not a failure: go becomes false, nothing is sent and
            // leave is called with no exception. The flag comes first because the page may have
            // gone during the wait.
            go = *alive && answered && current();
            if (go)
                minutes = answeredMinutes_;
        }
        if (go) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("request_id"), request.value(u"request_id"));
            body.set(QStringLiteral("decision"),
                     OrderedJson(confirm ? QStringLiteral("confirmed") : QStringLiteral("unavailable")));
            if (confirm) {
                body.set(QStringLiteral("cash_checked"), OrderedJson(true));
                body.set(QStringLiteral("valid_minutes"), OrderedJson::integer(minutes));
            }
            QCoro::Task<void> sending = postThenRefresh(QStringLiteral("availability"), body, alive);
            co_await std::move(sending);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    leave(alive, failure);
}
