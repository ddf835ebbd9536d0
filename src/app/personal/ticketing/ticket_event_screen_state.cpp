// The event page's state: its route inputs, the reading of the event with
// its orders, staff and payouts (and their further pages), and the context
// an action captures when it starts. What the page shows is in
// ticket_event_readers.cpp, its money operations in ticket_event_money.cpp,
// the gate (scanning, check-in, the staff's mandates) in ticket_event_gate.cpp.

#include "personal/ticketing/ticket_event_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/ticketing/ticket_event_fields.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>

using namespace TicketEventFields;

// The money context is set after the delegated constructor has run, because setMoney writes to
// receipt_ and outcome_, which that constructor creates.
TicketEventScreenState::TicketEventScreenState(QObject *parent)
    : TicketEventScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
    setMoney(TicketingMoney::fromApp());
}

// Without a client service_ stays null: load then tells the guard so, and canAct and more refuse.
// The money context stays at its default until setMoney is called.
TicketEventScreenState::TicketEventScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    // The guard decides when the sheet is read or emptied, through these two callbacks. They
    // capture this, so the guard must not call them once the members are gone.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TicketEventScreenState::changed);
    review_ = new MoneyReviewState(this);
    review_->setAuth(auth);
    review_->setReopenText(QStringLiteral("Rouvrez cet événement depuis votre espace."));
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TicketEventScreenState::changed);
    // The rows follow the changed signal, so code that alters orders_ must emit it, or the cards
    // keep showing the former list.
    connect(this, &TicketEventScreenState::changed, this, [this] { orderRows_.setRows(orders()); });
    purchase_ = new TicketPurchaseState(this);
    purchase_->setAuth(auth);
    receipt_ = new TicketReceiptState(this);
    receipt_->setAuth(auth);
    private_ = new TicketPrivateState(this);
    private_->setAuth(auth);
    boarding_ = new TicketBoardingState(this);
    boarding_->setAuth(auth);
    if (client)
        service_ = std::make_unique<TicketingService>(*client);
    // Attached last: the callbacks given to the guard reach service_ and the other states, which
    // all have to exist by then.
    guard_->attach(auth);
}

TicketEventScreenState::~TicketEventScreenState()
{
    // The guard is a child object, deleted by the QObject base after this class's own members are
    // destroyed. Disposing of it here happens while those members still exist.
    guard_->dispose();
}

void TicketEventScreenState::setMoney(const TicketingMoney &money)
{
    money_ = money;
    receipt_->setAccounts(money_.accounts);
    outcome_->setContext(money_);
    if (money_.accounts)
        money_.accounts->listen(this, [this] { Q_EMIT changed(); });
}

// Empties the sheet at once, so nothing of the former event stays under the new route, then reads
// again on the next turn of the event loop. Setters called in the same turn, such as an id
// followed by a token, have therefore all landed before load reads them.
void TicketEventScreenState::routeChanged()
{
    clearPrivate();
    // Set by the route before the first frame: the guard's first load
    // reads them. A later change reloads the new sheet after the frame.
    if (!started_)
        return;
    QPointer<TicketEventScreenState> self(this);
    guard_->beginLoad();
    QTimer::singleShot(0, this, [self] {
        if (self && !self->guard_->disposed())
            self->load();
    });
}

void TicketEventScreenState::setEventId(const QString &id)
{
    // Writing the same value again must not empty and reload a sheet already shown.
    if (id == eventId_)
        return;
    eventId_ = id;
    routeChanged();
}

void TicketEventScreenState::setToken(const QString &token)
{
    // The token is kept and compared as given; doLoad lowers its case. The same token in other
    // letter case therefore counts as a change and reloads.
    if (token == token_)
        return;
    token_ = token;
    routeChanged();
}

void TicketEventScreenState::setTransport(bool transport)
{
    if (transport == transport_)
        return;
    transport_ = transport;
    routeChanged();
}

// Drops what was read but keeps the route inputs, so a later load can read the same event again.
// The loadingMore flags are left alone too: the closing callback in doMore resets them.
void TicketEventScreenState::clearPrivate()
{
    event_.reset();
    orders_.clear();
    staff_.clear();
    payouts_.clear();
    ordersHaveMore_ = false;
    staffHasMore_ = false;
    payoutsHaveMore_ = false;
    Q_EMIT changed();
}

// Taken from the event that was read, not from eventId_, which may be empty when the page was
// opened by its token. Empty while no event is held.
QString TicketEventScreenState::currentEventId() const
{
    return event_ ? textOf(*event_, u"event_id") : QString();
}

void TicketEventScreenState::load()
{
    // Set even when the guard then refuses the load, so that later route changes ask for a reload.
    started_ = true;
    const std::optional<qint64> generation = guard_->startLoad(service_ != nullptr);
    if (generation)
        doLoad(*generation, guard_->actorIdText());
}

// Reads the event, then the orders, then for an owner the staff and the payouts, one after the
// other. The page may be destroyed or a newer load begun during each wait, so each is followed by
// the same check, with self tested first because guard_ is a member of the page. A superseded read
// leaves there, writing nothing and without ending the load.
QCoro::Task<> TicketEventScreenState::doLoad(qint64 generation, QString actor)
{
    QPointer<TicketEventScreenState> self(this);
    const bool signedIn = !actor.isEmpty();
    std::exception_ptr failure;
    try {
        std::optional<OrderedJson> answer;
        if (token_.isEmpty()) {
            if (!signedIn) {
                // An event reached by its id has no signed-out view. The answer stays empty, so
                // the steps below are skipped and the load ends without a failure.
                clearPrivate();
            } else {
                QCoro::Task<OrderedJson> reading = transport_ ? service_->transportDetail(actor, eventId_)
                                                              : service_->detail(actor, eventId_);
                OrderedJson read = co_await std::move(reading);
                // The page may have closed while the detail was read.
                if (!self || !guard_->current(generation))
                    co_return;
                // The mere presence of transport_mode, whatever its value, marks a transport
                // offer. Both mismatches are refused before event_ is written: the key present
                // with transport_ false, or absent with transport_ true.
                if (read.find(u"transport_mode") != nullptr && !transport_)
                    throw WalletException(wrongServiceText);
                if (read.find(u"transport_mode") == nullptr && transport_)
                    throw WalletException(wrongServiceText);
                answer = std::move(read);
            }
        } else {
            // Checked before any request, so a malformed token never reaches the service.
            if (!TicketingLinks::validToken(token_))
                throw WalletException(TicketingLinks::invalidLinkText);
            const QString token = token_.toLower();
            QCoro::Task<OrderedJson> reading = signedIn ? service_->invite(actor, token) : service_->preview(token);
            OrderedJson read = co_await std::move(reading);
            if (!self || !guard_->current(generation))
                co_return;
            // The answer must carry a share link with the very token that was asked for. A link
            // that yields no token is refused like one naming another event.
            const std::optional<QString> confirmed = TicketingLinks::tokenFrom(textOf(read, u"share_url"));
            if (!confirmed || *confirmed != token)
                throw WalletException(mismatchText);
            answer = std::move(read);
        }
        if (!self || !guard_->current(generation))
            co_return;
        if (answer) {
            // Published before the lists are read: the event shows while they load, and stays if
            // one of them fails.
            event_ = std::move(answer);
            Q_EMIT changed();
        }
        if (signedIn && event_) {
            const QString id = currentEventId();
            QCoro::Task<OrderedJson> ordering = page(List::Orders, actor, id, 0);
            const OrderedJson mine = co_await std::move(ordering);
            if (!self || !guard_->current(generation))
                co_return;
            // A reload starts again at offset 0 and replaces the list, so further pages fetched
            // earlier by moreOrders are dropped.
            orders_ = mapsOf(mine, u"orders");
            ordersHaveMore_ = isTrue(mine, u"has_more");
            Q_EMIT changed();
            if (isTrue(*event_, u"is_owner")) {
                // Settled before the staff is awaited, from the event just read. A count of 2
                // leads to the payouts request below; 0, or a value that is not a number, skips
                // it.
                const bool withPayouts = event_->value(u"payout_count").isNumber()
                    && event_->value(u"payout_count").numberText().toDouble() > 0;
                QCoro::Task<OrderedJson> staffing = page(List::Staff, actor, id, 0);
                const OrderedJson agents = co_await std::move(staffing);
                if (!self || !guard_->current(generation))
                    co_return;
                staff_ = mapsOf(agents, u"staff");
                staffHasMore_ = isTrue(agents, u"has_more");
                Q_EMIT changed();
                if (withPayouts) {
                    QCoro::Task<OrderedJson> paying = page(List::Payouts, actor, id, 0);
                    const OrderedJson paid = co_await std::move(paying);
                    if (!self || !guard_->current(generation))
                        co_return;
                    payouts_ = mapsOf(paid, u"payouts");
                    payoutsHaveMore_ = isTrue(paid, u"has_more");
                    Q_EMIT changed();
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A read that throws jumps past the checks above, so it can arrive here outdated or with the
    // page gone. Hence the test of self, and the generation handed over with the failure, which is
    // null on success.
    if (self)
        guard_->endLoad(generation, failure);
}

// Used for the first page by doLoad and for the next ones by doMore. Orders alone have a separate
// call for transport; staff and payouts are asked the same way for both.
QCoro::Task<OrderedJson> TicketEventScreenState::page(List list, QString actor, QString eventId, int offset) const
{
    if (list == List::Staff)
        co_return co_await service_->staff(actor, eventId, offset);
    if (list == List::Payouts)
        co_return co_await service_->payouts(actor, eventId, offset);
    if (transport_)
        co_return co_await service_->transportOrders(actor, eventId, offset);
    co_return co_await service_->orders(actor, eventId, offset);
}

void TicketEventScreenState::moreOrders()
{
    more(List::Orders);
}

void TicketEventScreenState::moreStaff()
{
    more(List::Staff);
}

void TicketEventScreenState::morePayouts()
{
    more(List::Payouts);
}

void TicketEventScreenState::more(List list)
{
    // Each list has its own flag, so staff can page while orders do. It is raised before the
    // signal, so a second request made from a changed handler is turned away.
    bool &loading = list == List::Orders ? loadingMoreOrders_ : list == List::Staff ? loadingMoreStaff_ : loadingMorePayouts_;
    if (loading || !guard_->signedIn() || !service_ || !event_)
        return;
    const QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
    loading = true;
    Q_EMIT changed();
    // The number of items held is the next offset: with 20 orders shown, the page starts at offset
    // 20.
    doMore(guard_->generation(), guard_->actorIdText(), currentEventId(), list, int(held.size()));
}

// Not a coroutine itself: it hands the guard's task back. The lambdas copy what they need, and the
// two views point at literals, which outlive any wait.
QCoro::Task<> TicketEventScreenState::doMore(qint64 generation, QString actor, QString eventId, List list, int offset)
{
    const QStringView key = list == List::Orders ? u"orders" : list == List::Staff ? u"staff" : u"payouts";
    const QStringView identity = list == List::Orders ? u"order_id" : list == List::Staff ? u"mandate_id" : u"operation_id";
    return guard_->loadMore<OrderedJson>(
        generation, [this, list, actor, eventId, offset] { return page(list, actor, eventId, offset); },
        [this, list, key, identity](const OrderedJson &answer) {
            QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
            // Pages can shift between two reads. With A, B, C held and a new X placed before them,
            // offset 3 begins at C: C is skipped and D appended. An id repeated within one answer
            // is dropped as well.
            QSet<QString> seen;
            for (const OrderedJson &item : held)
                seen.insert(textOf(item, identity));
            for (const OrderedJson &item : mapsOf(answer, key)) {
                const QString id = textOf(item, identity);
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                held.append(item);
            }
            (list == List::Orders ? ordersHaveMore_ : list == List::Staff ? staffHasMore_ : payoutsHaveMore_) =
                isTrue(answer, u"has_more");
        },
        [this, list] {
            (list == List::Orders ? loadingMoreOrders_ : list == List::Staff ? loadingMoreStaff_ : loadingMorePayouts_) = false;
            Q_EMIT changed();
        });
}

// What an action may start from, and what it captured when it started.

bool TicketEventScreenState::canAct() const
{
    return guard_->signedIn() && !guard_->loading() && !guard_->busy() && !outcome_->busy() && service_;
}

// The returned value is compared again by contextCurrent after each wait.
std::optional<TicketEventScreenState::Context> TicketEventScreenState::capture() const
{
    return guard_->captureMoney(money_.accounts);
}

bool TicketEventScreenState::ownerMayAct() const
{
    return event_ && canAct() && isTrue(*event_, u"is_owner");
}

// Gives nothing both when the owner may not act and when no context can be captured; a caller
// cannot tell the two apart.
std::optional<TicketEventScreenState::Context> TicketEventScreenState::ownerCapture() const
{
    if (!ownerMayAct())
        return std::nullopt;
    return capture();
}

bool TicketEventScreenState::contextCurrent(const Context &context) const
{
    return guard_->moneyCurrent(context, money_.accounts) && guard_->userType() == context.userType;
}

// The function holds its own copy of the context and a weak pointer, so it can be called after the
// page is destroyed and then answers false.
std::function<bool()> TicketEventScreenState::stillCurrent(const Context &context)
{
    QPointer<TicketEventScreenState> self(this);
    return [self, context] { return self && self->contextCurrent(context); };
}

// Searches the pages loaded so far; an order further on is not found. A copy is returned, so a
// reload that replaces orders_ during an operation does not change it.
std::optional<OrderedJson> TicketEventScreenState::ownOrder(const QString &orderId) const
{
    for (const OrderedJson &order : orders_) {
        if (textOf(order, u"order_id") == orderId)
            return order;
    }
    return std::nullopt;
}

// The review is bound to the actor and user type captured at the start, not to whoever is signed
// in now. The context is not checked again after the answer: that is left to the caller.
QCoro::Task<bool> TicketEventScreenState::confirm(Context context, QString title, QString text,
                                                  std::optional<QString> expiresAt)
{
    MoneyReviewState::Request request;
    request.session.actorId = context.actorId;
    request.session.userType = context.userType;
    request.title = title;
    request.message = text;
    request.expiry = expiresAt;
    QCoro::Task<bool> asking = review_->ask(std::move(request));
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}
