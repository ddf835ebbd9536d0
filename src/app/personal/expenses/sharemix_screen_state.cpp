/*
 * Fills and pages two lists of shared expenses, index 0 for those the user created and index 1 for
 * those he takes part in, and runs the declaration form. The guard decides when a load may start
 * and hands out a generation number; answers are applied only while that number is current, so a
 * late one can't bring back another session's data. Loads replace both lists together, while
 * loadMore() appends to one of them. Errors go to the guard rather than to the caller.
 */
#include "personal/expenses/sharemix_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/contacts/contact_intents.h"
#include "personal/expenses/sharemix_create_state.h"
#include "personal/expenses/sharemix_service.h"
#include "personal/expenses/sharemix_texts.h"

#include <QPointer>
#include <QSet>

namespace {

bool hasMoreOf(const OrderedJson &page)
{
    // A missing or non-boolean `has_more` means there is no further page.
    const OrderedJson *more = page.find(u"has_more");
    return more && more->isBool() && more->toBool();
}

} // namespace

ShareMixScreenState::ShareMixScreenState(QObject *parent)
    : ShareMixScreenState(ExpenseContext::fromApp(), parent)
{
}

ShareMixScreenState::ShareMixScreenState(ExpenseContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // The guard gets its load and clear callbacks here but is attached last, once the form and the
    // `changed` connection exist for whatever attaching sets off.
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    form_ = new ShareMixCreateState(context_, this);
    form_->setService(service());
    connect(guard_, &GroupFinanceGuard::changed, this, &ShareMixScreenState::changed);
    guard_->attach(context_.auth);
}

ShareMixScreenState::~ShareMixScreenState()
{
    // The guard is a child and outlives the lists, which are destroyed before the QObject base
    // deletes its children. Its callbacks use `this`, so it is disposed of while the members still
    // exist.
    guard_->dispose();
}

ShareMixService *ShareMixScreenState::service()
{
    // Created on first need and then kept. Without a client it stays null, so callers have to test
    // the result.
    if (!service_ && context_.client)
        service_ = std::make_unique<ShareMixService>(*context_.client);
    return service_.get();
}

QVariantList ShareMixScreenState::cards(const QList<OrderedJson> &expenses)
{
    QVariantList list;
    for (const OrderedJson &expense : expenses)
        list.append(ShareMixTexts::card(expense));
    return list;
}

void ShareMixScreenState::clearPrivate()
{
    lists_[0].clear();
    lists_[1].clear();
    hasMore_[0] = hasMore_[1] = false;
    Q_EMIT changed();
}

void ShareMixScreenState::load()
{
    // The guard is given the test for a service because doLoad() uses `service_` without checking
    // it.
    const std::optional<qint64> generation = guard_->beginSignedInLoad([this] { return service() != nullptr; });
    if (generation)
        doLoad(*generation, guard_->actorIdText());
}

QCoro::Task<> ShareMixScreenState::doLoad(qint64 generation, QString actor)
{
    QPointer<ShareMixScreenState> self(this);
    std::exception_ptr failure;
    try {
        // Both requests start before the first wait and run side by side. If either fails, the
        // exception skips the assignments and both lists keep their former content.
        QCoro::Task<OrderedJson> own = service_->mine(actor, true, 0);
        QCoro::Task<OrderedJson> shared = service_->mine(actor, false, 0);
        const OrderedJson createdPage = co_await std::move(own);
        const OrderedJson sharedPage = co_await std::move(shared);
        // `self` comes first, as `guard_` can't be read once the screen is gone. An answer from an
        // older generation is dropped.
        if (self && guard_->current(generation)) {
            const OrderedJson createdList = createdPage.value(u"expenses");
            const OrderedJson sharedList = sharedPage.value(u"expenses");
            QList<OrderedJson> first = ShareMixTexts::maps(createdPage.find(u"expenses") ? &createdList : nullptr);
            QList<OrderedJson> second = ShareMixTexts::maps(sharedPage.find(u"expenses") ? &sharedList : nullptr);
            lists_[0] = std::move(first);
            lists_[1] = std::move(second);
            hasMore_[0] = hasMoreOf(createdPage);
            hasMore_[1] = hasMoreOf(sharedPage);
            Q_EMIT changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success, failure or a stale answer alike; `failure` is null unless something
    // was thrown.
    if (self)
        guard_->endLoad(generation, failure);
}

void ShareMixScreenState::loadMore(int index)
{
    // One flag serves both lists, so a page being fetched for one also holds back the other.
    if (loadingMore_ || !guard_->signedIn() || !service() || index < 0 || index > 1)
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    doLoadMore(guard_->generation(), guard_->actorIdText(), index);
}

QCoro::Task<> ShareMixScreenState::doLoadMore(qint64 generation, QString actor, int index)
{
    // The offset is the number of entries held, not a page count: 100 entries ask for the page
    // starting at 100. If 2 of the next 100 are repeats, the list grows to 198 and the following
    // request starts at 198.
    const int offset = int(lists_[index].size());
    return guard_->loadMore<OrderedJson>(
        generation, [this, actor, index, offset] { return service_->mine(actor, index == 0, offset); },
        [this, index](const OrderedJson &page) {
            const OrderedJson items = page.value(u"expenses");
            const QList<OrderedJson> received = ShareMixTexts::maps(page.find(u"expenses") ? &items : nullptr);
            QList<OrderedJson> &list = lists_[index];
            // The server's list can shift between two requests, for instance when an expense is
            // added, and return an entry already held. Ids seen in the list or earlier in the same
            // page are skipped.
            QSet<QString> seen;
            for (const OrderedJson &expense : list)
                seen.insert(ShareMixTexts::text(expense, u"expense_id"));
            for (const OrderedJson &expense : received) {
                const QString id = ShareMixTexts::text(expense, u"expense_id");
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                list.append(expense);
            }
            hasMore_[index] = hasMoreOf(page);
        },
        [this] {
            // Lets the next loadMore() through; while the flag is set, each call returns at once.
            loadingMore_ = false;
            Q_EMIT changed();
        });
}

void ShareMixScreenState::create(const QString &initialReference)
{
    if (!canCreate())
        return;
    doCreate(guard_->generation(), initialReference);
}

QCoro::Task<> ShareMixScreenState::doCreate(qint64 generation, QString initialReference)
{
    QPointer<ShareMixScreenState> self(this);
    try {
        std::optional<QString> userType;
        if (context_.auth)
            userType = context_.auth->userType();
        QCoro::Task<std::optional<OrderedJson>> asking = form_->ask(guard_->actorIdText(), userType, initialReference);
        const std::optional<OrderedJson> outcome = co_await std::move(asking);
        // No outcome, or one that arrives after the session changed, ends quietly. `declared` is
        // emitted only with a usable id.
        if (self && outcome && guard_->current(generation)) {
            const QString id = ShareMixTexts::text(*outcome, u"expense_id");
            if (!id.isEmpty())
                Q_EMIT declared(id);
        }
    } catch (...) {
        // A failure from an earlier session isn't reported in the present one.
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
}

QString ShareMixScreenState::contactReference(const QVariant &contact) const
{
    // The variant can hold anything, so its exact type is tested before conversion; another type
    // would merely convert to a default intent. The intent must then match the guard's auth, so a
    // contact picked under another session gives an empty reference.
    if (contact.metaType() != QMetaType::fromType<ContactPaymentIntent>() || !guard_->signedIn())
        return QString();
    const ContactPaymentIntent intent = contact.value<ContactPaymentIntent>();
    if (!intent.matches(guard_->auth()))
        return QString();
    return intent.contactAccountNumber().value_or(QString());
}
