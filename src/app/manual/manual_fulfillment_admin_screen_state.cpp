/*
 * Drives the operator queue of manual mobile money requests: it loads pages of rows, turns them
 * into maps for the view and sends one decision at a time as a financial intent. Both coroutines
 * capture generation_ and the viewer key before they suspend, and write to the object afterwards
 * only if current() still accepts the pair. Each load raises the generation, which makes answers
 * to earlier loads stale. A decision works on a copy of its row and ends by reloading the queue.
 */
#include "manual_fulfillment_admin_screen_state.h"

#include "manual_pin.h"

#include "auth/app_permissions.h"
#include "auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "deposit/funding_proof.h"
#include "shell/exact_money.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// The pattern is anchored at both ends, so surrounding text, braces or a missing hyphen fail;
// either letter case passes. The expression is compiled once and kept.
bool isUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(text).hasMatch();
}

} // namespace

ManualFulfillmentAdminScreenState::ManualFulfillmentAdminScreenState(QObject *parent)
    : QObject(parent)
{
    WalletApp *app = WalletApp::current();
    // Without an app the service and providers stay null, and loadPage() and runDecision() return
    // at once.
    if (app) {
        auth_ = app->authProvider();
        intents_ = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        service_ = std::make_unique<ManualFulfillmentService>(app->client());
    }
    askPin_ = manualPinDialogOver(this);
}

ManualFulfillmentAdminScreenState::ManualFulfillmentAdminScreenState(HttpClient *client, AuthProvider *auth,
                                                                     FinancialIntentProvider *intents, PinAsk askPin,
                                                                     QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , intents_(intents)
    , askPin_(std::move(askPin))
{
    // The service takes a reference, so it is created only for a real client; without it the loads
    // do nothing.
    if (client)
        service_ = std::make_unique<ManualFulfillmentService>(*client);
}

ManualFulfillmentAdminScreenState::~ManualFulfillmentAdminScreenState()
{
    // A guarded pointer to this object is not yet null while this body runs; the raised generation
    // already makes current() refuse what was captured earlier.
    ++generation_;
}

QString ManualFulfillmentAdminScreenState::actionLabel(const QString &word)
{
    if (word == u"claim")
        return QStringLiteral("Prendre en charge");
    if (word == u"takeover")
        return QStringLiteral("Reprendre");
    if (word == u"approve")
        return QStringLiteral("Confirmer le traitement");
    if (word == u"reject")
        return QStringLiteral("Refuser");
    if (word == u"verification")
        return QStringLiteral("Demander une vérification");
    return QStringLiteral("Action");
}

// Joins all that identifies the viewer into one comparable text: user 42 of type admin, unlocked
// and signed in, gives "42|admin|01". A lock, a sign-out or a change of user gives another text.
QString ManualFulfillmentAdminScreenState::viewerKey() const
{
    if (!auth_)
        return QString();
    return auth_->userIdText() + u'|' + auth_->userTypeText() + u'|' + (auth_->isLocked() ? u'1' : u'0')
        + (auth_->isAuthenticated() ? u'1' : u'0');
}

// Equal keys are not enough: "42|admin|11" captured under a locked session equals itself, so the
// lock and sign-in are tested separately.
bool ManualFulfillmentAdminScreenState::current(quint64 generation, const QString &viewer) const
{
    return generation == generation_ && viewer == viewerKey() && auth_ && auth_->isAuthenticated() && !auth_->isLocked();
}

// Returns a copy, which stays usable after rows_ is replaced by a reload.
std::optional<OrderedJson> ManualFulfillmentAdminScreenState::rowOf(const QString &requestId) const
{
    for (const OrderedJson &row : rows_) {
        if (manualText(row, u"request_id") == requestId)
            return row;
    }
    return std::nullopt;
}

// Used both to build the buttons and to check a decision again in runDecision(), so the two follow
// the same rule. Without an auth provider the user id is empty and root is false.
QStringList ManualFulfillmentAdminScreenState::offered(const OrderedJson &row) const
{
    const bool root = auth_ && auth_->isRoot();
    return manualOperatorActions(ManualServiceKind::mobileMoney, row, auth_ ? auth_->userIdText() : QString(), root);
}

// Rebuilt from the raw rows at each call. Several fields have a second source, used when the first
// is empty: provider label then provider, contact phone then phone number, external reference then
// admin transfer code.
QVariantList ManualFulfillmentAdminScreenState::rows() const
{
    QVariantList list;
    int i = 0;
    for (const OrderedJson &row : rows_) {
        const QString currency = manualText(row, u"currency");
        const bool withdrawal = manualText(row, u"operation_type") == u"withdrawal";
        QString provider = manualText(row, u"provider_label");
        if (provider.isEmpty())
            provider = manualText(row, u"provider");
        QStringList lines;
        QString phone = manualText(row, u"contact_phone");
        if (phone.isEmpty())
            phone = manualText(row, u"phone_number");
        if (!phone.isEmpty())
            lines << QStringLiteral("Numéro : ") + phone;
        if (!manualText(row, u"user_email").isEmpty())
            lines << QStringLiteral("Client : ") + manualText(row, u"user_email");
        if (!manualText(row, u"transfer_code").isEmpty())
            lines << QStringLiteral("Code déclaré : ") + manualText(row, u"transfer_code");
        QString reference = manualText(row, u"external_reference");
        if (reference.isEmpty())
            reference = manualText(row, u"admin_transfer_code");
        if (!reference.isEmpty())
            lines << QStringLiteral("Référence opérateur : ") + reference;
        if (!manualText(row, u"message").isEmpty())
            lines << manualText(row, u"message");
        const OrderedJson *version = row.find(u"workflow_version");
        // The version is compared as number text, so a row without one is marked as history too.
        // This adds only the line; the buttons are decided by offered().
        if (!version || version->numberText() != u"2")
            lines << QStringLiteral("Historique : lecture seule.");
        QVariantList actions;
        // While a decision runs, no row gets any button, not just the one being decided.
        if (!busy_) {
            for (const QString &word : offered(row))
                actions.append(QVariantMap{{QStringLiteral("word"), word},
                                           {QStringLiteral("label"), actionLabel(word)},
                                           {QStringLiteral("danger"), word == u"reject"}});
        }
        // The key is the position in the list, "manual-request-0" for the first row, so after a
        // reload it can stand for another request. Decisions must use requestId.
        list.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("manual-request-") + QString::number(i++)},
            {QStringLiteral("requestId"), manualText(row, u"request_id")},
            {QStringLiteral("title"), (withdrawal ? QStringLiteral("Retrait · ") : QStringLiteral("Dépôt · ")) + provider},
            {QStringLiteral("statusLabel"), manualRequestStatus(manualText(row, u"status"))},
            {QStringLiteral("amountText"), financialMoneyText(manualText(row, u"amount"), currency)},
            {QStringLiteral("feeText"), QStringLiteral("Frais : ") + financialMoneyText(manualText(row, u"fee_amount"), currency)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("actions"), actions}});
    }
    return list;
}

void ManualFulfillmentAdminScreenState::load()
{
    loadPage(false);
}

void ManualFulfillmentAdminScreenState::loadMore()
{
    // Without the loading test, a second call during a load would ask for the same offset again.
    if (hasMore_ && !loading_)
        loadPage(true);
}

// Loads the first page or the one after the rows held. Its generation is taken before the wait, so
// when two loads overlap only the later one may write its answer.
QCoro::Task<void> ManualFulfillmentAdminScreenState::loadPage(bool next)
{
    if (!service_ || !auth_)
        co_return;
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    const quint64 generation = ++generation_;
    const QString viewer = viewerKey();
    const QString actor = auth_->userIdText();
    // The number of rows held serves as the next offset: with 20 rows, the next page starts at 20.
    const qint64 offset = next ? rows_.size() : 0;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    try {
        const OrderedJson page = co_await service_->queue(ManualServiceKind::mobileMoney, actor, offset);
        // The pointer must be tested first, since current() is a call on the object itself.
        if (!self || !current(generation, viewer))
            co_return;
        QList<OrderedJson> rows;
        if (const OrderedJson *list = page.find(u"requests"); list && list->isArray()) {
            for (const OrderedJson &entry : list->elements()) {
                // Entries that are not objects are left out, so the readers of rows_ can look up
                // fields without testing each row.
                if (entry.isObject())
                    rows.append(entry);
            }
        }
        if (next)
            rows_.append(rows);
        else
            rows_ = rows;
        const OrderedJson *more = page.find(u"has_more");
        // Only the boolean true allows another page; a missing or differently typed value ends the
        // paging.
        hasMore_ = more && more->isBool() && more->toBool();
    } catch (const WalletException &failure) {
        if (!self || !current(generation, viewer))
            co_return;
        // On failure rows_ and hasMore_ keep their values, so the list already loaded stays
        // visible beside the error and can be extended later.
        error_ = failure.message();
    } catch (const std::exception &) {
        if (!self || !current(generation, viewer))
            co_return;
        error_ = QStringLiteral("Le chargement a échoué. Vérifiez la connexion puis réessayez.");
    }
    loading_ = false;
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::decide(const QString &requestId, const QString &action, const QString &reference,
                                               const QString &reason)
{
    // Starts the coroutine without waiting for it. Its parameters are taken by value, because the
    // references received here may not outlive the first suspension.
    runDecision(requestId, action, reference, reason);
}

// Checks the request, asks for the PIN, submits the intent and shows the outcome in notice_.
// Unknown requests, malformed ids and actions not offered end silently; a bad reference or reason
// leaves a notice. busy_ is set only after these checks, so a refused input does not block the
// next attempt.
QCoro::Task<void> ManualFulfillmentAdminScreenState::runDecision(QString requestId, QString action, QString reference,
                                                                 QString reason)
{
    if (busy_ || !auth_ || !intents_)
        co_return;
    const std::optional<OrderedJson> found = rowOf(requestId);
    if (!found || !isUuid(requestId))
        co_return;
    const OrderedJson row = *found;
    const std::optional<qint64> revision = manualRevision(row, 1);
    // The action arrives as text from the view, so it is compared with what the row offers now,
    // not with the buttons drawn earlier.
    if (!revision || !offered(row).contains(action))
        co_return;
    reference = reference.trimmed();
    reason = reason.trimmed();
    if (action == u"approve" && !FundingProof::fundingReferenceIsValid(reference)) {
        notice_ = referenceRefusedText;
        Q_EMIT changed();
        co_return;
    }
    // Takeover, reject and verification need a reason of at least 10 characters, counted after
    // trimming: " trop tard " leaves 9 and is refused. Claim needs none, and approve has its
    // reference instead.
    if (action != u"approve" && action != u"claim" && reason.size() < 10) {
        notice_ = reasonRefusedText;
        Q_EMIT changed();
        co_return;
    }
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    const quint64 generation = generation_;
    const QString viewer = viewerKey();
    busy_ = true;
    notice_.clear();
    Q_EMIT changed();
    // Tests the pointer before calling through it, so it can be handed to the PIN dialog and the
    // provider and called after this object is gone.
    const std::function<bool()> stillHere = [self, generation, viewer]() { return self && self->current(generation, viewer); };
    try {
        std::optional<QString> pin;
        // When no transaction PIN is present the dialog is skipped, pin stays empty and the
        // decision ends below with nothing sent.
        if (auth_->transactionPinStatus() == TransactionPinStatus::present) {
            QCoro::Task<std::optional<QString>> asking = askPin_(actionLabel(action), stillHere);
            pin = co_await std::move(asking);
        }
        // Kept apart from the next test, which writes busy_ and therefore needs a living object.
        if (!self)
            co_return;
        if (!pin || !stillHere()) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("request_id"), OrderedJson(requestId));
        body.set(QStringLiteral("action"), OrderedJson(action));
        // This is the revision of the row copied before the PIN dialog, not one read again, so it
        // matches the state the decision was made on.
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        // The body varies with the action: a claim sends only the three fields above, approve adds
        // the reference and its verification fields, the others add the reason, and reject also
        // states that no external payment was made.
        if (action == u"approve") {
            body.set(QStringLiteral("external_reference"), OrderedJson(reference));
            body.set(QStringLiteral("external_verified"), OrderedJson(true));
            body.set(QStringLiteral("verification_method"), OrderedJson(QStringLiteral("operator_statement")));
        } else if (action != u"claim") {
            body.set(QStringLiteral("reason"), OrderedJson(reason));
            if (action == u"reject")
                body.set(QStringLiteral("no_external_payment_confirmed"), OrderedJson(true));
        }
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("request_id"), OrderedJson(requestId));
        presentation.set(QStringLiteral("action"), OrderedJson(action));
        // Amount and currency come from the copied row and go into the presentation, not into the
        // body that carries the decision.
        presentation.set(QStringLiteral("amount"), OrderedJson(manualText(row, u"amount")));
        presentation.set(QStringLiteral("currency"), OrderedJson(manualText(row, u"currency")));
        // Adapts the plain test to the provider's optional type; the optional it returns always
        // holds a value.
        FinancialIntentProvider::SessionCheck check = [stillHere]() -> std::optional<bool> { return stillHere(); };
        QCoro::Task<OrderedJson> running = intents_->execute(body, ManualServicePresentation::actionKind(ManualServiceKind::mobileMoney, action),
                                                             *pin, std::nullopt, presentation, check);
        const OrderedJson result = co_await std::move(running);
        if (!self || !stillHere())
            co_return;
        QString message = manualText(result, u"message");
        // An answer without a message falls back to the label of its status.
        if (message.isEmpty())
            message = manualRequestStatus(manualText(result, u"status"));
        notice_ = message;
    } catch (const WalletException &failure) {
        if (!self || !stillHere())
            co_return;
        notice_ = failure.message();
    } catch (const std::exception &) {
        if (!self || !stillHere())
            co_return;
        // An exception of another type does not tell whether the decision took effect, so the text
        // asks for a refresh rather than a retry.
        notice_ = QStringLiteral("Résultat non confirmé. Actualisez la file avant toute autre action.");
    }
    busy_ = false;
    Q_EMIT changed();
    // Reached after success and after a reported failure alike, so the queue reflects the outcome.
    // It comes last because load() raises generation_, after which stillHere() is false for this
    // decision.
    load();
}
