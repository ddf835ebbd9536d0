/*
 * Takes one billing write at a time through PIN, stored record and POST, and settles afterwards
 * what became of it. perform() runs that path; reconcile() asks the service about a record left
 * behind, and retry() feeds the same record back into perform(). pending_, busy_ and error_ are
 * the state the page reads, with changed() emitted when they move. Since each co_await can let the
 * page close or the scope change, the code after it looks at the QPointer first, then at disposed_
 * and scopeKey_, before it touches that state.
 */
#include "professional/platformbilling/billing_request_runner.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

BillingRequestRunner::BillingRequestRunner(HttpClient &client, PreferencesStore *preferences, PinAsk askPin,
                                           ActorReader actor, QObject *parent)
    : QObject(parent)
    , client_(client)
    , preferences_(preferences)
    , askPin_(std::move(askPin))
    , actor_(std::move(actor))
{
}

// Only the copy in memory goes; the record in the preferences stays and can come back through
// storedRecord() and setPending(). busy_ is left alone on purpose of order: a request still
// running under the former scope clears it itself when it ends. All fields are set before the one
// changed(), so a listener sees no mix of old and new scope.
void BillingRequestRunner::setScope(std::optional<QString> actorId, std::optional<QString> accountId, QString scopeKey)
{
    actorId_ = std::move(actorId);
    accountId_ = std::move(accountId);
    scopeKey_ = std::move(scopeKey);
    pending_.reset();
    error_.reset();
    Q_EMIT changed();
}

void BillingRequestRunner::setPending(std::optional<OrderedJson> pending)
{
    pending_ = std::move(pending);
    Q_EMIT changed();
}

void BillingRequestRunner::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT changed();
}

void BillingRequestRunner::setError(std::optional<QString> error)
{
    error_ = std::move(error);
    Q_EMIT changed();
}

void BillingRequestRunner::dispose()
{
    disposed_ = true;
}

QString BillingRequestRunner::storageKey(const QString &actorId)
{
    return QStringLiteral("zorvane_billing_pending_v1:") + actorId;
}

// The user id is checked twice, in the storage key and again inside the record. Text that does not
// parse, is not an object or names another actor_id counts as no record, and is left where it is.
std::optional<OrderedJson> BillingRequestRunner::storedRecord(const QString &actorId) const
{
    if (!preferences_ || actorId.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = preferences_->stringValue(storageKey(actorId));
    if (!text)
        return std::nullopt;
    std::optional<OrderedJson> record = OrderedJson::parse(text->toUtf8());
    if (!record || !record->isObject() || record->value(u"actor_id").toString() != actorId)
        return std::nullopt;
    return record;
}

// Success means the text read back equals the text written; perform() sends nothing without it.
// pending_ follows only while the same user is still in scope, so a record stored for user A does
// not appear on the page of user B.
bool BillingRequestRunner::remember(const OrderedJson &record)
{
    if (!preferences_)
        return false;
    const QString actor = record.value(u"actor_id").toString();
    const QString text = QString::fromUtf8(record.serialize());
    if (!preferences_->setString(storageKey(actor), text) || preferences_->stringValue(storageKey(actor)) != text)
        return false;
    if (!disposed_ && actorId_ == actor) {
        pending_ = record;
        Q_EMIT changed();
    }
    return true;
}

// Storage and memory are compared separately, each by key, so a different request recorded since
// is kept. The storage half runs even after dispose(): an answer that arrives once the page has
// left still ends its record.
void BillingRequestRunner::forget(const QString &actorId, const QString &key)
{
    if (preferences_) {
        const std::optional<OrderedJson> stored = storedRecord(actorId);
        if (stored && stored->value(u"key").toString() == key)
            preferences_->remove(storageKey(actorId));
    }
    if (!disposed_ && actorId_ == actorId && pending_ && pending_->value(u"key").toString() == key) {
        pending_.reset();
        Q_EMIT changed();
    }
}

// Rethrows the pointer to find its type. The text of the service's own "error" field comes first,
// then the message of the wallet exception behind the transport failure, then fallbackText. A null
// pointer throws nothing and falls through to fallbackText too.
QString BillingRequestRunner::message(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TransportFailure &transport) {
        const std::optional<HttpResponse> &answer = transport.response();
        if (answer && answer->data.isObject()) {
            const OrderedJson *error = answer->data.find(u"error");
            if (error && error->isString())
                return error->toString();
        }
        if (const WalletException *inner = transport.walletCause())
            return inner->message();
    } catch (const WalletException &error) {
        return error.message();
    } catch (...) {
    }
    return fallbackText;
}

// Order matters here: PIN, scope check, key, stored record, POST, then the outcome. The parameters
// are taken by value because the coroutine outlives the call that started it. A pending record
// blocks a new request, whereas `retry` passes that guard, being that very record; busy_ blocks
// both.
QCoro::Task<void> BillingRequestRunner::perform(OrderedJson data, QString operation, QString path, QString summary,
                                                QString title, std::optional<OrderedJson> retry,
                                                std::optional<QString> typed, std::optional<WriteOutcome> *told)
{
    QPointer<BillingRequestRunner> self(this);
    if (busy_ || (pending_ && !retry)) {
        Q_EMIT noticeRequested(pendingFirstText);
        co_return;
    }
    const QString scope = scopeKey_;
    if (!actorId_ || !accountId_)
        co_return;
    const QString actor = *actorId_;
    const QString account = *accountId_;
    std::optional<QString> pin = std::move(typed);
    try {
        if (!pin) {
            QCoro::Task<std::optional<QString>> asking = askPin_(title, summary);
            pin = co_await std::move(asking);
        }
    } catch (...) {
        // A PIN question that throws is treated like one the user cancelled: nothing is stored or
        // sent.
        pin.reset();
    }
    // `self` has to be tested first, since disposed_ is a member and is gone with the object.
    if (!self || disposed_ || !pin)
        co_return;
    // The user may have switched account or signed out while the PIN was asked. scopeKey_ holds
    // what setScope() last received, while actor_() reads the user at this moment, so both are
    // compared. Without an actor_ function the comparison is made with an empty string.
    if (scopeKey_ != scope || (actor_ ? actor_() : QString()) != actor) {
        Q_EMIT noticeRequested(scopeChangedText);
        co_return;
    }
    const QString item = itemOf(operation, path);
    // The intent is computed before the key and the PIN join the body, from the same path and data
    // that the record keeps. That lets reconcile() compute it again from the record alone.
    const QString intent = WriteDoor::intentOf(QByteArrayLiteral("POST"), path, data);
    // The route reads its key in the body: the one kept for this intent on
    // this item, so that the same request goes again under the same key.
    QString key;
    if (retry) {
        key = retry->value(u"key").toString();
    } else {
        // "billing-", the time in microseconds, "-" and 20 hexadecimal
        // digits, drawn by the door once for the intent.
        WriteRequest keyed;
        keyed.item = item;
        keyed.intent = intent;
        keyed.keyForm = KeyForm::stampedHex(QStringLiteral("billing-"), 10);
        QCoro::Task<QString> keying = WriteDoor::keyFor(client_, std::move(keyed));
        QString drawn;
        try {
            drawn = co_await std::move(keying);
        } catch (...) {
        }
        if (!self || disposed_ || drawn.isEmpty())
            co_return;
        key = drawn;
    }
    OrderedJson record = OrderedJson::object();
    if (retry) {
        record = *retry;
    } else {
        record.set(QStringLiteral("actor_id"), actor);
        record.set(QStringLiteral("account_id"), account);
        record.set(QStringLiteral("key"), key);
        record.set(QStringLiteral("path"), path);
        record.set(QStringLiteral("operation"), operation);
        record.set(QStringLiteral("data"), data);
        record.set(QStringLiteral("title"), title);
        record.set(QStringLiteral("summary"), summary);
    }
    // busy_ is raised only now, so the page is not blocked while the PIN is being typed. Each
    // return below this point has to lower it again.
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    if (!remember(record)) {
        error_ = unconfirmedText;
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    // changed() runs its listeners at once, and one of them may have moved the scope or closed the
    // page. The POST is not sent for a scope that is no longer shown.
    if (!current(scope)) {
        if (!disposed_) {
            busy_ = false;
            Q_EMIT changed();
        }
        co_return;
    }
    // `body` is a copy, so the PIN and the key do not enter `data`, which the stored record holds.
    // Data that is not an object is replaced by an empty one.
    OrderedJson body = data.isObject() ? data : OrderedJson::object();
    body.set(QStringLiteral("idempotency_key"), key);
    body.set(QStringLiteral("transaction_pin"), *pin);
    pin.reset();
    WriteRequest request;
    request.path = path;
    request.body = std::move(body);
    request.options.extras.expectedActorId = actor;
    request.options.extras.expectedBusinessAccount = account;
    request.item = item;
    request.intent = intent;
    request.notConfirmedText = unconfirmedText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // Only the object's life is tested here, not disposed_ or the scope: the record must be ended,
    // or kept, whatever page is shown now.
    if (!self)
        co_return;
    if (told)
        *told = outcome;
    if (outcome.isApplied() || outcome.isHeld()) {
        // The record goes before reloadRequested(): a reload reads storedRecord() as it starts,
        // and would otherwise bring the finished request back as pending.
        forget(actor, key);
        if (current(scope)) {
            if (!told)
                Q_EMIT noticeRequested(outcome.isApplied() ? confirmedText : outcome.text());
            Q_EMIT reloadRequested();
        }
    } else {
        // A refusal the service stated ends the request; one of the
        // client's own guards sent nothing, and an answer not confirmed
        // keeps the record and its key for "Vérifier" and the same resend.
        if (outcome.isRefused() && outcome.settled())
            forget(actor, key);
        // An outcome that is not confirmed, or a refusal that is not settled, kept its record
        // above, so the text sends the user to verify it. A settled refusal shows its own text.
        // With `told`, the caller does the telling.
        if (current(scope) && !told)
            error_ = outcome.isNotConfirmed() || !outcome.settled() ? unconfirmedText : outcome.text();
    }
    // Tests disposed_ rather than the scope, because setScope() does not lower busy_. With a scope
    // test, a change of account during the send would leave the new page busy.
    if (!disposed_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

// The path decides and the operation serves only when no id is found.
// "/v1/billing/invoices/77/pay" and "/v1/root/billing/invoices/77/void" both give "invoice:77", so
// paying and voiding one invoice share an item. "/v1/root/billing/invoices" has no id and gives
// "billing-request:billing_invoice_create".
QString BillingRequestRunner::itemOf(const QString &operation, const QString &path)
{
    // The invoice, contract or account the request acts on; a creation is
    // its own request.
    static const QRegularExpression owner(QRegularExpression::anchoredPattern(QStringLiteral(
        "/v1/(?:root/)?billing/(invoices|subscriptions|accounts)/([^/]+)/.+")));
    const QRegularExpressionMatch match = owner.match(path);
    if (!match.hasMatch())
        return QStringLiteral("billing-request:") + operation;
    const QString family = match.captured(1);
    const QString kind = family == u"invoices"            ? QStringLiteral("invoice:")
        : family == u"subscriptions"                       ? QStringLiteral("subscription:")
                                                            : QStringLiteral("billing-account:");
    return kind + match.captured(2);
}

// Asks the service for the state of the pending request by its key, without a PIN and without
// sending the write again. Only the state "completed" ends the record; another state, or an answer
// without one, leaves it ready for retry(). The record is copied first, as pending_ may be reset
// during the wait.
QCoro::Task<void> BillingRequestRunner::reconcile()
{
    QPointer<BillingRequestRunner> self(this);
    if (!pending_ || busy_ || !actorId_)
        co_return;
    const QString actor = *actorId_;
    const QString scope = scopeKey_;
    const OrderedJson record = *pending_;
    const QString key = record.value(u"key").toString();
    busy_ = true;
    Q_EMIT changed();
    RequestOptions options;
    options.extras.expectedActorId = actor;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("operation"), record.value(u"operation"));
    try {
        QCoro::Task<HttpResponse> asking =
            WalletReader::get(client_, QStringLiteral("/v1/billing/requests/") + encodedPathSegment(key), std::move(query), std::move(options));
        const HttpResponse answer = co_await std::move(asking);
        if (self && current(scope)) {
            const OrderedJson *state = answer.data.isObject() ? answer.data.find(u"state") : nullptr;
            const QString item = itemOf(record.value(u"operation").toString(), record.value(u"path").toString());
            UnsettledItems &items = UnsettledItems::of(client_);
            items.read(item);
            if (state && state->isString() && state->toString() == u"completed") {
                // Done under its key: the key ends with it.
                const QString intent = WriteDoor::intentOf(QByteArrayLiteral("POST"), record.value(u"path").toString(),
                                                           record.value(u"data"));
                items.record(item, intent, WriteOutcome::applied(OrderedJson::object(), QString()));
                forget(actor, key);
                Q_EMIT noticeRequested(alreadyDoneText);
                Q_EMIT reloadRequested();
            } else {
                error_ = notDoneText;
            }
        }
    } catch (...) {
        // A failed question proves nothing about the request, so the record stays and only the
        // error text changes.
        if (self && current(scope))
            error_ = message(std::current_exception());
    }
    if (self && !disposed_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

// Sends the stored request again with its own key, path and data; no typed PIN is passed, so
// perform() asks for one. The account must be the one recorded, because perform() sends the
// current account as the expected one.
QCoro::Task<void> BillingRequestRunner::retry()
{
    if (!pending_)
        co_return;
    if (pending_->value(u"account_id").toString() != accountId_.value_or(QString())) {
        Q_EMIT noticeRequested(otherAccountText);
        co_return;
    }
    const OrderedJson record = *pending_;
    QCoro::Task<void> sending = perform(record.value(u"data"), record.value(u"operation").toString(),
                                        record.value(u"path").toString(), record.value(u"summary").toString(),
                                        record.value(u"title").toString(), record);
    co_await std::move(sending);
}
