/*
 * Runs the goals page on top of two children: a guard that says whether work is allowed and which
 * generation of it is current, and a form that asks for the new goal's fields. load() fills goals_
 * from the service, and goals() turns those rows into cards for QML. createGoal() asks the form,
 * then hands its write to the guard's mutate(). Both coroutines can outlive the page or the
 * session they began in, so after a wait they test a QPointer and the generation before touching
 * the page.
 */
#include "personal/savings/savings_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "personal/savings/savings_form_state.h"
#include "personal/savings/savings_guard.h"
#include "personal/savings/savings_service.h"
#include "personal/savings/savings_texts.h"

#include <QUrl>

SavingsScreenState::SavingsScreenState(QObject *parent)
    : SavingsScreenState(SavingsContext::fromApp(), parent)
{
}

// The context is moved into context_, so the body must use the member; the parameter is left
// moved-from.
SavingsScreenState::SavingsScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    guard_ = new SavingsGuard([this] { return load(); }, [this] { goals_.clear(); }, this);
    form_ = new SavingsFormState(this);
    form_->setAuth(context_.auth);
    connect(guard_, &SavingsGuard::changed, this, &SavingsScreenState::changed);
    connect(guard_, &SavingsGuard::noticeRequested, this, &SavingsScreenState::noticeRequested);
    // Attached last: guard_ is already assigned for the callbacks that call load(), and the
    // connections forward what the guard emits from here on.
    guard_->attach(context_.auth, context_.accounts);
}

SavingsScreenState::~SavingsScreenState()
{
    // The children are deleted by the QObject base, after goals_ and service_ are gone. They are
    // stopped here, while the members their callbacks use still exist.
    guard_->dispose();
    form_->cancel();
}

SavingsService &SavingsScreenState::service()
{
    if (!service_)
        service_ = std::make_unique<SavingsService>(*context_.client);
    return *service_;
}

QVariantList SavingsScreenState::goals() const
{
    QVariantList cards;
    for (const OrderedJson &goal : goals_)
        cards.append(SavingsTexts::goalCard(goal));
    return cards;
}

bool SavingsScreenState::showEmpty() const
{
    return !guard_->loading() && goals_.isEmpty() && !guard_->hasStatus();
}

bool SavingsScreenState::canCreate() const
{
    return guard_->available() && !guard_->busy();
}

bool SavingsScreenState::canReload() const
{
    return guard_->available() && !guard_->busy() && !guard_->loading();
}

void SavingsScreenState::reload()
{
    // A QCoro task starts at once and runs on when its handle is dropped, so nobody has to await
    // it.
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading)
}

void SavingsScreenState::create()
{
    QCoro::Task<void> creating = createGoal();
    Q_UNUSED(creating)
}

QString SavingsScreenState::goalRoute(const QString &goalId) const
{
    // The id is encoded whole, slash included: "a/b" gives "/savings/a%2Fb" and stays one segment.
    return QStringLiteral("/savings/") + QString::fromLatin1(QUrl::toPercentEncoding(goalId));
}

QCoro::Task<void> SavingsScreenState::load()
{
    // The client is tested here because service() dereferences it.
    if (!guard_->available() || !context_.client)
        co_return;
    QPointer<SavingsScreenState> self(this);
    const qint64 generation = guard_->nextGeneration();
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    const QString actor = guard_->actorId();
    try {
        QCoro::Task<QList<OrderedJson>> reading = service().goals(actor);
        QList<OrderedJson> rows = co_await std::move(reading);
        if (self && guard_->current(generation)) {
            goals_ = std::move(rows);
            Q_EMIT changed();
        }
    } catch (...) {
        // On failure the earlier rows stay in goals_. A superseded load changes nothing, not even
        // the loading flag, which belongs to the newer one.
        if (self && guard_->current(generation))
            guard_->setError(savingsError(std::current_exception()));
    }
    if (self && guard_->current(generation))
        guard_->setLoading(false);
}

QCoro::Task<void> SavingsScreenState::createGoal()
{
    try {
        if (!guard_->available() || guard_->busy())
            co_return;
        QPointer<SavingsScreenState> self(this);
        const qint64 generation = guard_->generation();
        SavingsFormState::Request request;
        request.actorId = guard_->actorId();
        request.kind = SavingsFormState::Kind::Goal;
        request.currency = QStringLiteral("USD");
        QCoro::Task<std::optional<OrderedJson>> asking = form_->ask(request);
        std::optional<OrderedJson> fields = co_await std::move(asking);
        if (!self || !fields || !guard_->current(generation))
            co_return;
        const QString actor = guard_->actorId();
        const OrderedJson body = *fields;
        // A coroutine lambda reads its captures from the closure, not from its own frame. The
        // closure is held in a local that lives until the write has been awaited.
        SavingsGuard::Action action = [self, actor, body]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<OrderedJson> creating = self->service().create(actor, body);
            co_await std::move(creating);
        };
        QCoro::Task<void> writing = guard_->mutate(action, createdText);
        co_await std::move(writing);
    } catch (...) {
        // mutate keeps its failures; nothing else may escape to QML.
    }
}
