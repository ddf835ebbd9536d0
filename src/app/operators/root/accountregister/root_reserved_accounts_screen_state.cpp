/*
 * Runs the preview, confirm and propose cycle for one selected step at a time. load() fetches the
 * plan into preview_; propose() copies that plan, waits for the confirmation and the PIN, and
 * sends it through WriteDoor. Both coroutines note generation_ and the user before they wait and
 * compare them afterwards, so a result that arrives after a change of user is dropped. loading_
 * keeps the two from overlapping and blocks a change of step meanwhile. The ReservedAccountSteps
 * functions hold the JSON rules and keep no state.
 */
#include "root_reserved_accounts_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "root_financial_account_register_service.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/wallet_app.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

// Nobody signed in reads as an empty string, which lets viewerChanged() and isCurrent() compare
// users without a separate case.
QString signedInUser()
{
    const AuthProvider *auth = registerViewer();
    return auth ? auth->userId().value_or(QString()) : QString();
}

bool signedInRoot()
{
    const AuthProvider *auth = registerViewer();
    return auth && auth->role() == AppRole::root;
}

const QString loadFallback = QStringLiteral("Le contrôle n’a pas pu être chargé.");
const QString proposalFallback =
    QStringLiteral("La proposition n’a pas été confirmée. Actualisez les validations avant de réessayer.");
const QString planUnconfirmedText =
    QStringLiteral("Le résultat n’a pas été confirmé. Vérifiez les validations puis actualisez le contrôle.");

// The key is more than a label: it goes into the request paths and the unsettled item name. It is
// compared as Latin-1, so it has to stay plain ASCII, while the texts are UTF-8.
struct Step {
    const char *key;
    const char *label;
    const char *format;
    const char *confirmation;
    const char *reason;
};

// The order here is the order of steps() and the meaning of stepIndex(). The initial value of
// step_ in the class must be one of these keys, because propose() uses the row it finds without a
// null test.
const Step stepTable[] = {
    {"financial-layout", "1. Réorganisation des comptes", "reserved-financial-layout-approval-v1",
     "Vous soumettez le plan affiché. Un autre Root doit l’approuver, puis son application sera effectuée sous "
     "maintenance avec sauvegarde. Aucun compte n’est encore modifié.",
     "Réorganisation des comptes réservés Zorvane selon les plages validées."},
    {"business-setup", "2. Cabines Zorvane à Bunia", "reserved-business-setup-approval-v1",
     "Un autre Root vérifiera les comptes, les agents et les connexions révoquées. Sa validation créera les cinq "
     "cabines en attente de capital, avec des droits de consultation seulement.",
     "Cinq cabines Zorvane à Bunia et conservation des dix affectations bancaires."},
    {"prelaunch-reset", "Réinitialisation avant lancement", "",
     "Un autre Root doit comparer et approuver le plan. La remise à zéro s’effectue ensuite pendant la maintenance.", ""},
};

// Points into the static table, so the result stays valid for the whole run; an unknown key gives
// null.
const Step *stepOf(const QString &key)
{
    for (const Step &step : stepTable)
        if (key == QLatin1String(step.key))
            return &step;
    return nullptr;
}

// The answer's own words for a failure: `message`, else `error`.
// What a step's proposal is held on while its outcome is not confirmed.
QString itemOf(const QString &step)
{
    // For example "financial-layout" becomes "reserved-accounts:financial-layout". load() and
    // propose() must both build the name here, or a new read would not match the held proposal.
    return QStringLiteral("reserved-accounts:") + step;
}

// Empty when no response came at all or neither key holds text; load() then shows its fallback. An
// empty message does not stop the search, so the error key still gets its turn.
QString answerText(const TransportFailure &failure)
{
    if (!failure.response())
        return QString();
    const OrderedJson body = ReservedAccountSteps::data(failure.response()->data);
    for (const QStringView key : {QStringView(u"message"), QStringView(u"error")}) {
        const QString text = body.value(key).scalarText();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace

QVariantList ReservedAccountSteps::steps()
{
    QVariantList list;
    for (const Step &step : stepTable)
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromUtf8(step.key)},
                                {QStringLiteral("label"), QString::fromUtf8(step.label)},
                                {QStringLiteral("format"), QString::fromUtf8(step.format)}});
    return list;
}

// Lets callers read wrapped and bare answers alike: {"data": {"eligible": true}} gives the inner
// object, {"eligible": true} gives itself, and a list gives an empty object, on which later
// lookups find nothing.
OrderedJson ReservedAccountSteps::data(const OrderedJson &body)
{
    if (body.isObject() && body.value(u"data").isObject())
        return body.value(u"data");
    if (body.isObject())
        return body;
    return OrderedJson::object();
}

QStringList ReservedAccountSteps::blockerLines(const OrderedJson &blockers)
{
    QStringList lines;
    if (!blockers.isArray())
        return lines;
    for (const OrderedJson &blocker : blockers.elements()) {
        if (!blocker.isObject()) {
            lines << blocker.scalarText();
            continue;
        }
        QString line = QStringLiteral("Contrôle non satisfait");
        // The first key that is not null wins, in this order: {"message": null, "code": "X"} gives
        // "X". The generic line remains only when all three are absent or null.
        for (const QStringView key : {QStringView(u"message"), QStringView(u"reason"), QStringView(u"code")}) {
            const OrderedJson value = blocker.value(key);
            if (!value.isNull()) {
                line = value.scalarText();
                break;
            }
        }
        lines << line;
    }
    return lines;
}

// Eligibility must be the boolean true. Beyond that the steps differ: the reset needs its
// comparison list and descriptor digest, the others need the manifest object, and all of them need
// the manifest digest as a string.
bool ReservedAccountSteps::canSendPlan(const QString &step, const OrderedJson &preview)
{
    if (preview.value(u"eligible") != OrderedJson(true))
        return false;
    if (step == u"prelaunch-reset") {
        if (!preview.value(u"before_after").isArray() || !preview.value(u"descriptor_sha256").isString())
            return false;
    } else if (!preview.value(u"manifest").isObject()) {
        return false;
    }
    return preview.value(u"manifest_sha256").isString();
}

OrderedJson ReservedAccountSteps::proposalBody(const QString &step, const OrderedJson &preview, const QString &pin)
{
    OrderedJson body = OrderedJson::object();
    // The digest goes back exactly as the preview gave it, tying the proposal to the plan that was
    // shown.
    body.set(QStringLiteral("manifest_sha256"), preview.value(u"manifest_sha256"));
    // The reset uses its own field names: the PIN travels as transaction_pin, with a second digest
    // and neither manifest nor reason. The other steps send pin, the full manifest and the fixed
    // reason from the table.
    if (step == u"prelaunch-reset") {
        body.set(QStringLiteral("descriptor_sha256"), preview.value(u"descriptor_sha256"));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        return body;
    }
    const Step *known = stepOf(step);
    body.set(QStringLiteral("manifest"), preview.value(u"manifest"));
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    body.set(QStringLiteral("reason"), OrderedJson(known ? QString::fromUtf8(known->reason) : QString()));
    return body;
}

// Missing keys count against the answer: without "applied" the value is null, not false, so the
// proposal is not taken as recorded. A null approval id fails too.
bool ReservedAccountSteps::recorded(const OrderedJson &answer)
{
    const OrderedJson id = answer.value(u"approval_id");
    return answer.value(u"requires_second_approval") == OrderedJson(true) && answer.value(u"applied") == OrderedJson(false)
        && answer.contains(u"approval_id") && !id.isNull();
}

RootReservedAccountsScreenState::RootReservedAccountsScreenState(QObject *parent)
    : QObject(parent)
{
    // Without an application there is nothing to connect to; the direct call below still sets the
    // initial state.
    if (AuthProvider *auth = registerViewer())
        connect(auth, &AuthProvider::changed, this, &RootReservedAccountsScreenState::viewerChanged);
    viewerChanged();
}

RootReservedAccountsScreenState::~RootReservedAccountsScreenState()
{
    // Makes isCurrent() refuse requests started earlier from this point on, since a QPointer is
    // cleared only later, in the QObject base destructor.
    ++generation_;
}

bool RootReservedAccountsScreenState::allowed() const
{
    return signedInRoot();
}

// The three tests cover different changes: the generation catches a newer load or a reset, the
// role catches a root who lost that role, and the user id catches another person signing in.
bool RootReservedAccountsScreenState::isCurrent(quint64 generation, const QString &user) const
{
    return generation == generation_ && signedInRoot() && signedInUser() == user;
}

void RootReservedAccountsScreenState::viewerChanged()
{
    const QString user = signedInUser();
    // seen_ lets the very first call through even when nobody is signed in, as the empty user
    // would otherwise equal the initial user_ and skip the setup.
    if (seen_ && user == user_) {
        Q_EMIT changed(); // the role or the lock may have changed
        return;
    }
    seen_ = true;
    user_ = user;
    // Coroutines begun for the previous user now fail their check and leave without touching the
    // state, which is why loading_ has to be reset here and not by them.
    ++generation_;
    preview_ = OrderedJson();
    error_.clear();
    loading_ = submitted_ = false;
    Q_EMIT changed();
    if (signedInRoot()) {
        // Deferred to the event loop so that the constructor can finish first; with this object as
        // context, the call is dropped if the object is deleted before then.
        QTimer::singleShot(0, this, [this] {
            QCoro::Task<void> running = load();
            Q_UNUSED(running);
        });
    }
}

// Follows the table order, so "prelaunch-reset" gives 2. An unknown key falls back to 0.
int RootReservedAccountsScreenState::stepIndex() const
{
    int index = 0;
    for (const Step &step : stepTable) {
        if (step_ == QLatin1String(step.key))
            return index;
        ++index;
    }
    return 0;
}

QVariantMap RootReservedAccountsScreenState::plan() const
{
    if (!preview_.isObject())
        return {};
    QVariantMap map = preview_.toQJson().toObject().toVariantMap();
    // The format is written into the returned copy only. preview_ stays as received, because
    // propose() sends its content back.
    if (const Step *known = stepOf(step_); known && !prelaunch())
        map.insert(QStringLiteral("format"), QString::fromUtf8(known->format));
    return map;
}

QStringList RootReservedAccountsScreenState::blockerLines() const
{
    return blocked() ? ReservedAccountSteps::blockerLines(preview_.value(u"blockers")) : QStringList();
}

void RootReservedAccountsScreenState::selectStep(const QString &step)
{
    // Refusing while loading keeps step_ and the plan being fetched or proposed in agreement.
    // Choosing the current step again does nothing; reload() is the way to refresh it.
    if (step == step_ || !stepOf(step) || loading_)
        return;
    step_ = step;
    Q_EMIT changed();
    reload();
}

void RootReservedAccountsScreenState::reload()
{
    // The coroutine runs at once up to its first wait and continues after the task object is
    // dropped. load() handles its own errors, as nobody awaits the result here.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

void RootReservedAccountsScreenState::submit()
{
    QCoro::Task<void> running = propose();
    Q_UNUSED(running);
}

void RootReservedAccountsScreenState::answerConfirmation(bool yes)
{
    Q_EMIT confirmationAnswered(yes);
}

QCoro::Task<void> RootReservedAccountsScreenState::load()
{
    WalletApp *app = WalletApp::current();
    if (loading_ || !signedInRoot() || !app)
        co_return;
    // Takes a fresh number so that anything older is stale, and copies the user and step, since
    // the members may change during the wait.
    const quint64 generation = ++generation_;
    const QString user = signedInUser();
    const QString step = step_;
    loading_ = true;
    error_.clear();
    // The old plan and the submitted mark go before the signal, so the screen does not show or
    // offer them while the new preview is on its way.
    preview_ = OrderedJson();
    submitted_ = false;
    Q_EMIT changed();
    QPointer<RootReservedAccountsScreenState> self(this);
    // The pointer must be tested first: once the object is deleted, isCurrent() may no longer be
    // called.
    const auto current = [&] { return self && isCurrent(generation, user); };
    try {
        const QString path = QStringLiteral("/v1/root/") + step + QStringLiteral("/preview");
        OrderedJson query;
        RequestOptions options;
        const HttpResponse answer = co_await app->client().get(path, std::move(query), std::move(options));
        // Only a successful read that is still current releases the held proposal; after a failure
        // the hold remains.
        if (current()) {
            preview_ = ReservedAccountSteps::data(answer.data);
            // The step was read again: a proposal left unconfirmed may go anew.
            UnsettledItems::of(app->client()).read(itemOf(step));
        }
    } catch (const TransportFailure &failure) {
        if (current()) {
            const QString text = answerText(failure);
            error_ = text.isEmpty() ? loadFallback : text;
        }
    } catch (...) {
        if (current())
            error_ = loadFallback;
    }
    // A stale load must leave loading_ alone, because by now it may belong to a newer load.
    if (!current())
        co_return;
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> RootReservedAccountsScreenState::propose()
{
    WalletApp *app = WalletApp::current();
    // These conditions are tested again here although the screen has canSubmit, which looks at
    // eligibility but not at the digests and manifest the body needs.
    if (loading_ || submitted_ || !app || !ReservedAccountSteps::canSendPlan(step_, preview_) || !signedInRoot())
        co_return;
    const AuthProvider *auth = registerViewer();
    if (!auth || auth->transactionPinStatus() != AuthEnums::TransactionPinStatus::present) {
        error_ = QStringLiteral("Configurez votre PIN dans Sécurité avant de soumettre une proposition.");
        Q_EMIT changed();
        co_return;
    }
    // Unlike load(), this does not raise the generation: the proposal belongs to the preview
    // already shown. Setting loading_ below keeps a reload from replacing it during the dialogs.
    const quint64 generation = generation_;
    const QString user = signedInUser();
    const QString step = step_;
    // A copy, so that what is sent is the plan the user confirmed, whatever happens to preview_
    // during the waits.
    const OrderedJson preview = preview_;
    const Step *known = stepOf(step);
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    QPointer<RootReservedAccountsScreenState> self(this);
    const auto current = [&] { return self && isCurrent(generation, user); };
    // The answer has to arrive after this signal returns, since the wait for confirmationAnswered
    // starts only on the next line.
    Q_EMIT confirmationRequested(QStringLiteral("Soumettre à un autre Root"), QString::fromUtf8(known->confirmation));
    const bool yes = co_await qCoro(this, &RootReservedAccountsScreenState::confirmationAnswered);
    if (!current())
        co_return;
    // Stays empty when the user says no, so a declined confirmation and a PIN dialog without a PIN
    // leave by the same exit below, with the plan kept and no error shown.
    std::optional<QString> pin;
    if (yes) {
        QCoro::Task<std::optional<QString>> asking =
            askTransactionPin(this, QStringLiteral("PIN de proposition"), QStringLiteral("La proposition attendra un autre Root."),
                              current);
        pin = co_await std::move(asking);
    }
    if (!current())
        co_return;
    if (!pin) {
        loading_ = false;
        Q_EMIT changed();
        co_return;
    }
    bool done = false;
    // The default covers each case that is neither recorded nor refused, including a body that
    // could not be built, in which case nothing is sent.
    QString failureText = planUnconfirmedText;
    std::optional<OrderedJson> body;
    try {
        body = ReservedAccountSteps::proposalBody(step, preview, *pin);
    } catch (...) {
        body.reset();
    }
    pin->fill(QLatin1Char('0'));
    if (body) {
        WriteRequest request;
        // The screen says the outcome once, on its own line or banner.
        request.options.extras.suppressOperationOutcome = true;
        request.path = QStringLiteral("/v1/root/") + step + QStringLiteral("/proposals");
        request.body = std::move(body);
        request.item = itemOf(step);
        request.notConfirmedText = planUnconfirmedText;
        QCoro::Task<WriteOutcome> sending = WriteDoor::send(app->client(), std::move(request));
        const WriteOutcome outcome = co_await std::move(sending);
        if (outcome.isApplied() || outcome.isHeld()) {
            // The plan waits for another Root: an answer that says anything
            // else is no confirmation of it.
            done = ReservedAccountSteps::recorded(ReservedAccountSteps::data(outcome.answer()));
        } else if (outcome.isRefused()) {
            // The service's own words are preferred; an empty text or the standard refusal text is
            // replaced by the more helpful fallback.
            failureText = outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText() ? proposalFallback
                                                                                                    : outcome.text();
        }
    }
    pin->fill(QLatin1Char('0'));
    if (!current())
        co_return;
    // Success keeps the plan visible, and submitted_ blocks a second submission until the next
    // load. An answer with "applied" true is not recorded, so it ends in the other branch with the
    // unconfirmed text.
    if (done) {
        submitted_ = true;
    } else {
        error_ = failureText;
        preview_ = OrderedJson();
    }
    loading_ = false;
    Q_EMIT changed();
}
