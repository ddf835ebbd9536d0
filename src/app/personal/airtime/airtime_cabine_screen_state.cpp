/*
 * Fills the desk of a cash point from the server and turns the rows into lists that QML can show.
 * Loading runs in a chain: the cash points, then the chosen one's record and offers, then its
 * orders. Each load is a coroutine that remembers the session generation, and before it writes its
 * results it checks that the page, the session and the selection are still those it started with.
 * The rows, offsets and selection are shared by these loads, and clearing them is how a change of
 * cash point or session starts afresh.
 */
#include "personal/airtime/airtime_cabine_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/financial_funding_service.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QPointer>

using Airtime::str;

// The PIN asker made here goes to both the session and scriptedPin_ through the other constructor;
// the body then empties scriptedPin_ alone, so the session still has its own.
AirtimeCabineScreenState::AirtimeCabineScreenState(QObject *parent)
    : AirtimeCabineScreenState(
          PaymentHolders::fromApp(),
          AirtimeCabineSession::pinOver(this),
          parent)
{
    // The decisions that move money ask their PIN on the shared card; the
    // others keep the session's.
    scriptedPin_ = PinAsk();
}

// holders and askPin are copied into the members first and moved into the session afterwards, so
// code here must read holders_, not the moved parameter. The hooks are installed before start(),
// so that they are in place when the session begins to run.
AirtimeCabineScreenState::AirtimeCabineScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : AirtimeDialogPage(parent), holders_(holders), scriptedPin_(askPin), outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &AirtimeCabineScreenState::changed);
    session_ = AirtimeCabineSession::forPage(this, std::move(holders), std::move(askPin));
    session_->setHooks([this] { return extraPermission(); }, [this] { clearPrivateState(); }, [this] { reload(); });
    session_->start();
}

AirtimeCabineScreenState::~AirtimeCabineScreenState()
{
    session_->dispose();
    // decisionGuard_ being set is what marks a decision as open; one still open when the page goes
    // is closed as not decided.
    if (decisionGuard_)
        closeDecision(false);
}

AirtimeCabineService &AirtimeCabineScreenState::service()
{
    // Built on first use and then reused. The client pointer is dereferenced here, so the holders
    // must have a client by the first load.
    if (!service_)
        service_ = std::make_unique<AirtimeCabineService>(*holders_.client);
    return *service_;
}

FinancialFundingService &AirtimeCabineScreenState::funding()
{
    if (!funding_)
        funding_ = std::make_unique<FinancialFundingService>(*holders_.client);
    return *funding_;
}

// --- route and session -----------------------------------------------------

void AirtimeCabineScreenState::setCabineId(const QString &id)
{
    if (id == cabineParam_)
        return;
    // Only stored: the selection does not move until the next reloadTask reads it as the preferred
    // cash point.
    cabineParam_ = id;
    Q_EMIT changed();
}

void AirtimeCabineScreenState::setReview(bool on)
{
    if (on == reviewParam_)
        return;
    // Must be written before the session is told, because its permission hook, extraPermission,
    // reads this flag.
    reviewParam_ = on;
    // Review mode is root's only: the session decides again.
    session_->dependencyChanged();
    Q_EMIT changed();
}

// Answers the session's question whether this page may be used beyond its usual conditions.
// Without review it adds no condition; with review it needs a root user, and a missing auth holder
// counts as a refusal.
bool AirtimeCabineScreenState::extraPermission() const
{
    if (!reviewParam_)
        return true;
    return holders_.auth && AppPermissions::isRoot(AppPermissions::parseRole(holders_.auth->userTypeText()));
}

// Differs from extraPermission when review was not asked: that one then says true, this one false.
// A user who asks for review without being root gets false from both.
bool AirtimeCabineScreenState::reviewMode() const
{
    return reviewParam_ && holders_.auth
           && AppPermissions::isRoot(AppPermissions::parseRole(holders_.auth->userTypeText()));
}

QString AirtimeCabineScreenState::title() const
{
    return reviewParam_ ? QStringLiteral("Vérifier les commandes d’une cabine")
                        : QStringLiteral("Crédit & forfaits de ma cabine");
}

bool AirtimeCabineScreenState::canMutate() const { return session_->canMutate(); }

// Emits nothing, so the caller has to signal the change. The list of cash points stays. Emptying
// orderRows_ matters to takeOrders, which compares incoming orders with the rows it finds there,
// and resetting selected_ makes a load still waiting for the old cash point drop its answer.
void AirtimeCabineScreenState::clearSelection()
{
    selected_.reset();
    record_ = OrderedJson::object();
    offerRows_.clear();
    orderRows_.clear();
    offersHasMore_ = ordersHasMore_ = false;
    offersOffset_ = ordersOffset_ = 0;
}

void AirtimeCabineScreenState::clearPrivateState()
{
    // Moving both counters on makes any reloadTask or loadCabine still waiting fail its check, so
    // a late answer cannot put private rows back after they were cleared.
    ++reloadCounter_;
    ++cabineCounter_;
    cabineRows_.clear();
    clearSelection();
    cabinesHasMore_ = false;
    cabinesOffset_ = 0;
    stepKeys_.clear();
    if (decisionGuard_)
        closeDecision(false);
    clearDecisionForm();
    outcome_->dismiss();
}

// --- what the desk shows ---------------------------------------------------

QVariantList AirtimeCabineScreenState::cabines() const
{
    return Airtime::cabineChoices(cabineRows_);
}

bool AirtimeCabineScreenState::suspended() const
{
    return selected_ && !Airtime::isTrue(record_, u"is_authorized");
}

void AirtimeCabineScreenState::setOffersView(bool on)
{
    if (on == offersView_)
        return;
    offersView_ = on;
    Q_EMIT changed();
}

// The right to switch offers comes from the server, in the allowed_actions of the loaded record. A
// missing or malformed list means no, and so does an empty record, which is what loadCabine leaves
// while it waits for the answer.
bool AirtimeCabineScreenState::canManage() const
{
    if (reviewMode())
        return false;
    const OrderedJson *actions = record_.find(u"allowed_actions");
    if (!actions || !actions->isArray())
        return false;
    for (const OrderedJson &action : actions->elements())
        if (action.isString() && action.toString() == u"set_availability")
            return true;
    return false;
}

// The index is the offer's position in offerRows_, the value by which QML names a row. The name
// falls back from offer_name to name to a fixed text, and free credit shows a sentence in place of
// a price because its amount is open.
QVariantList AirtimeCabineScreenState::offers() const
{
    QVariantList list;
    const bool manage = canManage();
    int index = 0;
    for (const OrderedJson &offer : offerRows_) {
        QString name = Airtime::text(offer, u"offer_name");
        if (name.isEmpty())
            name = Airtime::text(offer, u"name");
        if (name.isEmpty())
            name = QStringLiteral("Offre Zorvane");
        QString price = QStringLiteral("Valeur libre selon les bornes Zorvane.");
        if (Airtime::text(offer, u"product_type") != u"free_credit")
            price = QStringLiteral("Prix Zorvane : ")
                    + financialMoneyText(Airtime::text(offer, u"price_amount"), Airtime::text(offer, u"currency"));
        list.append(QVariantMap{
            {QStringLiteral("index"), index++},
            {QStringLiteral("name"), name},
            {QStringLiteral("product"), Airtime::productLabel(Airtime::text(offer, u"product_type"))},
            {QStringLiteral("content"), Airtime::text(offer, u"content")},
            {QStringLiteral("validity"), QStringLiteral("Validité : ") + Airtime::text(offer, u"validity_text")},
            {QStringLiteral("price"), price},
            {QStringLiteral("available"), Airtime::isTrue(offer, u"is_available")},
            {QStringLiteral("switchable"), manage && Airtime::isTrue(offer, u"is_active")},
        });
    }
    return list;
}

// Cancelling and reauthorizing are not offered at this desk even when the order lists them. Review
// also drops claim, since it must not start a delivery: claim and cancel together leave one button
// normally and none in review.
QStringList AirtimeCabineScreenState::actionsOf(const OrderedJson &order) const
{
    QStringList actions = Airtime::orderActions(order);
    actions.removeAll(QStringLiteral("cancel"));
    actions.removeAll(QStringLiteral("reauthorize"));
    if (reviewMode())
        actions.removeAll(QStringLiteral("claim"));
    return actions;
}

// Review changes the wording of confirm_delivery alone. An action not listed here is shown by its
// raw code, so a new one needs its text added.
QString AirtimeCabineScreenState::actionLabel(const QString &action, bool review)
{
    if (action == u"claim")
        return QStringLiteral("Prendre en charge");
    if (action == u"confirm_delivery")
        return review ? QStringLiteral("Enregistrer la livraison déjà vérifiée et encaisser")
                      : QStringLiteral("Confirmer la livraison et encaisser");
    if (action == u"confirm_failure")
        return QStringLiteral("Attester la non-livraison");
    if (action == u"mark_uncertain")
        return QStringLiteral("Signaler un résultat incertain");
    if (action == u"takeover")
        return QStringLiteral("Reprendre pour vérifier");
    if (action == u"settle")
        return QStringLiteral("Encaisser sans nouvelle livraison");
    return action;
}

// As with offers, the index is a position in orderRows_ at this moment; once takeOrders replaces
// the list, the same number may stand for another order.
QVariantList AirtimeCabineScreenState::orders() const
{
    QVariantList list;
    const bool review = reviewMode();
    int index = 0;
    for (const OrderedJson &order : orderRows_) {
        QVariantList actions;
        for (const QString &action : actionsOf(order))
            actions.append(QVariantMap{{QStringLiteral("action"), action},
                                       {QStringLiteral("label"), actionLabel(action, review)}});
        QVariantMap card = Airtime::orderSummary(order);
        card.insert(QStringLiteral("index"), index++);
        card.insert(QStringLiteral("actions"), actions);
        list.append(card);
    }
    return list;
}

// --- loads -----------------------------------------------------------------

void AirtimeCabineScreenState::reload()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so nothing here waits
    // for it. That is why the coroutine has to check for itself that the page still exists.
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> AirtimeCabineScreenState::reloadTask()
{
    // Taking a new number retires the reload before it: if one runs as 1 and another starts as 2,
    // the first finds the counter at 2 and stops without touching the rows.
    const qint64 mine = ++reloadCounter_;
    const qint64 g = session_->generation();
    if (!session_->current(g))
        co_return;
    QPointer<AirtimeCabineScreenState> self(this);
    auto still = [self, g, mine] { return self && self->session_->current(g) && self->reloadCounter_ == mine; };
    session_->setLoading(true);
    session_->clearFailure();
    const QString actor = session_->actorId();
    std::exception_ptr loadFailure;
    try {
        // Review with a given cash point skips the list. The record is loaded directly, then
        // copied with its cabine_id added to serve as the single row to choose from.
        if (reviewMode() && !cabineParam_.isEmpty()) {
            selected_ = cabineParam_;
            co_await loadCabine(g, cabineParam_);
            if (still()) {
                OrderedJson row = record_;
                row.set(QStringLiteral("cabine_id"), str(cabineParam_));
                cabineRows_ = {row};
                cabinesOffset_ = 0;
                cabinesHasMore_ = false;
            }
        } else {
            QCoro::Task<OrderedJson> reading = reviewMode() ? service().rootCabines(actor, 0) : service().myCabines(actor, 0);
            const OrderedJson page = co_await std::move(reading);
            if (!still())
                co_return;
            const Airtime::CabineChoice picked =
                Airtime::takeCabines(page, cabineRows_, cabinesOffset_, cabinesHasMore_, selected_, cabineParam_);
            // When the earlier selection is kept its orders stay too, for takeOrders to compare
            // with. Otherwise the clearing must come before the assignment, because clearSelection
            // also resets selected_.
            if (!picked.kept) {
                clearSelection();
                selected_ = picked.selected;
            }
            Q_EMIT changed();
            if (selected_)
                co_await loadCabine(g, *selected_);
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // A reload that was overtaken must not end the loading state, which now belongs to the newer
    // one. An empty loadFailure means that nothing was thrown.
    if (still())
        session_->endLoad(g, loadFailure);
}

// The id is taken by value because callers pass *selected_, which may be reset while this waits.
// The two reads fail differently: a failure of the offers is shown here and the orders are still
// read, while a failure of the orders goes up to the caller, which hands it to endLoad.
QCoro::Task<void> AirtimeCabineScreenState::loadCabine(qint64 g, QString cabineId)
{
    const qint64 mine = ++cabineCounter_;
    // The orders shown stay until the new page is merged, so that a
    // delivered order never falls back to an older copy on a reload; a
    // change of cash point has already emptied them.
    offerRows_.clear();
    record_ = OrderedJson::object();
    Q_EMIT changed();
    QPointer<AirtimeCabineScreenState> self(this);
    auto still = [self, g, mine, cabineId] {
        return self && self->session_->current(g) && self->selected_ == cabineId && self->cabineCounter_ == mine;
    };
    try {
        const OrderedJson page = co_await service().sellerOffers(session_->actorId(), cabineId, 0);
        if (!still())
            co_return;
        offerRows_ = Airtime::rows(page, u"offers");
        const OrderedJson *cabine = page.find(u"cabine");
        record_ = cabine && cabine->isObject() ? *cabine : OrderedJson::object();
        offersOffset_ = 0;
        offersHasMore_ = Airtime::isTrue(page, u"has_more");
        Q_EMIT changed();
    } catch (...) {
        if (!still())
            co_return;
        session_->showFailure(std::current_exception());
    }
    co_await loadOrders(g, cabineId, false);
}

QCoro::Task<void> AirtimeCabineScreenState::loadOrders(qint64 g, QString cabineId, bool next)
{
    // With ordersOffset_ at 20 and 15 rows shown, next asks for offset 35. Not next means offset
    // 0, so going back leads to the first page rather than the previous one. The other page loads
    // count the same way.
    const int offset = next ? ordersOffset_ + int(orderRows_.size()) : 0;
    QPointer<AirtimeCabineScreenState> self(this);
    const OrderedJson page = co_await service().sellerOrders(session_->actorId(), cabineId, offset);
    // The answer is dropped if the page is gone, the session has changed or another cash point is
    // selected, since its rows would land in the wrong list.
    if (!self || !session_->current(g) || selected_ != cabineId)
        co_return;
    takeOrders(page, cabineId, offset);
}

// The new page replaces the list and sets its order; rows shown before but absent from it
// disappear. The old rows serve only to choose between two copies of one order, and an order not
// shown before is taken as it comes.
void AirtimeCabineScreenState::takeOrders(const OrderedJson &page, const QString &cabineId, int offset)
{
    QList<OrderedJson> merged;
    for (const OrderedJson &row : Airtime::rows(page, u"orders")) {
        if (Airtime::text(row, u"cabine_id") != cabineId || Airtime::text(row, u"fulfillment_model") != u"cabine")
            continue;
        // A delivered order never falls back to an older copy.
        const QString id = Airtime::text(row, u"order_id");
        // Points into orderRows_, which is why that list is replaced only after the loop has
        // ended.
        const OrderedJson *shown = nullptr;
        for (const OrderedJson &old : orderRows_)
            if (Airtime::text(old, u"order_id") == id) {
                shown = &old;
                break;
            }
        OrderedJson taken = row;
        if (shown && Airtime::delivered(*shown)) {
            if (!Airtime::delivered(row)) {
                taken = *shown;
            } else {
                // Between two delivered copies the higher revision wins: with 7 shown, an incoming
                // 6 is refused while 7 or 8 is taken. If either revision is missing, the incoming
                // copy is taken.
                const std::optional<qint64> before = Airtime::integer(*shown, u"revision");
                const std::optional<qint64> after = Airtime::integer(row, u"revision");
                if (before && after && *after < *before)
                    taken = *shown;
            }
        }
        merged.append(taken);
    }
    orderRows_ = merged;
    ordersOffset_ = offset;
    ordersHasMore_ = Airtime::isTrue(page, u"has_more");
    Q_EMIT changed();
}

void AirtimeCabineScreenState::chooseCabine(const QString &cabineId)
{
    QCoro::Task<void> running = chooseCabineTask(cabineId);
    Q_UNUSED(running);
}

// Ignored while the session is busy or loading. An empty id just drops the selection and loads
// nothing. Choosing the same cash point again also clears its rows first, so its orders are then
// taken without comparison.
QCoro::Task<void> AirtimeCabineScreenState::chooseCabineTask(QString cabineId)
{
    if (session_->busy() || session_->loading())
        co_return;
    clearSelection();
    if (!cabineId.isEmpty())
        selected_ = cabineId;
    session_->clearFailure();
    if (cabineId.isEmpty())
        co_return;
    const qint64 g = session_->startLoad();
    QPointer<AirtimeCabineScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        co_await loadCabine(g, cabineId);
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // The page may have been destroyed during the wait, so self is tested before any member is
    // used.
    if (self)
        session_->endLoad(g, loadFailure);
}

void AirtimeCabineScreenState::cabinePage(bool next)
{
    QCoro::Task<void> running = loadCabinePage(next);
    Q_UNUSED(running);
}

// Not available in review mode, where the list is read by reloadTask from offset 0. A new page of
// cash points also drops the selection, as the chosen one may not be on it.
QCoro::Task<void> AirtimeCabineScreenState::loadCabinePage(bool next)
{
    if (session_->busy() || session_->loading() || reviewMode())
        co_return;
    const qint64 g = session_->startLoad();
    const int offset = next ? cabinesOffset_ + int(cabineRows_.size()) : 0;
    QPointer<AirtimeCabineScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().myCabines(session_->actorId(), offset);
        if (self && session_->current(g)) {
            Airtime::takePage(page, u"cabines", offset, cabineRows_, cabinesOffset_, cabinesHasMore_);
            clearSelection();
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (self)
        session_->endLoad(g, loadFailure);
}

void AirtimeCabineScreenState::offerPage(bool next)
{
    QCoro::Task<void> running = loadOfferPage(next);
    Q_UNUSED(running);
}

// Replaces the offers alone: the record and the orders stay as they are. The id is copied before
// the wait and compared after it, so a page read for one cash point is not shown under another.
QCoro::Task<void> AirtimeCabineScreenState::loadOfferPage(bool next)
{
    if (!selected_ || session_->busy() || session_->loading())
        co_return;
    const qint64 g = session_->startLoad();
    const QString cabineId = *selected_;
    const int offset = next ? offersOffset_ + int(offerRows_.size()) : 0;
    QPointer<AirtimeCabineScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().sellerOffers(session_->actorId(), cabineId, offset);
        if (self && session_->current(g) && selected_ == cabineId) {
            Airtime::takePage(page, u"offers", offset, offerRows_, offersOffset_, offersHasMore_);
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    if (self)
        session_->endLoad(g, loadFailure);
}

// Runs under the current generation without startLoad, so this code does not put the page in its
// loading state while the orders are read.
void AirtimeCabineScreenState::orderPage(bool next)
{
    if (!selected_ || session_->busy() || session_->loading())
        return;
    // A page that cannot be read leaves the list as it was.
    [](AirtimeCabineScreenState *self, qint64 g, QString cabineId, bool next) -> QCoro::Task<void> {
        // The lambda captures nothing on purpose: captures would die with the temporary lambda at
        // the end of the statement, while parameters are copied into the coroutine and last as
        // long as it does. self is not used after the wait, as loadOrders makes its own check that
        // the page still exists.
        try {
            co_await self->loadOrders(g, cabineId, next);
        } catch (...) {
        }
    }(this, session_->generation(), *selected_, next);
}
