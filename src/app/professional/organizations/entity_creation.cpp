/*
 * Takes a creation from a filled form to the service's confirmed answer, asking for money-related
 * consent and a PIN on the way. A run first looks in the secure store for an unfinished creation;
 * failing that it asks for a quote. It then awaits the review, obtains an idempotency key, writes
 * the record and only then sends. That order lets an interrupted creation resume with the same
 * quote and key. Requests come from the caller's callbacks or, when absent, from defaults going
 * through WriteDoor. A process-wide registry keeps two shown runs from overlapping for one user
 * and kind.
 */
#include "entity_creation.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "platform/secure_store.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <exception>

namespace {

// The shown check tells whether the run's page is still there; the token tells runs under the same
// storage key apart.
struct Running {
    EntityCreationParts::Check shown;
    quint64 token = 0;
};

QHash<QString, Running> &running()
{
    static QHash<QString, Running> registry;
    return registry;
}

quint64 nextToken()
{
    static quint64 token = 0;
    return ++token;
}

// Removes the registry entry of this run when it still carries its token.
class RunningEntry
{
public:
    RunningEntry(QString key, quint64 token)
        : key_(std::move(key))
        , token_(token)
    {
    }
    // A run whose page has gone may still be suspended when a new one takes over its entry. If run
    // 1 ends after run 2 replaced it, the tokens differ and run 2 stays registered.
    ~RunningEntry()
    {
        auto found = running().find(key_);
        if (found != running().end() && found->token == token_)
            running().erase(found);
    }
    // A copy's destructor would unregister the run while it is still going.
    RunningEntry(const RunningEntry &) = delete;
    RunningEntry &operator=(const RunningEntry &) = delete;

private:
    QString key_;
    quint64 token_;
};

// A failure of the run, read once: a refusal the service stated (its text
// and code), or anything else.
struct Failure {
    bool stated = false;
    QString text;
    QString code;
};

// Rethrows the stored exception to sort it by type. A transport failure counts as stated only when
// it has an object as its answer and no wallet cause; otherwise it gives the empty Failure, as any
// other exception does.
Failure readFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportFailure &transport) {
        if (transport.response() && transport.response()->data.isObject() && !transport.walletCause()) {
            const OrderedJson &answer = transport.response()->data;
            return Failure{true, answer.value(u"error").scalarText(), answer.value(u"error_code").scalarText()};
        }
    } catch (const WalletException &refusal) {
        if (refusal.statedByService())
            return Failure{true, refusal.message(), refusal.errorCode().value_or(QString())};
    } catch (...) {
    }
    return Failure{};
}

// A missing or non-string member gives an empty string, which then fails the comparisons made in
// run.
QString stringMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isString() ? value->toString() : QString();
}

// What is needed to repeat a creation: who asked, from which account, the form as quoted, the
// quote and the key. The key is empty until the user has confirmed. The PIN is not part of it.
struct Pending {
    QString actor;
    QString kind;
    QString sourceAccountId;
    OrderedJson form;
    OrderedJson quote;
    QString key;
};

// Nothing when the text is not the stored record of a creation.
std::optional<Pending> decode(const QString &stored)
{
    const std::optional<OrderedJson> parsed = OrderedJson::parse(stored.toUtf8());
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const OrderedJson *form = parsed->find(u"form");
    const OrderedJson *quote = parsed->find(u"quote");
    const OrderedJson *key = parsed->find(u"idempotency_key");
    // Form, quote and a well-formed key are required. Actor, kind and account may be missing here;
    // they become empty and run then rejects the record as someone else's.
    if (!form || !form->isObject() || !quote || !quote->isObject() || !key || !key->isString()
        || !EntityCreation::isKey(key->toString()))
        return std::nullopt;
    return Pending{stringMember(*parsed, u"actor"), stringMember(*parsed, u"kind"),
                   stringMember(*parsed, u"source_account_id"), *form, *quote, key->toString()};
}

// Member names must match those decode reads, or a pending creation can no longer be resumed.
QString encode(const Pending &pending)
{
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("actor"), OrderedJson(pending.actor));
    record.set(QStringLiteral("kind"), OrderedJson(pending.kind));
    record.set(QStringLiteral("source_account_id"), OrderedJson(pending.sourceAccountId));
    record.set(QStringLiteral("form"), pending.form);
    record.set(QStringLiteral("quote"), pending.quote);
    record.set(QStringLiteral("idempotency_key"), OrderedJson(pending.key));
    return QString::fromUtf8(record.serialize());
}

QCoro::Task<WriteOutcome> ownCreation(HttpClient *client, QString path, OrderedJson body, QString userId,
                                      QString accountId)
{
    if (!client)
        co_return WriteOutcome::refused(QString());
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(body);
    // The request names the user and account it was prepared for, so that it is tied to them and
    // not to whoever is active later.
    request.options.extras.expectedActorId = userId;
    request.options.extras.expectedBusinessAccount = accountId;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client, std::move(request));
    co_return co_await std::move(sending);
}

// The quote is kept by the service for the creation: it is asked through
// the write door, and only an applied answer carries it.
QCoro::Task<OrderedJson> ownQuote(HttpClient *client, QString path, OrderedJson body, QString userId,
                                  QString accountId)
{
    if (!client)
        throw WalletException(QStringLiteral("Creation requests unavailable."));
    QCoro::Task<WriteOutcome> sending = ownCreation(client, std::move(path), std::move(body), std::move(userId),
                                                    std::move(accountId));
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text(), outcome.statusCode(), outcome.errorCode());
        // Only a settled refusal is marked as stated, and readFailure passes on the text of stated
        // refusals alone. Others end in the general preparation message.
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    if (!outcome.isApplied())
        throw WalletException(QStringLiteral("Creation quote was not confirmed."));
    // The quote may be wrapped in a data object or be the answer itself.
    const OrderedJson *data = outcome.answer().find(u"data");
    const OrderedJson quote = data && data->isObject() ? *data : outcome.answer();
    co_return quote;
}

} // namespace

// One slot per user and kind, whatever the account: user 42 registering a merchant gets a key
// ending in ":42:merchant". Changing the format would leave existing records unfound.
QString EntityCreation::storageKey(const QString &userId, bool merchant)
{
    return QStringLiteral("zorvane_entity_creation_v1:") + userId + u':'
        + (merchant ? QStringLiteral("merchant") : QStringLiteral("organization"));
}

// Accepts 32 lowercase hex digits, or two decimal numbers of at most 20 and 10 digits, after
// "entity-". "entity-1700000000000000-5" passes. The limit of 2^30 used in creation is 1073741824,
// so its numbers fit in 10 digits. The pattern is anchored, so extra text on either side fails.
bool EntityCreation::isKey(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("entity-(?:[0-9a-f]{32}|[0-9]{1,20}-[0-9]{1,10})")));
    return pattern.match(text).hasMatch();
}

// Describes the creation to the door both when drawing a key and when settling it, so the two
// calls agree on path and key form.
WriteRequest EntityCreation::creation(bool merchant, OrderedJson body)
{
    WriteRequest request;
    request.path = merchant ? QStringLiteral("/v1/merchant/register") : QStringLiteral("/v1/organizations");
    request.body = std::move(body);
    // "entity-", the time in microseconds, "-" and a number below 2^30.
    request.keyForm = KeyForm::stampedDecimal(QStringLiteral("entity-"), quint32(1) << 30);
    return request;
}

// Looks at the digits as text, without converting the amount: "0.00" has no digit from 1 to 9 and
// reads as free, "0.50" has one and is shown as a price.
QString EntityCreation::feeLine(const OrderedJson &quote)
{
    const QString fee = quote.value(u"fee_amount").scalarText();
    const QString currency = quote.value(u"currency").scalarText();
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    if (!nonZero.match(fee).hasMatch())
        return QStringLiteral("Création gratuite · 0 ") + currency;
    return QStringLiteral("Prix de la prestation : ") + fee + u' ' + currency;
}

// An entry whose page is no longer shown does not count, so a reopened page can start its own run
// while the old one is still suspended.
bool EntityCreation::isRunning(const QString &storageKey)
{
    const auto found = running().constFind(storageKey);
    return found != running().constEnd() && found->shown && found->shown();
}

QCoro::Task<std::optional<OrderedJson>> EntityCreation::run(EntityCreationParts parts, OrderedJson form, bool merchant)
{
    // Speaks only while the session is current, so a result never appears in another user's
    // session. Without a current check it stays silent, whereas shownAndCurrent lets an absent
    // check pass.
    const auto say = [&parts](const QString &text) {
        if (parts.notice && parts.current && parts.current())
            parts.notice(text);
    };
    const auto shownAndCurrent = [&parts] {
        return (!parts.shown || parts.shown()) && (!parts.current || parts.current());
    };
    // The storage key and the quote both need these ids. The notice is called directly because no
    // session may be current.
    if (!parts.userId || parts.userId->isEmpty() || !parts.accountId || parts.accountId->isEmpty()) {
        if (parts.notice)
            parts.notice(noAccountText);
        co_return std::nullopt;
    }
    const QString userId = *parts.userId;
    const QString accountId = *parts.accountId;
    const QString kind = merchant ? QStringLiteral("merchant") : QStringLiteral("organization");
    const QString key = storageKey(userId, merchant);
    if (isRunning(key))
        co_return std::nullopt;
    const quint64 token = nextToken();
    // Replaces any entry left by a run whose page has gone. The guard below removes this one on
    // every way out, exceptions included.
    running().insert(key, Running{parts.shown, token});
    RunningEntry entry(key, token);

    EntityCreationParts::Request quoteRequest = parts.quote;
    EntityCreationParts::Write createRequest = parts.create;
    HttpClient *client = parts.client;
    if (!quoteRequest) {
        quoteRequest = [client, merchant](OrderedJson body, QString user, QString account) {
            return ownQuote(client,
                              merchant ? QStringLiteral("/v1/merchant/register/quote")
                                       : QStringLiteral("/v1/organizations/creation-quote"),
                              std::move(body), std::move(user), std::move(account));
        };
    }
    if (!createRequest) {
        createRequest = [client, merchant](OrderedJson body, QString user, QString account) {
            return ownCreation(client,
                              merchant ? QStringLiteral("/v1/merchant/register") : QStringLiteral("/v1/organizations"),
                              std::move(body), std::move(user), std::move(account));
        };
    }
    EntityCreationParts::Key keyRequest = parts.key;
    if (!keyRequest) {
        keyRequest = [client, merchant](OrderedJson body) -> QCoro::Task<QString> {
            if (!client)
                throw WalletException(QStringLiteral("Creation requests unavailable."));
            return WriteDoor::keyFor(*client, creation(merchant, std::move(body)));
        };
    }
    EntityCreationParts::Release release = parts.release;
    if (!release) {
        // The release happens after several suspensions, by which time the client may have been
        // destroyed.
        QPointer<HttpClient> door(client);
        release = [door, merchant](OrderedJson body) {
            if (door)
                WriteDoor::settle(*door, creation(merchant, std::move(body)));
        };
    }

    // Decides the message after a failure: before sending nothing can have been created,
    // afterwards the outcome is unknown.
    bool sent = false;
    std::exception_ptr error;
    std::optional<OrderedJson> result;
    try {
        if (!parts.store)
            throw WalletException(secureStoreUnavailableText());
        const SecureStoreResult stored = co_await parts.store->read(key);
        // An unavailable store is not an empty one. Going on could start a second creation beside
        // a pending one it holds.
        if (stored.unavailable())
            throw WalletException(secureStoreUnavailableText());
        Pending pending;
        bool resumed = false;
        if (stored.ok()) {
            const std::optional<Pending> decoded = decode(stored.value);
            // An unreadable record stops the run and is left in place instead of being overwritten
            // by a new creation.
            if (!decoded)
                throw WalletException(QStringLiteral("Unreadable pending creation."));
            // User and kind are in the storage key, so the account is what usually differs. A
            // record made from account A stays untouched when the run is for account B.
            if (decoded->actor != userId || decoded->kind != kind || decoded->sourceAccountId != accountId) {
                if (!parts.shown || parts.shown())
                    say(otherAccountText);
                co_return std::nullopt;
            }
            // The saved form replaces the one passed in, because the quote was given for it.
            pending = *decoded;
            resumed = true;
        } else {
            // The account goes into the body before the quote is asked, and that same body is kept
            // for the creation.
            OrderedJson body = form;
            body.set(QStringLiteral("source_account_id"), OrderedJson(accountId));
            OrderedJson quote = co_await quoteRequest(body, userId, accountId);
            pending = Pending{userId, kind, accountId, body, quote, QString()};
        }
        // Reading the store or asking for the quote may have taken long enough for the page or
        // session to change; the run then ends without a message.
        if (shownAndCurrent()) {
            const OrderedJson *quoteId = pending.quote.find(u"quote_id");
            const OrderedJson *fee = pending.quote.find(u"fee_amount");
            // Applies to resumed quotes too. A quote for another account, or without a textual id
            // and fee, never reaches the review.
            if (!quoteId || !quoteId->isString() || stringMember(pending.quote, u"source_account_id") != accountId
                || !fee || !fee->isString())
                throw WalletException(QStringLiteral("Invalid creation quote."));
            const OrderedJson quote = pending.quote;
            const std::optional<QString> pin = co_await parts.review(quote, resumed);
            if (pin && shownAndCurrent()) {
                // The creation's key is the door's, drawn for its intent
                // now that it is sent, and named in the record: a dismissed
                // review leaves no key behind.
                OrderedJson keyed = pending.form;
                // The quote id is part of what the key is drawn for, and the same body is used to
                // release it.
                keyed.set(QStringLiteral("quote_id"), *quoteId);
                // A resumed creation already has its key and must reuse it, so that the service
                // can recognise a repeat. Only a key drawn in this run may be released below.
                const bool drawing = pending.key.isEmpty();
                if (drawing) {
                    QCoro::Task<QString> keying = keyRequest(keyed);
                    pending.key = co_await std::move(keying);
                }
                const bool stillCurrent = shownAndCurrent();
                // Starts as a failure so that a skipped write also leads to the release.
                SecureStoreResult written = SecureStoreResult::failure(QString());
                if (stillCurrent) {
                    const QString record = encode(pending);
                    try {
                        written = co_await writeVerified(parts.store, key, record);
                    } catch (...) {
                        // An exception becomes a plain failure so that the new key is released
                        // before the error is raised.
                        written = SecureStoreResult::failure(QString());
                    }
                }
                // Nothing was sent under a key no record names: it goes.
                if (!written.ok() && drawing)
                    release(keyed);
                if (stillCurrent && !written.ok())
                    throw WalletException(secureStoreUnavailableText());
                // If the page or session changed during the write, nothing is sent; the record
                // keeps its key and a later run resumes from it.
                if (written.ok() && shownAndCurrent()) {
                    // Set before the call, since a failure from here on may come after the service
                    // received the request.
                    sent = true;
                    OrderedJson body = pending.form;
                    body.set(QStringLiteral("quote_id"), *pending.quote.find(u"quote_id"));
                    body.set(QStringLiteral("idempotency_key"), OrderedJson(pending.key));
                    // The PIN is added to this body only, after the record was encoded without it.
                    body.set(QStringLiteral("transaction_pin"), OrderedJson(*pin));
                    QCoro::Task<WriteOutcome> creating = createRequest(body, userId, accountId);
                    const WriteOutcome outcome = co_await std::move(creating);
                    if (outcome.isApplied() || outcome.isHeld()) {
                        // The record must be gone before success is reported, or the next run
                        // would offer a finished creation again. A failed removal raises an error
                        // and gives no result.
                        const SecureStoreResult removed = co_await parts.store->remove(key);
                        if (!removed.ok())
                            throw WalletException(secureStoreUnavailableText());
                        if (outcome.isApplied() && parts.current && parts.current())
                            result = outcome.answer();
                        else if (outcome.isHeld())
                            say(outcome.text());
                    } else if (outcome.isRefused()) {
                        // The record stays for the same request with the
                        // right PIN; an expired quote ends it.
                        if (outcome.hasErrorCode(u"quote_expired")) {
                            // A failed removal must not hide the refusal's text from the user.
                            try {
                                co_await parts.store->remove(key);
                            } catch (...) {
                            }
                        }
                        say(outcome.text());
                    } else {
                        // Neither applied, held nor refused: the record stays, so the next run
                        // repeats the request under the same key.
                        say(unconfirmedText);
                    }
                }
            }
        }
    } catch (...) {
        // C++ does not allow co_await inside a handler, so the exception is kept and dealt with
        // below, where the store can be awaited.
        error = std::current_exception();
    }
    if (!error)
        co_return result;

    const Failure failure = readFailure(error);
    if (failure.stated) {
        // The same rule as for a refused outcome: an expired quote cannot be confirmed any more,
        // so its record goes and the next run asks for a new one.
        if (failure.code == u"quote_expired" && parts.store) {
            try {
                co_await parts.store->remove(key);
            } catch (...) {
            }
        }
        say(failure.text.isEmpty() ? notConfirmedText : failure.text);
    } else {
        say(sent ? unconfirmedText : preparationText);
    }
    co_return std::nullopt;
}
