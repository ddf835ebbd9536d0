/*
 * Keeps the two tabs of pots, created and joined, and turns them into cards for QML. The guard
 * starts the loads and clears both lists when the session changes; each request carries the
 * guard's generation, so an answer that comes back after a change is dropped. A full load replaces
 * both tabs together, while loading more appends one page to one tab. The remaining methods turn a
 * contact, a link or a scanned code into an account or a route, and return an empty string when it
 * does not fit.
 */
#include "personal/collectionpots/cagnottes_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/collectionpots/cagnotte_create_state.h"
#include "personal/collectionpots/cagnotte_service.h"
#include "personal/collectionpots/cagnotte_texts.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"

#include <QSet>
#include <QVariantMap>

#include <algorithm>

namespace {

// The exact text as a positive number, else none.
std::optional<double> positiveAmount(const OrderedJson *value)
{
    if (!value || !(value->isString() || value->isNumber()))
        return std::nullopt;
    bool ok = false;
    const double amount = value->scalarText().trimmed().toDouble(&ok);
    if (!ok || !(amount > 0))
        return std::nullopt;
    return amount;
}

} // namespace

CagnottesScreenState::CagnottesScreenState(QObject *parent)
    : CagnottesScreenState(CagnotteApp::auth(), CagnotteApp::client(), parent)
{
}

CagnottesScreenState::CagnottesScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &CagnottesScreenState::changed);
    if (client)
        service_ = std::make_unique<CagnotteService>(*client);
    // Attached last, so that a load started from here finds the signal connected and the service
    // built.
    guard_->attach(auth);
}

CagnottesScreenState::~CagnottesScreenState()
{
    // The guard is a child object, deleted only after this class's own members are gone, and its
    // callbacks hold a bare `this`; it has to be stopped first.
    guard_->dispose();
}

QVariantList CagnottesScreenState::eventTemplates()
{
    return CagnotteCreateState::eventTemplates();
}

bool CagnottesScreenState::canCreate() const
{
    return guard_->signedIn() && !guard_->busy();
}

QVariantMap CagnottesScreenState::cardOf(const OrderedJson &pot)
{
    QVariantMap card;
    const QString currency = pot.value(u"currency").toString();
    const OrderedJson collected = pot.value(u"collected_amount");
    card.insert(QStringLiteral("campaignId"), pot.value(u"campaign_id").scalarText());
    card.insert(QStringLiteral("title"), pot.value(u"title").scalarText());
    card.insert(QStringLiteral("collectedText"), financialMoneyText(collected.scalarText(), currency));
    const OrderedJson *target = pot.find(u"target_amount");
    const std::optional<double> goal = positiveAmount(target);
    card.insert(QStringLiteral("hasGoal"), goal.has_value());
    if (goal) {
        card.insert(QStringLiteral("goalText"),
                    QStringLiteral("Objectif : ") + financialMoneyText(target->scalarText(), currency));
        const double got = positiveAmount(&collected).value_or(0);
        // The goal is above zero here, so the division is defined. 50 collected of 200 gives 0.25,
        // 250 of 200 is held at 1.0, and an unreadable or missing collected amount counts as 0.
        card.insert(QStringLiteral("progress"), std::clamp(got / *goal, 0.0, 1.0));
    }
    const OrderedJson *count = pot.find(u"contribution_count");
    const QString countText = count && count->isNumber() ? count->numberText() : QStringLiteral("0");
    card.insert(QStringLiteral("statusLine"), CagnotteTexts::status(pot.value(u"status")) + QStringLiteral(" · ")
                                                  + countText + QStringLiteral(" participation(s)"));
    card.insert(QStringLiteral("closesText"), QStringLiteral("Clôture : ") + CagnotteTexts::date(pot.value(u"closes_at"))
                                                  + QStringLiteral(" (Kinshasa)"));
    const OrderedJson *refund = pot.find(u"refund_available");
    card.insert(QStringLiteral("refundable"), refund && refund->isBool() && refund->toBool());
    return card;
}

QVariantList CagnottesScreenState::cards(const QList<OrderedJson> &pots)
{
    QVariantList list;
    for (const OrderedJson &pot : pots)
        list.append(cardOf(pot));
    return list;
}

void CagnottesScreenState::clearPrivate()
{
    campaigns_.clear();
    participations_.clear();
    hasMoreCampaigns_ = false;
    hasMoreParticipations_ = false;
    Q_EMIT changed();
}

void CagnottesScreenState::load()
{
    const qint64 generation = guard_->beginLoad();
    // Without a client there is no service; that case ends like a signed-out one, with both tabs
    // empty and no request sent.
    if (!guard_->signedIn() || !service_) {
        guard_->setLoading(false);
        clearPrivate();
        return;
    }
    guard_->setError(std::nullopt);
    guard_->setLoading(true);
    doLoad(generation, guard_->actorIdText());
}

QCoro::Task<> CagnottesScreenState::doLoad(qint64 generation, QString actor)
{
    QPointer<CagnottesScreenState> self(this);
    std::exception_ptr failure;
    try {
        // A task starts running when it is created, so both requests are under way before the
        // first wait.
        QCoro::Task<QList<OrderedJson>> own = service_->campaigns(actor, 0, false);
        QCoro::Task<QList<OrderedJson>> joined = service_->campaigns(actor, 0, true);
        QList<OrderedJson> mine = co_await std::move(own);
        // The page may have been destroyed during the wait, so `self` is tested before the member
        // guard_ is touched. The same holds after the second wait.
        if (!self || !guard_->current(generation))
            co_return;
        QList<OrderedJson> theirs = co_await std::move(joined);
        if (!self || !guard_->current(generation))
            co_return;
        // A full page is taken to mean that more may follow. With exactly 100 pots the next page
        // comes back empty and clears the flag. Nothing is stored until both answers are in, so a
        // failure of either leaves the two tabs as they were.
        hasMoreCampaigns_ = mine.size() == CagnotteService::pageSize;
        hasMoreParticipations_ = theirs.size() == CagnotteService::pageSize;
        campaigns_ = std::move(mine);
        participations_ = std::move(theirs);
        Q_EMIT changed();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        guard_->endLoad(generation, failure);
}

void CagnottesScreenState::loadMore(bool participations)
{
    // One flag serves both tabs, so a second page cannot be asked for while another is loading.
    if (loadingMore_ || !guard_->signedIn() || !service_)
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    const int offset = int(participations ? participations_.size() : campaigns_.size());
    doLoadMore(guard_->generation(), guard_->actorIdText(), participations, offset);
}

QCoro::Task<> CagnottesScreenState::doLoadMore(qint64 generation, QString actor, bool participations, int offset)
{
    return guard_->loadMore<QList<OrderedJson>>(
        generation, [this, actor, participations, offset] { return service_->campaigns(actor, offset, participations); },
        [this, participations](const QList<OrderedJson> &page) {
            QList<OrderedJson> &tab = participations ? participations_ : campaigns_;
            // Offsets shift when the list changes between two pages: if one pot is added ahead of
            // the 100 already held, offset 100 returns the last of them again. Known ids are
            // skipped, and the page's full size, duplicates included, decides whether more may
            // follow.
            QSet<QString> seen;
            for (const OrderedJson &pot : tab)
                seen.insert(pot.value(u"campaign_id").scalarText());
            for (const OrderedJson &pot : page) {
                const QString id = pot.value(u"campaign_id").scalarText();
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                tab.append(pot);
            }
            (participations ? hasMoreParticipations_ : hasMoreCampaigns_) = page.size() == CagnotteService::pageSize;
        },
        [this] {
            loadingMore_ = false;
            Q_EMIT changed();
        });
}

QString CagnottesScreenState::contactReference(const QVariant &contact) const
{
    // The value comes from QML and may hold anything; only the exact intent type is read.
    if (contact.metaType() != QMetaType::fromType<ContactPaymentIntent>() || !guard_->signedIn())
        return QString();
    const ContactPaymentIntent intent = contact.value<ContactPaymentIntent>();
    if (!intent.matches(guard_->auth()))
        return QString();
    return intent.contactAccountNumber().value_or(intent.reference());
}

QString CagnottesScreenState::routeOfLink(const QString &text)
{
    const std::optional<QString> route = CagnotteLinks::destination(text);
    if (!route) {
        guard_->showNotice(unknownLinkText);
        return QString();
    }
    return *route;
}

QString CagnottesScreenState::routeOfScan(const QString &kind, const QString &value)
{
    // The token is lowered after validation, so a code scanned in capitals opens the same route as
    // one in small letters.
    if (kind != u"cagnotte" || !CagnotteLinks::validToken(value)) {
        guard_->showNotice(unknownQrText);
        return QString();
    }
    return QStringLiteral("/cagnottes/invite/") + value.toLower();
}

void CagnottesScreenState::returned()
{
    if (!guard_->disposed())
        load();
}
