/*
 * Feeds the households page from three paged lists and turns taps into money steps. The guard
 * drives it: its callbacks call load, which has the tabs fetch through the service, or
 * clearPrivate, which empties them. The card builders then turn the held items into maps for QML,
 * and the changed signals of guard, tabs and outcome are all passed on as the page's own. An
 * answered invitation and a creation share one outcome object, so a running step holds back an
 * answer.
 */
#include "personal/family/family_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/contacts/contact_intents.h"
#include "personal/family/family_create_state.h"
#include "personal/family/family_service.h"
#include "personal/family/family_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/intents/financial_intent_kind.h"
#include "personal/transfers/account_identity_text.h"


namespace {

// Both arrays are indexed by the Tab enum, so their order must stay Households, Invitations,
// Receipts. An entry here names the list inside a page's answer.
const QStringView itemKeys[] = {u"families", u"invitations", u"receipts"};
// The id by which merge drops repeats: an invitation is told apart by its membership, a receipt by
// its operation.
const QStringView idKeys[] = {u"family_id", u"membership_id", u"operation_id"};

} // namespace

QString familyContactReference(const QVariant &contact, const GroupFinanceGuard *guard)
{
    return contactPaymentAccount(contact, guard->signedIn(), guard->auth());
}

FamilyScreenState::FamilyScreenState(QObject *parent)
    : FamilyScreenState(FamilyContext::fromApp(), parent)
{
}

FamilyScreenState::FamilyScreenState(FamilyContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // Built before the tabs, which take the guard as an argument.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &FamilyScreenState::changed);
    creation_ = new FamilyCreateState(context_, outcome_, this);
    tabs_ = new GroupFinanceTabs(guard_, {itemKeys[0], itemKeys[1], itemKeys[2]}, {idKeys[0], idKeys[1], idKeys[2]},
                                 {&FamilyService::maps, &FamilyService::hasMore, &FamilyService::merge},
                                 [this](int tab, QString actor, int offset) { return fetch(tab, actor, offset); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &FamilyScreenState::changed);
    connect(tabs_, &GroupFinanceTabs::changed, this, &FamilyScreenState::changed);
    // A creation may end after the session has moved on. The generation handed over in create()
    // comes back here, and the household opens only if it is still the guard's current one.
    connect(creation_, &FamilyCreateState::created, this, [this](const QString &familyId, qint64 generation) {
        if (guard_->current(generation) && !familyId.isEmpty())
            Q_EMIT openRequested(familyId);
    });
    // Without a client service_ stays null; load and loadMore report that to the tabs through
    // their boolean.
    if (context_.client)
        service_ = std::make_unique<FamilyService>(*context_.client);
    // Attached last, since the guard's callbacks reach tabs_ and service_, which must be set
    // before a session can trigger a load.
    guard_->attach(context_.auth);
}

FamilyScreenState::~FamilyScreenState()
{
    // The guard is a QObject child, deleted only after this class's own members are gone.
    // Disposing of it here comes while the page its callbacks capture is still whole.
    guard_->dispose();
}

void FamilyScreenState::setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
{
    // The creation gets copies first; after the moves below, both parameters would be empty
    // shells.
    creation_->setStepDialogs(review, pin);
    stepReview_ = std::move(review);
    stepPin_ = std::move(pin);
}

void FamilyScreenState::setContact(const QVariant &contact)
{
    // Changing the contact fetches nothing: the signal makes QML read households() again, which
    // filters the items already held.
    contact_ = contact;
    Q_EMIT changed();
}

QString FamilyScreenState::contactReference() const
{
    return familyContactReference(contact_, guard_);
}

QVariantList FamilyScreenState::households() const
{
    // With a contact, households the user does not own are skipped, so card positions can differ
    // from item positions: if items 0 and 2 are owned, card 1 is item 2. Identify a household by
    // the card's familyId, not by its index.
    const bool forContact = !contactReference().isEmpty();
    QVariantList cards;
    for (const OrderedJson &family : tabs_->items(Households)) {
        if (!forContact || FamilyTexts::isTrue(family, u"is_owner"))
            cards.append(FamilyTexts::familyCard(family));
    }
    return cards;
}

QVariantList FamilyScreenState::invitations() const
{
    QVariantList cards;
    // One card per item, none skipped, because answer() uses the card's index to find the item.
    for (const OrderedJson &item : tabs_->items(Invitations)) {
        using FamilyTexts::text;
        QVariantMap card;
        card.insert(QStringLiteral("title"), text(item, u"name"));
        card.insert(QStringLiteral("owner"), QStringLiteral("Responsable : ") + text(item, u"owner_display_name")
                                                 + QStringLiteral(" · ") + text(item, u"currency") + u'\n'
                                                 + accountAliasText(item.value(u"owner_account_label")));
        card.insert(QStringLiteral("consentRequired"), FamilyTexts::isTrue(item, u"consent_required"));
        cards.append(card);
    }
    return cards;
}

QVariantList FamilyScreenState::receipts() const
{
    QVariantList cards;
    for (const OrderedJson &item : tabs_->items(Receipts))
        cards.append(FamilyTexts::receiptCard(item));
    return cards;
}

bool FamilyScreenState::canCreate() const
{
    return guard_->signedIn() && !guard_->busy();
}

bool FamilyScreenState::canAnswer() const
{
    // Stricter than canCreate: an answer names a row by index, and a load in progress may change
    // the rows. A creation depends on no list.
    return guard_->signedIn() && !guard_->busy() && !guard_->loading();
}

qint64 FamilyScreenState::generation() const
{
    return guard_->generation();
}

void FamilyScreenState::clearPrivate()
{
    tabs_->clear();
    Q_EMIT changed();
}

QCoro::Task<OrderedJson> FamilyScreenState::fetch(int tab, QString actor, int offset)
{
    // Dereferences service_ unchecked, relying on load and loadMore to tell the tabs whether it
    // exists. The default case is Receipts, where no family id means the user's receipts across
    // households.
    switch (tab) {
    case Households:
        return service_->mine(actor, offset);
    case Invitations:
        return service_->invitations(actor, offset);
    default:
        return service_->receipts(actor, std::nullopt, offset);
    }
}

void FamilyScreenState::load()
{
    // When the tabs refuse to load, what they held is cleared, so no earlier items stay on screen.
    if (!tabs_->load(service_ != nullptr))
        clearPrivate();
}

void FamilyScreenState::loadMore(int tab)
{
    tabs_->loadMore(tab, service_ != nullptr);
}

void FamilyScreenState::answer(int index, bool accept)
{
    // The index comes from QML and may be stale or negative, so it is checked against the list as
    // it stands now.
    if (index < 0 || index >= tabs_->items(Invitations).size() || !canAnswer())
        return;
    // Held by value: the step outlives this call, and a reload may replace the list meanwhile.
    const OrderedJson item = tabs_->items(Invitations).at(index);
    // An invitation that still requires consent can be declined here but not accepted.
    if (accept && FamilyTexts::isTrue(item, u"consent_required"))
        return;
    invitation(item, accept);
}

QCoro::Task<> FamilyScreenState::invitation(OrderedJson item, bool accept)
{
    // No step begins without a usable session and context, or while the shared outcome is still
    // busy with another write.
    const std::optional<FamilyStep> step = FamilyStep::begin(this, guard_, context_);
    if (!step || outcome_->busy())
        co_return;
    using FamilyTexts::text;
    MoneyStep write(answerName);
    write.pinTitle = accept ? QStringLiteral("Rejoindre le foyer") : QStringLiteral("Refuser l’invitation");
    write.review = MoneyStepReview(accept ? QStringLiteral("Accepter cette invitation ?")
                                          : QStringLiteral("Refuser cette invitation ?"));
    write.review.line(QStringLiteral("Foyer"), text(item, u"name"))
        .line(QStringLiteral("Responsable (nom du profil)"),
              text(item, u"owner_display_name") + u'\n' + accountAliasText(item.value(u"owner_account_label")))
        .line(QStringLiteral("Devise"), text(item, u"currency"))
        .closing(accept ? FamilyTexts::rulesText
                        : QStringLiteral("Refuser ne déclenche aucun versement et n’accorde aucun accès au foyer."))
        .confirmLabel(QStringLiteral("Confirmer et saisir mon PIN"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("family_id"), item.value(u"family_id"));
    body.set(QStringLiteral("action"), accept ? QStringLiteral("accept") : QStringLiteral("decline_invitation"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("family_id"), item.value(u"family_id"));
    presentation.set(QStringLiteral("title"), item.value(u"name"));
    // The page may be destroyed while the review or PIN is open, so the callback checks a QPointer
    // instead of using this.
    const QPointer<FamilyScreenState> page(this);
    intentWriteStep(write, FinancialIntentKind::familyAction, context_.intents, body, presentation, step->still,
                    accept ? QStringLiteral("Invitation acceptée.") : QStringLiteral("Invitation refusée."));
    closedFormMoneyStep(write, step->still, [page] {
        if (page)
            page->load();
    }, stepReview_, stepPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(write));
    co_await std::move(running);
}

void FamilyScreenState::create()
{
    // Checked again here because the button's enabled state in QML may lag behind the guard.
    if (!canCreate())
        return;
    creation_->start(guard_->actorIdText(), guard_->userType(), guard_->generation());
}
