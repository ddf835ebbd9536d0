/*
 * Loads one pot record and its payouts over the network, and turns the raw JSON into ready texts
 * and flags for the page. Public calls check their preconditions, then start a coroutine carrying
 * the guard's generation and the actor as they were at that moment. After each wait the coroutine
 * tests that the object still exists and that the generation is still current before it stores
 * anything, so an answer that belongs to an earlier load or session is dropped. The results live
 * in campaign_ and payouts_, which view(), contributions() and payoutCards() read afresh on each
 * call; the changed signal tells the page to ask again.
 */
#include "cagnottes/cagnotte_detail_screen_state.h"

#include "auth/auth_provider.h"
#include "cagnottes/cagnotte_service.h"
#include "cagnottes/cagnotte_texts.h"
#include "cagnottes/cagnottes_screen_state.h"
#include "client/core/wallet_exception.h"
#include "shell/exact_money.h"
#include "shell/launch_links.h"
#include "shell/money_input.h"

#include <QPointer>
#include <QSet>

namespace {

// Strict test: a missing key, the string "true" or the number 1 all read as false, so a permission
// flag of the wrong type never grants anything.
bool isTrue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

// A count sent as a JSON number, such as 3, gives 3.0; the string "3", a missing key or a null
// gives 0, which callers treat as "none".
double countOf(const OrderedJson &record, QStringView key)
{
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
    // Paging by offset can return a record again when new ones arrive between two requests. With A
    // and B shown and a page of B and C, the result is A, B, C: the order shown is kept and the
    // first copy of a record wins. Ids are also added while the page is walked, so a repeat inside
    // the page itself is dropped too.
    QSet<QString> seen;
    for (const OrderedJson &item : shown)
        seen.insert(item.value(key).scalarText());
    for (const OrderedJson &item : page) {
        const QString id = item.value(key).scalarText();
        if (seen.contains(id))
            continue;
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
}

CagnotteDetailScreenState::CagnotteDetailScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    // The guard gets load() and clearPrivate() as callbacks and is a child of this object, which
    // frees it. It is attached last, once service_ is in place, because a load started without a
    // service ends in the connection failure.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    // canAct and generation are computed from the guard, so its changes must be passed on for
    // their bindings to update.
    connect(guard_, &GroupFinanceGuard::changed, this, &CagnotteDetailScreenState::changed);
    if (client)
        service_ = std::make_unique<CagnotteService>(*client);
    guard_->attach(auth);
}

CagnotteDetailScreenState::~CagnotteDetailScreenState()
{
    // The guard is deleted by the QObject base, after the members here are gone; it is disposed
    // first, while its callbacks still have a complete object behind them.
    guard_->dispose();
}

// Only stores the id; nothing is read until load() runs. The id is used only while token_ is
// empty.
void CagnotteDetailScreenState::setCampaignId(const QString &id)
{
    if (id == campaignId_)
        return;
    campaignId_ = id;
    Q_EMIT changed();
}

void CagnotteDetailScreenState::setToken(const QString &token)
{
    if (token == token_)
        return;
    token_ = token;
    Q_EMIT changed();
}

bool CagnotteDetailScreenState::canAct() const
{
    return guard_->signedIn() && !guard_->loading() && !guard_->busy();
}

// Empties what was read for the session but keeps campaignId_ and token_, so that a later load
// opens the same pot again.
void CagnotteDetailScreenState::clearPrivate()
{
    campaign_.reset();
    payouts_.clear();
    payoutsHaveMore_ = false;
    Q_EMIT changed();
}

void CagnotteDetailScreenState::load()
{
    // The generation and the actor are taken together and handed to the coroutine by value, so
    // that it can later tell whether it still speaks for the page.
    const qint64 generation = guard_->beginLoad();
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    doLoad(generation, guard_->actorId());
}

QCoro::Task<> CagnotteDetailScreenState::doLoad(qint64 generation, std::optional<QString> actor)
{
    // Becomes null if the page is destroyed during a wait. Members must not be touched after a
    // co_await until this has been tested.
    QPointer<CagnotteDetailScreenState> self(this);
    try {
        if (!service_)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        std::optional<OrderedJson> pot;
        // A token takes precedence over the campaign id. Without one an actor is required; with
        // one, the actor decides between the invitation and the public preview.
        if (token_.isEmpty()) {
            if (!actor)
                throw WalletException(signInText);
            pot = co_await service_->detail(*actor, campaignId_);
        } else {
            if (!CagnotteLinks::validToken(token_))
                throw WalletException(CagnotteLinks::invalidLinkText);
            // Lower-cased once, so that the request and the comparison with the answer's share
            // link use the same spelling.
            const QString asked = token_.toLower();
            if (actor)
                pot = co_await service_->invite(*actor, asked);
            else
                pot = co_await service_->preview(asked);
            // The comparison also fails when the link yields no token at all, since an empty
            // optional differs from any string. The pot is then refused before it reaches
            // campaign_.
            if (self && CagnotteLinks::tokenFrom(pot->value(u"share_url").scalarText()) != asked)
                throw WalletException(mismatchText);
        }
        if (!self || !guard_->current(generation))
            co_return;
        // The pot is published before the payouts are asked for, so the page can show it without
        // waiting for the second request. The old payouts go at the same time, so they never stand
        // beside a new pot.
        campaign_ = std::move(pot);
        payouts_.clear();
        payoutsHaveMore_ = false;
        Q_EMIT changed();
        // Payouts are requested only for an actor who may view them and when there are some: a
        // payout_count of 2 leads to a request at offset 0, while a count of 0 or a signed-out
        // preview makes none.
        if (actor && isTrue(*campaign_, u"can_view_payouts") && countOf(*campaign_, u"payout_count") > 0) {
            const QString id = text(*campaign_, u"campaign_id");
            const OrderedJson page = co_await service_->payouts(*actor, id, 0);
            if (!self || !guard_->current(generation))
                co_return;
            payouts_ = objectsOf(page, u"payouts", false);
            payoutsHaveMore_ = isTrue(page, u"has_more");
            Q_EMIT changed();
        }
    } catch (...) {
        // A failure from an outdated load is swallowed here, and below it leaves the loading flag
        // alone, because both now belong to the newer load.
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    if (self && guard_->current(generation))
        guard_->setLoading(false);
}

QString CagnotteDetailScreenState::shareToken()
{
    // The token is taken from the pot's own share link and not from token_, which is empty when
    // the pot was opened by its id.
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
    // The generation and actor come from the moment the organiser asked. If the dialog opened
    // under generation 5 and the page has since moved to 6, or another actor is signed in, the
    // request is silently ignored. Busy is set only after these checks, as the coroutine is what
    // clears it.
    if (!id || !id->isString() || !guard_->current(generation) || guard_->actorIdText() != actor || actor.isEmpty())
        return;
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
            // The answer must name the same pot and repeat the requested value as a boolean.
            // Asking for true and receiving false, or no value, raises the notice and leaves the
            // local record as it was.
            if (answer.value(u"campaign_id").toString() != id || !answered || !answered->isBool()
                || answered->toBool() != listed)
                throw WalletException(notConfirmedText);
            // Only this field is changed in the record held, which updates view() without a new
            // load.
            campaign_->set(QStringLiteral("directory_listed"), OrderedJson(listed));
            Q_EMIT changed();
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->showNotice(GroupFinanceGuard::failureText(std::current_exception()));
    }
    if (self && guard_->current(generation))
        guard_->setBusy(false);
}

void CagnotteDetailScreenState::moreContributions()
{
    // The flag lets one request run at a time; two at once would ask for the same offset.
    if (loadingContributions_ || !guard_->signedIn() || !campaign_ || !service_)
        return;
    const QList<OrderedJson> shown = objectsOf(*campaign_, u"own_contributions", false);
    loadingContributions_ = true;
    Q_EMIT changed();
    doMoreContributions(guard_->generation(), guard_->actorIdText(), text(*campaign_, u"campaign_id"), shown);
}

QCoro::Task<> CagnotteDetailScreenState::doMoreContributions(qint64 generation, QString actor, QString id,
                                                             QList<OrderedJson> shown)
{
    QPointer<CagnotteDetailScreenState> self(this);
    try {
        // The number of records shown is the offset of the next page: with 20 shown, the request
        // starts at 20.
        const OrderedJson page = co_await service_->contributions(actor, id, int(shown.size()));
        if (self && guard_->current(generation) && campaign_) {
            // The list is required here, so an answer without it becomes a failure and leaves the
            // contributions and their has_more flag untouched. For payouts a missing list counts
            // as an empty page.
            const QList<OrderedJson> all = appendNew(shown, objectsOf(page, u"contributions", true), u"contribution_id");
            OrderedJson list = OrderedJson::array();
            for (const OrderedJson &item : all)
                list.append(item);
            campaign_->set(QStringLiteral("own_contributions"), std::move(list));
            campaign_->set(QStringLiteral("own_contributions_has_more"), OrderedJson(isTrue(page, u"has_more")));
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    // The flag is cleared even when the generation has changed. clearPrivate() does not reset it,
    // so tying it to the generation would leave it set after a reload and block further pages.
    if (self && !guard_->disposed()) {
        loadingContributions_ = false;
        Q_EMIT changed();
    }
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
    QPointer<CagnotteDetailScreenState> self(this);
    try {
        const OrderedJson page = co_await service_->payouts(actor, id, offset);
        if (self && guard_->current(generation)) {
            // Appends to the list as it is now; the generation test has just ruled out that a
            // reload replaced it during the wait.
            payouts_ = appendNew(payouts_, objectsOf(page, u"payouts", false), u"operation_id");
            payoutsHaveMore_ = isTrue(page, u"has_more");
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed()) {
        loadingPayouts_ = false;
        Q_EMIT changed();
    }
}

QVariantMap CagnotteDetailScreenState::view() const
{
    QVariantMap view;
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
    // The directory row needs a boolean from the server. A pot that is no longer open keeps the
    // row only while it is listed, so that it can still be withdrawn.
    view.insert(QStringLiteral("showDirectory"), listed && listed->isBool() && (isListed || open));
    view.insert(QStringLiteral("directoryListed"), isListed);
    view.insert(QStringLiteral("directorySubtitle"), isListed
                    ? QStringLiteral("Cette cagnotte figure dans le catalogue public.")
                    : QStringLiteral("Cette cagnotte est accessible par son lien de partage."));
    view.insert(QStringLiteral("showClose"), open);
    // Cancelling is offered until a first payout exists; a missing payout_count reads as 0 and so
    // does not hide it.
    view.insert(QStringLiteral("showCancel"), (open || closed) && countOf(pot, u"payout_count") == 0);
    view.insert(QStringLiteral("showPayout"), closed);
    const OrderedJson *payable = pot.find(u"payable_amount");
    // An absent payable amount does not rule a payout out, but one that is present must be
    // accepted by financialAmountInput.
    view.insert(QStringLiteral("payoutPossible"),
                !payable || financialAmountInput(payable->scalarText()).has_value());
    view.insert(QStringLiteral("hasMoreContributions"), isTrue(pot, u"own_contributions_has_more"));
    const bool viewPayouts = isTrue(pot, u"can_view_payouts");
    view.insert(QStringLiteral("canViewPayouts"), viewPayouts);
    view.insert(QStringLiteral("paidText"), financialMoneyText(text(pot, u"paid_amount"), currency));
    view.insert(QStringLiteral("payableText"), financialMoneyText(text(pot, u"payable_amount"), currency));
    view.insert(QStringLiteral("protectedText"), financialMoneyText(text(pot, u"protected_amount"), currency));
    const OrderedJson *payout = pot.find(u"payout");
    // Someone who cannot open the payouts list gets the single payout carried by the pot instead,
    // so the two displays exclude each other.
    const bool confirmed = !viewPayouts && payout && payout->isObject();
    view.insert(QStringLiteral("confirmedPayout"), confirmed);
    if (confirmed) {
        view.insert(QStringLiteral("confirmedReference"), QStringLiteral("Référence : ") + text(*payout, u"operation_id"));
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
        card.insert(QStringLiteral("referenceText"), QStringLiteral("Référence : ") + text(item, u"operation_id"));
        card.insert(QStringLiteral("needsConsent"), status == u"held" && isTrue(item, u"consent_required"));
        QString outcome;
        bool refund = false;
        // The contribution's own final status comes before the pot's refund_available. With
        // refunds available, a "paid" contribution shows its outcome text, while a "held" one gets
        // an empty outcome and refundable set to true.
        if (status == u"refunded")
            outcome = QStringLiteral("Remboursement confirmé · ") + text(item, u"refund_operation_id");
        else if (status == u"paid")
            outcome = QStringLiteral("Versée au bénéficiaire");
        else if (refundable)
            refund = true;
        else
            outcome = QStringLiteral("Participation conservée pour cette collecte.");
        card.insert(QStringLiteral("outcomeText"), outcome);
        card.insert(QStringLiteral("refundable"), refund);
        cards.append(card);
    }
    return cards;
}

QVariantList CagnotteDetailScreenState::payoutCards() const
{
    QVariantList cards;
    const QString currency = campaign_ ? text(*campaign_, u"currency") : QString();
    for (const OrderedJson &payout : payouts_) {
        cards.append(QVariantMap{
            {QStringLiteral("operationId"), text(payout, u"operation_id")},
            {QStringLiteral("amountText"), financialMoneyText(text(payout, u"net_settlement"), currency)},
            {QStringLiteral("dateText"), CagnotteTexts::date(payout.value(u"created_at")) + QStringLiteral(" (Kinshasa)")},
        });
    }
    return cards;
}
