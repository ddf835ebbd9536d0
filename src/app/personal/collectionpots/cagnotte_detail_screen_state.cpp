/*
 * Runs the page of one collection pot: it reads the pot by id or by share token, shows it as maps,
 * and carries the actions on it. The guard numbers each load, and an answer is used only while its
 * number is current. Participation, refund and payout are built as a MoneyStep and run by
 * outcome_; closing and cancelling go through a review, a PIN and execute(). An operation copies
 * what it needs of the pot and the money context before its first wait, because campaign_ can be
 * replaced or cleared meanwhile, and compares that context again afterwards.
 */
#include "personal/collectionpots/cagnotte_detail_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "personal/collectionpots/cagnotte_service.h"
#include "personal/collectionpots/cagnotte_texts.h"
#include "personal/collectionpots/cagnottes_screen_state.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QSet>

namespace {

bool isTrue(const OrderedJson &record, QStringView key)
{
    // A missing key, null or a text such as "true" counts as false; only the JSON boolean true
    // turns a flag on.
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

double countOf(const OrderedJson &record, QStringView key)
{
    // A count that is missing or not a JSON number reads as 0: the text "3" gives 0, the number 3
    // gives 3.
    const OrderedJson *value = record.find(key);
    return value && value->isNumber() ? value->numberText().toDouble() : 0;
}

// The objects of `page[key]`; none when the key is absent and `required`
// is false, a failure when it is not a list and `required` is true.
QList<OrderedJson> objectsOf(const OrderedJson &page, QStringView key, bool required)
{
    const OrderedJson *list = page.find(key);
    if (!list || !list->isArray()) {
        if (required)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        return {};
    }
    QList<OrderedJson> items;
    for (const OrderedJson &item : list->elements()) {
        // Elements that are not objects are skipped without an error, so the result can be shorter
        // than the list received.
        if (item.isObject())
            items.append(item);
    }
    return items;
}

// `shown` followed by the items of `page` whose `key` is new.
QList<OrderedJson> appendNew(QList<OrderedJson> shown, const QList<OrderedJson> &page, QStringView key)
{
    // Pages are read by offset, so a record added in the meantime can push one already shown into
    // the next page. Shown a, b and a page b, c give a, b, c: the order is kept, and the record
    // already shown wins over its newer copy.
    QSet<QString> seen;
    for (const OrderedJson &item : shown)
        seen.insert(item.value(key).scalarText());
    for (const OrderedJson &item : page) {
        const QString id = item.value(key).scalarText();
        if (seen.contains(id))
            continue;
        // Added at once, so a key repeated inside the page itself is taken a single time.
        seen.insert(id);
        shown.append(item);
    }
    return shown;
}

QString text(const OrderedJson &record, QStringView key)
{
    return record.value(key).scalarText();
}

} // namespace

CagnotteDetailScreenState::CagnotteDetailScreenState(QObject *parent)
    : CagnotteDetailScreenState(CagnotteApp::auth(), CagnotteApp::client(), parent)
{
    // Set after the delegated constructor, since setMoney() reaches into receipt_ and outcome_,
    // which that constructor creates.
    setMoney(CagnotteMoney::fromApp());
}

CagnotteDetailScreenState::CagnotteDetailScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    // The guard is given the two things it may ask of the page: read the pot, and forget it. Both
    // callbacks hold the bare page pointer, which is why the destructor disposes the guard.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &CagnotteDetailScreenState::changed);
    review_ = new MoneyReviewState(this);
    review_->setReopenText(QStringLiteral("Rouvrez cette cagnotte depuis votre espace."));
    review_->setAuth(auth);
    contribution_ = new CagnotteContributionState(this);
    contribution_->setAuth(auth);
    receipt_ = new CagnotteReceiptState(this);
    receipt_->setAuth(auth);
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &CagnotteDetailScreenState::changed);
    // The rows are rebuilt at each changed(), so an alteration of what contributions() reads
    // reaches the cards only when that signal is next emitted.
    connect(this, &CagnotteDetailScreenState::changed, this, [this] { contributionRows_.setRows(contributions()); });
    // What was told of the amount goes once the person types again.
    connect(contribution_, &CagnotteContributionState::amountEdited, outcome_, &MoneyStepOutcome::dismiss);
    if (client)
        service_ = std::make_unique<CagnotteService>(*client);
    // Attached last: by now the helpers and, when there is a client, service_ exist for any load
    // or clearing the guard starts.
    guard_->attach(auth);
}

void CagnotteDetailScreenState::setMoney(const CagnotteMoney &money)
{
    money_ = money;
    receipt_->setAccounts(money_.accounts);
    outcome_->setContext(money_);
}

CagnotteDetailScreenState::~CagnotteDetailScreenState()
{
    // The guard is a child object, deleted by ~QObject after this class's own members are gone,
    // and its callbacks use those members. It must be disposed while they still exist.
    guard_->dispose();
}

void CagnotteDetailScreenState::setCampaignId(const QString &id)
{
    if (id == campaignId_)
        return;
    // Stored only: load() reads the pot, and campaign_ keeps the earlier one until then.
    campaignId_ = id;
    Q_EMIT changed();
}

void CagnotteDetailScreenState::setToken(const QString &token)
{
    if (token == token_)
        return;
    // A token that is not empty takes precedence over campaignId_ in doLoad().
    token_ = token;
    Q_EMIT changed();
}

// The gate of the money and status actions: a load may be about to replace the pot, and guard_ and
// outcome_ each have their own busy state, so both are asked.
bool CagnotteDetailScreenState::canAct() const
{
    return guard_->signedIn() && !guard_->loading() && !guard_->busy() && !outcome_->busy();
}

void CagnotteDetailScreenState::clearPrivate()
{
    // With campaign_ empty, view() and contributions() return nothing and the actions stop at
    // their first tests. changed() then removes the cards built from the old pot.
    campaign_.reset();
    payouts_.clear();
    payoutsHaveMore_ = false;
    Q_EMIT changed();
}

void CagnotteDetailScreenState::load()
{
    // The number is taken before anything is asked: doLoad() compares it after its waits and drops
    // the answer if it is no longer current.
    const qint64 generation = guard_->beginLoad();
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    doLoad(generation, guard_->actorId());
}

// Reads the pot in one of three ways: by id for a signed-in user, by token for a signed-in user
// through invite(), or by token without a user through preview(). Then it reads the first payouts
// when the pot has some and the user may see them.
QCoro::Task<> CagnotteDetailScreenState::doLoad(qint64 generation, std::optional<QString> actor)
{
    QPointer<CagnotteDetailScreenState> self(this);
    std::exception_ptr failure;
    try {
        if (!service_)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        std::optional<OrderedJson> pot;
        if (token_.isEmpty()) {
            // An id is of use only to a signed-in user; a visitor who is not signed in needs the
            // share token.
            if (!actor)
                throw WalletException(signInText);
            pot = co_await service_->detail(*actor, campaignId_);
        } else {
            if (!CagnotteLinks::validToken(token_))
                throw WalletException(CagnotteLinks::invalidLinkText);
            // Lowered in case both for the request and for the exact comparison with the answer
            // below.
            const QString asked = token_.toLower();
            if (actor)
                pot = co_await service_->invite(*actor, asked);
            else
                pot = co_await service_->preview(asked);
            // The answer must carry the share link of the token asked for. A share_url that yields
            // no token is unequal too, so it is refused as a mismatch.
            if (self && CagnotteLinks::tokenFrom(pot->value(u"share_url").scalarText()) != asked)
                throw WalletException(mismatchText);
        }
        // endLoad() is left out on this path: this load is no longer the current one, and the
        // loading and error state are not its to change.
        if (!self || !guard_->current(generation))
            co_return;
        campaign_ = std::move(pot);
        // The earlier payouts go with the earlier pot, and the new pot is shown before its payouts
        // are read; if that second read fails, the pot stays and the failure goes to endLoad().
        payouts_.clear();
        payoutsHaveMore_ = false;
        Q_EMIT changed();
        // Payouts need a user, the right to see them and a count above 0; otherwise the second
        // request is saved.
        if (actor && isTrue(*campaign_, u"can_view_payouts") && countOf(*campaign_, u"payout_count") > 0) {
            const QString id = text(*campaign_, u"campaign_id");
            const OrderedJson page = co_await service_->payouts(*actor, id, 0);
            if (!self || !guard_->current(generation))
                co_return;
            // A missing list is taken as no payouts here, whereas doMoreContributions() treats a
            // missing list as a failure.
            payouts_ = objectsOf(page, u"payouts", false);
            payoutsHaveMore_ = isTrue(page, u"has_more");
            Q_EMIT changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success too, with an empty failure; the pointer is tested because the page can go
    // away during a wait.
    if (self)
        guard_->endLoad(generation, failure);
}

QString CagnotteDetailScreenState::shareToken()
{
    // The token is taken from the link the service sent, not from token_, so a page opened by id
    // can share as well. Without a readable token, the person gets a notice and the caller an
    // empty string.
    const std::optional<QString> token =
        campaign_ ? CagnotteLinks::tokenFrom(campaign_->value(u"share_url").scalarText()) : std::nullopt;
    if (!token) {
        guard_->showNotice(shareUnverifiedText);
        return QString();
    }
    return *token;
}

void CagnotteDetailScreenState::setDirectoryListing(bool listed, qint64 generation, const QString &actor)
{
    if (!campaign_ || !service_ || !isTrue(*campaign_, u"is_owner") || guard_->busy())
        return;
    const OrderedJson *id = campaign_->find(u"campaign_id");
    // The generation and the actor come from the caller, and both must still match the guard: a
    // load or a change of user since then makes the choice void. An empty actor is refused even if
    // it equals the guard's.
    if (!id || !id->isString() || !guard_->current(generation) || guard_->actorIdText() != actor || actor.isEmpty())
        return;
    // Raised before the request starts, so a second press finds the guard busy and is ignored.
    guard_->setBusy(true);
    doSetDirectoryListing(generation, actor, id->toString(), listed);
}

QCoro::Task<> CagnotteDetailScreenState::doSetDirectoryListing(qint64 generation, QString actor, QString id, bool listed)
{
    QPointer<CagnotteDetailScreenState> self(this);
    try {
        const OrderedJson answer = co_await service_->setDirectoryListing(actor, id, listed);
        if (self && guard_->current(generation) && guard_->actorIdText() == actor && campaign_) {
            const OrderedJson *answered = answer.find(u"listed");
            // The stored flag moves only when the answer names the same pot and repeats the value
            // asked for. Asked to list, an answer with listed false throws, and the catch below
            // shows the notice while the pot stays as it was.
            if (answer.value(u"campaign_id").toString() != id || !answered || !answered->isBool()
                || answered->toBool() != listed)
                throw WalletException(notConfirmedText);
            campaign_->set(QStringLiteral("directory_listed"), OrderedJson(listed));
            Q_EMIT changed();
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->showNotice(GroupFinanceGuard::failureText(std::current_exception()));
    }
    // Under a newer generation the busy state is left alone, since it may belong to another
    // operation.
    if (self && guard_->current(generation))
        guard_->setBusy(false);
}

void CagnotteDetailScreenState::moreContributions()
{
    // One page at a time: the flag stays up until the last callback of the load lowers it.
    if (loadingContributions_ || !guard_->signedIn() || !campaign_ || !service_)
        return;
    // The list as shown now gives both the offset of the next page and the list it is appended to.
    const QList<OrderedJson> shown = objectsOf(*campaign_, u"own_contributions", false);
    loadingContributions_ = true;
    Q_EMIT changed();
    doMoreContributions(guard_->generation(), guard_->actorIdText(), text(*campaign_, u"campaign_id"), shown);
}

QCoro::Task<> CagnotteDetailScreenState::doMoreContributions(qint64 generation, QString actor, QString id,
                                                             QList<OrderedJson> shown)
{
    // With 20 participations shown, the next page starts at offset 20; records already shown are
    // filtered out by appendNew().
    const int offset = int(shown.size());
    // Not a coroutine itself: it hands back the guard's task, so the arguments that the callbacks
    // need after this function returns are captured by value.
    return guard_->loadMore<OrderedJson>(
        generation, [this, actor, id, offset] { return service_->contributions(actor, id, offset); },
        [this, shown](const OrderedJson &page) {
            if (!campaign_)
                return;
            const QList<OrderedJson> all = appendNew(shown, objectsOf(page, u"contributions", true), u"contribution_id");
            OrderedJson list = OrderedJson::array();
            for (const OrderedJson &item : all)
                list.append(item);
            // The longer list is written back into the pot, because contributions() and
            // ownContribution() both read it from there.
            campaign_->set(QStringLiteral("own_contributions"), std::move(list));
            campaign_->set(QStringLiteral("own_contributions_has_more"), OrderedJson(isTrue(page, u"has_more")));
        },
        [this] {
            loadingContributions_ = false;
            Q_EMIT changed();
        });
}

void CagnotteDetailScreenState::morePayouts()
{
    if (loadingPayouts_ || !guard_->signedIn() || !campaign_ || !service_)
        return;
    loadingPayouts_ = true;
    Q_EMIT changed();
    doMorePayouts(guard_->generation(), guard_->actorIdText(), text(*campaign_, u"campaign_id"), int(payouts_.size()));
}

QCoro::Task<> CagnotteDetailScreenState::doMorePayouts(qint64 generation, QString actor, QString id, int offset)
{
    return guard_->loadMore<OrderedJson>(
        generation, [this, actor, id, offset] { return service_->payouts(actor, id, offset); },
        [this](const OrderedJson &page) {
            // Unlike the participations, payouts live outside the pot and are merged into payouts_
            // as it stands when the page arrives. changed() is left to the last callback.
            payouts_ = appendNew(payouts_, objectsOf(page, u"payouts", false), u"operation_id");
            payoutsHaveMore_ = isTrue(page, u"has_more");
        },
        [this] {
            loadingPayouts_ = false;
            Q_EMIT changed();
        });
}

QVariantMap CagnotteDetailScreenState::view() const
{
    QVariantMap view;
    // Without a pot the map is empty, and a binding to one of its entries reads undefined.
    if (!campaign_)
        return view;
    const OrderedJson &pot = *campaign_;
    const QString currency = text(pot, u"currency");
    const QString status = text(pot, u"status");
    const bool open = status == u"open";
    const bool closed = status == u"closed";
    view.insert(QStringLiteral("card"), CagnottesScreenState::cardOf(pot));
    view.insert(QStringLiteral("description"), text(pot, u"description"));
    view.insert(QStringLiteral("beneficiaryLine"),
                QStringLiteral("Bénéficiaire : ") + text(pot, u"beneficiary_display_name"));
    view.insert(QStringLiteral("beneficiaryMasked"), text(pot, u"beneficiary_account_masked"));
    const QString label = text(pot, u"beneficiary_account_label");
    view.insert(QStringLiteral("beneficiaryLabel"),
                label.isEmpty() ? QString() : QStringLiteral("Libellé du compte : ") + label);
    view.insert(QStringLiteral("modeText"), text(pot, u"mode") == u"target_required" ? QStringLiteral("Objectif requis")
                                                                                    : QStringLiteral("Collecte libre"));
    view.insert(QStringLiteral("termsText"), CagnotteTexts::terms(pot));
    view.insert(QStringLiteral("open"), open);
    const bool owner = isTrue(pot, u"is_owner");
    view.insert(QStringLiteral("isOwner"), owner);
    const OrderedJson *listed = pot.find(u"directory_listed");
    const bool isListed = listed && listed->isBool() && listed->toBool();
    // The switch shows only when the service sends the flag as a boolean. A listed pot keeps it
    // after closing and can still be taken out of the directory; an unlisted one offers it only
    // while open.
    view.insert(QStringLiteral("showDirectory"), listed && listed->isBool() && (isListed || open));
    view.insert(QStringLiteral("directoryListed"), isListed);
    view.insert(QStringLiteral("directorySubtitle"), isListed
                    ? QStringLiteral("Cette cagnotte figure dans le catalogue public.")
                    : QStringLiteral("Cette cagnotte est accessible par son lien de partage."));
    view.insert(QStringLiteral("showClose"), open);
    // Cancelling is offered until the first payout: a closed pot with payout_count 0 shows the
    // button, one with 1 does not. This entry does not look at ownership, which isOwner tells
    // separately.
    view.insert(QStringLiteral("showCancel"), (open || closed) && countOf(pot, u"payout_count") == 0);
    view.insert(QStringLiteral("showPayout"), closed);
    const OrderedJson *payable = pot.find(u"payable_amount");
    // A pot without payable_amount leaves the payout possible, and the quote read in doPayout()
    // decides. An amount that is present must be one that financialAmountInput() accepts.
    view.insert(QStringLiteral("payoutPossible"),
                !payable || financialAmountInput(payable->scalarText()).has_value());
    view.insert(QStringLiteral("hasMoreContributions"), isTrue(pot, u"own_contributions_has_more"));
    const bool viewPayouts = isTrue(pot, u"can_view_payouts");
    view.insert(QStringLiteral("canViewPayouts"), viewPayouts);
    view.insert(QStringLiteral("currency"), currency);
    view.insert(QStringLiteral("paidAmount"), text(pot, u"paid_amount"));
    view.insert(QStringLiteral("payableAmount"), text(pot, u"payable_amount"));
    view.insert(QStringLiteral("protectedAmount"), text(pot, u"protected_amount"));
    view.insert(QStringLiteral("paidText"), financialMoneyText(text(pot, u"paid_amount"), currency));
    view.insert(QStringLiteral("payableText"), financialMoneyText(text(pot, u"payable_amount"), currency));
    view.insert(QStringLiteral("protectedText"), financialMoneyText(text(pot, u"protected_amount"), currency));
    const OrderedJson *payout = pot.find(u"payout");
    // For a viewer who may not list payouts: the single payout record inside the pot is shown
    // instead, as reference and net amount.
    const bool confirmed = !viewPayouts && payout && payout->isObject();
    view.insert(QStringLiteral("confirmedPayout"), confirmed);
    if (confirmed) {
        view.insert(QStringLiteral("confirmedReference"), QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(*payout, u"operation_id")));
        view.insert(QStringLiteral("confirmedAmount"), financialMoneyText(text(*payout, u"net_settlement"), currency));
    }
    return view;
}

QVariantList CagnotteDetailScreenState::contributions() const
{
    QVariantList cards;
    if (!campaign_)
        return cards;
    const QString currency = text(*campaign_, u"currency");
    const bool refundable = isTrue(*campaign_, u"refund_available");
    for (const OrderedJson &item : objectsOf(*campaign_, u"own_contributions", false)) {
        QVariantMap card;
        const QString status = text(item, u"status");
        card.insert(QStringLiteral("contributionId"), text(item, u"contribution_id"));
        card.insert(QStringLiteral("amountText"), financialMoneyText(text(item, u"amount"), currency));
        card.insert(QStringLiteral("dateText"), CagnotteTexts::date(item.value(u"created_at")) + QStringLiteral(" (Kinshasa)"));
        card.insert(QStringLiteral("sourceText"), QStringLiteral("Compte d’origine : ") + text(item, u"source_account_label")
                                                      + QStringLiteral(" · ") + text(item, u"source_account_number"));
        card.insert(QStringLiteral("referenceText"), QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(item, u"operation_id")));
        // Consent is asked again only while the money is still held; a paid or refunded
        // participation does not ask for it, whatever its flag says.
        card.insert(QStringLiteral("needsConsent"), status == u"held" && isTrue(item, u"consent_required"));
        QString outcome;
        bool refund = false;
        // The order decides: the participation's own end comes before the pot's refund_available.
        // A refunded or paid one in a pot open to refunds gets its text and no button; one with
        // another status gets the button.
        if (status == u"refunded")
            outcome = QStringLiteral("Remboursement confirmé · ") + ConfirmedReceipt::readableReference(text(item, u"refund_operation_id"));
        else if (status == u"paid")
            outcome = QStringLiteral("Versée au bénéficiaire");
        else if (refundable)
            refund = true;
        else
            outcome = QStringLiteral("Participation conservée pour cette collecte.");
        card.insert(QStringLiteral("outcomeText"), outcome);
        card.insert(QStringLiteral("refundable"), refund);
        // The outcome of a refund is told only on the card whose id refund() noted.
        const bool refundHere = toldAt() == AtRefund && refundedId_ == text(item, u"contribution_id");
        card.insert(QStringLiteral("toldHere"), refundHere);
        // The last refund was asked here: the button keeps the keys however
        // the page's own business ends.
        card.insert(QStringLiteral("refundKeepsKeys"), refundHere);
        cards.append(card);
    }
    return cards;
}

QVariantList CagnotteDetailScreenState::payoutCards() const
{
    QVariantList rows;
    // The records go out as the service sent them, without the wording that contributions() adds.
    for (const OrderedJson &payout : payouts_)
        rows.append(payout.toQJson().toObject().toVariantMap());
    return rows;
}

// The money operations.

std::optional<CagnotteDetailScreenState::Context> CagnotteDetailScreenState::capture() const
{
    return guard_->captureMoney(money_.accounts);
}

bool CagnotteDetailScreenState::contextCurrent(const Context &context) const
{
    return guard_->moneyCurrent(context, money_.accounts);
}

std::function<bool()> CagnotteDetailScreenState::stillCurrent(const Context &context)
{
    // The test can be called after the page is gone, by a step still waiting on an answer, so it
    // holds a guarded pointer and then answers false.
    QPointer<CagnotteDetailScreenState> self(this);
    return [self, context] { return self && self->contextCurrent(context); };
}

std::optional<OrderedJson> CagnotteDetailScreenState::ownContribution(const QString &contributionId) const
{
    if (!campaign_)
        return std::nullopt;
    // Searches the participations loaded so far and returns a copy, which stays whole if the pot
    // is read again during the operation.
    for (const OrderedJson &item : objectsOf(*campaign_, u"own_contributions", false)) {
        if (text(item, u"contribution_id") == contributionId)
            return item;
    }
    return std::nullopt;
}

void CagnotteDetailScreenState::contribute()
{
    doContribute();
}

QCoro::Task<> CagnotteDetailScreenState::doContribute()
{
    QPointer<CagnotteDetailScreenState> self(this);
    // Noted before the first wait, so that a failure is shown only if the page is still at the
    // generation of the press.
    const qint64 started = guard_->generation();
    try {
        if (!campaign_ || !canAct())
            co_return;
        const std::optional<Context> context = capture();
        // Participation speaks up where the other operations leave quietly: without a context the
        // person is told that the accounts are still loading.
        if (!context) {
            guard_->showNotice(accountsLoadingText);
            co_return;
        }
        const QList<OrderedJson> accounts = personalSavingsAccounts(money_.accounts->accounts(), context->actorId);
        if (accounts.isEmpty()) {
            guard_->showNotice(noPersonalAccountText);
            co_return;
        }
        // A copy: the review and the request must speak of the same pot even if campaign_ is
        // replaced while the form is open.
        const OrderedJson pot = *campaign_;
        CagnotteContributionState::Request request;
        request.session.actorId = context->actorId;
        request.session.userType = context->userType;
        request.sourceAccountId = context->sourceAccountId;
        request.pot = pot;
        request.accounts = accounts;
        outcome_->dismiss();
        // Until the step ends otherwise than refused, or the form is left:
        // a refusal opens the form again as it was, the refusal of the
        // amount under its field, any other on the page's line.
        for (;;) {
            QCoro::Task<std::optional<OrderedJson>> asking = contribution_->ask(request);
            const std::optional<OrderedJson> fields = co_await std::move(asking);
            // No fields means that the form was left. A context that has changed also ends the
            // loop, before anything is reviewed or sent.
            if (!self || !fields || !contextCurrent(*context))
                co_return;
            MoneyStep step = contributionStep(pot, *fields, accounts, *context);
            QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
            const MoneyStepOutcome::Result ended = co_await std::move(running);
            // Only Refused goes round again. Another result leaves, so the loop does not offer a
            // second send of a participation that may already have gone out.
            if (!self || ended != MoneyStepOutcome::Result::Refused || !contextCurrent(*context))
                co_return;
            // The next round opens with what was typed: an amount of 50 that was refused comes
            // back as 50, from the same account, terms still accepted, with the refusal under the
            // field.
            request.typedAmount = text(*fields, u"amount");
            request.sourceAccountId = text(*fields, u"source_account_id");
            request.termsAccepted = true;
            request.amountRefusal = outcome_->amountText();
        }
    } catch (...) {
        if (self && guard_->current(started))
            guard_->fail(std::current_exception());
    }
}

MoneyStep CagnotteDetailScreenState::contributionStep(const OrderedJson &pot, const OrderedJson &fields,
                                                      const QList<OrderedJson> &accounts, const Context &context)
{
    const QString currency = text(pot, u"currency");
    const QString amount = text(fields, u"amount");
    const QString sourceId = text(fields, u"source_account_id");
    QString source;
    // The account chosen in the form is looked up for its label and number; with no match the
    // debited line stays empty.
    for (const OrderedJson &row : accounts)
        if (text(row, u"account_id") == sourceId)
            source = text(row, u"label") + QStringLiteral(" · ") + text(row, u"zorvane_account_number");
    MoneyStep step(MoneyStepNames::potContribution);
    // What leaves which account, for whom, with its fee and its total.
    step.review = MoneyStepReview(QStringLiteral("Vérifier la participation"))
                      .recipient(QStringLiteral("Cagnotte « ") + text(pot, u"title") + QStringLiteral(" »"))
                      .line(QStringLiteral("Bénéficiaire de la collecte"), text(pot, u"beneficiary_display_name"))
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"), QStringLiteral("Frais Zorvane"))
                      .total(amount)
                      .debited(source)
                      .confirmLabel(QStringLiteral("Confirmer ma participation"));
    // The balance the page reads is the active account's: another source
    // is checked by the service.
    if (money_.wallet && sourceId == context.sourceAccountId) {
        step.facts.available = money_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = QStringLiteral("Confirmer ma participation");
    step.receiptTitle = QStringLiteral("Participation à la cagnotte");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
    for (const OrderedJson::Member &member : fields.members())
        body.set(member.first, member.second);
    // What describes the operation travels beside the body, as an argument of its own.
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
    presentation.set(QStringLiteral("title"), pot.value(u"title"));
    presentation.set(QStringLiteral("currency"), pot.value(u"currency"));
    if (const OrderedJson *typed = fields.find(u"amount"); typed && !typed->isNull())
        presentation.set(QStringLiteral("amount"), *typed);
    // The step outlives this function and may outlive the page or the providers, so its callbacks
    // hold guarded pointers that turn null.
    const QPointer<CagnotteDetailScreenState> self(this);
    const QPointer<FinancialIntentProvider> intents = money_.intents;
    const QPointer<WalletProvider> wallet = money_.wallet;
    const std::function<bool()> still = stillCurrent(context);
    const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
        return self && self->contextCurrent(context);
    };
    // A participation the pot holds until its payout is recorded, not yet
    // confirmed to the beneficiary.
    const auto named = [](const OrderedJson &answer) {
        return answer.value(u"status").scalarText() == u"held" ? heldContributionText
                                                                : QStringLiteral("Participation confirmée.");
    };
    step.send = intentMoneyStepSend(FinancialIntentKind::cagnotteContribute, intents, wallet, body, presentation, check, still, named);
    // The form closed when it was sent: the next one opens empty.
    onThePage(step, still);
    return step;
}

// A pot step run on this page: nothing left typed to empty once it is
// sent, the pot read again after it, the page's own review and PIN.
void CagnotteDetailScreenState::onThePage(MoneyStep &step, const std::function<bool()> &still)
{
    QPointer<CagnotteDetailScreenState> self(this);
    step.clear = [] {};
    step.reload = [self] {
        if (self)
            self->load();
    };
    step.current = still;
    step.askReview = stepReview_;
    step.askPin = stepPin_;
}

// Runs a pot step of this page; one refused for what the pot has become
// since it was read (`stale`) has the page read it again.
QCoro::Task<> CagnotteDetailScreenState::runOnThePage(MoneyStep step, std::function<bool()> still,
                                                      std::shared_ptr<bool> stale)
{
    QPointer<CagnotteDetailScreenState> self(this);
    // Sets the page's hooks on the step, so callers fill in only the texts, the checks and the
    // send.
    onThePage(step, still);
    outcome_->dismiss();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
    // stale is shared with the step's callbacks, which raise it while the step runs, so it is read
    // only once the step has ended. A null pointer counts as not stale.
    if (self && stale && *stale)
        load();
}

void CagnotteDetailScreenState::refund(const QString &contributionId)
{
    // While a step runs, the id stays that of its own card; a press on another card would
    // otherwise move the running refund's message there.
    if (!outcome_->busy())
        refundedId_ = contributionId;
    doRefund(contributionId);
}

CagnotteDetailScreenState::ToldAt CagnotteDetailScreenState::toldAt() const
{
    const QString step = outcome_->stepName();
    if (step == MoneyStepNames::potRefund)
        return AtRefund;
    if (step == MoneyStepNames::potPayout)
        return AtPayout;
    // Another step name, the participation's among them, is told at the contribution.
    return AtContribute;
}

QCoro::Task<> CagnotteDetailScreenState::doRefund(QString contributionId)
{
    QPointer<CagnotteDetailScreenState> self(this);
    const qint64 started = guard_->generation();
    try {
        // ownContribution() is empty without a pot, so a value here means campaign_ can be
        // dereferenced further down: no wait comes between the two.
        const std::optional<OrderedJson> contribution = ownContribution(contributionId);
        if (!contribution || !canAct() || outcome_->busy() || !service_)
            co_return;
        const std::optional<Context> context = capture();
        if (!context)
            co_return;
        const OrderedJson pot = *campaign_;
        const QString currency = text(pot, u"currency");
        const QString amount = text(*contribution, u"amount");
        const QString campaignId = text(pot, u"campaign_id");
        // The shared road: the participation read again before the review
        // (still held, the refunds still open), the review of what comes
        // back from the pot and to which account, the PIN, the refund sent
        // once as a financial intent, one outcome on the page.
        MoneyStep step(MoneyStepNames::potRefund);
        // The review can be filled at once from the loaded records: the whole amount goes back
        // without a fee, to the account it came from.
        step.review = MoneyStepReview(QStringLiteral("Rembourser ma participation ?"))
                          .recipient(text(*contribution, u"source_account_label") + QStringLiteral(" · ")
                                         + text(*contribution, u"source_account_number"),
                                     QStringLiteral("Compte crédité"))
                          .amount(amount, currency)
                          .fee(QStringLiteral("0"), QStringLiteral("Frais Zorvane"))
                          .total(amount)
                          .debited(QStringLiteral("Cagnotte « ") + text(pot, u"title") + QStringLiteral(" »"))
                          .closing(QStringLiteral("Le compte destinataire ne peut pas être changé."));
        step.pinTitle = QStringLiteral("Confirmer mon remboursement");
        step.receiptTitle = QStringLiteral("Remboursement de participation");
        const QString actor = context->actorId;
        const CagnotteService *service = service_.get();
        auto stale = std::make_shared<bool>(false);
        step.check = [self, service, actor, campaignId, contributionId,
                      stale]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
            if (!self)
                co_return std::nullopt;
            QCoro::Task<OrderedJson> reading = service->detail(actor, campaignId);
            const OrderedJson now = co_await std::move(reading);
            // A participation beyond the first page is left to the service.
            bool held = isTrue(now, u"refund_available");
            // held starts from the pot's flag and is narrowed by the matching row. Refunds open
            // and the row paid: the step is refused. Refunds open and the row not in this answer:
            // the step goes on.
            for (const OrderedJson &row : objectsOf(now, u"own_contributions", false))
                if (text(row, u"contribution_id") == contributionId)
                    held = held && text(row, u"status") == u"held";
            if (held)
                co_return std::nullopt;
            *stale = true;
            // Named first: a braced value in a co_return is destroyed twice
            // by GCC 12.
            std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
            refused->text = notRefundableText;
            co_return refused;
        };
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
        // The request names the pot and the participation; the amount goes only into the
        // presentation.
        body.set(QStringLiteral("contribution_id"), contribution->value(u"contribution_id"));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
        presentation.set(QStringLiteral("title"), pot.value(u"title"));
        presentation.set(QStringLiteral("currency"), pot.value(u"currency"));
        presentation.set(QStringLiteral("amount"), contribution->value(u"amount"));
        const QPointer<FinancialIntentProvider> intents = money_.intents;
        const QPointer<WalletProvider> wallet = money_.wallet;
        const std::function<bool()> still = stillCurrent(*context);
        const Context captured = *context;
        const FinancialIntentProvider::SessionCheck check = [self, captured]() -> std::optional<bool> {
            return self && self->contextCurrent(captured);
        };
        step.send = intentMoneyStepSend(FinancialIntentKind::cagnotteRefund, intents, wallet, body, presentation, check, still,
                             [](const OrderedJson &) { return refundedText; });
        // Nothing typed to empty: the participation is read again, refunded.
        QCoro::Task<> running = runOnThePage(std::move(step), still, stale);
        co_await std::move(running);
    } catch (...) {
        if (self && guard_->current(started))
            guard_->fail(std::current_exception());
    }
}

void CagnotteDetailScreenState::reauthorize(const QString &contributionId)
{
    doReauthorize(contributionId);
}

QCoro::Task<> CagnotteDetailScreenState::doReauthorize(QString contributionId)
{
    QPointer<CagnotteDetailScreenState> self(this);
    // Reconfirming goes through the guard's PIN and write rather than a MoneyStep: no review is
    // built here and no financial intent is made.
    const std::optional<OrderedJson> contribution = ownContribution(contributionId);
    if (!contribution || !canAct() || !service_)
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const QString campaignId = text(*campaign_, u"campaign_id");
    const std::function<bool()> still = stillCurrent(*context);
    const QString actorId = context->actorId;
    const CagnotteService *service = service_.get();
    // The ids are fixed here, before the PIN is asked; only the PIN comes in later.
    const std::function<QCoro::Task<void>(QString)> send = [service, actorId, campaignId, contributionId](QString pin) {
        return service->reauthorize(actorId, campaignId, contributionId, pin);
    };
    QCoro::Task<> writing =
        guard_->pinnedWrite(QStringLiteral("Reconfirmer ma participation"), context->generation, still, send, reconfirmedText);
    co_await std::move(writing);
}

void CagnotteDetailScreenState::payout()
{
    doPayout();
}

QCoro::Task<> CagnotteDetailScreenState::doPayout()
{
    QPointer<CagnotteDetailScreenState> self(this);
    const qint64 started = guard_->generation();
    try {
        // Ownership is tested again here, not left to the page's buttons.
        if (!campaign_ || !canAct() || !service_ || !isTrue(*campaign_, u"is_owner"))
            co_return;
        const std::optional<Context> context = capture();
        if (!context)
            co_return;
        const OrderedJson pot = *campaign_;
        const QString campaignId = text(pot, u"campaign_id");
        const QString title = text(pot, u"title");
        const QString actor = context->actorId;
        const CagnotteService *service = service_.get();
        const std::function<bool()> still = stillCurrent(*context);
        // The shared road: the quote read within the press (what the pot
        // pays, to whom, until when), the review of the payout and of the
        // pot it leaves, the PIN, the payout sent once as a financial
        // intent under the quote, one outcome on the page.
        MoneyStep step(MoneyStepNames::potPayout);
        step.pinTitle = QStringLiteral("Verser au bénéficiaire");
        step.receiptTitle = QStringLiteral("Versement de la cagnotte");
        step.receiptPayer = QStringLiteral("Cagnotte « ") + title + QStringLiteral(" »");
        // Carries the quote's id from prepare to send, so prepare must have run before the value
        // is of use.
        auto quoteId = std::make_shared<OrderedJson>();
        auto stale = std::make_shared<bool>(false);
        // The review cannot be written before the quote is known, so prepare fills the running
        // step with it: review, PIN note, expiry and receipt lines.
        step.prepare = [self, service, actor, campaignId, title, still, quoteId,
                        stale](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
            OrderedJson quote;
            QCoro::Task<OrderedJson> quoting = service->payoutQuote(actor, campaignId);
            // moneyStepQuote() fills quote or returns a refusal; the fields below are read only
            // after a refusal is ruled out.
            QCoro::Task<std::optional<MoneyStepRefusal>> reading = moneyStepQuote(std::move(quoting), quote);
            std::optional<MoneyStepRefusal> refused = co_await std::move(reading);
            if (!self || !still())
                co_return std::nullopt;
            if (refused) {
                // Paid out or reopened since the page was read: read again.
                *stale = true;
                co_return refused;
            }
            const QString currency = text(quote, u"currency");
            // A quote without a reserved amount counts as nothing held back, so the review and the
            // receipt still show a figure.
            QString reserved = text(quote, u"reserved_amount");
            if (reserved.isEmpty())
                reserved = QStringLiteral("0.00");
            const QString number = text(quote, u"destination_account_number");
            const QString account = ZorvaneAccountNumber::format(number);
            *quoteId = quote.value(u"quote_id");
            // The amounts come from the quote, not from the pot shown, which was read earlier. The
            // fee has its own line, and the net settlement is named again as what is paid out.
            running.review = MoneyStepReview(QStringLiteral("Vérifier le versement"))
                                 .recipient(text(quote, u"beneficiary_display_name"),
                                            QStringLiteral("Titulaire bénéficiaire"))
                                 .line(QStringLiteral("Compte du bénéficiaire"),
                                       text(quote, u"destination_account_label") + QStringLiteral(" · ") + account)
                                 .amount(text(quote, u"amount"), currency,
                                         QStringLiteral("Participations disponibles à verser"))
                                 .fee(text(quote, u"fee_amount"))
                                 .total(text(quote, u"total_debited"), QStringLiteral("Total débité de la réserve"))
                                 .line(QStringLiteral("Net versé"),
                                       financialMoneyText(text(quote, u"net_settlement"), currency))
                                 .line(QStringLiteral("En attente de vérification après ce versement"),
                                       financialMoneyText(reserved, currency))
                                 .debited(QStringLiteral("Cagnotte « ") + title + QStringLiteral(" »"))
                                 .closing(QStringLiteral(
                                              "Les participations protégées restent réservées, sans débit. Elles "
                                              "pourront être versées après vérification et nouvelle confirmation. "
                                              "Dès ce premier versement, aucune annulation ni remboursement par "
                                              "cette cagnotte.\nDevis valable jusqu’au ")
                                          + CagnotteTexts::date(quote.value(u"expires_at"))
                                          + QStringLiteral(" (Kinshasa)."))
                                 .confirmLabel(QStringLiteral("Verser au bénéficiaire"));
            // The net amount and the account are repeated for the PIN, the last point before
            // sending.
            running.pinNote = QStringLiteral("Net versé ") + financialMoneyText(text(quote, u"net_settlement"), currency)
                + QStringLiteral(" au compte ") + account;
            running.quoteExpiresAt = text(quote, u"expires_at");
            // The receipt keeps where the money went and what the pot still
            // holds back.
            running.receiptLines = {
                {QStringLiteral("Compte du bénéficiaire"),
                 text(quote, u"destination_account_label") + QStringLiteral(" · ") + account},
                {QStringLiteral("Réserve après ce versement"), financialMoneyText(reserved, currency)},
            };
            // The partial-payout line is added only when the reserved text is an amount that
            // financialAmountInput() accepts.
            if (financialAmountInput(reserved))
                running.receiptLines.append({QStringLiteral("Versement partiel"),
                                             QStringLiteral("les participations protégées restent réservées, sans débit.")});
            co_return std::nullopt;
        };
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
        presentation.set(QStringLiteral("title"), pot.value(u"title"));
        presentation.set(QStringLiteral("currency"), pot.value(u"currency"));
        presentation.set(QStringLiteral("amount"), pot.value(u"payable_amount"));
        const QPointer<FinancialIntentProvider> intents = money_.intents;
        const QPointer<WalletProvider> wallet = money_.wallet;
        const Context captured = *context;
        const FinancialIntentProvider::SessionCheck check = [self, captured]() -> std::optional<bool> {
            return self && self->contextCurrent(captured);
        };
        // The body names the quote read within this press.
        step.send = [intents, wallet, presentation, check, still, quoteId](QString pin) -> QCoro::Task<WriteOutcome> {
            // Built at the moment of sending, since the quote's id is not known when the step is
            // put together.
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("quote_id"), *quoteId);
            const MoneyStep::Send sending =
                intentMoneyStepSend(FinancialIntentKind::cagnottePayout, intents, wallet, body, presentation, check, still,
                         [](const OrderedJson &) { return QStringLiteral("Versement confirmé."); });
            QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
            const WriteOutcome outcome = co_await std::move(sent);
            // The receipt is the payout's: its amount, date and parties.
            const WriteOutcome receipted = appliedWithRecord(outcome, u"payout");
            co_return receipted;
        };
        QCoro::Task<> running = runOnThePage(std::move(step), still, stale);
        co_await std::move(running);
    } catch (...) {
        if (self && guard_->current(started))
            guard_->fail(std::current_exception());
    }
}

void CagnotteDetailScreenState::changeStatus(bool cancel)
{
    doChangeStatus(cancel);
}

// Closing and cancelling take the same road: owner test, review, PIN, execute(). The flag chooses
// the texts, the intent kind and the success title.
QCoro::Task<> CagnotteDetailScreenState::doChangeStatus(bool cancel)
{
    QPointer<CagnotteDetailScreenState> self(this);
    const qint64 started = guard_->generation();
    try {
        if (!campaign_ || !canAct() || !isTrue(*campaign_, u"is_owner"))
            co_return;
        const std::optional<Context> context = capture();
        if (!context)
            co_return;
        // Copied before the review opens: campaign_ may be gone or replaced by the time the PIN is
        // given.
        const OrderedJson campaignId = campaign_->value(u"campaign_id");
        MoneyReviewState::Request request;
        request.session.actorId = context->actorId;
        request.session.userType = context->userType;
        if (cancel) {
            request.title = QStringLiteral("Annuler la cagnotte ?");
            request.confirmText = QStringLiteral("Confirmer l’annulation");
            request.message = QStringLiteral(
                "Cette action arrête la collecte et ouvre les remboursements individuels vers les comptes d’origine. "
                "Aucun versement au bénéficiaire ne sera possible.");
        } else {
            request.title = QStringLiteral("Clôturer la collecte ?");
            request.confirmText = QStringLiteral("Confirmer la clôture");
            request.message = QStringLiteral("La collecte n’acceptera plus de participation. ") + CagnotteTexts::terms(*campaign_);
        }
        QCoro::Task<bool> asking = review_->ask(std::move(request));
        const QString pinTitle = cancel ? QStringLiteral("Confirmer l’annulation") : QStringLiteral("Confirmer la clôture");
        const std::function<bool()> still = stillCurrent(*context);
        // The review's pending answer is handed to the guard, which comes back with a PIN or with
        // nothing; in the second case no request is sent.
        QCoro::Task<std::optional<QString>> pinning =
            guard_->pinAfterReview(std::move(asking), pinTitle, context->generation, still);
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!pin)
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("campaign_id"), campaignId);
        const FinancialIntentKind kind = cancel ? FinancialIntentKind::cagnotteCancel : FinancialIntentKind::cagnotteClose;
        const QString success = cancel ? QStringLiteral("Remboursements ouverts") : QStringLiteral("Collecte clôturée");
        QCoro::Task<> running = execute(kind, std::move(body), *pin, *context, success, std::nullopt);
        co_await std::move(running);
    } catch (...) {
        if (self && guard_->current(started))
            guard_->fail(std::current_exception());
    }
}

// Sends one financial intent, shows its result as a receipt and reloads the pot. The arguments
// come by value because the coroutine can go on after its caller's temporaries are gone.
QCoro::Task<> CagnotteDetailScreenState::execute(FinancialIntentKind kind, OrderedJson body, QString pin,
                                                 Context context, QString successTitle,
                                                 std::optional<OrderedJson> amount)
{
    QPointer<CagnotteDetailScreenState> self(this);
    // Checked again because the PIN took time; this operation has sent nothing yet, so leaving
    // quietly is enough.
    if (!campaign_ || !contextCurrent(context))
        co_return;
    QPointer<FinancialIntentProvider> intents = money_.intents;
    QPointer<WalletProvider> wallet = money_.wallet;
    const OrderedJson pot = *campaign_;
    const QString currency = text(pot, u"currency");
    guard_->startBusy();
    try {
        if (!intents)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("campaign_id"), pot.value(u"campaign_id"));
        presentation.set(QStringLiteral("title"), pot.value(u"title"));
        presentation.set(QStringLiteral("currency"), pot.value(u"currency"));
        // An amount passed by the caller wins over the one in the body; with neither, the
        // presentation has no amount.
        const OrderedJson *typed = body.find(u"amount");
        if (amount && !amount->isNull())
            presentation.set(QStringLiteral("amount"), *amount);
        else if (typed && !typed->isNull())
            presentation.set(QStringLiteral("amount"), *typed);
        const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
            return self && self->contextCurrent(context);
        };
        QCoro::Task<OrderedJson> running =
            intents->execute(std::move(body), kind, std::move(pin), std::nullopt, std::move(presentation), check);
        const OrderedJson result = co_await std::move(running);
        // With a changed context the answer is not shown, though the operation itself may have
        // been carried out.
        if (self && contextCurrent(context)) {
            const OrderedJson *payout = result.find(u"payout");
            // A participation the pot holds until its payout is recorded, not
            // yet confirmed to the beneficiary: its title says so, as the
            // pending notice beside it does.
            const OrderedJson *status = result.find(u"status");
            if (kind == FinancialIntentKind::cagnotteContribute && status && status->isString()
                && status->toString() == u"held")
                successTitle = QStringLiteral("Participation enregistrée");
            CagnotteReceiptState::Request shown = MoneyResultState::requestFor(context, successTitle);
            // A payout record inside the answer becomes the receipt's subject; the whole answer is
            // still passed beside it to present().
            if (payout && payout->isObject())
                shown.result = *payout;
            else
                shown.result = result;
            shown.currency = currency;
            const std::function<bool()> still = stillCurrent(context);
            QCoro::Task<bool> presenting = receipt_->present(std::move(shown), result, intents, wallet, still);
            // The pot is read again only when present() answers true. Busy is lowered before that
            // load; the end of this function lowers it too, for the paths that do not come here.
            if (co_await std::move(presenting)) {
                guard_->setBusy(false);
                load();
            }
        }
    } catch (...) {
        // A failure that belongs to an earlier generation is not shown on the page as it is now.
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    // Runs after success and failure alike and without a generation test, so a load during the
    // operation cannot leave the page blocked.
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}
