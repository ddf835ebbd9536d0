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

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>

namespace {

bool isTrue(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isBool() && value->toBool();
}

QString textOf(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// The text at `key`, else `otherwise` when empty.
QString textOf(const OrderedJson &object, QStringView key, const QString &otherwise)
{
    const QString text = textOf(object, key);
    return text.isEmpty() ? otherwise : text;
}

// The objects of a list field; anything else counts as none.
QList<OrderedJson> mapsOf(const OrderedJson &object, QStringView key)
{
    QList<OrderedJson> items;
    const OrderedJson *list = object.find(key);
    if (!list || !list->isArray())
        return items;
    for (const OrderedJson &item : list->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

QVariantList variants(const QList<OrderedJson> &items)
{
    QVariantList list;
    for (const OrderedJson &item : items)
        list.append(item.toQJson().toVariant());
    return list;
}

} // namespace

TicketEventScreenState::TicketEventScreenState(QObject *parent)
    : TicketEventScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
    setMoney(TicketingMoney::fromApp());
}

TicketEventScreenState::TicketEventScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TicketEventScreenState::changed);
    review_ = new MoneyReviewState(this);
    review_->setAuth(auth);
    review_->setReopenText(QStringLiteral("Rouvrez cet événement depuis votre espace."));
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TicketEventScreenState::changed);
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
    guard_->attach(auth);
}

TicketEventScreenState::~TicketEventScreenState()
{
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
    if (id == eventId_)
        return;
    eventId_ = id;
    routeChanged();
}

void TicketEventScreenState::setToken(const QString &token)
{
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

QString TicketEventScreenState::currentEventId() const
{
    return event_ ? textOf(*event_, u"event_id") : QString();
}

void TicketEventScreenState::load()
{
    started_ = true;
    const std::optional<qint64> generation = guard_->startLoad(service_ != nullptr);
    if (generation)
        doLoad(*generation, guard_->actorIdText());
}

QCoro::Task<> TicketEventScreenState::doLoad(qint64 generation, QString actor)
{
    QPointer<TicketEventScreenState> self(this);
    const bool signedIn = !actor.isEmpty();
    std::exception_ptr failure;
    try {
        std::optional<OrderedJson> answer;
        if (token_.isEmpty()) {
            if (!signedIn) {
                clearPrivate();
            } else {
                QCoro::Task<OrderedJson> reading = transport_ ? service_->transportDetail(actor, eventId_)
                                                              : service_->detail(actor, eventId_);
                OrderedJson read = co_await std::move(reading);
                // The page may have closed while the detail was read.
                if (!self || !guard_->current(generation))
                    co_return;
                if (read.find(u"transport_mode") != nullptr && !transport_)
                    throw WalletException(wrongServiceText);
                if (read.find(u"transport_mode") == nullptr && transport_)
                    throw WalletException(wrongServiceText);
                answer = std::move(read);
            }
        } else {
            if (!TicketingLinks::validToken(token_))
                throw WalletException(TicketingLinks::invalidLinkText);
            const QString token = token_.toLower();
            QCoro::Task<OrderedJson> reading = signedIn ? service_->invite(actor, token) : service_->preview(token);
            OrderedJson read = co_await std::move(reading);
            if (!self || !guard_->current(generation))
                co_return;
            const std::optional<QString> confirmed = TicketingLinks::tokenFrom(textOf(read, u"share_url"));
            if (!confirmed || *confirmed != token)
                throw WalletException(mismatchText);
            answer = std::move(read);
        }
        if (!self || !guard_->current(generation))
            co_return;
        if (answer) {
            event_ = std::move(answer);
            Q_EMIT changed();
        }
        if (signedIn && event_) {
            const QString id = currentEventId();
            QCoro::Task<OrderedJson> ordering = page(List::Orders, actor, id, 0);
            const OrderedJson mine = co_await std::move(ordering);
            if (!self || !guard_->current(generation))
                co_return;
            orders_ = mapsOf(mine, u"orders");
            ordersHaveMore_ = isTrue(mine, u"has_more");
            Q_EMIT changed();
            if (isTrue(*event_, u"is_owner")) {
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
    if (self)
        guard_->endLoad(generation, failure);
}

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
    bool &loading = list == List::Orders ? loadingMoreOrders_ : list == List::Staff ? loadingMoreStaff_ : loadingMorePayouts_;
    if (loading || !guard_->signedIn() || !service_ || !event_)
        return;
    const QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
    loading = true;
    Q_EMIT changed();
    doMore(guard_->generation(), guard_->actorIdText(), currentEventId(), list, int(held.size()));
}

QCoro::Task<> TicketEventScreenState::doMore(qint64 generation, QString actor, QString eventId, List list, int offset)
{
    const QStringView key = list == List::Orders ? u"orders" : list == List::Staff ? u"staff" : u"payouts";
    const QStringView identity = list == List::Orders ? u"order_id" : list == List::Staff ? u"mandate_id" : u"operation_id";
    return guard_->loadMore<OrderedJson>(
        generation, [this, list, actor, eventId, offset] { return page(list, actor, eventId, offset); },
        [this, list, key, identity](const OrderedJson &answer) {
            QList<OrderedJson> &held = list == List::Orders ? orders_ : list == List::Staff ? staff_ : payouts_;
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

QVariantMap TicketEventScreenState::view() const
{
    if (!event_)
        return {};
    const OrderedJson &event = *event_;
    QVariantMap view = TicketingTexts::eventCard(event);
    view.insert(QStringLiteral("description"), textOf(event, u"description"));
    const OrderedJson *opens = event.find(u"checkin_opens_at");
    view.insert(QStringLiteral("opensLine"),
                (transport_ ? QStringLiteral("Début de validité") : QStringLiteral("Ouverture du contrôle"))
                    + QStringLiteral(" : ") + ticketDate(opens && !opens->isNull() ? *opens : event.value(u"starts_at"))
                    + QStringLiteral(" (Kinshasa)"));
    const QString organizer = textOf(event, u"organizer_display_name");
    view.insert(QStringLiteral("organizerLine"),
                (transport_ ? QStringLiteral("Compte de versement : ") : QStringLiteral("Organisateur : "))
                    + (organizer.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : organizer));
    view.insert(QStringLiteral("staffConsent"), isTrue(event, u"staff_consent_required"));
    view.insert(QStringLiteral("terms"), TicketingTexts::terms(event));
    view.insert(QStringLiteral("owner"), isTrue(event, u"is_owner"));
    view.insert(QStringLiteral("canScan"), isTrue(event, u"can_scan"));
    view.insert(QStringLiteral("hasPanel"), event.find(u"paid_amount") != nullptr);
    view.insert(QStringLiteral("currency"), textOf(event, u"currency"));
    view.insert(QStringLiteral("paidAmount"), textOf(event, u"paid_amount"));
    view.insert(QStringLiteral("payableAmount"), textOf(event, u"payable_amount"));
    view.insert(QStringLiteral("protectedAmount"), textOf(event, u"protected_amount"));
    const OrderedJson *payout = event.find(u"payout");
    view.insert(QStringLiteral("payoutLine"), payout && payout->isObject()
                                                  ? QStringLiteral("Recettes versées · ") + textOf(*payout, u"operation_id")
                                                  : QString());
    QString heading = textOf(event, u"title");
    if (heading.isEmpty())
        heading = transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement");
    view.insert(QStringLiteral("heading"), heading);
    return view;
}

QVariantList TicketEventScreenState::categories() const
{
    QVariantList list;
    if (!event_)
        return list;
    const QString currency = textOf(*event_, u"currency");
    // A cancelled event sells nothing more: its categories show no places.
    const QString status = textOf(*event_, u"status");
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    for (const OrderedJson &category : mapsOf(*event_, u"categories")) {
        const QString remaining = textOf(category, u"remaining");
        const QString places = cancelled
            ? QStringLiteral("Événement annulé")
            : (remaining.isEmpty() ? QStringLiteral("—") : remaining) + QStringLiteral(" place(s) disponible(s)");
        list.append(QVariantMap{
            {QStringLiteral("name"), textOf(category, u"name")},
            {QStringLiteral("line"), financialMoneyText(textOf(category, u"price"), currency) + QStringLiteral(" · ") + places},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::orders() const
{
    QVariantList list;
    const QString status = event_ ? textOf(*event_, u"status") : QString();
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    for (const OrderedJson &order : orders_) {
        QStringList lines;
        lines << financialMoneyText(textOf(order, u"amount"), textOf(order, u"currency"))
              << QStringLiteral("État : ") + TicketingTexts::orderStatus(order, cancelled)
              << QStringLiteral("Compte d’origine : ") + textOf(order, u"source_account_label") + QStringLiteral(" · ")
                     + ZorvaneAccountNumber::format(textOf(order, u"source_account_number"))
              << QStringLiteral("Référence achat : ") + ConfirmedReceipt::readableReference(textOf(order, u"operation_id"));
        if (order.find(u"refund_operation_id") && !textOf(order, u"refund_operation_id").isEmpty())
            lines << QStringLiteral("Remboursement : ") + ConfirmedReceipt::readableReference(textOf(order, u"refund_operation_id"));
        const bool held = textOf(order, u"status") == u"held";
        const bool refundHere = toldAt() == AtRefund && refundedId_ == textOf(order, u"order_id");
        const bool reconfirm = held && isTrue(order, u"consent_required");
        if (reconfirm)
            lines << QStringLiteral("Les fonds restent réservés. Après une protection ou récupération de votre compte, "
                                    "reconfirmez cette commande sans nouvel achat.");
        QStringList tickets;
        for (const OrderedJson &ticket : mapsOf(order, u"tickets")) {
            const QString status = textOf(ticket, u"status");
            tickets << (transport_ ? QStringLiteral("QR d’embarquement · ")
                                         + (status == u"valid" ? QStringLiteral("Disponible")
                                            : status == u"used" ? QStringLiteral("Utilisé")
                                                                : QStringLiteral("Indisponible"))
                                   : QStringLiteral("Mon billet · ") + TicketingTexts::status(ticket.value(u"status")));
        }
        list.append(QVariantMap{
            {QStringLiteral("orderId"), textOf(order, u"order_id")},
            {QStringLiteral("title"), textOf(order, u"category_name") + QStringLiteral(" · ") + textOf(order, u"quantity")
                                          + QStringLiteral(" billet(s)")},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("reconfirm"), reconfirm},
            {QStringLiteral("refundable"), held && cancelled},
            {QStringLiteral("toldHere"), refundHere},
            // The last refund was asked here: the button keeps the keys
            // however the sheet's own business ends.
            {QStringLiteral("refundKeepsKeys"), refundHere},
            {QStringLiteral("tickets"), tickets},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::staff() const
{
    QVariantList list;
    for (const OrderedJson &mandate : staff_) {
        QString masked = textOf(mandate, u"account_masked");
        if (masked.isEmpty())
            masked = textOf(mandate, u"account_number_masked");
        const QString name = textOf(mandate, u"display_name");
        const QString state = isTrue(mandate, u"consent_required")
            ? QStringLiteral("À réattribuer après protection du compte organisateur")
            : isTrue(mandate, u"is_active") ? QStringLiteral("Actif") : QStringLiteral("Révoqué");
        list.append(QVariantMap{
            {QStringLiteral("title"), name.isEmpty() ? QStringLiteral("Compte Zorvane identifié") : name},
            {QStringLiteral("subtitle"), masked + QStringLiteral(" · ") + state},
            {QStringLiteral("mandateId"), textOf(mandate, u"mandate_id")},
            {QStringLiteral("active"), isTrue(mandate, u"is_active")},
        });
    }
    return list;
}

QVariantList TicketEventScreenState::payouts() const
{
    return variants(payouts_);
}

QString TicketEventScreenState::shareToken() const
{
    return event_ ? TicketingLinks::tokenFrom(textOf(*event_, u"share_url")).value_or(QString()) : QString();
}

QString TicketEventScreenState::share()
{
    const QString token = shareToken();
    if (token.isEmpty())
        guard_->showNotice(unverifiableShareText);
    return token;
}

// What the buttons of the sheet show and allow.

QVariantMap TicketEventScreenState::actions() const
{
    QVariantMap actions;
    const bool signedIn = guard_->signedIn();
    actions.insert(QStringLiteral("share"), !transport_);
    actions.insert(QStringLiteral("signIn"), !signedIn);
    if (!event_)
        return actions;
    const OrderedJson &event = *event_;
    const bool allowed = canAct();
    const QString status = textOf(event, u"status");
    const bool cancelled = status == u"cancelled" || status == u"refundable";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<QDateTime> starts = ConfirmedReceipt::parseDate(event.value(u"starts_at"));
    const std::optional<QDateTime> ends = ConfirmedReceipt::parseDate(event.value(u"ends_at"));
    const bool notStarted = starts && *starts > now;
    const bool ended = ends && *ends <= now;
    const bool owner = isTrue(event, u"is_owner");
    actions.insert(QStringLiteral("buy"), signedIn);
    actions.insert(QStringLiteral("buyText"),
                   !transport_ ? QStringLiteral("Acheter des billets")
                   : textOf(event, u"transport_mode") == u"subscription" ? QStringLiteral("Acheter l’abonnement")
                                                                         : QStringLiteral("Acheter un titre"));
    actions.insert(QStringLiteral("buyEnabled"), allowed && isTrue(event, u"sales_open") && !cancelled
                                                     && status != u"paid" && status != u"completed");
    actions.insert(QStringLiteral("scan"), isTrue(event, u"can_scan"));
    actions.insert(QStringLiteral("scanText"), transport_ ? QStringLiteral("Contrôler un embarquement")
                                                          : QStringLiteral("Contrôler un billet"));
    actions.insert(QStringLiteral("scanEnabled"), allowed && !cancelled);
    actions.insert(QStringLiteral("owner"), owner);
    actions.insert(QStringLiteral("cancel"), owner && notStarted && !cancelled);
    actions.insert(QStringLiteral("payout"), owner && ended && !cancelled && status != u"paid");
    const OrderedJson *payable = event.find(u"payable_amount");
    actions.insert(QStringLiteral("payoutEnabled"),
                   allowed && (!payable || financialAmountInput(payable->isNull() ? QString() : payable->scalarText())));
    actions.insert(QStringLiteral("allowed"), allowed);
    return actions;
}

// The money operations.

bool TicketEventScreenState::canAct() const
{
    return guard_->signedIn() && !guard_->loading() && !guard_->busy() && !outcome_->busy() && service_;
}

std::optional<TicketEventScreenState::Context> TicketEventScreenState::capture() const
{
    return guard_->captureMoney(money_.accounts);
}

bool TicketEventScreenState::contextCurrent(const Context &context) const
{
    return guard_->moneyCurrent(context, money_.accounts) && guard_->userType() == context.userType;
}

std::function<bool()> TicketEventScreenState::stillCurrent(const Context &context)
{
    QPointer<TicketEventScreenState> self(this);
    return [self, context] { return self && self->contextCurrent(context); };
}

std::optional<OrderedJson> TicketEventScreenState::ownOrder(const QString &orderId) const
{
    for (const OrderedJson &order : orders_) {
        if (textOf(order, u"order_id") == orderId)
            return order;
    }
    return std::nullopt;
}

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

void TicketEventScreenState::purchase()
{
    doPurchase();
}

QCoro::Task<> TicketEventScreenState::doPurchase()
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const QList<OrderedJson> accounts = personalSavingsAccounts(money_.accounts->accounts(), context->actorId);
    if (accounts.isEmpty()) {
        guard_->showNotice(noPersonalAccountText);
        co_return;
    }
    const OrderedJson event = *event_;
    TicketPurchaseState::Request asked;
    asked.session.actorId = context->actorId;
    asked.session.userType = context->userType;
    asked.sourceAccountId = context->sourceAccountId;
    asked.event = event;
    asked.accounts = accounts;
    outcome_->dismiss();
    try {
        // Until the step ends otherwise than refused, or the choice is
        // left: a refusal opens the choice again as it was, with the
        // refusal told in it (the page's line stays hidden under it).
        for (;;) {
            QCoro::Task<std::optional<OrderedJson>> asking = purchase_->ask(asked);
            const std::optional<OrderedJson> input = co_await std::move(asking);
            if (!self || !input || !contextCurrent(*context))
                co_return;
            guard_->startBusy();
            QCoro::Task<OrderedJson> quoting =
                service_->purchaseQuote(context->actorId, textOf(event, u"event_id"), *input);
            const OrderedJson quote = co_await std::move(quoting);
            if (!self || guard_->disposed())
                co_return;
            // The balance is checked before the PIN: one not read yet is
            // read first.
            const QPointer<WalletProvider> wallet = money_.wallet;
            if (wallet && !wallet->exactBalanceFor(textOf(quote, u"currency"))) {
                QCoro::Task<void> reading = wallet->loadBalance(true);
                co_await std::move(reading);
            }
            if (!self || guard_->disposed())
                co_return;
            guard_->setBusy(false);
            if (!contextCurrent(*context))
                co_return;
            MoneyStep step = purchaseStep(event, *input, quote, *context);
            QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
            const MoneyStepOutcome::Result ended = co_await std::move(running);
            if (!self || ended != MoneyStepOutcome::Result::Refused || !contextCurrent(*context))
                co_return;
            asked.kept = *input;
            asked.refusal = outcome_->text();
        }
    } catch (...) {
        if (self && !guard_->disposed())
            guard_->setBusy(false);
        if (self && guard_->current(context->generation))
            guard_->fail(std::current_exception());
    }
}

MoneyStep TicketEventScreenState::purchaseStep(const OrderedJson &event, const OrderedJson &input,
                                               const OrderedJson &quote, const Context &context)
{
    const QString currency = textOf(quote, u"currency");
    QString source = textOf(quote, u"source_account_number");
    if (source.isEmpty())
        source = textOf(input, u"source_account_id");
    const QString organizer = textOf(quote, u"organizer_display_name", textOf(event, u"organizer_display_name"));
    // What is bought, from whom, out of which account, with its fee and
    // its total, as the quote states them.
    MoneyStepReview review(QStringLiteral("Vérifier mon achat"));
    review.line(transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement"), textOf(event, u"title"));
    if (transport_) {
        review.line(QStringLiteral("Transporteur"), textOf(event, u"operator_name"))
            .line(QStringLiteral("Période"), ticketDate(event.value(u"starts_at")) + QStringLiteral(" – ")
                                                 + ticketDate(event.value(u"ends_at")));
    }
    review.line(QStringLiteral("Catégorie"), textOf(quote, u"category_name"))
        .line(QStringLiteral("Quantité"), textOf(quote, u"quantity"))
        .line(QStringLiteral("Prix unitaire"), financialMoneyText(textOf(quote, u"unit_price"), currency))
        .amount(textOf(quote, u"amount"), currency)
        .fee(textOf(quote, u"fee_amount"))
        .total(textOf(quote, u"total_debited"))
        .recipient(organizer, transport_ ? QStringLiteral("Transporteur payé") : QStringLiteral("Organisateur"))
        .debited(QStringLiteral("Compte source · ") + source)
        .line(QStringLiteral("Devis valable jusqu’au"),
              ticketDate(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa)"))
        .closing(TicketingTexts::terms(event));
    MoneyStep step(MoneyStepNames::ticketPurchase);
    step.review = review;
    step.quoteExpiresAt = textOf(quote, u"expires_at");
    // The balance the page reads is the active account's: another source
    // is checked by the service.
    if (money_.wallet && textOf(input, u"source_account_id") == context.sourceAccountId) {
        step.facts.available = money_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = transport_ ? QStringLiteral("Confirmer l’achat du titre") : QStringLiteral("Confirmer l’achat de billets");
    step.receiptTitle = transport_ ? QStringLiteral("Achat du titre") : QStringLiteral("Achat de billets");
    if (AuthProvider *auth = guard_->auth())
        step.receiptPayer = auth->displayNameText();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    OrderedJson evidence = OrderedJson::object();
    evidence.set(QStringLiteral("quantity"), quote.value(u"quantity"));
    const QString bought = transport_ ? QStringLiteral("Achat du titre confirmé.") : QStringLiteral("Achat de billets confirmé.");
    step.send = intentStepSend(FinancialIntentKind::ticketPurchase, std::move(body), quote.value(u"amount"), context, bought,
                               std::move(evidence));
    // The choice closed when it was sent: the next one opens new.
    runOnTheSheet(step, context);
    return step;
}

void TicketEventScreenState::refund(const QString &orderId)
{
    if (!outcome_->busy())
        refundedId_ = orderId;
    doRefund(orderId);
}

TicketEventScreenState::ToldAt TicketEventScreenState::toldAt() const
{
    const QString step = outcome_->stepName();
    if (step == MoneyStepNames::ticketRefund)
        return AtRefund;
    if (step == MoneyStepNames::ticketPayout)
        return AtPayout;
    return AtPurchase;
}

QCoro::Task<> TicketEventScreenState::doRefund(QString orderId)
{
    QPointer<TicketEventScreenState> self(this);
    const std::optional<OrderedJson> order = ownOrder(orderId);
    if (!event_ || !order || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const OrderedJson event = *event_;
    const QString eventId = textOf(event, u"event_id");
    const QString currency = textOf(*order, u"currency");
    const QString amount = textOf(*order, u"amount");
    const QString origin = textOf(*order, u"source_account_label") + QStringLiteral(" · ")
        + ZorvaneAccountNumber::format(textOf(*order, u"source_account_number"));
    // The shared road: the order read again before the review (still held,
    // the event still cancelled), the review of what comes back from the
    // event's reserve and to which account, the PIN, the refund sent once
    // as a financial intent, one outcome on the sheet.
    MoneyStep step(MoneyStepNames::ticketRefund);
    step.review = MoneyStepReview(QStringLiteral("Rembourser ma commande ?"))
                      .line(QStringLiteral("Commande"), textOf(*order, u"quantity") + QStringLiteral(" billet(s)"))
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(origin, QStringLiteral("Compte d’origine"))
                      .debited(reserveOf(event), QStringLiteral("Débité de"))
                      .closing(QStringLiteral("La commande entière sera remboursée ; aucun compte destinataire différent "
                                              "ne peut être choisi."));
    step.pinTitle = QStringLiteral("Confirmer mon remboursement");
    step.receiptTitle = QStringLiteral("Commande remboursée");
    step.receiptPayer = reserveOf(event);
    const QString actor = context->actorId;
    const TicketingService *service = service_.get();
    const bool transport = transport_;
    step.check = [self, service, actor, eventId, orderId, transport]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading =
            transport ? service->transportOrders(actor, eventId, 0) : service->orders(actor, eventId, 0);
        const OrderedJson mine = co_await std::move(reading);
        // An order beyond the first page is left to the service.
        for (const OrderedJson &row : mapsOf(mine, u"orders")) {
            if (textOf(row, u"order_id") == orderId && textOf(row, u"status") != u"held") {
                // Named first: a braced value in a co_return is destroyed
                // twice by GCC 12.
                std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
                refused->text = notRefundableText;
                co_return refused;
            }
        }
        co_return std::nullopt;
    };
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("event_id"), event.value(u"event_id"));
    body.set(QStringLiteral("order_id"), order->value(u"order_id"));
    step.send = intentStepSend(FinancialIntentKind::ticketRefund, std::move(body), order->value(u"amount"), *context,
                               QStringLiteral("Commande remboursée."), OrderedJson::object());
    runOnTheSheet(step, *context);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result ended = co_await std::move(running);
    // A refusal read before the PIN: the sheet shows what is true now.
    if (self && ended == MoneyStepOutcome::Result::Refused && contextCurrent(*context))
        load();
}

QString TicketEventScreenState::reserveOf(const OrderedJson &event) const
{
    return (transport_ ? QStringLiteral("Réserve du trajet « ") : QStringLiteral("Réserve de l’événement « "))
        + textOf(event, u"title") + QStringLiteral(" »");
}

MoneyStep::Send TicketEventScreenState::intentStepSend(FinancialIntentKind kind, OrderedJson body,
                                                       std::optional<OrderedJson> amount, const Context &context,
                                                       QString done, OrderedJson evidence)
{
    OrderedJson presentation = presentationOf(event_ ? *event_ : OrderedJson::object(), amount, evidence);
    const QPointer<TicketEventScreenState> self(this);
    const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
        return self && self->contextCurrent(context);
    };
    return intentMoneyStepSend(kind, money_.intents, money_.wallet, std::move(body), std::move(presentation), check,
                               stillCurrent(context), [done](const OrderedJson &) { return done; });
}

OrderedJson TicketEventScreenState::presentationOf(const OrderedJson &event, const std::optional<OrderedJson> &amount,
                                                   const OrderedJson &evidence) const
{
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("event_id"), event.value(u"event_id"));
    presentation.set(QStringLiteral("title"), event.value(u"title"));
    presentation.set(QStringLiteral("currency"), event.value(u"currency"));
    if (amount && !amount->isNull())
        presentation.set(QStringLiteral("amount"), *amount);
    if (transport_) {
        presentation.set(QStringLiteral("transport_mode"), event.value(u"transport_mode"));
        for (const OrderedJson::Member &member : evidence.members())
            presentation.set(member.first, member.second);
    }
    return presentation;
}

void TicketEventScreenState::runOnTheSheet(MoneyStep &step, const Context &context)
{
    // Nothing typed to empty: the sheet is read again once it is done.
    const QPointer<TicketEventScreenState> self(this);
    const auto reload = [self] {
        if (self)
            self->load();
    };
    closedFormMoneyStep(step, stillCurrent(context), reload, stepReview_, stepPin_);
}

void TicketEventScreenState::reauthorize(const QString &orderId)
{
    doReauthorize(orderId);
}

QCoro::Task<> TicketEventScreenState::doReauthorize(QString orderId)
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !ownOrder(orderId) || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const QString eventId = currentEventId();
    const std::function<bool()> still = stillCurrent(*context);
    const QString actorId = context->actorId;
    const TicketingService *service = service_.get();
    const std::function<QCoro::Task<void>(QString)> send = [service, actorId, eventId, orderId](QString pin) {
        return service->reauthorize(actorId, eventId, orderId, pin);
    };
    QCoro::Task<> writing =
        guard_->pinnedWrite(QStringLiteral("Reconfirmer ma commande"), context->generation, still, send, reconfirmedText);
    co_await std::move(writing);
}

void TicketEventScreenState::scan()
{
    if (!event_ || !canAct() || !isTrue(*event_, u"can_scan"))
        return;
    scanning_ = capture();
    if (!scanning_)
        return;
    if (transport_)
        Q_EMIT scanRequested(QStringLiteral("Contrôler un embarquement"),
                             QStringLiteral("Scannez le QR temporaire affiché par le voyageur."),
                             QStringLiteral("Vérifiez le titre et confirmez ce passage avec votre PIN."));
    else
        Q_EMIT scanRequested(QStringLiteral("Contrôler un billet"), QStringLiteral("Scannez le QR privé présenté à l’entrée."),
                             QStringLiteral("La lecture seule ne valide aucune entrée. Vous vérifierez le billet et "
                                            "saisirez votre PIN."));
}

void TicketEventScreenState::scanClosed()
{
    scanning_.reset();
}

void TicketEventScreenState::acceptScan(bool ticketTarget, bool boardingTarget, const QString &value)
{
    const std::optional<Context> context = scanning_;
    scanning_.reset();
    if (!context || !contextCurrent(*context) || !event_)
        return;
    // A code of the other kind sends nothing.
    if (transport_ ? !boardingTarget : !ticketTarget) {
        guard_->showNotice(transport_ ? wrongBoardingText : wrongTicketText);
        return;
    }
    if (!TicketingLinks::validToken(value)) {
        guard_->showNotice(transport_ ? wrongBoardingText : wrongTicketText);
        return;
    }
    doCheckin(*context, value.toLower());
}

QCoro::Task<> TicketEventScreenState::doCheckin(Context context, QString token)
{
    QPointer<TicketEventScreenState> self(this);
    const std::function<bool()> still = stillCurrent(context);
    const OrderedJson event = *event_;
    guard_->startBusy();
    try {
        QCoro::Task<OrderedJson> previewing = service_->checkinPreview(context.actorId, textOf(event, u"event_id"), token);
        const OrderedJson answer = co_await std::move(previewing);
        if (self && contextCurrent(context)) {
            const OrderedJson *inner = answer.find(u"ticket");
            const OrderedJson ticket = inner && inner->isObject() ? *inner : answer;
            QString title = textOf(ticket, u"event_title");
            if (title.isEmpty())
                title = textOf(event, u"title");
            QString text = (transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement")) + QStringLiteral(" : ")
                + title + QStringLiteral("\nCatégorie : ") + textOf(ticket, u"category_name") + u'\n'
                + (transport_ ? QStringLiteral("Titre") : QStringLiteral("Billet")) + QStringLiteral(" : ")
                + textOf(ticket, u"ticket_id") + QStringLiteral("\nÉtat : ")
                + (transport_ ? QStringLiteral("Titre disponible") : TicketingTexts::status(ticket.value(u"status")));
            if (ticket.find(u"buyer_display_name") && !textOf(ticket, u"buyer_display_name").isEmpty())
                text += QStringLiteral("\nCompte Zorvane identifié : ") + textOf(ticket, u"buyer_display_name")
                    + QStringLiteral(" · ") + textOf(ticket, u"buyer_account_masked");
            text += QStringLiteral("\n\n")
                + (transport_ ? QStringLiteral("Confirmer enregistre cet embarquement et rend ce QR inutilisable.")
                              : QStringLiteral("Une seule validation serveur est autorisée. Confirmer marquera l’entrée "
                                               "comme utilisée."));
            const QString reviewTitle = transport_ ? QStringLiteral("Vérifier le titre avant l’embarquement")
                                                   : QStringLiteral("Vérifier le billet avant l’entrée");
            const QString expiresAt = textOf(answer, u"expires_at");
            QCoro::Task<bool> reviewing = confirm(context, reviewTitle, text, expiresAt);
            const QString pinTitle =
                transport_ ? QStringLiteral("Valider l’embarquement") : QStringLiteral("Valider l’entrée du billet");
            QCoro::Task<std::optional<QString>> pinning =
                guard_->pinAfterReview(std::move(reviewing), pinTitle, context.generation, still);
            const std::optional<QString> pin = co_await std::move(pinning);
            if (pin) {
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("quote_id"), answer.value(u"quote_id"));
                OrderedJson evidence = OrderedJson::object();
                evidence.set(QStringLiteral("ticket_id"), ticket.value(u"ticket_id"));
                const QString success =
                    transport_ ? QStringLiteral("Embarquement validé") : QStringLiteral("Entrée validée");
                QCoro::Task<> running = execute(FinancialIntentKind::ticketCheckin, std::move(body), *pin, context,
                                                success, std::nullopt, std::move(evidence));
                co_await std::move(running);
            }
        }
    } catch (...) {
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

void TicketEventScreenState::requestAgent()
{
    if (!event_ || !canAct() || !isTrue(*event_, u"is_owner"))
        return;
    granting_ = capture();
    if (granting_)
        Q_EMIT agentRequested();
}

void TicketEventScreenState::chooseAgent(const QString &account)
{
    const std::optional<Context> context = granting_;
    granting_.reset();
    // A blank account sends nothing.
    if (!context || account.trimmed().isEmpty() || !contextCurrent(*context))
        return;
    doStaff(*context, account.trimmed(), std::nullopt);
}

void TicketEventScreenState::revoke(const QString &mandateId)
{
    if (!event_ || !canAct() || !isTrue(*event_, u"is_owner"))
        return;
    for (const OrderedJson &mandate : staff_) {
        if (textOf(mandate, u"mandate_id") == mandateId) {
            if (const std::optional<Context> context = capture())
                doStaff(*context, QString(), mandate);
            return;
        }
    }
}

QCoro::Task<> TicketEventScreenState::doStaff(Context context, QString account, std::optional<OrderedJson> revoke)
{
    QPointer<TicketEventScreenState> self(this);
    const QString eventId = currentEventId();
    bool started = false;
    try {
        if (revoke) {
            QString masked = textOf(*revoke, u"account_masked");
            if (masked.isEmpty())
                masked = textOf(*revoke, u"account_number_masked");
            QCoro::Task<bool> reviewing = confirm(context, QStringLiteral("Révoquer cet agent ?"),
                                                  QStringLiteral("Le mandat de contrôle pour le compte ") + masked
                                                      + QStringLiteral(" sera révoqué uniquement pour cet événement."),
                                                  std::nullopt);
            const bool confirmed = co_await std::move(reviewing);
            if (!self || !confirmed)
                co_return;
        }
        if (!self || !contextCurrent(context))
            co_return;
        const QString pinTitle = revoke ? QStringLiteral("Révoquer le mandat") : QStringLiteral("Autoriser un agent de contrôle");
        QCoro::Task<std::optional<QString>> pinning = guard_->pin(pinTitle, context.generation);
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!self || !pin || !contextCurrent(context))
            co_return;
        started = true;
        guard_->startBusy();
        QCoro::Task<void> sending = revoke ? service_->revokeStaff(context.actorId, eventId, textOf(*revoke, u"mandate_id"), *pin)
                                           : service_->addStaff(context.actorId, eventId, account, *pin);
        co_await std::move(sending);
        if (self && guard_->current(context.generation)) {
            guard_->setBusy(false);
            load();
        }
    } catch (...) {
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    if (self && started && !guard_->disposed())
        guard_->setBusy(false);
}

void TicketEventScreenState::payout()
{
    doPayout();
}

QCoro::Task<> TicketEventScreenState::doPayout()
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !canAct() || !isTrue(*event_, u"is_owner"))
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const OrderedJson event = *event_;
    const QString eventId = textOf(event, u"event_id");
    const QString reserve = reserveOf(event);
    const QString actor = context->actorId;
    const TicketingService *service = service_.get();
    const std::function<bool()> still = stillCurrent(*context);
    // The shared road: the quote read within the press (what the reserve
    // pays, to whom, until when), the review of the payout and of what it
    // leaves reserved, the PIN, the payout sent once as a financial intent
    // under the quote, one outcome on the sheet.
    MoneyStep step(MoneyStepNames::ticketPayout);
    step.pinTitle = QStringLiteral("Verser les recettes");
    step.receiptTitle = QStringLiteral("Recettes versées");
    step.receiptPayer = reserve;
    auto quoted = std::make_shared<OrderedJson>();
    step.prepare = quotedMoneyStep([service, actor, eventId] { return service->payoutQuote(actor, eventId); }, still,
                                   [event, reserve, quoted](MoneyStep &running, const OrderedJson &quote) {
        *quoted = quote;
        running.review = payoutReview(event, quote, reserve);
        running.quoteExpiresAt = textOf(quote, u"expires_at");
        const QString currency = textOf(quote, u"currency");
        const QString reserved = textOf(quote, u"reserved_amount", QStringLiteral("0.00"));
        running.pinNote = QStringLiteral("Net versé ") + financialMoneyText(textOf(quote, u"net_settlement"), currency)
            + QStringLiteral(" au compte ") + ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number"));
        // The receipt keeps where the money went and what stays reserved.
        running.receiptLines = {
            {QStringLiteral("Compte"), ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number"))},
            {QStringLiteral("Réserve après ce versement"), financialMoneyText(reserved, currency)},
        };
        if (financialAmountInput(reserved))
            running.receiptLines.append({QStringLiteral("Versement partiel"),
                                         QStringLiteral("les commandes protégées restent réservées, sans débit.")});
    });
    const MoneyStep::Send sendOf = [self, captured = *context, quoted](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quoted->value(u"quote_id"));
        const MoneyStep::Send sending = self->intentStepSend(FinancialIntentKind::ticketPayout, std::move(body),
                                                             quoted->value(u"amount"), captured,
                                                             QStringLiteral("Recettes versées."), OrderedJson::object());
        QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sent);
        const WriteOutcome receipted = appliedWithRecord(outcome, u"payout");
        co_return receipted;
    };
    step.send = sendOf;
    runOnTheSheet(step, *context);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result ended = co_await std::move(running);
    // A quote refused (paid out or cancelled since the sheet was read): the
    // sheet shows what is true now.
    if (self && ended == MoneyStepOutcome::Result::Refused && contextCurrent(*context))
        load();
}

MoneyStepReview TicketEventScreenState::payoutReview(const OrderedJson &event, const OrderedJson &quote,
                                                     const QString &reserve)
{
    const QString currency = textOf(quote, u"currency");
    const QString organizer = textOf(quote, u"organizer_display_name", textOf(event, u"organizer_display_name"));
    const QString reserved = textOf(quote, u"reserved_amount", QStringLiteral("0.00"));
    return MoneyStepReview(QStringLiteral("Vérifier le versement des recettes"))
        .recipient(organizer, QStringLiteral("Titulaire organisateur"))
        .line(QStringLiteral("Libellé du compte"), textOf(quote, u"destination_account_label"))
        .line(QStringLiteral("Compte"), ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number")))
        .amount(textOf(quote, u"amount"), currency, QStringLiteral("Commandes disponibles à verser"))
        .fee(textOf(quote, u"fee_amount"))
        .total(textOf(quote, u"total_debited"), QStringLiteral("Total débité de la réserve"))
        .line(QStringLiteral("Net versé"), financialMoneyText(textOf(quote, u"net_settlement"), currency))
        .line(QStringLiteral("En attente de vérification après ce versement"), financialMoneyText(reserved, currency))
        .debited(reserve, QStringLiteral("Débité de"))
        .closing(QStringLiteral("Après la fin de l’événement, seules les commandes disponibles sont versées. Les commandes "
                                "protégées restent réservées, sans débit, puis nécessitent vérification et nouveau "
                                "versement confirmé.\nDevis valable jusqu’au ")
                 + ticketDate(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa)."));
}

void TicketEventScreenState::cancelEvent()
{
    doCancel();
}

QCoro::Task<> TicketEventScreenState::doCancel()
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !canAct() || !isTrue(*event_, u"is_owner"))
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const OrderedJson eventId = event_->value(u"event_id");
    try {
        QCoro::Task<bool> reviewing = confirm(
            *context, QStringLiteral("Annuler cet événement ?"),
            QStringLiteral("Possible uniquement avant le début : cette action arrête les ventes et invalide tous les "
                           "billets, y compris ceux contrôlés avant le début. Chaque acheteur pourra demander le "
                           "remboursement intégral vers son compte d’origine. Les recettes ne pourront pas être versées."),
            std::nullopt);
        const std::function<bool()> still = stillCurrent(*context);
        QCoro::Task<std::optional<QString>> pinning = guard_->pinAfterReview(
            std::move(reviewing), QStringLiteral("Confirmer l’annulation de l’événement"), context->generation, still);
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!pin)
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("event_id"), eventId);
        QCoro::Task<> running = execute(FinancialIntentKind::ticketCancel, std::move(body), *pin, *context,
                                        QStringLiteral("Événement annulé"), std::nullopt, OrderedJson::object());
        co_await std::move(running);
    } catch (...) {
        if (self && guard_->current(context->generation))
            guard_->fail(std::current_exception());
    }
}

QCoro::Task<> TicketEventScreenState::execute(FinancialIntentKind kind, OrderedJson body, QString pin, Context context,
                                              QString successTitle, std::optional<OrderedJson> amount,
                                              OrderedJson transportEvidence)
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !contextCurrent(context))
        co_return;
    QPointer<FinancialIntentProvider> intents = money_.intents;
    QPointer<WalletProvider> wallet = money_.wallet;
    const OrderedJson event = *event_;
    guard_->startBusy();
    try {
        if (!intents)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        OrderedJson presentation = presentationOf(event, amount, transportEvidence);
        const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
            return self && self->contextCurrent(context);
        };
        QCoro::Task<OrderedJson> running =
            intents->execute(std::move(body), kind, std::move(pin), std::nullopt, std::move(presentation), check);
        const OrderedJson result = co_await std::move(running);
        // A transport outcome the feedback host has already shown needs no
        // dialog of its own: it is acknowledged only when the host showed
        // an authoritative confirmation under its key.
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        QPointer<OperationFeedbackController> controller = host && host->active() ? host->controller() : nullptr;
        if (self && contextCurrent(context) && transport_ && controller && isTrue(result, u"_client_intent_notice_shown")) {
            const QString key = result.value(u"_client_intent_key").toString();
            if (!key.isEmpty()) {
                QTimer frame;
                frame.setSingleShot(true);
                frame.start(0);
                // The timer's own awaiter (awaiting its timeout signal binds
                // the signal's private tag to nothing).
                co_await frame;
                if (self && controller && contextCurrent(context) && controller->hasPresentedAuthoritativeConfirmation(key)) {
                    const std::optional<QString> acknowledged = key;
                    QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents, QPointer<QObject>(self.data()), acknowledged);
                    co_await std::move(acknowledging);
                }
            }
            if (self && contextCurrent(context)) {
                guard_->setBusy(false);
                load();
            }
        } else if (self && contextCurrent(context)) {
            TicketReceiptState::Request shown = MoneyResultState::requestFor(context, successTitle);
            shown.result = result;
            const std::function<bool()> still = stillCurrent(context);
            QCoro::Task<bool> presenting = receipt_->present(std::move(shown), result, intents, wallet, still);
            if (co_await std::move(presenting)) {
                guard_->setBusy(false);
                load();
            }
        }
    } catch (const FinancialIntentFeedbackException &) {
        // The intent stays in the journal for its follow-up; the feedback
        // host has shown it for a transport offer.
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        const bool hosted = transport_ && host && host->active() && host->controller();
        if (self && guard_->current(context.generation) && !hosted)
            guard_->fail(std::current_exception());
    } catch (...) {
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

void TicketEventScreenState::showTicket(const QString &orderId, int ticketIndex)
{
    const std::optional<OrderedJson> order = ownOrder(orderId);
    if (!order || !event_ || !guard_->signedIn())
        return;
    const QList<OrderedJson> tickets = mapsOf(*order, u"tickets");
    if (ticketIndex < 0 || ticketIndex >= tickets.size())
        return;
    MoneyDialogSession session{guard_->actorIdText(), guard_->userType()};
    OrderedJson ticket = tickets.at(ticketIndex);
    if (transport_) {
        boarding_->show(service_.get(), std::move(session), *event_, std::move(ticket));
        return;
    }
    ticket.set(QStringLiteral("event_id"), event_->value(u"event_id"));
    ticket.set(QStringLiteral("event_title"), event_->value(u"title"));
    ticket.set(QStringLiteral("category_name"), order->value(u"category_name"));
    for (QStringView key : {QStringView(u"starts_at"), QStringView(u"ends_at"), QStringView(u"venue")}) {
        if (const OrderedJson *value = event_->find(key))
            ticket.set(key.toString(), *value);
    }
    private_->show(std::move(session), std::move(ticket));
}
