/*
 * Ties one airtime screen to one signed-in user and makes answers of an earlier user, role or
 * permission fall away. Holder changes arrive in `dependencyChanged`, which compares a snapshot
 * with the stored one and, on a difference, raises `generation_`, resets the flags, clears the
 * page's private state and schedules a reload. Asynchronous flows remember the generation they
 * began with and ask `current` after each wait, often through `guardFor`. A change of money goes
 * from `requestPin` to `command` or `stepCommand`, then to `acknowledge`. The hooks must be set
 * before `start`, which can call them at once.
 */
#include "personal/airtime/airtime_cabine_session.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace {

const QString unconfirmedText =
    QStringLiteral("Résultat non confirmé. Consultez le suivi et Reprise des paiements avant de réessayer.");

} // namespace

AirtimeCabineSession::AirtimeCabineSession(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin))
{
    connect(&dialog_, &GuardedConfirmation::changed, this, &AirtimeCabineSession::changed);
}

AirtimeCabineSession::~AirtimeCabineSession()
{
    // Makes `current` answer false from here on, for a guard that is asked while the object is
    // being taken down.
    disposed_ = true;
    ++generation_;
}

AirtimeCabineSession *AirtimeCabineSession::forPage(QObject *page, PaymentHolders holders, PinAsk askPin)
{
    // Copied before `holders` is moved into the session; read afterwards, it would come from a
    // moved-from object.
    QPointer<FinancialIntentProvider> intents = holders.intents;
    // The page is the parent, so Qt deletes the session together with it.
    auto *session = new AirtimeCabineSession(std::move(holders), std::move(askPin), page);
    // Connected by signal name because the page is known here only as a QObject. It must declare
    // `changed()`, or the connection fails at run time.
    connect(session, SIGNAL(changed()), page, SIGNAL(changed()));
    if (intents)
        connect(intents.data(), SIGNAL(changed()), page, SIGNAL(changed()));
    return session;
}

PinAsk AirtimeCabineSession::pinOver(QObject *page)
{
    // pinDialogAsk is called at each question, not when this callable is made, so a page can pass
    // itself here from its own constructor.
    return [page](QString title, QString subtitle) { return pinDialogAsk(page)(std::move(title), std::move(subtitle)); };
}

std::function<bool()> AirtimeCabineSession::rootOnly(QPointer<AuthProvider> auth)
{
    // The role is read at each call, so a change of role counts at the next test; with no auth
    // holder the answer is false.
    return [auth] { return auth && AppPermissions::isRoot(AppPermissions::parseRole(auth->userTypeText())); };
}

void AirtimeCabineSession::setHooks(std::function<bool()> extraPermission, std::function<void()> clearPrivateState,
                                    std::function<void()> reload)
{
    extraPermission_ = std::move(extraPermission);
    clearPrivateState_ = std::move(clearPrivateState);
    reload_ = std::move(reload);
}

void AirtimeCabineSession::start()
{
    QPointer<AirtimeCabineSession> self(this);
    holders_.listen(this, [self] {
        if (!self)
            return;
        self->dependencyChanged();
        // Emitted even when dependencyChanged returned early: the holders may have changed in
        // something the snapshot does not contain.
        Q_EMIT self->changed();
    });
    // `canMutate` depends on the intents, so the page must read it again once they are gone.
    if (holders_.intents)
        connect(holders_.intents, &QObject::destroyed, this, &AirtimeCabineSession::changed);
    // With nobody signed in, the first snapshot equals the initial members, so no hook runs and no
    // load starts.
    dependencyChanged();
}

void AirtimeCabineSession::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    // An open question is answered with false so that the flow waiting on it can end; the flag and
    // the generation come first, so that flow already finds itself stale.
    if (dialog_.isOpen())
        answerDialog(false);
}

AirtimeCabineSession::Snapshot AirtimeCabineSession::snapshot() const
{
    Snapshot s;
    // Without a signed-in user the id and role stay empty, which makes a sign-out differ from the
    // stored snapshot.
    if (holders_.auth && holders_.auth->isAuthenticated()) {
        s.userId = holders_.auth->userIdText();
        s.userType = holders_.auth->userTypeText();
    }
    s.permitted = permitted();
    return s;
}

bool AirtimeCabineSession::basePermitted() const
{
    return holders_.auth && holders_.auth->isAuthenticated() && !holders_.auth->isLocked()
           && !holders_.auth->userIdText().isEmpty();
}

bool AirtimeCabineSession::permitted() const
{
    // No hook means no extra condition. The base test comes first, so the hook is asked only for a
    // signed-in, unlocked user.
    return basePermitted() && (!extraPermission_ || extraPermission_());
}

void AirtimeCabineSession::dependencyChanged()
{
    if (disposed_)
        return;
    const Snapshot now = snapshot();
    if (now.userId == actorId_ && now.userType == role_ && now.permitted == allowed_)
        return;
    actorId_ = now.userId;
    role_ = now.userType;
    allowed_ = now.permitted;
    // A lock counts as a change even for the same user: `permitted` goes from true to false,
    // generation 4 becomes 5 and the private state is cleared; unlocking makes it 6 and reloads.
    // The flags are reset below because the flows of generation 4 can no longer drop them.
    ++generation_;
    loading_ = false;
    busy_ = false;
    failure_.reset();
    if (clearPrivateState_)
        clearPrivateState_();
    if (allowed_ && !actorId_.isEmpty()) {
        const qint64 g = generation_;
        QPointer<AirtimeCabineSession> self(this);
        // Left to the event loop so that the reload runs after this change has been handled;
        // `current(g)` cancels it if another change came in between.
        QTimer::singleShot(0, this, [self, g] {
            if (self && self->current(g) && self->reload_)
                self->reload_();
        });
    }
    Q_EMIT changed();
}

void AirtimeCabineSession::setLoading(bool on)
{
    loading_ = on;
    Q_EMIT changed();
}

void AirtimeCabineSession::setBusy(bool on)
{
    busy_ = on;
    Q_EMIT changed();
}

void AirtimeCabineSession::clearFailure()
{
    failure_.reset();
    Q_EMIT changed();
}

bool AirtimeCabineSession::current(qint64 generation) const
{
    if (disposed_ || generation != generation_ || !permitted())
        return false;
    // Compares the live user and role with the stored ones, which also catches a change that
    // dependencyChanged has not handled yet.
    return holders_.auth->userIdText() == actorId_ && holders_.auth->userTypeText() == role_;
}

bool AirtimeCabineSession::canMutate() const
{
    return allowed_ && !busy_ && !loading_ && holders_.intents;
}

qint64 AirtimeCabineSession::startLoad()
{
    setLoading(true);
    // A load does not raise the generation, so two loads of one session share it; a page that must
    // tell them apart needs its own counter.
    return generation_;
}

void AirtimeCabineSession::endLoad(qint64 generation, std::exception_ptr failure)
{
    if (!current(generation))
        return;
    if (failure)
        showFailure(failure);
    // Asked again because showFailure emits `changed`, and a listener may have ended this session.
    if (current(generation))
        setLoading(false);
}

void AirtimeCabineSession::showFailure(std::exception_ptr error)
{
    // Only a WalletException brings its own text. Any other exception, and a null pointer too,
    // leaves the generic one.
    QString text = unconfirmedText;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const WalletException &e) {
        text = e.message();
    } catch (...) {
    }
    if (disposed_)
        return;
    failure_ = text;
    showNotice(text);
}

void AirtimeCabineSession::showNotice(const QString &text)
{
    notice_ = text;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> AirtimeCabineSession::requestPin(Guard guard, QString title)
{
    if (!guard || !guard())
        co_return std::nullopt;
    if (!holders_.auth || holders_.auth->transactionPinStatus() != AuthEnums::TransactionPinStatus::present) {
        showNotice(QStringLiteral("Configurez votre PIN de transaction avant de continuer."));
        co_return std::nullopt;
    }
    QPointer<AirtimeCabineSession> self(this);
    QCoro::Task<std::optional<QString>> asking =
        askPin_(title, QStringLiteral("Confirmez uniquement les informations que vous avez vérifiées."));
    std::optional<QString> pin = co_await std::move(asking);
    // The user or the selection may have changed while the dialog was open; a PIN typed for the
    // old state is overwritten and not handed on.
    if (!self || !guard()) {
        if (pin)
            pin->fill(u'0');
        co_return std::nullopt;
    }
    co_return pin;
}

QCoro::Task<OrderedJson> AirtimeCabineSession::command(QString kind, OrderedJson body, QString pin, Guard guard,
                                                       OrderedJson presentation)
{
    const std::optional<FinancialIntentKind> parsed = parseFinancialIntentKind(kind);
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    // An unknown kind or missing intents stops here, before anything is sent.
    if (!parsed || !intents) {
        pin.fill(u'0');
        throw WalletException(unconfirmedText);
    }
    const FinancialIntentProvider::SessionCheck check = [guard]() -> std::optional<bool> { return guard(); };
    QCoro::Task<OrderedJson> running =
        intents->execute(std::move(body), *parsed, pin, std::nullopt, std::move(presentation), check);
    // Overwritten once the task has been created and before the wait, so this frame does not hold
    // the PIN while the intent runs.
    pin.fill(u'0');
    OrderedJson result = co_await std::move(running);
    co_return result;
}

QCoro::Task<WriteOutcome> AirtimeCabineSession::stepCommand(QString kind, OrderedJson body, QString pin, Guard guard,
                                                            OrderedJson presentation,
                                                            std::shared_ptr<OrderedJson> answered)
{
    // Copied first because `body` is moved into the command, while WriteOutcome::of needs what was
    // sent to read the outcome.
    const OrderedJson sent = body;
    QCoro::Task<OrderedJson> running = command(std::move(kind), std::move(body), pin, std::move(guard),
                                               std::move(presentation));
    pin.fill(u'0');
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running), sent);
    const WriteOutcome outcome = co_await std::move(reading);
    // Filled whatever the outcome, before returning, so the caller can rely on it as soon as the
    // wait ends.
    if (answered)
        *answered = outcome.answer();
    co_return outcome;
}

MoneyStep::ReceiptOf AirtimeCabineSession::orderReceiptOf(std::shared_ptr<MoneyStepReview> review, QString title,
                                                          QString payer)
{
    return [review, title, payer](const OrderedJson &answer) {
        const OrderedJson *data = answer.find(u"data");
        OrderedJson order = data && data->isObject() ? *data : answer;
        // The order id stands in for a missing reference: {"order_id": "o7"} gets reference "o7".
        // A `reference` member that exists is left alone.
        if (!order.contains(u"reference") && !Airtime::text(order, u"order_id").isEmpty())
            order.set(QStringLiteral("reference"), OrderedJson(Airtime::text(order, u"order_id")));
        return moneyStepReceipt(order, *review, title, payer);
    };
}

QCoro::Task<void> AirtimeCabineSession::acknowledge(OrderedJson result)
{
    const OrderedJson *key = result.find(u"_client_intent_key");
    // An answer without an intent key has nothing to acknowledge and ends quietly.
    if (!key || !key->isString() || key->toString().isEmpty() || !holders_.intents)
        co_return;
    QCoro::Task<void> acknowledging = holders_.intents->acknowledge(key->toString());
    co_await std::move(acknowledging);
}

QCoro::Task<bool> AirtimeCabineSession::acknowledged(OrderedJson result, Guard guard)
{
    // False here means nothing was acknowledged; false at the end means the acknowledgement ran
    // but the flow is stale.
    if (!guard())
        co_return false;
    QCoro::Task<void> acknowledging = acknowledge(result);
    co_await std::move(acknowledging);
    co_return guard();
}

AirtimeCabineSession::Guard AirtimeCabineSession::guardFor(qint64 generation)
{
    QPointer<AirtimeCabineSession> self(this);
    return [self, generation] { return self && self->current(generation); };
}

Airtime::BusyEnd AirtimeCabineSession::busyUntilEnd(qint64 generation)
{
    setBusy(true);
    QPointer<AirtimeCabineSession> self(this);
    return Airtime::BusyEnd{[self, generation] {
        // After a session change the busy flag may belong to a newer flow, so a stale end leaves
        // it alone. The caller must keep the returned object in a named variable: discarded, it
        // would clear the flag at once.
        if (self && self->current(generation))
            self->setBusy(false);
    }};
}

QCoro::Task<bool> AirtimeCabineSession::ask(Guard guard, QString title, QStringList lines, QString confirmLabel)
{
    QCoro::Task<bool> asking = dialog_.ask(std::move(guard), std::move(title), std::move(lines), std::move(confirmLabel));
    co_return co_await std::move(asking);
}

void AirtimeCabineSession::answerDialog(bool confirmed)
{
    dialog_.answer(confirmed);
}
