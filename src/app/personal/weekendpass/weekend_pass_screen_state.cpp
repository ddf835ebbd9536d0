/*
 * Drives the weekend pass page: it loads three lists from the service, turns their rows into
 * cards, and runs the user's actions on them. lists_[0] holds the catalogue, lists_[1] the
 * purchases and lists_[2] the partner offers, with tab_ as the index. An action passes through
 * start(), run() and act() to its own coroutine; run() admits one at a time through busy_ and
 * turns what is thrown into error_. Sessions, loads and account data each have a counter, read
 * before a wait and compared after it, so work begun under an older state stops. Purchase, refund
 * and redemption end in outcome_; the other actions call the service themselves and load the lists
 * again.
 */
#include "personal/weekendpass/weekend_pass_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "personal/weekendpass/weekend_pass_service.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"

#include <QTimer>

namespace {

using WeekendPassRules::flag;
using WeekendPassRules::rows;

// The flow ends without a word.
struct Stopped {
};

// Null when there is no host or the host is inactive. run() relies on that null to know that a
// failed intent must be told on the page itself.
OperationFeedbackController *feedbackController()
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    return host && host->active() ? host->controller() : nullptr;
}

QString text(const OrderedJson &row, QStringView key)
{
    return row.value(key).scalarText();
}

// A category outside the two named ones still gets an icon: "meal" gives "restaurant", while an
// unknown or empty category gives "local_activity".
QString categoryIcon(const QString &category)
{
    if (category == u"meal")
        return QStringLiteral("restaurant");
    if (category == u"transport")
        return QStringLiteral("directions_bus");
    return QStringLiteral("local_activity");
}

// Keeps the kind of intent sent together with the titles shown for it, so that one choice of
// action settles all three.
struct ActionTexts {
    FinancialIntentKind kind;
    QString pinTitle;
    QString resultTitle;
};

// The action is the same word that is sent to the service when quoting. Whatever is neither
// "redeem" nor "refund" falls through to the purchase, so a new action needs its own branch here
// before it is used.
ActionTexts textsOf(const QString &action)
{
    if (action == u"redeem")
        return {FinancialIntentKind::weekendPassRedeem, QStringLiteral("Valider et recevoir le versement"),
                QStringLiteral("Prestation validée")};
    if (action == u"refund")
        return {FinancialIntentKind::weekendPassRefund, QStringLiteral("Rembourser les prestations inutilisées"),
                QStringLiteral("Remboursement reçu")};
    return {FinancialIntentKind::weekendPassPurchase, QStringLiteral("Payer le pass"), QStringLiteral("Pass acheté")};
}

// What the intent presents of its quote (read back by the receipt check).
OrderedJson presentationOf(const OrderedJson &quote)
{
    OrderedJson presentation = OrderedJson::object();
    for (const QStringView key : {u"pass_id", u"title", u"amount", u"currency", u"order_id", u"entitlement_id"}) {
        // A key that is missing or null is left out rather than set to null, so a quote with no
        // order_id gives a presentation with no order_id either.
        if (const OrderedJson *value = quote.find(key); value && !value->isNull())
            presentation.set(key.toString(), *value);
    }
    return presentation;
}

// What every pass card starts with: its index, title and subtitle (city,
// price, period).
QVariantMap cardHead(const OrderedJson &row, int index)
{
    QVariantMap card;
    // The position in the loaded list, not on the screen. cards() may move a card to the top, and
    // the page's actions look their row up by this number.
    card.insert(QStringLiteral("index"), index);
    card.insert(QStringLiteral("title"), text(row, u"title"));
    card.insert(QStringLiteral("subtitle"), text(row, u"city") + QStringLiteral(" · ")
                                                + WeekendPassRules::money(row.value(u"amount"), row.value(u"currency"))
                                                + u'\n' + WeekendPassRules::period(row));
    return card;
}

} // namespace

// Takes the services from the running application; the other constructor does all the wiring on
// whatever context it is given.
WeekendPassScreenState::WeekendPassScreenState(QObject *parent)
    : WeekendPassScreenState(SavingsContext::fromApp(), parent)
{
}

// The dialog, the editor and the outcome are children of this object and go with it. Signals are
// connected before actor_ is read, and the first load is put off to the event loop.
WeekendPassScreenState::WeekendPassScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    dialog_ = new WeekendPassDialog(this);
    editor_ = new WeekendPassEditorState(this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &WeekendPassScreenState::changed);
    // The row model is rebuilt from cards() on each changed signal. A change to the lists, the tab
    // or the pass therefore reaches the cards when changed is emitted, not before.
    connect(this, &WeekendPassScreenState::changed, this, [this] { cardRows_.setRows(cards()); });
    QPointer<WeekendPassScreenState> self(this);
    // Gives the user the page was last filled for, which may lag behind the provider until
    // sessionChanged() has run.
    const auto openFor = [self]() -> std::optional<QString> { return self ? self->actor_ : std::nullopt; };
    // Holds while the user signed in now is the one the page is open for. The middle test matters:
    // two empty optionals compare equal, so without it a signed-out page would count as current.
    dialog_->setCurrentTest([self, openFor] { return self && self->signedInActor() && self->signedInActor() == openFor(); });
    editor_->setCurrentTest([self, openFor] { return self && self->signedInActor() && self->signedInActor() == openFor(); });
    // pin() asks through this function object, so how the PIN is asked can be replaced without
    // touching the actions that need one.
    pinAsk_ = [self](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(self.data()), std::move(title), std::move(subtitle),
                                 std::move(stillCurrent));
    };
    if (context_.auth) {
        // Both signals lead to one slot, which returns early when the user is the same, so
        // receiving the two for one change does the work once.
        connect(context_.auth, &AuthProvider::changed, this, &WeekendPassScreenState::sessionChanged);
        connect(context_.auth, &AuthProvider::sessionGenerationChanged, this, &WeekendPassScreenState::sessionChanged);
        dialog_->watch(context_.auth, SIGNAL(changed()));
        editor_->watch(context_.auth, SIGNAL(changed()));
    }
    actor_ = signedInActor();
    // Waits for the event loop, so the code that builds the page can still set the pass, the tab
    // or the clock first. Until started_ is set, sessionChanged() clears the state but starts no
    // load of its own.
    QTimer::singleShot(0, this, [this] {
        started_ = true;
        // A QCoro task starts at once and goes on after its handle is dropped, so letting this
        // local go does not cancel the load. That is also why load() guards itself with a
        // QPointer.
        QCoro::Task<void> loading = load(std::nullopt);
        Q_UNUSED(loading)
    });
}

WeekendPassScreenState::~WeekendPassScreenState() = default;

// The dialog and the editor receive the same clock as the page, so that the three agree on the
// time.
void WeekendPassScreenState::setClock(Clock clock)
{
    clock_ = clock;
    dialog_->setClock(clock);
    editor_->setClock(clock);
}

WeekendPassService &WeekendPassScreenState::service()
{
    // Made at the first use, so context_.client must be set by then. The reference stays good for
    // later calls, since service_ is filled once and not replaced here.
    if (!service_)
        service_ = std::make_unique<WeekendPassService>(*context_.client);
    return *service_;
}

// A locked session counts as signed out, just like a missing provider or an empty user id. Locking
// the application therefore empties the page through sessionChanged().
std::optional<QString> WeekendPassScreenState::signedInActor() const
{
    AuthProvider *auth = context_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    return auth->userIdText();
}

void WeekendPassScreenState::sessionChanged()
{
    const std::optional<QString> now = signedInActor();
    // The same user leaves everything as it is: the generation does not move, and actions under
    // way go on.
    if (now == actor_)
        return;
    actor_ = now;
    // Makes every generation taken earlier stale. An action begun at generation 3 stops at its
    // next check once this is 4, even if the same user signs in again and makes it 5.
    ++sessionGeneration_;
    for (QList<OrderedJson> &list : lists_)
        list.clear();
    catalogueMore_ = false;
    mineMore_ = false;
    // Cleared here because the run() in progress will find its generation stale and return without
    // touching busy_. Left set, it would block every action of the next user.
    busy_ = false;
    canPublish_ = false;
    error_.reset();
    Q_EMIT changed();
    if (started_) {
        // Called even when nobody is signed in: load() then moves its own generation, which
        // discards answers still on their way, and sets loading_ to false.
        QCoro::Task<void> loading = load(std::nullopt);
        Q_UNUSED(loading)
    }
}

// To be asked again after each wait in an action, before its result is used or the state is
// changed.
bool WeekendPassScreenState::current(qint64 generation) const
{
    return generation == sessionGeneration_ && actor_.has_value();
}

// Moves with the account data, so comparing two readings tells whether accounts changed during a
// wait. Without a provider it stays at 0 and the comparison holds.
qint64 WeekendPassScreenState::revision() const
{
    return context_.accounts ? context_.accounts->generation() : 0;
}

// The pass named here is put first by cards() when the catalogue's tab shows it; an empty id
// leaves the catalogue in its own order.
void WeekendPassScreenState::setPass(const QString &id)
{
    if (id == pass_)
        return;
    pass_ = id;
    Q_EMIT changed();
}

void WeekendPassScreenState::setTab(int tab)
{
    // lists_ is indexed with tab_ with no further check, so the range is enforced here: -1 becomes
    // 0 and 7 becomes 2.
    tab = std::clamp(tab, 0, 2);
    if (tab == tab_)
        return;
    tab_ = tab;
    Q_EMIT changed();
}

QString WeekendPassScreenState::emptyText() const
{
    // Nothing is said while a load runs, when nobody is signed in, or when the tab has rows, so
    // the text does not flash before the first answer.
    if (loading_ || !actor_ || !lists_[tab_].isEmpty())
        return {};
    switch (tab_) {
    case 0: return QStringLiteral("Aucun pass en vente pour le moment.");
    case 1: return QStringLiteral("Vos pass achetés apparaîtront ici.");
    default:
        // A user who may publish is told that the list is empty; another is told what gives access
        // to it. canPublish_ comes with the answer that fills this tab.
        return canPublish_ ? QStringLiteral("Vos offres et invitations de partenaires apparaîtront ici.")
                           : QStringLiteral("Un profil marchand actif donne accès à la création et à la validation des offres.");
    }
}

// Puts the pass asked for at the top of the catalogue, then the rest in list order. With four
// passes and a match at 2, the cards come out as 2, 0, 1, 3, each keeping its list index for the
// actions.
QVariantList WeekendPassScreenState::cards() const
{
    QVariantList out;
    const QList<OrderedJson> &list = lists_[tab_];
    // Stays at -1 when no pass is asked for or it is not among the rows loaded so far; no row is
    // then skipped in the loop below.
    int first = -1;
    if (tab_ == 0 && !pass_.isEmpty()) {
        for (int i = 0; i < list.size(); ++i) {
            if (text(list.at(i), u"pass_id") == pass_) {
                first = i;
                break;
            }
        }
        if (first >= 0)
            out.append(offerCard(list.at(first), first, false));
    }
    for (int i = 0; i < list.size(); ++i) {
        if (i == first)
            continue;
        out.append(tab_ == 1 ? orderCard(list.at(i), i) : offerCard(list.at(i), i, tab_ == 2));
    }
    // A card is named by its order on the purchases' tab, else by its pass.
    for (int i = 0; i < out.size(); ++i) {
        QVariantMap card = out.at(i).toMap();
        // Goes through the card's own index, because after the reordering the place in out is no
        // longer the place in the list.
        const OrderedJson &row = list.at(card.value(QStringLiteral("index")).toInt());
        card.insert(QStringLiteral("key"), text(row, tab_ == 1 ? u"order_id" : u"pass_id"));
        out[i] = card;
    }
    return out;
}

// One layout serves the catalogue and the partner's tab. Buying is offered when partner is false,
// accepting and cancelling when it is true, and in each case the service's own flag must also
// allow it.
QVariantMap WeekendPassScreenState::offerCard(const OrderedJson &row, int index, bool partner) const
{
    QVariantMap card = cardHead(row, index);
    if (partner) {
        const QString status = text(row, u"status");
        // A status other than "cancelled" or "pending" reads as confirmed, so a new status of the
        // service needs its own case here.
        card.insert(QStringLiteral("status"), status == u"cancelled" ? QStringLiteral("Offre annulée")
                                              : status == u"pending" ? QStringLiteral("En attente de l’accord des partenaires")
                                                                     : QStringLiteral("Offre confirmée"));
    }
    QVariantList tiles;
    for (const OrderedJson &component : rows(row.value(u"components"))) {
        // A component is priced in the currency of its offer: the amount is read from the part,
        // the currency from the row.
        QString line = text(component, u"merchant_name") + QStringLiteral(" · ")
            + WeekendPassRules::money(component.value(u"amount"), row.value(u"currency"));
        if (partner)
            line += flag(component, u"accepted") ? QStringLiteral(" · Confirmée") : QStringLiteral(" · À confirmer");
        // Tiles follow the order of rows(components), the same list act() reads, so a tile's
        // position is the component number accept() expects.
        tiles.append(QVariantMap{{QStringLiteral("icon"), categoryIcon(text(component, u"category"))},
                                 {QStringLiteral("title"), text(component, u"title")},
                                 {QStringLiteral("subtitle"), line},
                                 {QStringLiteral("canAccept"), partner && flag(component, u"can_accept")}});
    }
    card.insert(QStringLiteral("tiles"), tiles);
    card.insert(QStringLiteral("canBuy"), !partner && flag(row, u"can_buy"));
    card.insert(QStringLiteral("canCancel"), partner && flag(row, u"can_cancel"));
    return card;
}

QVariantMap WeekendPassScreenState::orderCard(const OrderedJson &row, int index) const
{
    QVariantMap card = cardHead(row, index);
    // The key is set for a cancelled pass alone; other orders have no status entry at all.
    if (text(row, u"pass_status") == u"cancelled")
        card.insert(QStringLiteral("status"), QStringLiteral("Ce pass a été annulé."));
    QVariantList tiles;
    // As with offers, the tile's position is the entitlement number that showCode() is given, so
    // parts must not be filtered or sorted here alone.
    for (const OrderedJson &entitlement : rows(row.value(u"entitlements"))) {
        const QString status = text(entitlement, u"status");
        tiles.append(QVariantMap{
            {QStringLiteral("icon"), categoryIcon(text(entitlement, u"category"))},
            {QStringLiteral("title"), text(entitlement, u"title")},
            {QStringLiteral("subtitle"), text(entitlement, u"merchant_name") + QStringLiteral(" · ")
                                             + (status == u"redeemed"   ? QStringLiteral("Utilisée")
                                                : status == u"refunded" ? QStringLiteral("Remboursée")
                                                                        : QStringLiteral("Non utilisée"))},
            {QStringLiteral("canShowCode"), flag(entitlement, u"can_show_code")}});
    }
    card.insert(QStringLiteral("tiles"), tiles);
    // The last refund was asked here: its outcome is told in this card,
    // and its button keeps the keys however the page's business ends.
    const bool refundHere = !refundingOrder_.isEmpty() && refundingOrder_ == text(row, u"order_id");
    card.insert(QStringLiteral("refundKeepsKeys"), refundHere);
    card.insert(QStringLiteral("toldHere"), refundHere);
    // The label exists when the service allows the refund, and it carries remaining_amount, not
    // the price first paid: with 100 paid and 40 remaining, it offers 40.
    if (flag(row, u"can_refund"))
        card.insert(QStringLiteral("refundLabel"),
                    QStringLiteral("Rembourser ")
                        + WeekendPassRules::money(row.value(u"remaining_amount"), row.value(u"currency")));
    QStringList references;
    if (row.find(u"purchase_operation_id"))
        references << QStringLiteral("Achat ") + text(row, u"purchase_operation_id");
    // Both a missing and a null refund id leave the line out, so an order without a refund shows
    // its purchase reference alone.
    if (row.find(u"refund_operation_id") && !row.value(u"refund_operation_id").isNull())
        references << QStringLiteral("Remboursement ") + text(row, u"refund_operation_id");
    card.insert(QStringLiteral("references"), references);
    return card;
}

// Gives way to a load or an action under way, unlike pullRefresh(), which starts a new load in any
// case.
void WeekendPassScreenState::reload()
{
    if (loading_ || busy_)
        return;
    QCoro::Task<void> loading = load(std::nullopt);
    Q_UNUSED(loading)
}

void WeekendPassScreenState::pullRefresh()
{
    // No guard is needed against a load already running: the new one takes a higher load
    // generation, and the older answer is dropped when it arrives.
    QCoro::Task<void> loading = load(std::nullopt);
    Q_UNUSED(loading)
}

void WeekendPassScreenState::loadMore()
{
    if (loading_ || busy_ || !hasMore())
        return;
    // Names the tab to extend, which makes load() ask for the next page and append to the rows
    // instead of replacing them.
    QCoro::Task<void> loading = load(tab_);
    Q_UNUSED(loading)
}

// Without a value it refreshes the three lists from the start; with a tab it fetches the next page
// for that tab. The purchases and the offers come from one request, so asking more for tab 1 also
// extends tab 2, and the reverse.
QCoro::Task<void> WeekendPassScreenState::load(std::optional<int> more)
{
    const std::optional<QString> actor = actor_;
    // Taken before the test for a user, so that a call made after signing out also makes the
    // earlier loads stale.
    const qint64 mine = ++loadGeneration_;
    loading_ = actor.has_value();
    error_.reset();
    Q_EMIT changed();
    if (!actor)
        co_return;
    QPointer<WeekendPassScreenState> self(this);
    // No tab asks for both requests, tab 0 for the catalogue alone, tabs 1 and 2 for the user's
    // own lists alone.
    const bool askCatalogue = !more || *more == 0;
    const bool askMine = !more || *more != 0;
    std::optional<OrderedJson> catalogue;
    std::optional<OrderedJson> purchases;
    std::optional<QString> failure;
    try {
        // Both requests are created before either is awaited, so on a full refresh the second does
        // not wait for the first to finish.
        std::optional<QCoro::Task<OrderedJson>> catalogueTask;
        std::optional<QCoro::Task<OrderedJson>> mineTask;
        if (askCatalogue)
            catalogueTask.emplace(service().catalogue(*actor, more ? catalogueOffset_ : 0));
        if (askMine)
            mineTask.emplace(service().mine(*actor, more ? mineOffset_ : 0));
        if (catalogueTask)
            catalogue = co_await std::move(*catalogueTask);
        if (mineTask)
            purchases = co_await std::move(*mineTask);
    } catch (const WalletException &e) {
        // One failure stands for the whole load: if either request fails, the answer of the other
        // is not applied.
        failure = e.message();
    } catch (...) {
        failure = unavailableText;
    }
    // self is tested first, since the page may have gone during the wait. When a newer load has
    // started, loading_ and error_ belong to it and must be left alone.
    if (!self || mine != loadGeneration_)
        co_return;
    // A failure leaves the lists and the offsets as they were, so the rows already shown stay and
    // the same page can be asked for again.
    if (failure) {
        error_ = failure;
    } else {
        // The old rows are cleared once the new ones are here, not when the load starts, so a
        // refresh does not blank the page.
        if (!more) {
            catalogueOffset_ = 0;
            mineOffset_ = 0;
            for (QList<OrderedJson> &list : lists_)
                list.clear();
        }
        if (catalogue) {
            const QList<OrderedJson> passes = rows(catalogue->value(u"passes"));
            lists_[0].append(passes);
            // Advances by the rows received: after a first page of 20 passes the next request
            // starts at 20.
            catalogueOffset_ += int(passes.size());
            catalogueMore_ = flag(*catalogue, u"has_more");
        }
        if (purchases) {
            const QList<OrderedJson> orders = rows(purchases->value(u"orders"));
            const QList<OrderedJson> offers = rows(purchases->value(u"offers"));
            lists_[1].append(orders);
            lists_[2].append(offers);
            // One offset pages two lists, so it moves by the longer one. With 20 orders and 5
            // offers it goes to 20; moving by 5 would bring 15 of the orders back a second time.
            mineOffset_ += int(std::max(orders.size(), offers.size()));
            mineMore_ = flag(*purchases, u"has_more");
            canPublish_ = flag(*purchases, u"can_publish");
        }
    }
    loading_ = false;
    Q_EMIT changed();
}

// The indexes are positions in the list of the action's own tab, and -1 stands for a row or part
// the action does not use. Redeeming and creating start from no row at all.
void WeekendPassScreenState::buy(int index) { start(Act::buy, index, -1); }
void WeekendPassScreenState::refund(int index) { start(Act::refund, index, -1); }
void WeekendPassScreenState::accept(int index, int component) { start(Act::accept, index, component); }
void WeekendPassScreenState::cancelOffer(int index) { start(Act::cancel, index, -1); }
void WeekendPassScreenState::showCode(int index, int entitlement) { start(Act::code, index, entitlement); }
void WeekendPassScreenState::redeem() { start(Act::redeem, -1, -1); }
void WeekendPassScreenState::create() { start(Act::create, -1, -1); }

void WeekendPassScreenState::start(Act action, int index, int sub)
{
    // The handle is dropped while the action goes on by itself; run() catches what it throws, so
    // nothing is left for a caller to await.
    QCoro::Task<void> running = run(action, index, sub);
    Q_UNUSED(running)
}

// The single way into an action. It sets busy_, clears what the last action told, awaits act(),
// and turns an exception into a message for the page.
QCoro::Task<void> WeekendPassScreenState::run(Act action, int index, int sub)
{
    const qint64 generation = sessionGeneration_;
    // A press during another action is dropped, not queued.
    if (busy_ || !actor_)
        co_return;
    // Copied, because actor_ may change during the waits below and the action must keep the user
    // who started it.
    const QString actor = *actor_;
    QPointer<WeekendPassScreenState> self(this);
    busy_ = true;
    // Set again at every action, so anything but a refund empties it and orderCard() stops marking
    // the earlier order. The bounds are tested here because act() checks the index later.
    refundingOrder_ = action == Act::refund && index >= 0 && index < lists_[1].size()
        ? text(lists_[1].at(index), u"order_id")
        : QString();
    error_.reset();
    // What was told of the last purchase goes with the next action.
    outcome_->dismiss();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> acting = act(action, actor, generation, index, sub);
        co_await std::move(acting);
    } catch (const Stopped &) {
    } catch (const FinancialIntentFeedbackException &e) {
        // With an active feedback controller the page adds no error of its own; without one, the
        // message falls back to error_.
        if (!feedbackController())
            failure = e.message();
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (...) {
        failure = unavailableText;
    }
    // busy_ is deliberately left alone when the session has changed: sessionChanged() has already
    // cleared it, and it may now belong to an action of the next user.
    if (!self || !current(generation))
        co_return;
    if (failure)
        error_ = failure;
    busy_ = false;
    Q_EMIT changed();
}

// Finds the row and the part an action is about, then hands them to its coroutine. Exceptions are
// not caught here; they travel up to run().
QCoro::Task<void> WeekendPassScreenState::act(Act action, QString actor, qint64 generation, int index, int sub)
{
    const auto rowOf = [this](int tab, int i) -> OrderedJson {
        // An index that no longer fits, for instance after a refresh shortened the list, ends the
        // action quietly: run() catches Stopped and sets no error.
        if (i < 0 || i >= lists_[tab].size())
            throw Stopped();
        // Returned as a copy, so a load that replaces the lists during the action does not change
        // the row it works on.
        return lists_[tab].at(i);
    };
    // One part of a row: a component of an offer, an entitlement of an order.
    const auto partOf = [](const OrderedJson &row, QStringView key, int i) -> OrderedJson {
        const QList<OrderedJson> parts = rows(row.value(key));
        if (i < 0 || i >= parts.size())
            throw Stopped();
        return parts.at(i);
    };
    switch (action) {
    case Act::buy: {
        const OrderedJson row = rowOf(0, index);
        QCoro::Task<void> buying = buyPass(actor, generation, row);
        co_await std::move(buying);
        break;
    }
    case Act::refund: {
        const OrderedJson row = rowOf(1, index);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("order_id"), row.value(u"order_id"));
        // The account revision is read at the press, and pay() stops if it moves afterwards.
        QCoro::Task<void> paying = pay(QStringLiteral("refund"), actor, body, revision(), generation);
        co_await std::move(paying);
        break;
    }
    case Act::accept: {
        const OrderedJson row = rowOf(2, index);
        const OrderedJson component = partOf(row, u"components", sub);
        QCoro::Task<void> accepting = acceptPart(actor, generation, row, component);
        co_await std::move(accepting);
        break;
    }
    case Act::cancel: {
        const OrderedJson row = rowOf(2, index);
        QCoro::Task<void> cancelling = cancelPass(actor, generation, row);
        co_await std::move(cancelling);
        break;
    }
    case Act::code: {
        const OrderedJson entitlement = partOf(rowOf(1, index), u"entitlements", sub);
        QCoro::Task<void> showing = openCode(actor, generation, entitlement);
        co_await std::move(showing);
        break;
    }
    case Act::redeem: {
        QCoro::Task<void> scanning = scanAndRedeem(actor, generation);
        co_await std::move(scanning);
        break;
    }
    case Act::create: {
        QCoro::Task<void> creating = createPass(actor, generation);
        co_await std::move(creating);
        break;
    }
    }
}

// Gives an empty result when the session changed or the prompt was left, and throws when no PIN is
// present. Callers treat the empty result as a quiet end.
QCoro::Task<std::optional<QString>> WeekendPassScreenState::pin(QString title, QString message, qint64 generation)
{
    if (!current(generation))
        co_return std::nullopt;
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present)
        throw WalletException(pinMissingText);
    QPointer<WeekendPassScreenState> self(this);
    // Handed to the prompt so that it can tell, while open, whether the session it was opened for
    // still stands.
    std::function<bool()> still = [self, generation] { return self && self->current(generation); };
    QCoro::Task<std::optional<QString>> asking = pinAsk_(title, message, still);
    std::optional<QString> typed = co_await std::move(asking);
    // The session is checked again after the wait: a PIN typed under an earlier session is not
    // handed on.
    if (!self || !current(generation) || !typed)
        co_return std::nullopt;
    co_return typed;
}

// Offers the user's personal accounts, or the single one named by fixed, and returns the chosen
// id. preferred moves the preselection alone, and refusal is passed on to be told in the dialog.
QCoro::Task<std::optional<QString>> WeekendPassScreenState::chooseAccount(QString actor, QString title, QString message,
                                                                          QString confirmLabel,
                                                                          std::optional<QString> fixed,
                                                                          std::optional<QString> preferred,
                                                                          QString refusal)
{
    QList<OrderedJson> candidates;
    if (context_.accounts) {
        for (const OrderedJson &account : personalSavingsAccounts(context_.accounts->accounts(), actor)) {
            if (!fixed || account.value(u"account_id").scalarText() == *fixed)
                candidates.append(account);
        }
    }
    // Also covers a missing accounts provider, which leaves the list empty. The use of
    // context_.accounts just below depends on this throw coming first.
    if (candidates.isEmpty())
        throw WalletException(accountText);
    std::optional<QString> active = context_.accounts->sourceAccountId();
    // An account chosen earlier wins over the active one, so a choice opened again after a refusal
    // shows the same account.
    if (preferred)
        active = preferred;
    QStringList labels;
    QStringList ids;
    int preselected = 0;
    for (const OrderedJson &account : candidates) {
        const QString id = account.value(u"account_id").scalarText();
        // ids has not received this account yet, so its size is the account's position: for the
        // third candidate it is 2. If nothing matches, the first account stays preselected.
        if (active && *active == id)
            preselected = int(ids.size());
        ids << id;
        labels << text(account, u"label") + QStringLiteral(" · ") + text(account, u"zorvane_account_number");
    }
    QCoro::Task<std::optional<QString>> choosing =
        dialog_->chooseAccount(title, message, confirmLabel, labels, ids, preselected, refusal);
    std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

// Chooses an account, reads a quote, then runs the purchase step, and starts over from the choice
// when the service or the step refuses. Leaving the choice, a stale session or any other result
// ends it.
QCoro::Task<void> WeekendPassScreenState::buyPass(QString actor, qint64 generation, OrderedJson row)
{
    const qint64 before = revision();
    QPointer<WeekendPassScreenState> self(this);
    QPointer<MoneyAccountsProvider> accounts = context_.accounts;
    // Checked after each wait: the page, the session and the account data must be those of the
    // press. Without an accounts provider the session alone decides.
    const std::function<bool()> valid = [self, accounts, before, generation] {
        return self && self->current(generation) && (!accounts || accounts->generation() == before);
    };
    const QString name = MoneyStepNames::weekendPassPurchase;
    const QString message = WeekendPassRules::money(row.value(u"amount"), row.value(u"currency")) + u'\n'
        + WeekendPassRules::period(row) + QStringLiteral("\n\n") + termsText;
    outcome_->dismiss();
    // Until the step ends otherwise than refused, or the choice is left: a
    // refusal opens the choice again as it was, with the refusal told in it.
    std::optional<QString> kept;
    // Empty the first time round; after a refusal it carries the text to show when the choice
    // opens again.
    QString refusal;
    for (;;) {
        QCoro::Task<std::optional<QString>> choosing =
            chooseAccount(actor, QStringLiteral("Acheter ") + text(row, u"title"), message,
                          QStringLiteral("Accepter et continuer"), std::nullopt, kept, refusal);
        const std::optional<QString> chosen = co_await std::move(choosing);
        if (!self)
            co_return;
        // The refusal was told in the choice: it goes with it.
        if (!chosen && outcome_->refused())
            outcome_->dismiss();
        if (!chosen || !valid())
            co_return;
        kept = chosen;
        outcome_->dismiss();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("pass_id"), row.value(u"pass_id"));
        body.set(QStringLiteral("source_account_id"), *chosen);
        // Accepting is part of confirming the choice: its message ends with termsText and its
        // button reads "Accepter et continuer". The version sent next is the one in the row the
        // user saw.
        body.set(QStringLiteral("accept_terms"), true);
        body.set(QStringLiteral("terms_version"), row.value(u"terms_version"));
        // A quote the service refuses (the pass no longer on sale) is the
        // step's refusal, told before any review or PIN.
        OrderedJson quote;
        // Carries the refusal out of the catch block, so that the session is checked before
        // anything is told on the page.
        QString quoteRefusal;
        try {
            QCoro::Task<OrderedJson> quoting = service().quote(actor, QStringLiteral("purchase"), body);
            quote = co_await std::move(quoting);
        } catch (const WalletException &e) {
            quoteRefusal = e.message();
        }
        if (!self || !valid())
            co_return;
        if (!quoteRefusal.isEmpty()) {
            outcome_->refuse(name, PageToldOutcome::Place::Action, quoteRefusal);
            // Read back from outcome_ instead of reusing the message, so the choice tells the
            // refusal in the same words as the outcome.
            refusal = outcome_->text();
            continue;
        }
        // The balance is checked before the PIN: one not read yet is read
        // first.
        const QPointer<WalletProvider> wallet = context_.wallet;
        // Loads when no exact balance is known for the quote's currency; a balance already read is
        // used as it is.
        if (wallet && !wallet->exactBalanceFor(text(quote, u"currency"))) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
        if (!self || !valid())
            co_return;
        MoneyStep step = purchaseStep(row, quote, *chosen, valid);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result ended = co_await std::move(running);
        // A refusal is the one result that opens the choice again. A step that ended in any other
        // way must not be offered a second time from here.
        if (!self || ended != MoneyStepOutcome::Result::Refused || !valid())
            co_return;
        refusal = outcome_->text();
    }
}

// Builds the step from the quote: the review, the facts to check, the PIN and receipt texts, and
// the sending. row fills in what the quote does not carry, namely the merchants, the period and,
// if need be, the title.
MoneyStep WeekendPassScreenState::purchaseStep(const OrderedJson &row, const OrderedJson &quote, const QString &sourceId,
                                               std::function<bool()> valid)
{
    const QString currency = text(quote, u"currency");
    // The money is held for the pass's merchants, each paid its share as
    // it validates its part: they are who receives, as the service lists
    // them.
    QStringList merchants;
    for (const OrderedJson &part : rows(row.value(u"components"))) {
        const QString merchant = text(part, u"merchant_name");
        // A merchant with several parts is named once, in order of first appearance: parts from A,
        // B and A give "A, B".
        if (!merchant.isEmpty() && !merchants.contains(merchant))
            merchants.append(merchant);
    }
    const OrderedJson *fee = quote.find(u"fee_amount");
    const OrderedJson *total = quote.find(u"total_debited");
    QString source = text(quote, u"source_account_label");
    const QString number = ZorvaneAccountNumber::format(text(quote, u"source_account_number"));
    // The separator goes in when there is a label before it; with a number and no label, the
    // number stands alone.
    if (!number.isEmpty())
        source += (source.isEmpty() ? QString() : QStringLiteral(" · ")) + number;
    MoneyStepReview review(QStringLiteral("Vérifier l’achat du pass"));
    // The quote's own title comes first, since the quote is what will be paid; the row's title
    // serves when the quote has none.
    review.line(QStringLiteral("Pass"), quote.find(u"title") ? text(quote, u"title") : text(row, u"title"))
        .line(QStringLiteral("Période"), WeekendPassRules::period(row))
        .amount(text(quote, u"amount"), currency)
        .fee(fee && !fee->isNull() ? fee->scalarText() : QStringLiteral("0"));
    // A missing fee is shown as 0, but a missing total gets no line: it is not worked out here
    // from the amount and the fee.
    if (total && !total->isNull())
        review.total(total->scalarText());
    review.recipient(merchants.join(QStringLiteral(", ")), QStringLiteral("Marchands partenaires"))
        .debited(source)
        .closing(termsText);
    MoneyStep step(MoneyStepNames::weekendPassPurchase);
    step.review = review;
    if (const OrderedJson *expires = quote.find(u"expires_at"); expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    // The balance the page reads is the active account's: another source
    // is checked by the service.
    const std::optional<QString> active = context_.accounts ? context_.accounts->sourceAccountId() : std::nullopt;
    if (context_.wallet && active && *active == sourceId) {
        step.facts.available = context_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = textsOf(QStringLiteral("purchase")).pinTitle;
    step.receiptTitle = QStringLiteral("Achat du pass");
    if (context_.auth)
        step.receiptPayer = context_.auth->displayNameText();
    OrderedJson body = OrderedJson::object();
    // The intent names the quote and nothing else, so the amount and the account paid from are
    // those settled when the quote was made and reviewed.
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    // Wraps the same validity test in the optional type the provider takes; the answer given here
    // is always a definite yes or no.
    const FinancialIntentProvider::SessionCheck check = [valid]() -> std::optional<bool> { return valid(); };
    step.send = intentMoneyStepSend(FinancialIntentKind::weekendPassPurchase, context_.intents, context_.wallet, body,
                                    presentationOf(quote), check, valid,
                                    [](const OrderedJson &) { return QStringLiteral("Pass acheté."); });
    // The choice closed when it was sent: the next one opens new, and the
    // lists show the pass bought.
    closeOnSend(step, valid);
    return step;
}

// Shared by the purchase and by pay(). Both set step.send before calling it, and that order must
// be kept, as the step is adapted in place.
void WeekendPassScreenState::closeOnSend(MoneyStep &step, std::function<bool()> valid)
{
    QPointer<WeekendPassScreenState> self(this);
    const auto reload = [self] {
        if (!self)
            return;
        // Calls load() directly, because reload() would return at once: busy_ is still set while
        // the action that sent the step is running.
        QCoro::Task<void> loading = self->load(std::nullopt);
        Q_UNUSED(loading)
    };
    closedFormMoneyStep(step, std::move(valid), reload, stepReview_, stepPin_);
}

// Runs a refund or a redemption. Unlike a purchase there is no account to choose, so the quote is
// read inside the step by prepare. before is the account revision at the press.
QCoro::Task<void> WeekendPassScreenState::pay(QString action, QString actor, OrderedJson body, qint64 before,
                                              qint64 generation)
{
    QPointer<WeekendPassScreenState> self(this);
    QPointer<MoneyAccountsProvider> accounts = context_.accounts;
    const std::function<bool()> valid = [self, accounts, before, generation] {
        return self && self->current(generation) && (!accounts || accounts->generation() == before);
    };
    // Not redundant for a redemption: before was read ahead of the scan, so accounts may have
    // changed by now, and the action then ends without a message.
    if (!valid())
        co_return;
    // Checked ahead of the quote, so a user without a PIN learns it before anything is asked of
    // the service.
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present)
        throw WalletException(pinMissingText);
    const ActionTexts texts = textsOf(action);
    const bool redeeming = action == u"redeem";
    // The shared road: the quote read within the press (what the pass's
    // reserve pays, to which account, until when), its review, the PIN,
    // the intent sent once under the quote, one outcome under the tabs
    // with its receipt.
    MoneyStep step(redeeming ? MoneyStepNames::weekendPassRedeem : MoneyStepNames::weekendPassRefund);
    step.pinTitle = texts.pinTitle;
    step.receiptTitle = texts.resultTitle;
    // Shared between prepare, which fills it, and send, which reads it later. It is still an empty
    // value at this point, so nothing may be taken from it before the quote has arrived.
    auto quoted = std::make_shared<OrderedJson>();
    WeekendPassService *passes = &service();
    step.prepare = quotedMoneyStep(
        [passes, actor, action, body] { return passes->quote(actor, action, body); }, valid,
        [texts, redeeming, quoted](MoneyStep &running, const OrderedJson &quote) {
            *quoted = quote;
            const QString reserve = QStringLiteral("Réserve du pass « ") + text(quote, u"title") + QStringLiteral(" »");
            QString account = text(quote, u"receiving_account_label");
            const QString number = ZorvaneAccountNumber::format(text(quote, u"receiving_account_number"));
            if (!number.isEmpty())
                account += (account.isEmpty() ? QString() : QStringLiteral(" · ")) + number;
            const OrderedJson *fee = quote.find(u"fee_amount");
            MoneyStepReview review(texts.pinTitle);
            if (redeeming)
                review.line(QStringLiteral("Prestation"), text(quote, u"component_title"));
            review.line(QStringLiteral("Pass"), text(quote, u"title"))
                .amount(text(quote, u"amount"), text(quote, u"currency"),
                        redeeming ? QStringLiteral("Part versée") : QStringLiteral("Prestations inutilisées"))
                .fee(fee && !fee->isNull() ? fee->scalarText() : QStringLiteral("0"));
            if (const OrderedJson *total = quote.find(u"total_debited"); total && !total->isNull())
                review.total(total->scalarText());
            review.recipient(account, redeeming ? QStringLiteral("Compte de versement") : QStringLiteral("Compte d’origine"))
                .debited(reserve, QStringLiteral("Débité de"));
            running.review = review;
            // The payer on the receipt is the pass's reserve, not the signed-in user as in a
            // purchase.
            running.receiptPayer = reserve;
            if (const OrderedJson *expires = quote.find(u"expires_at"); expires && expires->isString())
                running.quoteExpiresAt = expires->toString();
        });
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<WalletProvider> wallet = context_.wallet;
    const QString done = texts.resultTitle + u'.';
    // Builds the intent when it is called, not when the step is set up, because the quote is
    // unknown until prepare has run. The captures are read before the wait; they live in the
    // function object, not in the coroutine, so later reads would need that object still alive.
    step.send = [quoted, intents, wallet, valid, kind = texts.kind, done](QString pin) -> QCoro::Task<WriteOutcome> {
        OrderedJson intent = OrderedJson::object();
        intent.set(QStringLiteral("quote_id"), quoted->value(u"quote_id"));
        const FinancialIntentProvider::SessionCheck check = [valid]() -> std::optional<bool> { return valid(); };
        const MoneyStep::Send sending = intentMoneyStepSend(kind, intents, wallet, std::move(intent), presentationOf(*quoted),
                                                            check, valid, [done](const OrderedJson &) { return done; });
        QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sent);
        co_return outcome;
    };
    // Nothing typed is left once sent: the lists show the parts refunded
    // or the part validated.
    closeOnSend(step, valid);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result ended = co_await std::move(running);
    // A quote refused (the part validated or the order refunded since the
    // list was read): the lists show what is true now.
    if (self && ended == MoneyStepOutcome::Result::Refused && valid()) {
        QCoro::Task<void> reloading = load(std::nullopt);
        co_await std::move(reloading);
    }
}

// Commits a merchant to one part of an offer: the account to be paid on, then the PIN, then the
// request. Session and account revision are compared after both waits, so the account chosen still
// belongs to the data it was chosen from.
QCoro::Task<void> WeekendPassScreenState::acceptPart(QString actor, qint64 generation, OrderedJson row,
                                                     OrderedJson component)
{
    const qint64 before = revision();
    std::optional<QString> fixed;
    // When the component already names a receiving account, the choice is narrowed to it. If that
    // account is not among the user's own, chooseAccount() throws and the action ends with its
    // message.
    if (const OrderedJson *receiving = component.find(u"receiving_account_id"); receiving && !receiving->isNull())
        fixed = receiving->scalarText();
    const QString message = QStringLiteral("Part versée par prestation validée · ")
        + WeekendPassRules::money(component.value(u"amount"), row.value(u"currency")) + u'\n'
        + WeekendPassRules::period(row);
    QCoro::Task<std::optional<QString>> choosing = chooseAccount(
        actor, text(component, u"title"), message, QStringLiteral("Choisir ce compte de versement"), fixed);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!chosen || !current(generation) || revision() != before)
        co_return;
    QCoro::Task<std::optional<QString>> asking =
        pin(QStringLiteral("Accepter la prestation"),
            QStringLiteral("Vous vous engagez à fournir ") + text(component, u"title")
                + QStringLiteral(" pendant la période du pass."),
            generation);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed || !current(generation) || revision() != before)
        co_return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("component_id"), component.value(u"component_id"));
    body.set(QStringLiteral("receiving_account_id"), *chosen);
    // The PIN goes into a copy made for sending, which keeps body free of it.
    OrderedJson sent = body;
    sent.set(QStringLiteral("transaction_pin"), *typed);
    // The route reads its key in the body: the client puts there the one
    // it keeps for this intent.
    sent.set(QStringLiteral("idempotency_key"), OrderedJson());
    QCoro::Task<OrderedJson> accepting = service().accept(actor, text(row, u"pass_id"), sent);
    co_await std::move(accepting);
    if (!current(generation))
        co_return;
    QCoro::Task<void> reloading = load(std::nullopt);
    co_await std::move(reloading);
}

// Needs the PIN but no account, so the session is checked and the account revision is not. A
// refusal by the service is thrown up to run().
QCoro::Task<void> WeekendPassScreenState::cancelPass(QString actor, qint64 generation, OrderedJson row)
{
    QCoro::Task<std::optional<QString>> asking =
        pin(QStringLiteral("Annuler ") + text(row, u"title"),
            QStringLiteral("La vente sera fermée et les acheteurs pourront demander leur remboursement."), generation);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed)
        co_return;
    OrderedJson sent = OrderedJson::object();
    sent.set(QStringLiteral("transaction_pin"), *typed);
    sent.set(QStringLiteral("idempotency_key"), OrderedJson());
    QCoro::Task<OrderedJson> cancelling = service().cancel(actor, text(row, u"pass_id"), sent);
    co_await std::move(cancelling);
    if (!current(generation))
        co_return;
    QCoro::Task<void> reloading = load(std::nullopt);
    co_await std::move(reloading);
}

// Fetches a code for one entitlement, shows it until the dialog ends, then loads the lists again,
// as the entitlement may have been used in the meantime.
QCoro::Task<void> WeekendPassScreenState::openCode(QString actor, qint64 generation, OrderedJson entitlement)
{
    QCoro::Task<OrderedJson> asking = service().code(actor, text(entitlement, u"entitlement_id"));
    const OrderedJson answer = co_await std::move(asking);
    if (!current(generation))
        co_return;
    const OrderedJson *payload = answer.find(u"qr_payload");
    const OrderedJson *expires = answer.find(u"expires_at");
    const QDateTime at = expires && expires->isString() ? QDateTime::fromString(expires->toString(), Qt::ISODateWithMs)
                                                        : QDateTime();
    // The code is shown when it has both a payload of the expected form and a readable expiry. A
    // missing, null or malformed value of either gives one message instead of a dialog with no end
    // time.
    if (!at.isValid() || !payload || !payload->isString() || !WeekendPassRules::isEntitlementQr(payload->toString()))
        throw WalletException(codeText);
    QCoro::Task<void> showing =
        dialog_->showCode(text(entitlement, u"title"), text(entitlement, u"merchant_name"), payload->toString(), at);
    co_await std::move(showing);
    if (!current(generation))
        co_return;
    QCoro::Task<void> reloading = load(std::nullopt);
    co_await std::move(reloading);
}

QCoro::Task<void> WeekendPassScreenState::scanAndRedeem(QString actor, qint64 generation)
{
    // Read before the scan, which can stay open for long: if the accounts change meanwhile, pay()
    // sees a revision other than this one and stops.
    const qint64 before = revision();
    QCoro::Task<std::optional<QString>> scanning = dialog_->scan();
    const std::optional<QString> scanned = co_await std::move(scanning);
    if (!scanned || !current(generation))
        co_return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_payload"), *scanned);
    QCoro::Task<void> paying = pay(QStringLiteral("redeem"), actor, body, before, generation);
    co_await std::move(paying);
}

// Called by the editor for each submission. A stale session throws instead of returning quietly,
// because the editor awaits an answer and needs a message to show.
QCoro::Task<OrderedJson> WeekendPassScreenState::submitPass(QString actor, qint64 generation, OrderedJson body)
{
    if (!current(generation))
        throw WalletException(WeekendPassDialog::sessionChangedText);
    OrderedJson sent = body;
    // Left null on purpose, as in the other requests whose body carries this key.
    sent.set(QStringLiteral("idempotency_key"), OrderedJson());
    QCoro::Task<OrderedJson> creating = service().create(actor, sent);
    co_return co_await std::move(creating);
}

QCoro::Task<void> WeekendPassScreenState::createPass(QString actor, qint64 generation)
{
    QPointer<WeekendPassScreenState> self(this);
    // Holds copies of the user and the generation, with a guarded pointer to the page, since the
    // editor may call it long after createPass() first suspended.
    WeekendPassEditorState::Submit submit = [self, actor, generation](OrderedJson body) -> QCoro::Task<OrderedJson> {
        if (!self)
            throw WalletException(WeekendPassDialog::sessionChangedText);
        return self->submitPass(actor, generation, std::move(body));
    };
    QCoro::Task<std::optional<OrderedJson>> editing = editor_->run(&service(), actor, submit);
    const std::optional<OrderedJson> answer = co_await std::move(editing);
    // No answer means the editor was left without creating a pass, so the lists need no reload.
    if (!self || !answer || !current(generation))
        co_return;
    QCoro::Task<void> reloading = load(std::nullopt);
    co_await std::move(reloading);
}
