/*
 * Keeps the state behind one gift's page: it reads the gift, its movements and, for a beneficiary,
 * the payment requests, and turns them into maps and lists for the view. Each read carries a
 * generation number from the guard, and what comes back under an outdated generation is dropped
 * instead of stored. Payment, return and refusal are built as money steps run by the shared
 * outcome object, while re-authorisation asks for its PIN through the guard and reloads the page
 * itself. Each action first snapshots the session and derives from it a test that is asked again
 * after the waits. The QR dialog keeps its own state and its own change signal.
 */
#include "personal/giftcards/gift_card_detail_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/wallet_exception.h"
#include "foundation/auth/auth_provider.h"
#include "platform/secret_clipboard.h"
#include "client/core/http_client.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/transfers/account_identity_text.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QTimer>

// The private QR.

GiftQrState::GiftQrState(GiftContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // Whether the dialog is current depends on the providers and not only on its own fields, so
    // their changes are passed on as its own. Without this the bindings on payload and title would
    // not be read again after a sign-out or an account change, and the code would stay on screen.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftQrState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &GiftQrState::changed);
}

// All fields are set before the one signal, so bindings never read a new payload beside an old
// merchant name. The copied flag is reset too, or a second opening would start with the notice of
// the first.
void GiftQrState::show(GiftSession session, QString payload, QString merchantName)
{
    copied_ = false;
    session_ = std::move(session);
    payload_ = payload;
    merchantName_ = merchantName;
    open_ = true;
    Q_EMIT changed();
}

// Worked out at each read, never stored. When the session stops holding, open_ stays true but
// payload() turns empty and the title changes, so the dialog remains visible with its explanation
// and without the code.
bool GiftQrState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

QString GiftQrState::title() const
{
    return isCurrent() ? QStringLiteral("Mon QR cadeau privé") : GiftTexts::sessionChangedTitle;
}

void GiftQrState::copyCode()
{
    // This reads payload_ directly and so bypasses the check inside payload(); the session has to
    // be tested again here before the text leaves the dialog.
    if (!open_ || !isCurrent() || payload_.isEmpty())
        return;
    SecretClipboard::put(payload_);
    copied_ = true;
    Q_EMIT changed();
}

// May be called at any time: clearPrivate() calls it at each clearing, whether or not the dialog
// is showing. When it is already closed nothing changes and no signal goes out.
void GiftQrState::close()
{
    if (!open_)
        return;
    open_ = false;
    copied_ = false;
    payload_.clear();
    Q_EMIT changed();
}

// The page.

GiftCardDetailScreenState::GiftCardDetailScreenState(QObject *parent)
    : GiftCardDetailScreenState(GiftContext::fromApp(), parent)
{
}

GiftCardDetailScreenState::GiftCardDetailScreenState(GiftContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // The guard decides when to load and when to wipe; the page only supplies the two callbacks.
    // Both use members created further down (qr_, service_), which is why the guard is attached to
    // the auth provider as the last statement of this constructor.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    qr_ = new GiftQrState(context_, this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &GiftCardDetailScreenState::changed);
    // Without a client service_ stays null. load() then starts nothing, and the payment, return
    // and paging paths test it before use.
    if (context_.client)
        service_ = std::make_unique<GiftCardService>(*context_.client);
    connect(guard_, &GroupFinanceGuard::changed, this, &GiftCardDetailScreenState::changed);
    guard_->attach(context_.auth);
}

GiftCardDetailScreenState::~GiftCardDetailScreenState()
{
    // The guard is a child object, so Qt would delete it only in the QObject base destructor,
    // after this class's members are gone. Disposing of it here comes while the members its
    // callbacks use still exist.
    guard_->dispose();
}

// Setting the same id again does nothing. Replacing one id by another drops the old gift's data at
// once and reads the new gift on the next turn of the event loop.
void GiftCardDetailScreenState::setGiftId(const QString &giftId)
{
    if (giftId_ == giftId)
        return;
    const bool first = giftId_.isEmpty();
    giftId_ = giftId;
    Q_EMIT changed();
    // The first id is read by the guard's first load, after this frame.
    if (first)
        return;
    // Takes a new generation, so a read still under way for the previous gift fails its current()
    // test and cannot fill the page of the new one.
    guard_->beginLoad();
    clearPrivate();
    QPointer<GiftCardDetailScreenState> self(this);
    // load() reads giftId_ when the timer fires, not now. If the id goes from A to B to C within
    // one turn, both timers ask for C and B is never read. The page may also be gone or its guard
    // disposed of by then, hence both tests.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->guard_->disposed())
            self->load();
    });
}

// Wipes what was read of the gift but keeps giftId_, so a later load can read the same gift again.
// The QR is closed with the rest because its payload is a copy that resetting detail_ would not
// remove.
void GiftCardDetailScreenState::clearPrivate()
{
    detail_.reset();
    requests_.clear();
    movements_.clear();
    requestsMore_ = false;
    movementsMore_ = false;
    qr_->close();
    Q_EMIT changed();
}

QVariantMap GiftCardDetailScreenState::tile() const
{
    return detail_ ? GiftTexts::tile(*detail_) : QVariantMap();
}

// False while no gift is loaded, which also blocks every action that tests it until the detail has
// arrived.
bool GiftCardDetailScreenState::isBeneficiary() const
{
    return detail_ && GiftTexts::isTrue(*detail_, u"is_beneficiary");
}

bool GiftCardDetailScreenState::consentRequired() const
{
    return detail_ && GiftTexts::isTrue(*detail_, u"consent_required");
}

// Only a string equal to "active" counts; a missing, null or differently typed status gives false.
bool GiftCardDetailScreenState::active() const
{
    return detail_ && detail_->value(u"status").isString() && detail_->value(u"status").toString() == u"active";
}

// The conditional covers the whole "and" expression, so the amount terms are also what shows
// before any gift is loaded.
QString GiftCardDetailScreenState::explanation() const
{
    return detail_ && detail_->value(u"product").isObject() ? GiftTexts::productTerms : GiftTexts::amountTerms;
}

QString GiftCardDetailScreenState::fundingReference() const
{
    return detail_ ? ConfirmedReceipt::readableReference(GiftTexts::text(*detail_, u"purchase_operation_id")) : QString();
}

// Cards keep the order of requests_, one per row, because the view hands a position in this list
// back to pay() and refuse().
QVariantList GiftCardDetailScreenState::requestCards() const
{
    using GiftTexts::text;
    QVariantList cards;
    const QString giftMerchant = detail_ ? text(*detail_, u"merchant_name") : QString();
    for (const OrderedJson &row : requests_) {
        const QString merchant = text(row, u"merchant_name");
        QStringList lines;
        lines << GiftTexts::money(row.value(u"amount"), text(row, u"currency")) << GiftTexts::status(row.value(u"status"));
        // The key may be absent or present with a JSON null; in both cases the line is left out
        // instead of showing an empty date. The reference below follows the same rule.
        if (row.contains(u"expires_at") && !row.value(u"expires_at").isNull())
            lines << QStringLiteral("Valable jusqu’au ") + GiftTexts::date(row.value(u"expires_at"))
                    + QStringLiteral(" (Kinshasa)");
        if (row.contains(u"operation_id") && !row.value(u"operation_id").isNull())
            lines << QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(row, u"operation_id"));
        // Marks the one card beside which the outcome is told. After paying request "r7" the step
        // name is the gift payment and paidRequest_ is "r7", so only that row gets true. After a
        // return the step name matches neither case and no card is marked, even if paidRequest_
        // still holds an earlier id.
        const bool told = outcome_->shown()
            && (outcome_->stepName() == MoneyStepNames::giftPayment || outcome_->stepName() == refusalName)
            && text(row, u"request_id") == paidRequest_;
        cards.append(QVariantMap{{QStringLiteral("title"), merchant.isEmpty() ? giftMerchant : merchant},
                                 {QStringLiteral("lines"), lines},
                                 {QStringLiteral("told"), told},
                                 {QStringLiteral("pending"), row.value(u"status").isString()
                                                                 && row.value(u"status").toString() == u"pending"}});
    }
    return cards;
}

QVariantList GiftCardDetailScreenState::movementCards() const
{
    using GiftTexts::text;
    QVariantList cards;
    for (const OrderedJson &row : movements_) {
        const QString title = GiftTexts::movementTitle(row.value(u"kind"));
        // A listed movement is passed as confirmed (true), while the receipt of a running step
        // depends on the status in the answer. A receipt can still be missing, and then hasReceipt
        // is false and the variant is invalid.
        const std::optional<ConfirmedReceipt> receipt = GiftTexts::confirmedReceipt(row, true, title);
        cards.append(QVariantMap{
            {QStringLiteral("title"), title + QStringLiteral(" · ") + GiftTexts::money(row.value(u"amount"), text(row, u"currency"))},
            {QStringLiteral("lines"), QStringList{GiftTexts::date(row.value(u"created_at")) + QStringLiteral(" (Kinshasa)")}
                                          + ConfirmedReceipt::partyLines(ConfirmedReceipt::payerOf(row), ConfirmedReceipt::payeeOf(row))
                                          + QStringList{QStringLiteral("Référence : ")
                                                            + ConfirmedReceipt::readableReference(text(row, u"operation_id")),
                                                        QStringLiteral("Frais : 0")}},
            {QStringLiteral("hasReceipt"), receipt.has_value()},
            {QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant()}});
    }
    return cards;
}

// The counterpart of `told` on the request cards: the step name alone decides, since a return
// belongs to no request.
bool GiftCardDetailScreenState::returnTold() const
{
    return outcome_->shown() && outcome_->stepName() == MoneyStepNames::giftReturn;
}

// Two busy flags are needed: re-authorisation sets the guard's, whereas payments, returns and
// refusals run in outcome_.
bool GiftCardDetailScreenState::canAct() const
{
    return guard_->signedIn() && !guard_->loading() && !guard_->busy() && !outcome_->busy();
}

void GiftCardDetailScreenState::load()
{
    // The guard gives a generation only if a load may start; otherwise no read is sent. Actor and
    // id are passed by value, so the coroutine keeps asking for the same gift even if giftId_
    // changes meanwhile.
    const std::optional<qint64> generation =
        guard_->beginSignedInLoad([this] { return service_ && !giftId_.isEmpty(); });
    if (generation)
        doLoad(*generation, guard_->actorIdText(), giftId_);
}

// Reads one after the other and publishes each result as it arrives, so the gift is visible before
// its movements. A failure in a later read does not by itself undo what an earlier one stored.
QCoro::Task<> GiftCardDetailScreenState::doLoad(qint64 generation, QString actor, QString giftId)
{
    QPointer<GiftCardDetailScreenState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> reading = service_->detail(actor, giftId);
        const OrderedJson gift = co_await std::move(reading);
        // The page can be destroyed or reloaded during any wait. `self` must be tested first,
        // because guard_ is itself a member of the page.
        if (!self || !guard_->current(generation))
            co_return;
        detail_ = gift;
        Q_EMIT changed();
        QCoro::Task<OrderedJson> moving = service_->movements(actor, giftId, 0);
        const OrderedJson movements = co_await std::move(moving);
        if (!self || !guard_->current(generation))
            co_return;
        movements_ = GiftCardService::rows(movements, u"movements");
        movementsMore_ = GiftCardService::hasMore(movements);
        Q_EMIT changed();
        // Requests are asked for only when the gift just read names the user as beneficiary; for a
        // donor requests_ is left as it was.
        if (GiftTexts::isTrue(gift, u"is_beneficiary")) {
            QCoro::Task<OrderedJson> asking = service_->requests(actor, giftId, 0);
            const OrderedJson requests = co_await std::move(asking);
            if (!self || !guard_->current(generation))
                co_return;
            requests_ = GiftCardService::rows(requests, u"requests");
            requestsMore_ = GiftCardService::hasMore(requests);
            Q_EMIT changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after a full read, with a null failure, and after an error. A load found outdated
    // has already returned above, so it does not report an end for the newer one.
    if (self)
        guard_->endLoad(generation, failure);
}

void GiftCardDetailScreenState::loadMore()
{
    if (!guard_->signedIn() || loadingRequests_ || !service_)
        return;
    // Set before the read starts, so a second press returns at the test above. Each list has its
    // own flag, so requests and movements can be extended at the same time.
    loadingRequests_ = true;
    Q_EMIT changed();
    doLoadMore(guard_->generation(), guard_->actorIdText(), giftId_, false);
}

void GiftCardDetailScreenState::loadMoreMovements()
{
    if (!guard_->signedIn() || loadingMovements_ || !service_)
        return;
    loadingMovements_ = true;
    Q_EMIT changed();
    doLoadMore(guard_->generation(), guard_->actorIdText(), giftId_, true);
}

QCoro::Task<> GiftCardDetailScreenState::doLoadMore(qint64 generation, QString actor, QString giftId, bool movements)
{
    // The offset is the number of rows already held: with 20 requests loaded the next page is
    // asked from 20, while the first page in doLoad() starts at 0.
    const int offset = int(movements ? movements_.size() : requests_.size());
    // Not a coroutine itself: it hands the guard a read, a store and a finish callback and returns
    // the guard's task. The finish callback assigns through a conditional that yields a reference,
    // which clears the flag of the list that was read and leaves the other alone.
    return guard_->loadMore<OrderedJson>(
        generation,
        [this, actor, giftId, movements, offset] {
            return movements ? service_->movements(actor, giftId, offset) : service_->requests(actor, giftId, offset);
        },
        [this, movements](const OrderedJson &page) {
            if (movements) {
                // Merged on an id instead of appended: with offset paging, a row can come twice if
                // the list grew at its head between two reads.
                GiftCardService::merge(movements_, GiftCardService::rows(page, u"movements"), u"operation_id");
                movementsMore_ = GiftCardService::hasMore(page);
            } else {
                GiftCardService::merge(requests_, GiftCardService::rows(page, u"requests"), u"request_id");
                requestsMore_ = GiftCardService::hasMore(page);
            }
        },
        [this, movements] {
            (movements ? loadingMovements_ : loadingRequests_) = false;
            Q_EMIT changed();
        });
}

// Does by hand what load() leaves to the guard, because the caller needs a task it can await. The
// new generation makes the caller's own one outdated from here on.
QCoro::Task<> GiftCardDetailScreenState::reload(QString actor, QString giftId)
{
    const qint64 next = guard_->beginLoad();
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    return doLoad(next, std::move(actor), std::move(giftId));
}

std::optional<GiftSession> GiftCardDetailScreenState::capture() const
{
    return GiftSession::now(guard_->actorIdText(), guard_->userType(), context_.accounts);
}

// The returned test can be called long after this method, even after the page is gone. It holds
// weak pointers and a copy of the session, and gives false as soon as the page no longer exists.
std::function<bool()> GiftCardDetailScreenState::contextTest(qint64 generation, const GiftSession &session)
{
    QPointer<GiftCardDetailScreenState> self(this);
    QPointer<MoneyAccountsProvider> accounts = context_.accounts;
    return [self, generation, accounts, session]() {
        return self && self->guard_->contextCurrent(generation, accounts, session.revision, session.accountId)
            && session.holds(self->context_.auth, accounts);
    };
}

void GiftCardDetailScreenState::pay(int index)
{
    // The index comes from the view and may be out of date, so it is checked before at(). A gift
    // awaiting re-authorisation cannot be used to pay, whereas refuse() and returnBalance() do not
    // ask for this.
    if (index < 0 || index >= requests_.size() || !canAct() || !isBeneficiary() || consentRequired())
        return;
    quoted(requests_.at(index));
}

void GiftCardDetailScreenState::returnBalance()
{
    // An empty optional is how quoted() is told to return the balance instead of paying a request.
    if (canAct() && isBeneficiary() && active())
        quoted(std::nullopt);
}

void GiftCardDetailScreenState::refuse(int index)
{
    if (index < 0 || index >= requests_.size() || !canAct() || !isBeneficiary())
        return;
    cancel(requests_.at(index));
}

void GiftCardDetailScreenState::reauthorize()
{
    if (canAct() && isBeneficiary() && consentRequired())
        doReauthorize();
}

// One path for both money actions: with a request it pays, without one it returns the whole
// balance. The session, ids and gift are copied into locals before the first wait, since the
// members may be cleared or replaced while the review and PIN are open.
QCoro::Task<> GiftCardDetailScreenState::quoted(std::optional<OrderedJson> request)
{
    using GiftTexts::text;
    const qint64 generation = guard_->generation();
    const std::optional<GiftSession> captured = capture();
    if (!captured || !service_ || outcome_->busy() || !detail_)
        co_return;
    const GiftSession session = *captured;
    const std::function<bool()> still = contextTest(generation, session);
    const bool paying = request.has_value();
    const QString giftId = giftId_;
    const QString requestId = paying ? text(*request, u"request_id") : QString();
    const OrderedJson gift = *detail_;
    if (paying)
        paidRequest_ = requestId;
    const QPointer<GiftCardDetailScreenState> page(this);
    const std::function<bool()> holds = [page, still] { return page && still(); };
    guard_->setError(std::nullopt);

    // The quote, read within the press: what the review states and what
    // the step confirms. A request the reserved balance no longer covers,
    // or a gift with nothing left to return, is refused there, before any
    // PIN.
    auto quote = std::make_shared<OrderedJson>();
    MoneyStep step(paying ? MoneyStepNames::giftPayment : MoneyStepNames::giftReturn);
    step.pinTitle = paying ? QStringLiteral("Confirmer mon paiement cadeau") : QStringLiteral("Retourner le solde restant");
    step.pinNote = GroupFinanceGuard::pinSubtitle;
    step.receiptTitle = paying ? QStringLiteral("Paiement cadeau confirmé") : QStringLiteral("Solde retourné au donateur");
    const auto reading = [page, session, giftId, requestId, paying]() -> QCoro::Task<OrderedJson> {
        // Thrown instead of returning an empty object, so that filling() never builds a review
        // from a quote that was not read.
        if (!page || !page->service_)
            throw WalletException(WriteOutcome::refusedText());
        QCoro::Task<OrderedJson> quoting = paying ? page->service_->redeemQuote(session.actorId, giftId, requestId)
                                                  : page->service_->returnQuote(session.actorId, giftId);
        OrderedJson read = co_await std::move(quoting);
        co_return read;
    };
    // Stores the quote in the shared object that `send` reads later, so the quote_id sent belongs
    // to the amounts the user has just reviewed. All amounts in the review take the quote's
    // currency and are shown as quoted; nothing is added up here.
    const auto filling = [quote, gift, paying](MoneyStep &prepared, const OrderedJson &q) {
        *quote = q;
        const QString currency = text(q, u"currency");
        const auto money = [&q, &currency](QStringView key) { return GiftTexts::money(q.value(key), currency); };
        const QString merchant = text(gift, u"merchant_name");
        const QString debited = merchant.isEmpty() ? QStringLiteral("Bon cadeau") : QStringLiteral("Bon cadeau ") + merchant;
        const QString validity = GiftTexts::date(q.value(u"expires_at")) + QStringLiteral(" (Kinshasa)");
        MoneyStepReview review(paying ? QStringLiteral("Vérifier le paiement cadeau")
                                      : QStringLiteral("Retourner le solde au donateur ?"));
        if (paying) {
            review.recipient(text(q, u"merchant_name"), QStringLiteral("Partenaire"))
                .amount(text(q, u"amount"), currency, QStringLiteral("Montant à payer"))
                .fee(text(q, u"fee_amount"))
                .total(text(q, u"total_debited"), QStringLiteral("Total débité du bon"))
                .line(QStringLiteral("Solde réservé après paiement"), money(u"remaining_balance"))
                .debited(debited, QStringLiteral("Bon débité"))
                .line(QStringLiteral("Devis valable jusqu’au"), validity)
                .closing(QStringLiteral("Vous confirmez ce paiement sur votre appareil. Le commerçant ne peut pas le "
                                        "déclencher seul."));
        } else {
            // The donor's account a return goes back to, and its holder.
            QString destination = text(q, u"destination_account_number");
            // The full account number is preferred and the masked one is the fallback. A missing
            // holder gets a fixed wording, so that the recipient line is never blank.
            if (destination.isEmpty())
                destination = text(q, u"destination_account_masked");
            QString holder = text(q, u"destination_display_name");
            if (holder.isEmpty())
                holder = QStringLiteral("Titulaire non renseigné");
            const QString alias = accountAliasText(q.value(u"destination_account_label"));
            // The fee is a fixed "0" for a return, whereas a payment shows the quoted fee. The
            // alias, if there is one, stands on its own line before the closing text; without it
            // there is no leading line break.
            review.amount(text(q, u"amount"), currency, QStringLiteral("Retour de tout le solde restant"))
                .line(QStringLiteral("Compte d’origine du donateur"), destination)
                .recipient(holder, QStringLiteral("Titulaire (nom du profil)"))
                .fee(QStringLiteral("0"))
                .debited(debited, QStringLiteral("Bon débité"))
                .line(QStringLiteral("Devis valable jusqu’au"), validity)
                .closing((alias.isEmpty() ? QString() : alias + u'\n')
                         + QStringLiteral("Le solde retourne uniquement au compte source du donateur, même après une "
                                          "utilisation partielle. Aucun versement à un autre compte ni retrait en "
                                          "espèces."));
        }
        review.confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
        prepared.review = review;
        // The quote's own expiry text goes to the step; `validity` is only its form for display.
        prepared.quoteExpiresAt = text(q, u"expires_at");
        // The gift pays from its reserved balance, as the page read it.
        if (gift.contains(u"balance") && !gift.value(u"balance").isNull()) {
            // Both facts stay unset when the balance is absent or null, so the step is not given
            // an empty amount as if it were known.
            prepared.facts.available = text(gift, u"balance");
            prepared.facts.availableCurrency = text(gift, u"currency");
        }
    };
    // (The road checks the page is still current after the quote.)
    step.prepare = quotedMoneyStep(reading, [page] { return !page.isNull(); }, filling);
    const QString receiptTitle = step.receiptTitle;
    // The status expected depends on the action: "paid" for a payment, "returned" for a return. A
    // payment answered with "returned" passes false as its confirmation.
    step.receiptOf = [receiptTitle, paying](const OrderedJson &answer) {
        const QString status = text(answer, u"status");
        return GiftTexts::confirmedReceipt(answer, paying ? status == u"paid" : status == u"returned", receiptTitle);
    };
    OrderedJson presentation = OrderedJson::object();
    // Holds what is known before the quote. Amount and currency are added in `send`, because they
    // exist only once the quote has been read.
    presentation.set(QStringLiteral("gift_id"), giftId);
    if (paying)
        presentation.set(QStringLiteral("request_id"), request->value(u"request_id"));
    presentation.set(QStringLiteral("title"), paying ? QStringLiteral("Paiement bon cadeau") : QStringLiteral("Retour bon cadeau"));
    const QPointer<FinancialIntentProvider> intents = context_.intents;
    const QPointer<WalletProvider> wallet = context_.wallet;
    const FinancialIntentProvider::SessionCheck check = [still] { return std::optional<bool>(still()); };
    const FinancialIntentKind kind = paying ? FinancialIntentKind::giftRedeem : FinancialIntentKind::giftReturn;
    const QString done = paying ? QStringLiteral("Paiement cadeau confirmé.") : QStringLiteral("Solde retourné au donateur.");
    // Runs after the quote was stored. The body carries only the quote_id, and the amount goes
    // into the presentation. That is extended on a copy, since captured values are constant inside
    // this lambda.
    step.send = [quote, presentation, intents, wallet, check, holds, kind, done](QString pin) -> QCoro::Task<WriteOutcome> {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        OrderedJson shown = presentation;
        shown.set(QStringLiteral("amount"), quote->value(u"amount"));
        shown.set(QStringLiteral("currency"), quote->value(u"currency"));
        const MoneyStep::Send send = intentMoneyStepSend(kind, intents, wallet, body, shown, check, holds,
                                                         [done](const OrderedJson &) { return done; });
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    step.appliedText = done;
    QCoro::Task<> running = runReadingAgain(std::move(step), holds);
    co_await std::move(running);
}

// Takes the request by value, so the coroutine keeps its own copy when a reload replaces
// requests_. There is no quote to read: the review is filled in directly from the request.
QCoro::Task<> GiftCardDetailScreenState::cancel(OrderedJson request)
{
    const qint64 generation = guard_->generation();
    const std::optional<GiftSession> captured = capture();
    if (!captured || outcome_->busy())
        co_return;
    const GiftSession session = *captured;
    const std::function<bool()> still = contextTest(generation, session);
    const QString giftId = giftId_;
    using GiftTexts::text;
    // Same fallback as on the cards: the request's merchant name, or else the gift's.
    QString merchant = text(request, u"merchant_name");
    if (merchant.isEmpty() && detail_)
        merchant = text(*detail_, u"merchant_name");
    const QString said = merchant + QStringLiteral(" demande ")
        + GiftTexts::money(request.value(u"amount"), text(request, u"currency"))
        + QStringLiteral(". Refuser ne débite aucun fonds.");
    // What is told of this refusal goes beside its request.
    paidRequest_ = text(request, u"request_id");
    const QPointer<GiftCardDetailScreenState> page(this);
    const std::function<bool()> holds = [page, still] { return page && still(); };
    // A refusal moves no money: the door's outcome is told on the card,
    // with no receipt.
    MoneyStep step(refusalName);
    step.pinTitle = QStringLiteral("Refuser la demande commerçant");
    step.review = MoneyStepReview(QStringLiteral("Refuser cette demande ?"));
    step.review.closing(said).confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("request_id"), request.value(u"request_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("gift_id"), giftId);
    presentation.set(QStringLiteral("title"), QStringLiteral("Refus demande cadeau"));
    intentWriteStep(step, FinancialIntentKind::giftRequestCancel, context_.intents, body, presentation, holds,
                    QStringLiteral("Demande refusée."));
    QCoro::Task<> running = runReadingAgain(std::move(step), holds);
    co_await std::move(running);
}

QCoro::Task<> GiftCardDetailScreenState::runReadingAgain(MoneyStep step, std::function<bool()> holds)
{
    const QPointer<GiftCardDetailScreenState> page(this);
    // Completes the step in place, so it has to come before the step is moved into run(). The
    // reload goes through a weak pointer because the step can finish after the page was closed.
    closedFormMoneyStep(step, std::move(holds), [page] {
        if (page)
            page->load();
    }, stepReview_, stepPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}

// Needs no quote, review or receipt, so it does not go through outcome_; the guard provides the
// PIN, the busy flag and the error.
QCoro::Task<> GiftCardDetailScreenState::doReauthorize()
{
    QPointer<GiftCardDetailScreenState> self(this);
    const qint64 generation = guard_->generation();
    const std::optional<GiftSession> captured = capture();
    if (!captured)
        co_return;
    const GiftSession session = *captured;
    const std::function<bool()> still = contextTest(generation, session);
    const QString giftId = giftId_;
    bool started = false;
    try {
        QCoro::Task<std::optional<QString>> pinning =
            guard_->pinAfter(true, QStringLiteral("Réautoriser mon bon cadeau"), generation, still);
        const std::optional<QString> pin = co_await std::move(pinning);
        // An empty PIN result ends the action quietly. The session is tested again because it may
        // have changed while the PIN was being typed.
        if (!pin || !still())
            co_return;
        // From here on, each way out, exceptions included, must clear the busy flag. Leaving
        // before this point must not, since this run has not set it.
        started = true;
        guard_->setBusy(true);
        guard_->setError(std::nullopt);
        QCoro::Task<void> sending = service_->reauthorize(session.actorId, giftId, *pin);
        co_await std::move(sending);
        if (self && guard_->current(generation)) {
            QCoro::Task<> reloading = reload(session.actorId, giftId);
            co_await std::move(reloading);
        }
    } catch (...) {
        // An error is told only if the page still shows the same generation. Failures of the
        // reload do not arrive here, as doLoad() catches its own and hands them to the guard.
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    // Tests disposed() and not current(generation): after a successful reload the generation has
    // moved on, and the flag would otherwise stay set and block canAct().
    if (started && self && !guard_->disposed())
        guard_->setBusy(false);
}

void GiftCardDetailScreenState::showQr()
{
    // isBeneficiary() is true only with a gift loaded, which is what allows detail_ to be
    // dereferenced below without another test.
    if (!canAct() || !isBeneficiary() || !active() || consentRequired())
        return;
    const QString payload = GiftTexts::text(*detail_, u"qr_payload");
    // A payload from which no token can be read gives a notice, and the dialog is not opened.
    if (!GiftCardQr::tokenFrom(payload)) {
        guard_->showNotice(qrUnreadableText);
        return;
    }
    // The snapshot is taken at the moment of opening; the dialog compares later states with it.
    const std::optional<GiftSession> session = capture();
    if (!session)
        return;
    qr_->show(*session, payload, GiftTexts::text(*detail_, u"merchant_name"));
}
