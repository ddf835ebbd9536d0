/*
 * Drives the gift cards page by joining a session guard, three paged tabs and the states of the
 * page's dialogs around one service. The guard calls load and clearPrivate, the tabs call fetch
 * for their pages, and the changes of both reach QML through this object's own signal. A purchase
 * or a scan notes the guard's generation when it starts and compares it when the result comes, so
 * a result of a former session is dropped. beginScan must come before scanned, as it takes the
 * session the scan is bound to.
 */
#include "personal/giftcards/gift_cards_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "personal/contacts/contact_intents.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_merchant_states.h"
#include "personal/giftcards/gift_products_state.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QTimer>

namespace {

// Both tables are indexed by Tab, and the two gift tabs share their keys. A change in the enum's
// order must be followed here and in fetch.
const QStringView itemKeys[] = {u"gifts", u"gifts", u"requests"};
const QStringView idKeys[] = {u"gift_id", u"gift_id", u"request_id"};

} // namespace

GiftCardsScreenState::GiftCardsScreenState(QObject *parent)
    : GiftCardsScreenState(GiftContext::fromApp(), parent)
{
}

GiftCardsScreenState::GiftCardsScreenState(GiftContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // Built first because the tabs take it, and attached last, so that load and clearPrivate find
    // the tabs and the service in place when the guard calls them.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &GiftCardsScreenState::changed);
    if (context_.client)
        service_ = std::make_unique<GiftCardService>(*context_.client);
    // The states receive the service as a bare pointer, null without a client. service_ is a
    // member, gone before ~QObject deletes these children, so their destructors must not reach for
    // it.
    picker_ = new GiftPartnerPickerState(context_, service_.get(), this);
    purchase_ = new GiftPurchaseState(context_, service_.get(), picker_, this);
    merchantRequest_ = new GiftMerchantRequestState(context_, service_.get(), outcome_, this);
    requestStatus_ = new GiftRequestStatusState(context_, outcome_, this);
    products_ = new GiftProductsState(context_, service_.get(), this);
    tabs_ = new GroupFinanceTabs(guard_, {itemKeys[0], itemKeys[1], itemKeys[2]}, {idKeys[0], idKeys[1], idKeys[2]},
                                 {&GiftCardService::rows, &GiftCardService::hasMore, &GiftCardService::merge},
                                 [this](int tab, QString actor, int offset) { return fetch(tab, actor, offset); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &GiftCardsScreenState::changed);
    connect(tabs_, &GroupFinanceTabs::changed, this, &GiftCardsScreenState::changed);
    requestExpiry_ = new QTimer(this);
    requestExpiry_->setSingleShot(true);
    // The cards hold computed text: changed makes QML read them again, then the timer is set for
    // the next request to run out.
    connect(requestExpiry_, &QTimer::timeout, this, [this] {
        Q_EMIT changed();
        armRequestExpiry();
    });
    connect(tabs_, &GroupFinanceTabs::changed, this, &GiftCardsScreenState::armRequestExpiry);
    // The generation is the one create handed over, so a purchase that ends after a change of
    // session opens nothing.
    connect(purchase_, &GiftPurchaseState::purchased, this, [this](const QString &giftId, qint64 generation) {
        if (guard_->current(generation) && !giftId.isEmpty())
            Q_EMIT openRequested(giftId);
    });
    // Takes the address, not the value: at this point scanGeneration_ is still 0, and the closing
    // dialog must be compared with what the latest beginScan stored.
    const auto reloadAfter = [this](qint64 *generation) {
        return [this, generation] {
            if (guard_->current(*generation))
                load();
        };
    };
    connect(merchantRequest_, &GiftMerchantRequestState::closed, this, reloadAfter(&scanGeneration_));
    connect(requestStatus_, &GiftRequestStatusState::closed, this, [this] { load(); });
    guard_->attach(context_.auth);
}

GiftCardsScreenState::~GiftCardsScreenState()
{
    // Done while the members still stand: the guard's callbacks reach into them, and the guard
    // itself, a child, is deleted only later by ~QObject.
    guard_->dispose();
}

void GiftCardsScreenState::setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
{
    // The first state gets copies and the second the moved originals; in the other order the first
    // would receive emptied functions.
    merchantRequest_->setStepDialogs(review, pin);
    requestStatus_->setStepDialogs(std::move(review), std::move(pin));
}

void GiftCardsScreenState::setContact(const QVariant &contact)
{
    contact_ = contact;
    Q_EMIT changed();
    // The flag is set only once a contact yields an account, so an unusable contact does not spend
    // the single automatic opening.
    if (prefillHandled_ || contactReference().isEmpty())
        return;
    prefillHandled_ = true;
    QPointer<GiftCardsScreenState> self(this);
    // Opens the purchase on the next turn of the event loop, out of the property's setter; the
    // account is read again because the session may have changed in between.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->contactReference().isEmpty())
            self->create(false);
    });
}

QString GiftCardsScreenState::contactReference() const
{
    return contactPaymentAccount(contact_, guard_->signedIn(), guard_->auth());
}

QVariantList GiftCardsScreenState::received() const
{
    QVariantList cards;
    for (const OrderedJson &gift : tabs_->items(Received))
        cards.append(GiftTexts::tile(gift));
    return cards;
}

QVariantList GiftCardsScreenState::offered() const
{
    QVariantList cards;
    for (const OrderedJson &gift : tabs_->items(Offered))
        cards.append(GiftTexts::tile(gift));
    return cards;
}

QVariantList GiftCardsScreenState::requestCards() const
{
    using GiftTexts::text;
    QVariantList cards;
    // One instant serves all the rows. An end equal to it counts as run out, the exact complement
    // of the later-than-now test in armRequestExpiry.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const OrderedJson &request : tabs_->items(Requests)) {
        const QString merchant = text(request, u"merchant_name");
        // A request waiting on its beneficiary says until when it holds,
        // and that it ran out once it did.
        QString status = GiftTexts::status(request.value(u"status"));
        const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(request.value(u"expires_at"));
        if (text(request, u"status") == u"pending" && until) {
            if (*until <= now)
                status = GiftTexts::status(OrderedJson(QStringLiteral("expired")));
            else
                status += QStringLiteral(" · valable jusqu’au ") + GiftTexts::date(request.value(u"expires_at"))
                    + QStringLiteral(" (Kinshasa)");
        }
        cards.append(QVariantMap{
            {QStringLiteral("title"), merchant.isEmpty() ? QStringLiteral("Paiement chez le partenaire") : merchant},
            {QStringLiteral("subtitle"), GiftTexts::money(request.value(u"amount"), text(request, u"currency")) + u'\n'
                                             + status}});
    }
    return cards;
}

// Finds the earliest end still ahead among pending requests. At 12:00, with ends at 11:59, 12:02
// and 12:05, it waits for 12:02 plus half a second, a margin that puts the redraw past the end.
void GiftCardsScreenState::armRequestExpiry()
{
    requestExpiry_->stop();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> next;
    for (const OrderedJson &request : tabs_->items(Requests)) {
        const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(request.value(u"expires_at"));
        if (GiftTexts::text(request, u"status") == u"pending" && until && *until > now && (!next || *until < *next))
            next = until;
    }
    if (!next)
        return;
    // A QTimer holds an int of milliseconds: a far end is waited for in steps.
    const qint64 wait = std::min<qint64>(now.msecsTo(*next) + 500, qint64(24) * 24 * 3600 * 1000);
    // The cap of 24 days is 2,073,600,000 ms, below the int limit of 2,147,483,647. An end 30 days
    // off is waited for in 24 days and then about 6; a timeout before the end just arms the timer
    // again.
    requestExpiry_->start(int(wait));
}

void GiftCardsScreenState::clearPrivate()
{
    tabs_->clear();
    Q_EMIT changed();
}

// Needs service_ set and does not test it: load and loadMore tell the tabs whether it exists. A
// tab without its own case would read the merchant's requests.
QCoro::Task<OrderedJson> GiftCardsScreenState::fetch(int tab, QString actor, int offset)
{
    switch (tab) {
    case Received:
        return service_->mine(actor, offset, false);
    case Offered:
        return service_->mine(actor, offset, true);
    default:
        return service_->merchantRequests(actor, offset);
    }
}

void GiftCardsScreenState::load()
{
    if (!tabs_->load(service_ != nullptr))
        clearPrivate();
}

void GiftCardsScreenState::loadMore(int tab)
{
    tabs_->loadMore(tab, service_ != nullptr);
}

void GiftCardsScreenState::create(bool productMode)
{
    if (!canAct() || !service_)
        return;
    purchase_->start(guard_->actorIdText(), guard_->userType(), contactReference(),
                     productMode, guard_->generation());
}

bool GiftCardsScreenState::beginScan()
{
    // A refused start also wipes the session of an earlier scan, so a late scanned call finds
    // nothing to act on.
    scanSession_ = canAct() ? GiftSession::now(guard_->actorIdText(), guard_->userType(), context_.accounts) : std::nullopt;
    scanGeneration_ = guard_->generation();
    return scanSession_.has_value();
}

void GiftCardsScreenState::scanned(const QString &kind, const QString &value)
{
    if (!scanSession_)
        return;
    doScan(kind, value);
}

QCoro::Task<> GiftCardsScreenState::doScan(QString kind, QString value)
{
    QPointer<GiftCardsScreenState> self(this);
    // Copied because a new beginScan may replace the members while the preview is awaited.
    const GiftSession session = *scanSession_;
    const qint64 generation = scanGeneration_;
    QPointer<MoneyAccountsProvider> accounts = context_.accounts;
    // Tests self first, since the object may be gone after the await; then the generation, the
    // account and the session must all be those of the scan's start.
    auto still = [self, generation, accounts, session]() {
        return self && self->guard_->contextCurrent(generation, accounts, session.revision, session.accountId)
            && session.holds(self->context_.auth, accounts);
    };
    if (!still())
        co_return;
    // Only a complete gift QR goes to the service; its token is read again
    // from the scanned value.
    const std::optional<QString> token = kind == u"gift_card" ? GiftCardQr::tokenFrom(
                                                                    QStringLiteral("ZORVANE:GIFT:V1:") + value)
                                                              : std::nullopt;
    // Reached with another kind of QR or with a value tokenFrom turned down; busy is not raised
    // yet, so there is nothing to undo.
    if (!token) {
        guard_->showNotice(notGiftText);
        co_return;
    }
    // While this is raised canAct is false, and create, beginScan and manageProducts refuse to
    // start.
    guard_->setBusy(true);
    guard_->setError(std::nullopt);
    try {
        QCoro::Task<OrderedJson> asking = service_->preview(session.actorId, *token);
        const OrderedJson preview = co_await std::move(asking);
        if (still())
            merchantRequest_->start(session, *token, preview);
    } catch (...) {
        // Asks for less than still(): the object and the generation, not the account.
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    // Lowered even when the result was dropped as stale, or the page would stay unable to act.
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

void GiftCardsScreenState::merchantStatus(int index)
{
    // The index is a row of requestCards, which gives exactly one card per request; skipping a
    // request there would open the wrong one here.
    if (index < 0 || index >= tabs_->items(Requests).size() || !guard_->signedIn())
        return;
    requestStatus_->start(guard_->actorIdText(), guard_->userType(), tabs_->items(Requests).at(index));
}

void GiftCardsScreenState::manageProducts()
{
    if (canAct() && service_)
        products_->start(guard_->actorIdText(), guard_->userType());
}
