/*
 * Holds what was read of one household and drives everything its page offers: limits, members,
 * fund requests, payments and receipts. A load fills the fields under a generation number, and
 * answers that come back under an older generation are dropped. User actions first pass a gate and
 * a role check, then build a money step with a review and a PIN and run it through one shared
 * outcome, so one step runs at a time. Most steps end by reading the household again instead of
 * patching the fields. The forms for limits, invitations and funds are asked again while the
 * service refuses them.
 */
#include "personal/family/family_detail_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "personal/family/family_request_state.h"
#include "personal/family/family_screen_state.h"
#include "personal/family/family_service.h"
#include "personal/family/family_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "personal/transfers/account_identity_text.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/intents/financial_intent_kind.h"

#include <memory>

#include <QTimer>

using FamilyTexts::text;

namespace {

// Reads leniently for display: a missing object, a missing key or a value that is not a list gives
// an empty list, and elements that are not objects are skipped.
QList<OrderedJson> listIn(const std::optional<OrderedJson> &object, QStringView key)
{
    QList<OrderedJson> items;
    if (!object)
        return items;
    const OrderedJson *value = object->find(key);
    if (!value || !value->isArray())
        return items;
    for (const OrderedJson &item : value->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

// The title and closing text of one confirmation, kept together so that a table row or a branch
// supplies both.
struct Decision {
    QString title;
    QString message;
};

} // namespace

FamilyDetailScreenState::FamilyDetailScreenState(QObject *parent)
    : FamilyDetailScreenState(FamilyContext::fromApp(), parent)
{
}

FamilyDetailScreenState::FamilyDetailScreenState(FamilyContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    fundsRequest_ = new FamilyRequestState(context_, this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &FamilyDetailScreenState::changed);
    connect(guard_, &GroupFinanceGuard::changed, this, &FamilyDetailScreenState::changed);
    // Without a client there is no service. The loads and the payment test for that before they
    // use it.
    if (context_.client)
        service_ = std::make_unique<FamilyService>(*context_.client);
    budgetForm_ = new FamilyBudgetState(context_, this);
    invitation_ = new FamilyInviteState(context_, service_.get(), this);
    // The callbacks given to the guard use the service and the page's fields, so the guard is
    // attached only once these exist.
    guard_->attach(context_.auth);
}

FamilyDetailScreenState::~FamilyDetailScreenState()
{
    // The guard is a child object, deleted after this class's own members. It is disposed of here,
    // while the members its callbacks use still exist.
    guard_->dispose();
}

void FamilyDetailScreenState::setFamilyId(const QString &familyId)
{
    if (familyId_ == familyId)
        return;
    // The first id on an empty page is only stored, and no load starts from here. Going from one
    // household to another clears the page and loads again.
    const bool first = familyId_.isEmpty() && !detail_ && requests_.isEmpty();
    familyId_ = familyId;
    if (!first) {
        // Another household on the same page: nothing of the last one stays.
        guard_->beginLoad();
        clearPrivate();
        QPointer<FamilyDetailScreenState> self(this);
        // Runs on a later turn of the event loop, when the page may be gone or its guard disposed.
        // It reads the id at that moment, so after two quick changes the last household is the one
        // loaded.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->guard_->disposed())
                self->load();
        });
    }
    Q_EMIT changed();
}

void FamilyDetailScreenState::setContact(const QVariant &contact)
{
    contact_ = contact;
    Q_EMIT changed();
}

QString FamilyDetailScreenState::contactReference() const
{
    return familyContactReference(contact_, guard_);
}

qint64 FamilyDetailScreenState::generation() const
{
    return guard_->generation();
}

QString FamilyDetailScreenState::currency() const
{
    // Empty until the detail has been read.
    return detail_ ? text(*detail_, u"currency") : QString();
}

QString FamilyDetailScreenState::title() const
{
    const QString name = detail_ ? text(*detail_, u"name") : QString();
    return name.isEmpty() ? QStringLiteral("Foyer Famille") : name;
}

QVariantMap FamilyDetailScreenState::card() const
{
    return detail_ ? FamilyTexts::familyCard(*detail_) : QVariantMap();
}

QString FamilyDetailScreenState::termsText() const
{
    const OrderedJson *terms = detail_ ? detail_->find(u"terms_text") : nullptr;
    // Only a string counts as the household's own terms. Before the detail is read, or with
    // another type, the general rules are shown.
    return terms && terms->isString() ? terms->toString() : FamilyTexts::rulesText;
}

bool FamilyDetailScreenState::isOwner() const
{
    // Also false while no detail is loaded, so false alone does not mean the user is a member.
    // Actions reserved for members test the detail as well.
    return detail_ && FamilyTexts::isTrue(*detail_, u"is_owner");
}

// The gate the page's actions test first. It is closed during a load as well as during a step, so
// an index from the view is not applied to a list about to be replaced.
bool FamilyDetailScreenState::mayAct() const
{
    return guard_->signedIn() && !guard_->busy() && !guard_->loading() && !outcome_->busy();
}

QString FamilyDetailScreenState::budgetTitle() const
{
    // The month of the budgets comes first, since the lines under this title are theirs. The
    // household's month is used only when that one is missing.
    QString period = budgets_ ? text(*budgets_, u"period_key") : QString();
    if (period.isEmpty() && detail_)
        period = text(*detail_, u"period_key");
    return QStringLiteral("Plafonds et montants versés · ") + period + QStringLiteral(" (Kinshasa)");
}

QVariantList FamilyDetailScreenState::budgetLines() const
{
    QVariantList lines;
    const QString money = currency();
    // Categories and members carry the same three amounts, so one builder serves both, and all are
    // shown in the household's currency.
    auto line = [&](const QString &title, const OrderedJson &row) {
        return QVariantMap{
            {QStringLiteral("title"), title},
            {QStringLiteral("amounts"), QStringLiteral("Plafond : ") + FamilyTexts::money(row.value(u"amount"), money)
                                            + QStringLiteral(" · Montants versés : ")
                                            + FamilyTexts::money(row.value(u"spent"), money)},
            {QStringLiteral("remaining"), QStringLiteral("Disponible pour versements : ")
                                              + FamilyTexts::money(row.value(u"remaining"), money)}};
    };
    for (const OrderedJson &row : listIn(budgets_, u"categories"))
        lines.append(line(FamilyTexts::category(row.value(u"category")), row));
    for (const OrderedJson &row : listIn(budgets_, u"members"))
        lines.append(line(text(row, u"display_name"), row));
    return lines;
}

QList<OrderedJson> FamilyDetailScreenState::memberRecords() const
{
    return listIn(detail_, u"members");
}

QVariantList FamilyDetailScreenState::members() const
{
    QVariantList cards;
    for (const OrderedJson &member : memberRecords()) {
        // These flags look at the role and status alone: an invited member can be renewed or
        // revoked, an active one only revoked. Ownership is tested in decideMember when the action
        // is asked for.
        const bool isMember = text(member, u"role") == u"member";
        const QString status = text(member, u"status");
        QStringList lines{text(member, u"display_name") + QStringLiteral(" · ") + text(member, u"account_masked"),
                          accountAliasText(member.value(u"account_label")),
                          text(member, u"role") == u"owner" ? QStringLiteral("Responsable fixe")
                                                            : FamilyTexts::status(member.value(u"status"))};
        cards.append(QVariantMap{{QStringLiteral("lines"), lines},
                                 {QStringLiteral("canRenew"), isMember && status == u"invited"},
                                 {QStringLiteral("canRevoke"), isMember && (status == u"active" || status == u"invited")}});
    }
    return cards;
}

QVariantList FamilyDetailScreenState::requestCards() const
{
    QVariantList cards;
    const bool owner = isOwner();
    for (const OrderedJson &request : requests_) {
        // A pending request that needs consent again still shows the owner its pay button, but
        // disabled, and the owner can decline it. The member can reconfirm or cancel it. Once it
        // is no longer pending, neither side is offered anything.
        const bool consent = FamilyTexts::isTrue(request, u"consent_required");
        const bool pending = text(request, u"status") == u"pending";
        QStringList lines{
            FamilyTexts::category(request.value(u"category")) + QStringLiteral(" · Mois ") + text(request, u"period_key")
                + QStringLiteral(" (Kinshasa)"),
            text(request, u"reason"),
            QStringLiteral("Compte fixé : ") + text(request, u"destination_account_number"),
            accountAliasText(request.value(u"member_account_label")),
            FamilyTexts::status(request.value(u"status"))};
        if (consent)
            lines << QStringLiteral("Le membre doit reconfirmer cette demande après la protection ou la récupération de son compte.");
        cards.append(QVariantMap{
            {QStringLiteral("title"), text(request, u"member_display_name") + QStringLiteral(" · ")
                                          + FamilyTexts::money(request.value(u"amount"), text(request, u"currency"))},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("canPay"), pending && owner},
            {QStringLiteral("payEnabled"), !consent},
            {QStringLiteral("canDecline"), pending && owner},
            {QStringLiteral("canReauthorize"), pending && !owner && consent},
            {QStringLiteral("canCancel"), pending && !owner}});
    }
    return cards;
}

QVariantList FamilyDetailScreenState::receiptCards() const
{
    QVariantList cards;
    for (const OrderedJson &item : receipts_)
        cards.append(FamilyTexts::receiptCard(item));
    return cards;
}

// Forgets what was read of the household but keeps its id, so that a later load can read it again.
void FamilyDetailScreenState::clearPrivate()
{
    detail_.reset();
    budgets_.reset();
    requests_.clear();
    receipts_.clear();
    moreRequests_ = false;
    moreReceipts_ = false;
    Q_EMIT changed();
}

// Fixes the generation, the user and the household at the start and passes them by value, so a
// change during the reads cannot mix two households. Without a generation no read is started.
void FamilyDetailScreenState::load()
{
    const std::optional<qint64> generation =
        guard_->beginSignedInLoad([this] { return service_ && !familyId_.isEmpty(); });
    if (generation)
        doLoad(*generation, guard_->actorIdText(), familyId_);
}

QCoro::Task<> FamilyDetailScreenState::doLoad(qint64 generation, QString actor, QString familyId)
{
    QPointer<FamilyDetailScreenState> self(this);
    try {
        // All four reads are started before the first wait, so they run side by side and not one
        // after another.
        QCoro::Task<OrderedJson> detailing = service_->detail(actor, familyId);
        QCoro::Task<OrderedJson> budgeting = service_->budgets(actor, familyId);
        QCoro::Task<OrderedJson> requesting = service_->requests(actor, familyId, 0);
        QCoro::Task<OrderedJson> paying = service_->receipts(actor, familyId, 0);
        const OrderedJson detail = co_await std::move(detailing);
        const OrderedJson budgets = co_await std::move(budgeting);
        const OrderedJson requests = co_await std::move(requesting);
        const OrderedJson receipts = co_await std::move(paying);
        // The page is tested before the guard, because the guard pointer is a member of the page.
        // An answer from an older generation is dropped here.
        if (self && guard_->current(generation)) {
            // Both lists are read into locals before any field is written. If either fails, the
            // page keeps its previous data and not a mix of old and new.
            QList<OrderedJson> requestItems = FamilyService::maps(requests, u"requests");
            QList<OrderedJson> receiptItems = FamilyService::maps(receipts, u"receipts");
            detail_ = detail;
            budgets_ = budgets;
            requests_ = requestItems;
            receipts_ = receiptItems;
            moreRequests_ = FamilyService::hasMore(requests);
            moreReceipts_ = FamilyService::hasMore(receipts);
            Q_EMIT changed();
        }
    } catch (...) {
        if (self && guard_->current(generation)) {
            const std::exception_ptr failure = std::current_exception();
            guard_->fail(failure);
            try {
                // Thrown again only to look at its status. On 403 or 404 the household can no
                // longer be shown, so its data is cleared; after other failures what was already
                // on screen stays.
                std::rethrow_exception(failure);
            } catch (const WalletException &e) {
                if (e.statusCode() == 403 || e.statusCode() == 404)
                    clearPrivate();
            } catch (...) {
            }
        }
    }
    // Reached after success and failure alike. The generation test keeps an old load from ending
    // the loading state of a newer one.
    if (self && guard_->current(generation))
        guard_->setLoading(false);
}

void FamilyDetailScreenState::loadMore(bool receipts)
{
    // One flag covers both lists, so while more receipts are being read, a call for more requests
    // is ignored.
    if (!guard_->signedIn() || loadingMore_ || !service_ || guard_->busy())
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    // The offset is the number of entries already held: with 20 requests on the page, the next
    // read starts at 20.
    doLoadMore(guard_->generation(), guard_->actorIdText(), familyId_, receipts,
               int(receipts ? receipts_.size() : requests_.size()));
}

QCoro::Task<> FamilyDetailScreenState::doLoadMore(qint64 generation, QString actor, QString familyId, bool receipts,
                                                  int offset)
{
    // The guard runs the read with these three callbacks: the first fetches a page, the second
    // adds it to its list, and the last reopens the way for another call.
    return guard_->loadMore<OrderedJson>(
        generation,
        [this, actor, familyId, receipts, offset] {
            return receipts ? service_->receipts(actor, familyId, offset) : service_->requests(actor, familyId, offset);
        },
        [this, receipts](const OrderedJson &page) {
            if (receipts) {
                // Receipts are merged by operation_id and requests by request_id, so the key has
                // to match the list.
                FamilyService::merge(receipts_, FamilyService::maps(page, u"receipts"), u"operation_id");
                moreReceipts_ = FamilyService::hasMore(page);
            } else {
                FamilyService::merge(requests_, FamilyService::maps(page, u"requests"), u"request_id");
                moreRequests_ = FamilyService::hasMore(page);
            }
        },
        [this] {
            loadingMore_ = false;
            Q_EMIT changed();
        });
}

// Checks again what the buttons already imply, as the index and the action both come from the
// view. A call that does not fit the request or the user's role is ignored.
void FamilyDetailScreenState::decideRequest(int index, const QString &action)
{
    if (!mayAct() || index < 0 || index >= requests_.size())
        return;
    static const QHash<QString, Decision> decisions{
        {QStringLiteral("decline_request"),
         {QStringLiteral("Refuser cette demande ?"),
          QStringLiteral("Aucun fonds ne sera versé. Les versements précédents resteront conservés.")}},
        {QStringLiteral("cancel_request"),
         {QStringLiteral("Annuler ma demande ?"),
          QStringLiteral("Cette demande ne pourra plus être versée. Aucun fonds ne sera débité.")}},
        {QStringLiteral("reauthorize_request"),
         {QStringLiteral("Reconfirmer ma demande ?"),
          QStringLiteral("Le montant, le mois et le destinataire restent fixés. Cette action ne verse aucun fonds.")}},
    };
    // An action outside the table is dropped here, so a new one needs a row above before it can be
    // sent.
    if (!decisions.contains(action))
        return;
    const OrderedJson &request = requests_.at(index);
    if (text(request, u"status") != u"pending")
        return;
    const bool owner = isOwner();
    // Declining belongs to the owner and the other two actions to the member. An owner who
    // declines gives true against true and goes on; an owner who cancels gives false against true
    // and stops, as does a member who declines.
    if ((action == u"decline_request") != owner)
        return;
    // Reconfirming makes sense only for a request that asks for consent again.
    if (action == u"reauthorize_request" && !FamilyTexts::isTrue(request, u"consent_required"))
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("action"), action);
    body.set(QStringLiteral("request_id"), request.value(u"request_id"));
    const Decision decision = decisions.value(action);
    // The qualifier is needed because the parameter of the same name hides the method.
    this->action(body, decision.title, decision.message, false);
}

void FamilyDetailScreenState::decideMember(int index, const QString &action)
{
    // The same list members() builds its cards from, in the same order, so a card's index finds
    // its own record.
    const QList<OrderedJson> members = memberRecords();
    if (!mayAct() || !isOwner() || index < 0 || index >= members.size())
        return;
    const OrderedJson member = members.at(index);
    const QString status = text(member, u"status");
    // The owner's own entry has another role and is left out, so it can be neither renewed nor
    // revoked.
    if (text(member, u"role") != u"member")
        return;
    const QString name = text(member, u"display_name");
    Decision decision;
    // Each action is tied to the statuses it fits. Any other pair, such as renewing an active
    // member, reaches the return below and sends nothing.
    if (action == u"renew_invitation" && status == u"invited") {
        decision = {QStringLiteral("Renouveler cette invitation ?"),
                    name + QStringLiteral(" devra accepter à nouveau avec son PIN avant de rejoindre le foyer.")};
    } else if (action == u"revoke" && (status == u"active" || status == u"invited")) {
        decision = {QStringLiteral("Révoquer cet accès ?"),
                    name + QStringLiteral(" perdra son accès au foyer. Les demandes en attente seront annulées, et les "
                                          "reçus déjà versés resteront accessibles à leurs parties.")};
    } else {
        return;
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("action"), action);
    body.set(QStringLiteral("membership_id"), member.value(u"membership_id"));
    this->action(body, decision.title, decision.message, false);
}

void FamilyDetailScreenState::leave()
{
    // The detail is tested too, because isOwner() is also false when nothing is loaded.
    if (!mayAct() || !detail_ || isOwner())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("action"), QStringLiteral("leave"));
    action(body, QStringLiteral("Quitter ce foyer ?"),
           QStringLiteral("Les demandes en attente seront annulées. Les versements déjà faits et vos reçus seront conservés."),
           true);
}

// Builds the two objects an intent needs. The body gets the household's id and all the given
// fields, while the presentation gets only the id and the title, to which a caller may add more.
FamilyDetailScreenState::FamilyWrite FamilyDetailScreenState::familyWrite(const QString &familyId, const OrderedJson &name,
                                                                         const OrderedJson &fields)
{
    FamilyWrite write{OrderedJson::object(), OrderedJson::object()};
    write.body.set(QStringLiteral("family_id"), familyId);
    for (const OrderedJson::Member &entry : fields.members())
        write.body.set(entry.first, entry.second);
    write.presentation.set(QStringLiteral("family_id"), familyId);
    write.presentation.set(QStringLiteral("title"), name);
    return write;
}

// Completes a step with the page's dialogs, the validity check and a reload of the household. The
// reload goes through a QPointer because the step can outlast the page.
void FamilyDetailScreenState::readAgainAfter(MoneyStep &write, std::function<bool()> still)
{
    const QPointer<FamilyDetailScreenState> page(this);
    closedFormMoneyStep(write, std::move(still), [page] {
        if (page)
            page->load();
    }, stepReview_, stepPin_);
}

// The common path for decisions on requests and members, for leaving, for limits and for
// invitations. The body says what to do, the title and message make up the review, and `leaving`
// closes the page where the others reload it.
QCoro::Task<MoneyStepOutcome::Result> FamilyDetailScreenState::action(OrderedJson body, QString title, QString message,
                                                                        bool leaving)
{
    const std::optional<FamilyStep> step = FamilyStep::begin(this, guard_, context_);
    // Without a valid session, or with another step running, nothing is shown or sent. Callers
    // that loop on a refusal stop on this result.
    if (!step || outcome_->busy())
        co_return MoneyStepOutcome::Result::Abandoned;
    // The id and name are copied now, so that the write keeps the household it was started for.
    const QString familyId = familyId_;
    const OrderedJson name = detail_ ? detail_->value(u"name") : OrderedJson();
    MoneyStep write(changeName);
    write.pinTitle = title;
    write.review = MoneyStepReview(title);
    write.review.closing(message).confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    const FamilyWrite sent = familyWrite(familyId, name, body);
    intentWriteStep(write, FinancialIntentKind::familyAction, context_.intents, sent.body, sent.presentation,
                    step->still, QStringLiteral("Modification Famille confirmée."));
    readAgainAfter(write, step->still);
    const QPointer<FamilyDetailScreenState> page(this);
    // Has to come after readAgainAfter, because it takes away the reload set up there.
    if (leaving) {
        // The member left: the page closes, the shell tells it on the next;
        // nothing is read again.
        write.closesOnSuccess = true;
        write.reload = nullptr;
        write.clear = [page] {
            if (page)
                Q_EMIT page->left();
        };
    }
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(write));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    co_return result;
}

void FamilyDetailScreenState::pay(int index)
{
    if (!mayAct() || !isOwner() || index < 0 || index >= requests_.size())
        return;
    // Copied, because a load can replace the list while the payment waits for its quote or its
    // PIN.
    const OrderedJson request = requests_.at(index);
    // The same conditions that show and enable the pay button on the card.
    if (text(request, u"status") != u"pending" || FamilyTexts::isTrue(request, u"consent_required"))
        return;
    payRequest(request);
}

// Builds the payment as one step whose parts run later: prepare reads a quote and writes the
// review, send confirms that quote, and receiptOf turns the answer into a receipt. The parts share
// the quote through one pointer, because this method has only set them up by the time they run.
QCoro::Task<> FamilyDetailScreenState::payRequest(OrderedJson request)
{
    QPointer<FamilyDetailScreenState> self(this);
    const std::optional<FamilyStep> step = FamilyStep::begin(this, guard_, context_);
    if (!step || !service_ || outcome_->busy())
        co_return;
    const QString familyId = familyId_;
    const QString requestId = text(request, u"request_id");
    const OrderedJson name = detail_ ? detail_->value(u"name") : OrderedJson();
    // The quote is asked for under the user captured here, and the check that goes with this
    // session is repeated until the payment is sent.
    const FamilySession session = step->session;
    const std::function<bool()> still = step->still;
    const QPointer<FamilyDetailScreenState> page = self;
    const std::function<bool()> holds = [page, still] { return page && still(); };
    // The quote, read within the press: what the review states and what
    // the payment confirms. A request the month's ceilings no longer allow
    // is refused there, before any PIN.
    auto quote = std::make_shared<OrderedJson>();
    MoneyStep moneyStep(MoneyStepNames::householdPayment);
    moneyStep.pinTitle = QStringLiteral("Confirmer ce versement Famille");
    moneyStep.receiptTitle = QStringLiteral("Versement Famille confirmé");
    const auto reading = [page, session, familyId, requestId]() -> QCoro::Task<OrderedJson> {
        // If the page has gone by now, the read fails with the refusal text, so no review is built
        // from an empty quote.
        if (!page || !page->service_)
            throw WalletException(WriteOutcome::refusedText());
        QCoro::Task<OrderedJson> quoting = page->service_->paymentQuote(session.actorId, familyId, requestId);
        OrderedJson read = co_await std::move(quoting);
        co_return read;
    };
    // Keeps the quote for the send closure, then fills the review from it. The figures come from
    // the quote and not from the listed request, so the user confirms the amount, fee and total
    // that were quoted.
    const auto filling = [page, name, quote](MoneyStep &prepared, const OrderedJson &q) {
        *quote = q;
        const QString currency = text(q, u"currency");
        const QString alias = accountAliasText(q.value(u"member_account_label"));
        MoneyStepReview review(QStringLiteral("Vérifier le versement au membre"));
        review.line(QStringLiteral("Foyer"), name.scalarText())
            .recipient(text(q, u"member_display_name"), QStringLiteral("Membre (nom du profil)"))
            .line(QStringLiteral("Compte destinataire fixe"), text(q, u"destination_account_number"))
            .debited(text(q, u"source_account_number"), QStringLiteral("Compte responsable fixe"))
            .line(QStringLiteral("Mois de la demande"), text(q, u"period_key") + QStringLiteral(" (Kinshasa)"))
            .line(QStringLiteral("Catégorie"), FamilyTexts::category(q.value(u"category")))
            .amount(text(q, u"amount"), currency, QStringLiteral("Montant versé"))
            .fee(text(q, u"fee_amount"))
            .total(text(q, u"total_debited"))
            .closing((alias.isEmpty() ? QString() : alias + u'\n')
                     + QStringLiteral("Ce versement est une allocation Famille, sans preuve d’achat du membre. Les "
                                      "plafonds et le mois seront revérifiés par le serveur.\nDevis valable jusqu’au ")
                     + FamilyTexts::date(q.value(u"expires_at")) + QStringLiteral(" (Kinshasa)."));
        prepared.review = review;
        // The expiry goes to the step as received; the review above shows the same moment as
        // formatted text.
        prepared.quoteExpiresAt = text(q, u"expires_at");
        // The household pays from its owner's fixed account: the balance the
        // client holds answers for it while that account is the active one.
        const MoneyAccountsProvider *accounts = page->context_.accounts;
        const std::optional<QJsonObject> active = accounts ? accounts->activeAccount() : std::nullopt;
        const WalletProvider *wallet = page->context_.wallet;
        // The balance is filled in only when the active account is the one the household pays
        // from. Otherwise it is left unset, so the balance of a different account is not taken for
        // the payer's.
        if (wallet && active && page->detail_
            && active->value(QLatin1String("account_id")).toString() == text(*page->detail_, u"reference_account_id")) {
            prepared.facts.available = wallet->exactBalanceFor(currency);
            prepared.facts.availableCurrency = currency;
        }
    };
    // (The road checks the page is still current after the quote.)
    moneyStep.prepare = quotedMoneyStep(reading, [page] { return !page.isNull(); }, filling);
    // The receipt names the household as the page read it when the answer
    // does not.
    moneyStep.receiptOf = [name](const OrderedJson &answer) {
        // Works on a copy, since the answer is read-only here and its status is still needed
        // below.
        OrderedJson named = answer;
        if (text(answer, u"family_name").trimmed().isEmpty())
            named.set(QStringLiteral("family_name"), name);
        // The payment counts as confirmed only when the status is exactly "paid".
        return FamilyTexts::confirmedReceipt(named, text(answer, u"status") == u"paid");
    };
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("family_id"), familyId);
    presentation.set(QStringLiteral("request_id"), request.value(u"request_id"));
    presentation.set(QStringLiteral("title"), name);
    // Held directly by the send closure, which then does not have to reach through the page for
    // them.
    const QPointer<FinancialIntentProvider> intents = context_.intents;
    const QPointer<WalletProvider> wallet = context_.wallet;
    const FinancialIntentProvider::SessionCheck check = [still] { return std::optional<bool>(still()); };
    moneyStep.send = [quote, presentation, intents, wallet, check, holds](QString pin) -> QCoro::Task<WriteOutcome> {
        // Built at send time because the shared quote is empty until prepare has run. The body
        // carries the quote's id alone; the amount and currency go only into what is shown.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        // The captured presentation is const inside the closure, so the amount and currency are
        // added to a copy.
        OrderedJson shown = presentation;
        shown.set(QStringLiteral("amount"), quote->value(u"amount"));
        shown.set(QStringLiteral("currency"), quote->value(u"currency"));
        const MoneyStep::Send send = intentMoneyStepSend(FinancialIntentKind::familyDisbursement, intents, wallet, body,
                                                         shown, check, holds, [](const OrderedJson &) {
                                                             return QStringLiteral("Versement Famille confirmé.");
                                                         });
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    // The household is read again afterwards, so that the request, the receipts and the remaining
    // limits come from the service and are not adjusted here.
    closedFormMoneyStep(moneyStep, holds, [page] {
        if (page)
            page->load();
    }, stepReview_, stepPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(moneyStep));
    co_await std::move(running);
}

void FamilyDetailScreenState::requestFunds()
{
    // Members only. The detail is tested because without it the user would pass for a member.
    if (mayAct() && detail_ && !isOwner())
        askFunds();
}

// Asks the member for the details of a funds request, then sends them. The session captured at the
// start stays the same for all tries, so a change of user or account ends the loop.
QCoro::Task<> FamilyDetailScreenState::askFunds()
{
    QPointer<FamilyDetailScreenState> self(this);
    const std::optional<FamilyStep> step = FamilyStep::begin(this, guard_, context_);
    if (!step || !detail_ || outcome_->busy())
        co_return;
    QPointer<MoneyAccountsProvider> accounts = context_.accounts;
    const QList<OrderedJson> personal = accounts ? personalSavingsAccounts(accounts->accounts(), step->session.actorId)
                                                 : QList<OrderedJson>();
    // With no personal account to receive the money the form is not opened, and a notice says what
    // is missing.
    if (personal.isEmpty()) {
        guard_->showNotice(QStringLiteral("Un compte Money personnel actif est requis."));
        co_return;
    }
    const QString familyId = familyId_;
    const QString money = currency();
    const OrderedJson name = detail_->value(u"name");
    FamilyRequestState::Request ask;
    ask.session = step->session;
    ask.currency = money;
    // The month comes from the budgets when they have one, otherwise from the household.
    ask.period = budgets_ ? text(*budgets_, u"period_key") : QString();
    if (ask.period.isEmpty())
        ask.period = text(*detail_, u"period_key");
    ask.referenceAccountId = text(*detail_, u"reference_account_id");
    ask.accounts = personal;
    // A request the service refuses opens its form again, as it was typed,
    // with the refusal told there once.
    for (;;) {
        QCoro::Task<std::optional<OrderedJson>> asking = fundsRequest_->ask(ask);
        const std::optional<OrderedJson> fields = co_await std::move(asking);
        // The wait may end with the page gone, the form dismissed or the session changed, and each
        // of these stops here without sending. The page is tested first.
        if (!self || !fields || !step->still())
            co_return;
        MoneyStep write = fundsWrite(*fields, familyId, money, name, step->still);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(write));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        // Only a refusal leads to another round. Success, abandonment or any other result ends the
        // method.
        if (!self || result != MoneyStepOutcome::Result::Refused || !step->still())
            co_return;
        // The refusal is read before the outcome is dismissed. On the first round this text is
        // empty; on the second it holds the service's answer, which the form takes with the other
        // values.
        ask.refusal = outcome_->text();
        outcome_->dismiss();
    }
}

// Turns the form's answer into a step. It does not run it, so askFunds can look at the result and
// decide whether to ask again.
MoneyStep FamilyDetailScreenState::fundsWrite(const OrderedJson &fields, const QString &familyId, const QString &money,
                                              const OrderedJson &name, std::function<bool()> still)
{
    MoneyStep write(fundsName);
    write.pinTitle = QStringLiteral("Envoyer ma demande de fonds");
    write.review = MoneyStepReview(QStringLiteral("Vérifier ma demande de fonds"));
    write.review.line(QStringLiteral("Montant demandé"), FamilyTexts::money(fields.value(u"amount"), money))
        .line(QStringLiteral("Catégorie"), FamilyTexts::category(fields.value(u"category")))
        .line(QStringLiteral("Motif"), text(fields, u"reason"))
        .line(QStringLiteral("Mois fixé"), text(fields, u"period_key") + QStringLiteral(" (Kinshasa), expiration à sa fin."))
        .closing(QStringLiteral("Le compte Money choisi sera fixé pour cette demande. Si le mois change avant "
                                "l’enregistrement, actualisez le foyer et reformulez la demande. Le responsable devra "
                                "confirmer chaque versement sur son appareil. Aucun débit n’a lieu à la création."))
        .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    // The form's fields all go into the body. The amount and the currency are then added to the
    // presentation, which familyWrite fills with only the id and title.
    FamilyWrite sent = familyWrite(familyId, name, fields);
    sent.presentation.set(QStringLiteral("amount"), fields.value(u"amount"));
    sent.presentation.set(QStringLiteral("currency"), money);
    intentWriteStep(write, FinancialIntentKind::familyRequest, context_.intents, sent.body, sent.presentation, still,
                    QStringLiteral("Demande envoyée, aucun versement."));
    // The request waits for the owner: sent, and told so.
    write.heldText = QStringLiteral("Demande envoyée, aucun versement.");
    // The check is moved away here, so this has to stay after intentWriteStep, which also uses it.
    readAgainAfter(write, std::move(still));
    return write;
}

// The loop shared by the limits and invitation forms. A form fits if it has a Request with a
// refusal text and an ask() that gives an answer or none. The reader turns that answer into the
// body, title and message of an action.
template <class Form>
QCoro::Task<> FamilyDetailScreenState::askUntilAccepted(qint64 generation, Form *form, typename Form::Request request,
                                                        FormRead read)
{
    QPointer<FamilyDetailScreenState> self(this);
    try {
        for (;;) {
            QCoro::Task<std::optional<OrderedJson>> asking = form->ask(request);
            const std::optional<OrderedJson> result = co_await std::move(asking);
            // An empty answer is a dismissal. A newer generation means the page has moved on, so
            // the answer is dropped.
            if (!result || !self || !guard_->current(generation))
                co_return;
            const FormAction sent = read(*result);
            // Each try goes through action(), which captures a fresh step and asks for its own
            // review and PIN.
            QCoro::Task<MoneyStepOutcome::Result> acting = action(sent.body, sent.title, sent.message, false);
            const MoneyStepOutcome::Result done = co_await std::move(acting);
            if (!self || done != MoneyStepOutcome::Result::Refused || !guard_->current(generation))
                co_return;
            // Put into the next request, where a non-empty refusal tells the budget form to keep
            // what was typed. It is read before the outcome is dismissed.
            request.refusal = outcome_->text();
            outcome_->dismiss();
        }
    } catch (...) {
        // Failures are reported to the guard here because the methods that start these forms do
        // not look at the task they get back.
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
}

void FamilyDetailScreenState::editBudgets()
{
    if (mayAct() && detail_ && isOwner())
        askBudgets();
}

// Opens the limits form with the current budgets and the active members, and prepares the reader
// that turns its answer into a confirmation and a body.
QCoro::Task<> FamilyDetailScreenState::askBudgets()
{
    const qint64 generation = guard_->generation();
    FamilyBudgetState::Request ask;
    ask.actorId = guard_->actorIdText();
    ask.userType = guard_->userType();
    if (ask.actorId.isEmpty() || !detail_)
        co_return;
    // Without a budget map yet, the month and currency are the household's.
    if (budgets_) {
        ask.budgets = *budgets_;
    } else {
        ask.budgets = OrderedJson::object();
        ask.budgets.set(QStringLiteral("period_key"), detail_->value(u"period_key"));
        ask.budgets.set(QStringLiteral("currency"), detail_->value(u"currency"));
    }
    // A copy that the reader keeps as well, so the names in the confirmation come from the list
    // the form was opened with, even if the page reloads in between.
    const QList<OrderedJson> members = memberRecords();
    for (const OrderedJson &member : members) {
        // Invited members and the owner get no limit field.
        if (text(member, u"role") == u"member" && text(member, u"status") == u"active")
            ask.members.append(member);
    }
    const QString money = currency();
    const FormRead reading = [members, money](const OrderedJson &result) {
        QStringList categoryLines;
        const OrderedJson categories = result.value(u"categories");
        for (const OrderedJson &line : categories.elements()) {
            categoryLines.append(FamilyTexts::category(line.value(u"category")) + QStringLiteral(" : ")
                                 + FamilyTexts::money(line.value(u"amount"), money));
        }
        QStringList memberLines;
        const OrderedJson limits = result.value(u"members");
        for (const OrderedJson &line : limits.elements()) {
            // Stands in when no member has this membership id, so the line still shows its amount.
            QString name = QStringLiteral("Membre");
            for (const OrderedJson &member : members) {
                if (text(member, u"membership_id") == text(line, u"membership_id")) {
                    name = text(member, u"display_name");
                    break;
                }
            }
            memberLines.append(name + QStringLiteral(" : ") + FamilyTexts::money(line.value(u"amount"), money));
        }
        FormAction sent;
        sent.body = OrderedJson::object();
        sent.body.set(QStringLiteral("action"), QStringLiteral("set_budgets"));
        sent.body.set(QStringLiteral("period_key"), result.value(u"period_key"));
        // The limits go out as the form returned them; the lines built above are only for the
        // message.
        sent.body.set(QStringLiteral("categories"), categories);
        sent.body.set(QStringLiteral("members"), limits);
        sent.title = QStringLiteral("Confirmer les plafonds mensuels ?");
        // The month, the category limits and the member limits form three blocks separated by
        // blank lines, followed by the explanation.
        sent.message = QStringLiteral("Mois : ") + text(result, u"period_key") + QStringLiteral(" (Kinshasa)\n\n")
            + categoryLines.join(u'\n') + QStringLiteral("\n\n") + memberLines.join(u'\n')
            + QStringLiteral("\n\nCes plafonds limitent uniquement les montants versés avec Famille. Un plafond à 0 "
                             "désactive les versements concernés. Ils ne réservent aucun fonds. Chaque versement "
                             "demandera encore votre devis et votre PIN.");
        return sent;
    };
    // Limits the service refuses open their form again, as they were
    // typed, with the refusal told there once.
    QCoro::Task<> running = askUntilAccepted(generation, budgetForm_, ask, reading);
    co_await std::move(running);
}

void FamilyDetailScreenState::invite()
{
    if (mayAct() && detail_ && isOwner())
        askInvitation();
}

QCoro::Task<> FamilyDetailScreenState::askInvitation()
{
    const qint64 generation = guard_->generation();
    FamilyInviteState::Request ask;
    ask.actorId = guard_->actorIdText();
    ask.userType = guard_->userType();
    // The actor is empty when nobody is signed in, and the form could then be bound to no user.
    if (ask.actorId.isEmpty() || !detail_)
        co_return;
    ask.currency = currency();
    // The contact handed to the page is offered as the starting reference.
    ask.initialReference = contactReference();
    // Only the account id of the person found is sent. The name and other details serve the
    // message, where the owner checks who is being invited.
    const FormRead reading = [](const OrderedJson &participant) {
        FormAction sent;
        sent.body = OrderedJson::object();
        sent.body.set(QStringLiteral("action"), QStringLiteral("invite"));
        sent.body.set(QStringLiteral("account_id"), participant.value(u"account_id"));
        sent.title = QStringLiteral("Inviter ce membre ?");
        sent.message = familyParticipantText(participant)
            + QStringLiteral("\nCette personne doit accepter avec son PIN avant d’accéder au foyer. Elle ne pourra pas "
                             "débiter votre compte.");
        return sent;
    };
    // An invitation the service refuses opens its dialog again, the
    // person identified, with the refusal told there once.
    QCoro::Task<> running = askUntilAccepted(generation, invitation_, ask, reading);
    co_await std::move(running);
}
