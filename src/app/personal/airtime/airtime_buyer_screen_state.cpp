/*
 * Backs the screen where a buyer reserves airtime from a cabine: it loads the catalogue, policy,
 * cabines, offers and orders, holds the buyer's choices, and derives the texts and lists to
 * display. The session object decides who the actor is and calls back to wipe private state or to
 * reload it. Choices narrow in order, cabine then currency and offer, and changing one of these
 * drops the offer and the accepted terms. Loads are coroutines that outlive the call that started
 * them, so after each wait they compare the session generation, and for reloads and offers a
 * counter of their own, before touching members. Getters recompute from the stored rows, and
 * changed() tells the view to read them again.
 */
#include "personal/airtime/airtime_buyer_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_review.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// Fallback for statusText(), used when there is neither a catalogue error nor a message in the
// catalogue.
const QString defaultStatus = QStringLiteral(
    "Zorvane définit les offres et leurs prix. Choisissez une cabine et un produit disponibles ; la réservation ne "
    "confirme aucune livraison.");
const QString catalogUnverified = QStringLiteral(
    "Le catalogue des cabines autorisées ne peut pas être vérifié. Aucune réservation n’est permise.");

} // namespace

using Airtime::choice;
using Airtime::str;

QString AirtimeBuyerScreenState::outOfBoundsText()
{
    return QStringLiteral("Respectez les bornes Zorvane, avec 2 décimales USD ou des francs CDF entiers.");
}

AirtimeBuyerScreenState::AirtimeBuyerScreenState(QObject *parent)
    : AirtimeBuyerScreenState(
          PaymentHolders::fromApp(),
          AirtimeCabineSession::pinOver(this),
          [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
    // The purchase asks its PIN on the shared card; the order actions keep
    // the session's dialog.
    scriptedPin_ = PinAsk();
}

// holders_ and scriptedPin_ take their copies in the initializer list, because the body later
// moves holders and askPin into the session. The hooks must be set before start(), so that the
// session can already wipe and reload this page when it begins.
AirtimeBuyerScreenState::AirtimeBuyerScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent)
    : AirtimeDialogPage(parent), holders_(holders), clock_(std::move(clock)), scriptedPin_(askPin),
      outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &AirtimeBuyerScreenState::changed);
    session_ = AirtimeCabineSession::forPage(this, std::move(holders), std::move(askPin));
    session_->setHooks(nullptr, [this] { clearPrivateState(); }, [this] { reload(); });
    // Read before start(), while a session that has never run still reports generation 0. The
    // contact is applied after start() because clearPrivateState() empties phoneText_ and would
    // erase a number filled in earlier.
    const bool first = session_->generation() == 0;
    session_->start();
    if (first)
        applyContactIntent();
}

AirtimeBuyerScreenState::~AirtimeBuyerScreenState()
{
    session_->dispose();
}

// Creates the service on first use and keeps it for the life of the page. It dereferences
// holders_.client, so the client must be set before the first load.
AirtimeCabineService &AirtimeBuyerScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<AirtimeCabineService>(*holders_.client);
    return *service_;
}

void AirtimeBuyerScreenState::setContactIntent(const QVariant &intent)
{
    contactIntent_ = intent;
    applyContactIntent();
    Q_EMIT changed();
}

// Fills the phone number from a contact the user picked elsewhere. contactApplied_ makes this a
// single use: clearPrivateState() does not reset it, so a wiped number is not filled in again, and
// text typed later is not overwritten. Callers emit changed() themselves where it is needed.
void AirtimeBuyerScreenState::applyContactIntent()
{
    // Only on the first pass, and only for an intent made in this session by
    // this user.
    if (contactApplied_ || !contactIntent_.canConvert<ContactPaymentIntent>() || session_->generation() > 1)
        return;
    const ContactPaymentIntent intent = contactIntent_.value<ContactPaymentIntent>();
    if (intent.reference().isEmpty() || !session_->allowed() || intent.actor() != session_->actorId()
        || !contactSessionMatches(holders_.auth, intent.actor(), intent.generation()))
        return;
    contactApplied_ = true;
    phoneText_ = intent.reference();
}

// Forgets what belongs to the current actor. Raising both counters makes reloads and offer loads
// still waiting see themselves as outdated and drop their answers. Such an outdated offer load no
// longer lowers offersLoading_, so the flag has to be lowered here or occupied() would stay true.
// The payment currency is kept.
void AirtimeBuyerScreenState::clearPrivateState()
{
    ++reloadGeneration_;
    ++offersGeneration_;
    catalogState_ = OrderedJson::object();
    policyState_ = OrderedJson::object();
    cabineRows_.clear();
    offerRows_.clear();
    orderRows_.clear();
    selectedCabineId_.reset();
    selectedOfferId_.reset();
    selectedAccountId_.reset();
    termsAccepted_ = false;
    offersLoading_ = false;
    cabinesHasMore_ = offersHasMore_ = ordersHasMore_ = false;
    cabinesOffset_ = offersOffset_ = 0;
    catalogError_.reset();
    ordersError_.reset();
    phoneText_.clear();
    amountText_.clear();
    validated_ = false;
}

// offersLoading_ is tested separately because loadOffers() does not raise the session's loading
// flag when it is started by a cabine choice or a page change.
bool AirtimeBuyerScreenState::occupied() const { return session_->busy() || session_->loading() || offersLoading_; }
// catalogState_ is not the raw catalogue answer: reloadTask() has written its combined verdict on
// catalogue, capabilities and policy into it.
bool AirtimeBuyerScreenState::enabled() const { return Airtime::cabineEnabled(catalogState_); }
bool AirtimeBuyerScreenState::canMutate() const { return session_->canMutate(); }

QString AirtimeBuyerScreenState::statusTitle() const
{
    return enabled() ? QStringLiteral("Livraison manuelle par une cabine autorisée") : QStringLiteral("En attente");
}

// A catalogue error wins over the message, which may come from the catalogue or have been put
// there from the capabilities by reloadTask().
QString AirtimeBuyerScreenState::statusText() const
{
    if (catalogError_)
        return *catalogError_;
    const QString message = Airtime::text(catalogState_, u"message");
    return message.isEmpty() ? defaultStatus : message;
}

QStringList AirtimeBuyerScreenState::policyLines() const
{
    if (policyState_.members().empty())
        return {};
    return Airtime::listingPolicyLines(policyState_, false);
}

QVariantList AirtimeBuyerScreenState::cabines() const
{
    return Airtime::cabineChoices(cabineRows_);
}

// Searches the loaded page of cabines, so an id that is not on that page gives nothing even though
// it is still stored. reloadTask() relies on this to detect a choice that has gone.
std::optional<OrderedJson> AirtimeBuyerScreenState::selectedCabine() const
{
    if (!selectedCabineId_)
        return std::nullopt;
    for (const OrderedJson &row : cabineRows_)
        if (Airtime::text(row, u"cabine_id") == *selectedCabineId_)
            return row;
    return std::nullopt;
}

QString AirtimeBuyerScreenState::classificationLine() const
{
    const std::optional<OrderedJson> cabine = selectedCabine();
    if (!cabine)
        return {};
    // There are three outcomes: true, false, and a missing or non-boolean flag. The last one must
    // not pass for a partner cabine, so it gets the "à vérifier" text.
    const OrderedJson *owned = cabine->find(u"is_zorvane_cabine");
    if (owned && owned->isBool())
        return owned->toBool() ? QStringLiteral("Cabine Zorvane explicitement classée")
                               : QStringLiteral("Cabine partenaire · visibilité payée vérifiée par Zorvane");
    return QStringLiteral("Classification de la cabine à vérifier");
}

// Offers are filtered here and not at load time, so offerRows_ keeps both currencies and a
// currency change needs no new request. With USD selected, a CDF offer stays in offerRows_ but is
// neither listed nor selectable.
QList<OrderedJson> AirtimeBuyerScreenState::visibleOffers() const
{
    QList<OrderedJson> list;
    for (const OrderedJson &row : offerRows_)
        if (Airtime::text(row, u"currency") == paymentCurrency_ && Airtime::isTrue(row, u"is_available")
            && Airtime::isTrue(row, u"is_active") && Airtime::isPurchasable(Airtime::text(row, u"product_type")))
            list.append(row);
    return list;
}

// Looks among the visible offers, so an offer that is filtered out stops counting as selected even
// while its id is still stored. Code that needs the offer should call this and not test
// selectedOfferId_.
std::optional<OrderedJson> AirtimeBuyerScreenState::selectedOffer() const
{
    if (!selectedOfferId_)
        return std::nullopt;
    for (const OrderedJson &row : visibleOffers())
        if (Airtime::text(row, u"offer_id") == *selectedOfferId_)
            return row;
    return std::nullopt;
}

QVariantList AirtimeBuyerScreenState::offers() const
{
    QVariantList list;
    for (const OrderedJson &row : visibleOffers())
        list.append(choice(Airtime::text(row, u"offer_id"), Airtime::offerName(row)));
    return list;
}

QString AirtimeBuyerScreenState::selectedOfferId() const
{
    const std::optional<OrderedJson> offer = selectedOffer();
    return offer ? Airtime::text(*offer, u"offer_id") : QString();
}

// Tells "this cabine shows nothing in this currency" apart from "no cabine chosen yet" and "still
// loading".
bool AirtimeBuyerScreenState::offersEmpty() const
{
    return selectedCabineId_ && !offersLoading_ && visibleOffers().isEmpty();
}

// Decides between the two kinds of price: free credit has an amount typed by the buyer within the
// offer's bounds, any other product shows a fixed price.
bool AirtimeBuyerScreenState::freeCredit() const
{
    const std::optional<OrderedJson> offer = selectedOffer();
    return offer && Airtime::text(*offer, u"product_type") == u"free_credit";
}

QString AirtimeBuyerScreenState::offerProduct() const
{
    const std::optional<OrderedJson> offer = selectedOffer();
    return offer ? Airtime::productLabel(Airtime::text(*offer, u"product_type")) : QString();
}

// Amounts can be labelled with paymentCurrency_ because selectedOffer() returns an offer only when
// its own currency equals it.
QStringList AirtimeBuyerScreenState::offerLines() const
{
    const std::optional<OrderedJson> offer = selectedOffer();
    if (!offer)
        return {};
    QStringList lines;
    lines << QStringLiteral("Opérateur : ") + Airtime::providerName(Airtime::text(*offer, u"provider"));
    lines << Airtime::text(*offer, u"content");
    const QString validity = Airtime::text(*offer, u"validity_text");
    lines << QStringLiteral("Validité : ") + (validity.isEmpty() ? QStringLiteral("Non renseignée") : validity);
    if (freeCredit()) {
        lines << QStringLiteral("Bornes Zorvane : ") + financialMoneyText(Airtime::text(*offer, u"min_amount"), paymentCurrency_)
                     + QStringLiteral(" à ") + financialMoneyText(Airtime::text(*offer, u"max_amount"), paymentCurrency_);
    } else {
        // price_amount comes first, and amount is used when it is absent or empty.
        QString price = Airtime::text(*offer, u"price_amount");
        if (price.isEmpty())
            price = Airtime::text(*offer, u"amount");
        lines << QStringLiteral("Prix Zorvane : ") + financialMoneyText(price, paymentCurrency_);
    }
    return lines;
}

QString AirtimeBuyerScreenState::amountLabel() const
{
    return QStringLiteral("Montant du crédit (") + paymentCurrency_ + u')';
}

// False when no offer is selected, since the bounds come from the offer itself.
bool AirtimeBuyerScreenState::amountValid() const
{
    const std::optional<OrderedJson> offer = selectedOffer();
    return offer && Airtime::amountInBounds(amountText_, *offer);
}

// The early return keeps an unchanged text from running formChanged() and emitting changed()
// again.
void AirtimeBuyerScreenState::setAmountText(const QString &text)
{
    if (text == amountText_)
        return;
    amountText_ = text;
    formChanged();
    Q_EMIT changed();
}

// A message held by the purchase outcome comes before the local check. The local check stays
// silent until validated_ is set, and applies to free credit alone because other products have no
// typed amount.
QString AirtimeBuyerScreenState::amountError() const
{
    if (!outcome_->amountText().isEmpty())
        return outcome_->amountText();
    if (!validated_ || !freeCredit() || amountValid())
        return {};
    return outOfBoundsText();
}

// Lists the accounts that may pay: held by the current actor as a user, of the money product,
// active, not owned by Zorvane and with the spend permission. A missing permission reads as false
// and excludes the account. Without an accounts object the list is empty, which also blocks
// purchaseAllowed().
QList<QVariantMap> AirtimeBuyerScreenState::personalAccounts() const
{
    QList<QVariantMap> list;
    if (!holders_.accountsObject)
        return list;
    const QVariantList all = holders_.accountsObject->property("accounts").toList();
    for (const QVariant &value : all) {
        const QVariantMap account = value.toMap();
        if (account.value(QStringLiteral("holder_type")).toString() == u"user"
            && account.value(QStringLiteral("holder_id")).toString() == session_->actorId()
            && account.value(QStringLiteral("product")).toString() == u"money"
            && account.value(QStringLiteral("status")).toString() == u"active"
            && account.value(QStringLiteral("is_zorvane_owned")).toBool() != true
            && account.value(QStringLiteral("permissions")).toMap().value(QStringLiteral("spend")).toBool())
            list.append(account);
    }
    return list;
}

QVariantList AirtimeBuyerScreenState::accounts() const
{
    QVariantList list;
    for (const QVariantMap &account : personalAccounts()) {
        QString label = account.value(QStringLiteral("label")).toString();
        if (label.isEmpty())
            label = QStringLiteral("Money");
        list.append(choice(account.value(QStringLiteral("account_id")).toString(),
                           label + QStringLiteral(" · ") + account.value(QStringLiteral("zorvane_account_number")).toString()));
    }
    return list;
}

// This getter also stores its answer. If account A was chosen and disappears while B is the active
// account and is personal, B is returned and remembered, so a later change of active account does
// not move the choice as long as B remains listed.
QString AirtimeBuyerScreenState::selectedAccountId() const
{
    // The choice follows the accounts: a vanished one gives way to the
    // active account when it is personal, else to the first one.
    const QList<QVariantMap> personal = personalAccounts();
    auto has = [&](const QString &id) {
        for (const QVariantMap &account : personal)
            if (account.value(QStringLiteral("account_id")).toString() == id)
                return true;
        return false;
    };
    if (selectedAccountId_ && has(*selectedAccountId_))
        return *selectedAccountId_;
    const QString active = holders_.accounts ? holders_.accounts->sourceAccountId().value_or(QString()) : QString();
    if (!active.isEmpty() && has(active))
        selectedAccountId_ = active;
    else if (!personal.isEmpty())
        selectedAccountId_ = personal.first().value(QStringLiteral("account_id")).toString();
    else
        selectedAccountId_.reset();
    return selectedAccountId_.value_or(QString());
}

// Accepts an optional plus sign and 9 to 15 digits, ignoring blanks at both ends. "+243812345678"
// passes with 12 digits, while "0812 345 678" fails because of its inner spaces.
bool AirtimeBuyerScreenState::phoneValid() const
{
    static const QRegularExpression form(QStringLiteral("^\\+?[0-9]{9,15}$"));
    return form.match(phoneText_.trimmed()).hasMatch();
}

void AirtimeBuyerScreenState::setPhoneText(const QString &text)
{
    if (text == phoneText_)
        return;
    phoneText_ = text;
    formChanged();
    Q_EMIT changed();
}

QString AirtimeBuyerScreenState::phoneError() const
{
    if (!validated_ || phoneValid())
        return {};
    return QStringLiteral("Numéro valide requis (9 à 15 chiffres).");
}

void AirtimeBuyerScreenState::setTermsAccepted(bool on)
{
    if (on == termsAccepted_)
        return;
    termsAccepted_ = on;
    formChanged();
    Q_EMIT changed();
}

// True does not mean the form is complete: the phone number and the amount are not tested here,
// and have their own checks in phoneValid() and amountValid().
bool AirtimeBuyerScreenState::purchaseAllowed() const
{
    const bool accountsLoading = holders_.accounts && holders_.accounts->isLoading();
    return enabled() && !occupied() && session_->allowed() && termsAccepted_ && selectedOffer()
           && !personalAccounts().isEmpty() && !accountsLoading && holders_.intents;
}

QVariantList AirtimeBuyerScreenState::orders() const
{
    QVariantList list;
    int index = 0;
    for (const OrderedJson &order : orderRows_) {
        QVariantList actions;
        const QStringList allowed = Airtime::orderActions(order);
        if (allowed.contains(u"cancel"))
            actions.append(QVariantMap{{QStringLiteral("action"), QStringLiteral("cancel")},
                                       {QStringLiteral("label"), QStringLiteral("Annuler avant prise en charge")}});
        if (allowed.contains(u"reauthorize"))
            actions.append(QVariantMap{{QStringLiteral("action"), QStringLiteral("reauthorize")},
                                       {QStringLiteral("label"), QStringLiteral("Reconfirmer sans nouvel achat")}});
        QVariantMap card = Airtime::orderSummary(order);
        // The index is the order's position in orderRows_, so it holds for the rows now loaded.
        // After another page is loaded the same index can mean another order.
        card.insert(QStringLiteral("index"), index++);
        card.insert(QStringLiteral("actions"), actions);
        list.append(card);
    }
    return list;
}

// --- choices ---------------------------------------------------------------

void AirtimeBuyerScreenState::chooseCabine(const QString &cabineId)
{
    if (occupied())
        return;
    selectedCabineId_ = cabineId.isEmpty() ? std::nullopt : std::optional<QString>(cabineId);
    selectedOfferId_.reset();
    termsAccepted_ = false;
    formChanged();
    Q_EMIT changed();
    if (selectedCabineId_) {
        // The coroutine starts at once and keeps running after the local task handle is destroyed.
        // Nothing waits for it, so it handles its own errors and checks that the page still
        // exists.
        QCoro::Task<void> running = loadOffers(*selectedCabineId_, false);
        Q_UNUSED(running);
    }
}

// Currencies other than USD and CDF are ignored. The selected offer is dropped because its
// currency no longer matches, and the offers already loaded are simply filtered again.
void AirtimeBuyerScreenState::chooseCurrency(const QString &currency)
{
    if (occupied() || (currency != u"USD" && currency != u"CDF"))
        return;
    paymentCurrency_ = currency;
    selectedOfferId_.reset();
    termsAccepted_ = false;
    formChanged();
    Q_EMIT changed();
}

// The typed amount is cleared with the terms, since it was entered against the bounds of the
// previous offer.
void AirtimeBuyerScreenState::chooseOffer(const QString &offerId)
{
    if (occupied())
        return;
    selectedOfferId_ = offerId.isEmpty() ? std::nullopt : std::optional<QString>(offerId);
    termsAccepted_ = false;
    amountText_.clear();
    formChanged();
    Q_EMIT changed();
}

void AirtimeBuyerScreenState::chooseAccount(const QString &accountId)
{
    if (occupied())
        return;
    selectedAccountId_ = accountId;
    formChanged();
    Q_EMIT changed();
}

// No occupied() test is needed here because loadCabinePage() makes it before anything else.
void AirtimeBuyerScreenState::cabinePage(bool next)
{
    QCoro::Task<void> running = loadCabinePage(next);
    Q_UNUSED(running);
}

void AirtimeBuyerScreenState::offerPage(bool next)
{
    if (!selectedCabineId_ || occupied())
        return;
    QCoro::Task<void> running = loadOffers(*selectedCabineId_, next);
    Q_UNUSED(running);
}

void AirtimeBuyerScreenState::orderPage(bool next)
{
    if (occupied())
        return;
    QCoro::Task<void> running = loadOrders(session_->generation(), next);
    Q_UNUSED(running);
}

// --- loads -----------------------------------------------------------------

void AirtimeBuyerScreenState::reload()
{
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

// Reads the catalogue, capabilities, policy and first page of cabines in turn, publishes them
// together, then loads the orders and the offers of a cabine that is still selected. Starting
// another reload makes this one outdated.
QCoro::Task<void> AirtimeBuyerScreenState::reloadTask()
{
    const qint64 g = session_->generation();
    const qint64 mine = ++reloadGeneration_;
    if (!session_->current(g))
        co_return;
    QPointer<AirtimeBuyerScreenState> self(this);
    // self is tested first because the page may be destroyed during a wait, and the other two
    // tests would then read freed memory. It has to be called after each co_await, before any
    // member is used.
    auto still = [self, g, mine] {
        return self && self->session_->current(g) && self->reloadGeneration_ == mine;
    };
    session_->clearFailure();
    session_->setLoading(true);
    const QString actor = session_->actorId();
    bool readsFailed = false;
    // The four answers stay in local variables until the last one has arrived, so a failure
    // halfway never leaves a new catalogue beside an old policy.
    try {
        OrderedJson catalog = co_await service().catalog(actor);
        if (!still())
            co_return;
        const OrderedJson capabilities = co_await service().capabilities(actor);
        if (!still())
            co_return;
        const OrderedJson policy = co_await service().listingPolicy(actor, false);
        if (!still())
            co_return;
        const OrderedJson cabines = co_await service().cabines(actor, 0);
        if (!still())
            co_return;
        const QList<OrderedJson> rows = Airtime::rows(cabines, u"cabines");
        const QString mode = Airtime::text(policy, u"mode");
        // Sales are on when the catalogue and capabilities are both enabled, the policy is
        // configured and its mode is one of the two known values. With everything enabled but
        // configured false, the result is off.
        const bool on = Airtime::cabineEnabled(catalog) && Airtime::cabineEnabled(capabilities)
                        && Airtime::isTrue(policy, u"configured")
                        && (mode == u"partners_paid" || mode == u"zor_vane_only");
        catalog.set(QStringLiteral("enabled"), OrderedJson(on));
        // When the capabilities are what blocks sales, their message replaces the catalogue's, so
        // that statusText() gives the actual reason.
        if (!Airtime::isTrue(capabilities, u"enabled")) {
            QString message = Airtime::text(capabilities, u"message");
            if (message.isEmpty())
                message = QStringLiteral("La réception des justificatifs doit être activée par Zorvane.");
            catalog.set(QStringLiteral("message"), str(message));
        }
        catalogState_ = catalog;
        policyState_ = policy;
        cabineRows_ = rows;
        cabinesOffset_ = 0;
        cabinesHasMore_ = Airtime::isTrue(cabines, u"has_more");
        catalogError_.reset();
        // The reload fetches offset 0, so a cabine chosen on a later page is dropped unless it
        // also appears in the first rows. Its offers go with it.
        if (!selectedCabine()) {
            selectedOfferId_.reset();
            selectedCabineId_.reset();
            offerRows_.clear();
        }
    } catch (...) {
        // Only a local flag is set here, because the page may already be gone when the exception
        // arrives. Members are changed after the still() test below.
        readsFailed = true;
    }
    if (!still())
        co_return;
    if (readsFailed) {
        catalogState_ = OrderedJson::object();
        policyState_ = OrderedJson::object();
        cabineRows_.clear();
        offerRows_.clear();
        catalogError_ = catalogUnverified;
    }
    Q_EMIT changed();
    // Orders are loaded even if the catalogue reads failed, so the buyer can still see past
    // requests.
    co_await loadOrders(g, false);
    if (!still())
        co_return;
    if (selectedCabineId_)
        co_await loadOffers(*selectedCabineId_, false);
    // An outdated reload leaves the loading flag alone, because the newer one has raised it and
    // will lower it.
    if (still())
        session_->setLoading(false);
}

QCoro::Task<void> AirtimeBuyerScreenState::loadCabinePage(bool next)
{
    if (occupied())
        co_return;
    const qint64 g = session_->startLoad();
    // The next page starts after the rows now shown: offset 40 with 20 rows gives 60. Any other
    // request goes back to 0, as there is no step to the previous page.
    const int offset = next ? cabinesOffset_ + int(cabineRows_.size()) : 0;
    QPointer<AirtimeBuyerScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        const OrderedJson page = co_await service().cabines(session_->actorId(), offset);
        if (!self || !session_->current(g))
            co_return;
        Airtime::takePage(page, u"cabines", offset, cabineRows_, cabinesOffset_, cabinesHasMore_);
        // The selected cabine may not be on the new page, so the choice, its offers and the
        // accepted terms are dropped together.
        selectedCabineId_.reset();
        selectedOfferId_.reset();
        offerRows_.clear();
        offersHasMore_ = false;
        termsAccepted_ = false;
    } catch (...) {
        // The exception is kept so that success and failure both finish through endLoad(), which
        // gets a null pointer on success.
        loadFailure = std::current_exception();
    }
    if (self)
        session_->endLoad(g, loadFailure);
}

// cabineId is taken by value because the coroutine outlives its caller, and selectedCabineId_,
// from which callers pass it, can be reset during the wait.
QCoro::Task<void> AirtimeBuyerScreenState::loadOffers(QString cabineId, bool next)
{
    const qint64 g = session_->generation();
    const qint64 mine = ++offersGeneration_;
    // Computed before offerRows_ is cleared below; afterwards the row count would be 0 and the
    // next page would start at the same offset.
    const int offset = next ? offersOffset_ + int(offerRows_.size()) : 0;
    QPointer<AirtimeBuyerScreenState> self(this);
    auto still = [self, g, mine] { return self && self->session_->current(g) && self->offersGeneration_ == mine; };
    offersLoading_ = true;
    offerRows_.clear();
    selectedOfferId_.reset();
    Q_EMIT changed();
    try {
        const OrderedJson page = co_await service().offers(session_->actorId(), cabineId, offset);
        // The answer is stored only if the cabine it was requested for is still the selected one,
        // so one cabine's offers never appear under another.
        if (still() && selectedCabineId_ == cabineId) {
            Airtime::takePage(page, u"offers", offset, offerRows_, offersOffset_, offersHasMore_);
            termsAccepted_ = false;
        }
    } catch (...) {
        if (still())
            session_->showFailure(std::current_exception());
    }
    if (still()) {
        offersLoading_ = false;
        Q_EMIT changed();
    }
}

// The caller passes the generation it works under, so a reload and its order load are bound to the
// same session state. Errors do not leave this function, which lets reloadTask() go on to the
// offers.
QCoro::Task<void> AirtimeBuyerScreenState::loadOrders(qint64 g, bool next)
{
    const int offset = next ? ordersOffset_ + int(orderRows_.size()) : 0;
    QPointer<AirtimeBuyerScreenState> self(this);
    try {
        const OrderedJson page = co_await service().mine(session_->actorId(), offset);
        if (!self || !session_->current(g))
            co_return;
        Airtime::takePage(page, u"orders", offset, orderRows_, ordersOffset_, ordersHasMore_);
        ordersError_.reset();
    } catch (...) {
        if (!self || !session_->current(g))
            co_return;
        // The failure goes to its own text and the orders already loaded stay in place, leaving
        // the catalogue part of the screen untouched.
        ordersError_ = QStringLiteral("Votre historique ne peut pas être chargé. Actualisez avant une autre demande.");
    }
    Q_EMIT changed();
}
