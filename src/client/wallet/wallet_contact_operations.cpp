/*
 * Turns contact, merchant, escrow, group purchase, mobile money and draw game calls into HTTP
 * requests and returns the answers as JSON. A public method builds its path, body or query and
 * options, then awaits one WalletSendPath request, directly or through an overload; the class adds
 * no fields, so calls share nothing here. Local checks run before the send, so a refused amount
 * never reaches the server. Parameters are taken by value because these are coroutines: the frame
 * must own its texts while a request is suspended. Exceptions thrown in a body reach the caller
 * when it awaits the task.
 */
#include "wallet_contact_operations.h"

#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_send_path.h"

namespace {

// A decimal amount sent as a JSON number; a text that is not a number is
// refused before anything is sent.
OrderedJson trimmedAmountNumber(const QString &amount)
{
    // Surrounding blanks are dropped before parsing, so " 12.50 " is read as 12.50, while "abc"
    // gives an empty optional and ends in the invalid_amount exception. Passing the text to the
    // JSON type avoids a detour through a double in this function.
    const std::optional<OrderedJson> number = OrderedJson::number(amount.trimmed());
    if (!number)
        throw WalletException(QStringLiteral("Montant invalide."), 400, QStringLiteral("invalid_amount"));
    return *number;
}

// Builds a one-member object and keeps the text exactly as given, with no trimming and no check
// for empty. It also serves for members that are not ids, such as `code` and `webhook_url`, so a
// check added here would reach those requests too.
OrderedJson withId(const QString &key, const QString &id)
{
    return OrderedJson::object({{key, OrderedJson(id)}});
}

// Leaves the key out altogether when the text is absent or blank, instead of sending an empty
// string: " Loyer " is stored as "Loyer", and "   " stores nothing. A plain QString argument
// converts to an optional that holds a value, so for it only the blank test matters.
void putTrimmed(OrderedJson &map, const QString &key, const std::optional<QString> &text)
{
    if (text && !text->trimmed().isEmpty())
        map.set(key, text->trimmed());
}

} // namespace

namespace {

// The contacts page tells every result of these writes itself (its snack
// bar): the client publishes no outcome of its own, so nothing shows twice.
RequestOptions contactPageOptions(const QString &actorId)
{
    RequestOptions options;
    // Ties the request to the user the page was opened for, so that a write started under one
    // account is not sent under another after a change of session.
    options.extras.expectedActorId = actorId;
    options.extras.suppressOperationOutcome = true;
    return options;
}

} // namespace

QCoro::Task<OrderedJson> WalletContactOperations::listContacts(QString search) const
{
    OrderedJson query;
    // Only an empty text drops the filter, and the query then stays a default-constructed value.
    // Any other text is sent as typed, without trimming.
    if (!search.isEmpty())
        query = oneMember(QStringLiteral("search"), search);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/contacts"), std::move(query));
}

QCoro::Task<OrderedJson> WalletContactOperations::listContactRequests() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/contacts/requests"));
}

// The body goes out exactly as the caller built it; no member is checked or added here.
// createContactForActor posts to the same path, so a change of endpoint must be made in both.
QCoro::Task<OrderedJson> WalletContactOperations::createContact(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/contacts"), std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::deleteContact(QString contactId) const
{
    co_return co_await WalletSendPath::deleteObject(http(), QStringLiteral("/v1/contacts/") + segment(contactId));
}

// The contact id travels in the body, next to the new state, and not in the path. The call sends
// the wanted value and not a toggle, so repeating it with the same `favorite` asks for the same
// state.
QCoro::Task<OrderedJson> WalletContactOperations::updateContactFavorite(QString contactId, bool favorite) const
{
    OrderedJson body = withId(QStringLiteral("contact_id"), contactId);
    body.set(QStringLiteral("is_favorite"), OrderedJson(favorite));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/contacts/favorite"), std::move(body));
}

// Same request as createContact, with the options of the contacts page added. A caller that does
// not show the result itself should use createContact, because here the client's own outcome is
// suppressed.
QCoro::Task<OrderedJson> WalletContactOperations::createContactForActor(OrderedJson body, QString actorId) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/contacts"), std::move(body),
                                                  contactPageOptions(actorId));
}

QCoro::Task<OrderedJson> WalletContactOperations::deleteContactForActor(QString contactId, QString actorId) const
{
    co_return co_await WalletSendPath::deleteObject(http(), QStringLiteral("/v1/contacts/") + segment(contactId),
                                                    contactPageOptions(actorId));
}

QCoro::Task<OrderedJson> WalletContactOperations::updateContactFavoriteForActor(QString contactId, bool favorite,
                                                                                QString actorId) const
{
    // The id goes into the body here and does not pass through segment as it does in
    // deleteContactForActor, so the method makes its own check. The trimmed copy serves the test
    // alone: "  " is refused, but an accepted id is sent unchanged.
    if (contactId.trimmed().isEmpty())
        throw WalletException(QStringLiteral("Identifiant invalide."), 400, QStringLiteral("invalid_identifier"));
    OrderedJson body = withId(QStringLiteral("contact_id"), contactId);
    body.set(QStringLiteral("is_favorite"), OrderedJson(favorite));
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/contacts/favorite"), std::move(body),
                                                 contactPageOptions(actorId));
}

QCoro::Task<OrderedJson> WalletContactOperations::decideContactRequest(bool accept, QString actorId,
                                                                       QString requestId) const
{
    // The decision is carried by the last part of the path: for request 42, `accept` true gives
    // /v1/contacts/requests/42/accept and false gives /v1/contacts/requests/42/reject. No body is
    // needed, hence the nullopt below.
    const QString path = QStringLiteral("/v1/contacts/requests/") + segment(requestId)
        + (accept ? QStringLiteral("/accept") : QStringLiteral("/reject"));
    co_return co_await WalletSendPath::postObject(http(), path, std::nullopt, contactPageOptions(actorId));
}

QCoro::Task<OrderedJson> WalletContactOperations::createContactInvite(QString actorId) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/contacts/invites"), std::nullopt,
                                                  contactPageOptions(actorId));
}

// The code travels in the body and not in the path. The actor id goes straight to
// postForActorObject, so contactPageOptions, with its suppressed outcome, plays no part here.
QCoro::Task<OrderedJson> WalletContactOperations::previewContactInvite(QString code, QString actorId) const
{
    co_return co_await WalletSendPath::postForActorObject(http(), QStringLiteral("/v1/contacts/invites/preview"),
                                                          std::move(actorId), withId(QStringLiteral("code"), code));
}

// Built like previewContactInvite except for the last word of the path. Keep the two paths apart
// when editing: preview is the step to call before the user has agreed, redeem the one after.
QCoro::Task<OrderedJson> WalletContactOperations::redeemContactInvite(QString code, QString actorId) const
{
    co_return co_await WalletSendPath::postForActorObject(http(), QStringLiteral("/v1/contacts/invites/redeem"),
                                                          std::move(actorId), withId(QStringLiteral("code"), code));
}

// The payment code sits in the middle of the path, between two fixed parts, so it goes through
// segment before it is joined. payMerchantPayment builds its path from the same code in the same
// way, ending in /pay.
QCoro::Task<OrderedJson> WalletContactOperations::merchantPaymentCheckout(QString code) const
{
    co_return co_await WalletSendPath::getObject(http(),
                                                 QStringLiteral("/v1/merchant/payment/") + segment(code) + QStringLiteral("/checkout"));
}

QCoro::Task<OrderedJson> WalletContactOperations::payMerchantPayment(QString code, QString pin,
                                                                     QString idempotencyKey) const
{
    OrderedJson body = OrderedJson::object();
    // An empty PIN adds neither member, so the body is then an empty object. A given PIN is
    // written under both names and the two must stay equal.
    if (!pin.isEmpty()) {
        body.set(QStringLiteral("pin"), pin);
        body.set(QStringLiteral("transaction_pin"), pin);
    }
    // Overwrites this parameter's text with zeros of the same length, so "1234" becomes "0000". It
    // must come after the body is filled: placed earlier, the zeros would be sent as the PIN.
    pin.fill(u'0');
    RequestOptions options;
    // With an empty key no header is set in this method. The two-argument overload relies on this
    // by passing an empty QString.
    if (!idempotencyKey.isEmpty())
        setHeader(options.headers, "Idempotency-Key", idempotencyKey.toUtf8());
    const QString path = QStringLiteral("/v1/merchant/payment/") + segment(code) + QStringLiteral("/pay");
    co_return co_await WalletSendPath::postMoneyObject(http(), path, std::move(body), std::move(options));
}

QCoro::Task<OrderedJson> WalletContactOperations::payMerchantPayment(QString code, QString pin) const
{
    // No key made here: a key per call would make every resend a new
    // payment. The facade keys the request until the service answers it.
    co_return co_await payMerchantPayment(std::move(code), std::move(pin), QString());
}

QCoro::Task<OrderedJson> WalletContactOperations::merchantPayments(std::optional<QString> status) const
{
    // Asks for one page only, the first 60 payments from offset 0. A caller that needs later
    // entries can't get them through this method, since neither number is a parameter.
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(60));
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    putOptional(query, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/merchant/payments"), std::move(query));
}

QCoro::Task<OrderedJson> WalletContactOperations::createMerchantPaymentRequest(QString amount, QString currency,
                                                                               QString description,
                                                                               QString reference,
                                                                               std::optional<QString> pin) const
{
    // Runs before the body is built, so a PIN refused here is reported ahead of a bad amount and
    // nothing has been sent.
    validateOptionalPin(pin);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), trimmedAmountNumber(amount));
    body.set(QStringLiteral("currency"), currency);
    // Description and reference are optional for the caller although they are plain texts: a blank
    // one is left out of the body. The currency is always written, as given.
    putTrimmed(body, QStringLiteral("description"), description);
    putTrimmed(body, QStringLiteral("reference"), reference);
    putOptional(body, QStringLiteral("pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/merchant/payment-request"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::listMerchantApiKeys() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/merchant-portal/api-keys"));
}

QCoro::Task<OrderedJson> WalletContactOperations::merchantPortalSettings() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/merchant-portal/settings"));
}

QCoro::Task<OrderedJson> WalletContactOperations::createMerchantApiKey(QString name, QString environment,
                                                                       QStringList scopes,
                                                                       std::optional<QString> expiresAt) const
{
    // Starts as an array, so an empty scope list is sent as [] and not left out. Scopes keep the
    // caller's order, and duplicates are kept too.
    OrderedJson scopeList = OrderedJson::array();
    for (const QString &scope : scopes)
        scopeList.append(OrderedJson(scope));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("name"), name);
    body.set(QStringLiteral("environment"), environment);
    body.set(QStringLiteral("scopes"), std::move(scopeList));
    // The expiry is passed on as text, trimmed but not checked for a date format. Without one, or
    // with a blank one, the request has no `expires_at` member.
    putTrimmed(body, QStringLiteral("expires_at"), expiresAt);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/merchant-portal/api-keys"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::revokeMerchantApiKey(QString keyId) const
{
    co_return co_await WalletSendPath::deleteObject(http(),
                                                    QStringLiteral("/v1/merchant-portal/api-keys/") + segment(keyId));
}

QCoro::Task<OrderedJson> WalletContactOperations::updateMerchantWebhook(QString webhookUrl,
                                                                        std::optional<QString> webhookSecret) const
{
    // The address is always sent as given, even when empty, while a missing or blank secret leaves
    // its member out. So the request tells "no secret given" apart from a secret with a value.
    OrderedJson body = withId(QStringLiteral("webhook_url"), webhookUrl);
    putTrimmed(body, QStringLiteral("webhook_secret"), webhookSecret);
    co_return co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/merchant-portal/webhook"),
                                                 std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::listEscrows() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/escrow"));
}

// Title, beneficiary and currency are written unchanged; the amount alone is parsed, and a text
// that is not a number stops the call before the send.
QCoro::Task<OrderedJson> WalletContactOperations::createEscrow(QString title, QString beneficiary, QString amount,
                                                               QString currency, QString conditions,
                                                               std::optional<QString> pin,
                                                               std::optional<QString> idempotencyKey) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("title"), title);
    body.set(QStringLiteral("beneficiary"), beneficiary);
    body.set(QStringLiteral("amount"), trimmedAmountNumber(amount));
    body.set(QStringLiteral("currency"), currency);
    // `conditions` is a plain text, so it is wrapped in an optional to fit putOptional. The PIN is
    // named `transaction_pin` here but `pin` in createMerchantPaymentRequest; the names belong to
    // each endpoint, so don't unify them.
    putOptional(body, QStringLiteral("conditions"), std::optional<QString>(conditions));
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    RequestOptions options;
    // An absent key and an empty key are treated alike: neither sets the header. The optional must
    // be tested first, since it is dereferenced right after.
    if (idempotencyKey && !idempotencyKey->isEmpty())
        setHeader(options.headers, "Idempotency-Key", idempotencyKey->toUtf8());
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/escrow/create"), std::move(body),
                                                  std::move(options));
}

QCoro::Task<OrderedJson> WalletContactOperations::disputeEscrow(QString escrowId, QString reason) const
{
    // The escrow id goes into the body for dispute, cancel, delivery and receipt alike. Their
    // paths are fixed, so segment isn't involved.
    OrderedJson body = withId(QStringLiteral("escrow_id"), escrowId);
    putOptional(body, QStringLiteral("reason"), std::optional<QString>(reason));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/escrow/dispute"), std::move(body));
}

// Sent through postMoneyObject, as confirmEscrowReceipt is, whereas disputeEscrow and
// confirmEscrowDelivery use postObject. Check which of the two a method uses before copying it,
// because a caller may meet different exceptions.
QCoro::Task<OrderedJson> WalletContactOperations::cancelEscrow(QString escrowId, std::optional<QString> pin) const
{
    OrderedJson body = withId(QStringLiteral("escrow_id"), escrowId);
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/escrow/cancel"), std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::confirmEscrowDelivery(QString escrowId,
                                                                        std::optional<QString> pin) const
{
    OrderedJson body = withId(QStringLiteral("escrow_id"), escrowId);
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/escrow/confirm-delivery"),
                                                  std::move(body));
}

// Takes the same arguments and builds the same body as confirmEscrowDelivery. The path and the
// sending function are what separate the two steps.
QCoro::Task<OrderedJson> WalletContactOperations::confirmEscrowReceipt(QString escrowId,
                                                                       std::optional<QString> pin) const
{
    OrderedJson body = withId(QStringLiteral("escrow_id"), escrowId);
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/escrow/confirm-receipt"),
                                                       std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::listGroupPurchases() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/group-purchases"));
}

QCoro::Task<OrderedJson> WalletContactOperations::groupPurchaseDetail(QString campaignId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/group-purchases/") + segment(campaignId));
}

// The body is passed on untouched. Unlike contributeGroupPurchase, nothing here turns an amount
// text into a JSON number, so the caller must have put the values in their final form.
QCoro::Task<OrderedJson> WalletContactOperations::createGroupPurchase(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/group-purchases/create"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletContactOperations::contributeGroupPurchase(QString campaignId, QString amount,
                                                                          std::optional<QString> quantity,
                                                                          std::optional<QString> pin) const
{
    OrderedJson body = withId(QStringLiteral("campaign_id"), campaignId);
    body.set(QStringLiteral("amount"), trimmedAmountNumber(amount));
    // No quantity means no member. A given quantity goes through the same parser as the amount, so
    // "3" is sent as the number 3 and "abc" is refused with the same "Montant invalide." error,
    // although the amount itself was fine.
    if (quantity)
        body.set(QStringLiteral("quantity_requested"), trimmedAmountNumber(*quantity));
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/group-purchases/contribute"),
                                                       std::move(body));
}

// Sends nothing but the campaign id; there is no PIN parameter, in contrast to
// contributeGroupPurchase and cancelGroupPurchase. completeGroupPurchase has the same form.
QCoro::Task<OrderedJson> WalletContactOperations::orderGroupPurchase(QString campaignId) const
{
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/group-purchases/order"),
                                                       withId(QStringLiteral("campaign_id"), campaignId));
}

QCoro::Task<OrderedJson> WalletContactOperations::completeGroupPurchase(QString campaignId) const
{
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/group-purchases/complete"),
                                                       withId(QStringLiteral("campaign_id"), campaignId));
}

QCoro::Task<OrderedJson> WalletContactOperations::cancelGroupPurchase(QString campaignId,
                                                                      std::optional<QString> pin) const
{
    OrderedJson body = withId(QStringLiteral("campaign_id"), campaignId);
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/group-purchases/cancel"),
                                                       std::move(body));
}

// Publishes or withdraws a campaign and returns the `data` object of the answer. It uses sendPost
// and not postObject because it has to read the whole envelope: success is claimed only when
// `success` is the boolean true and `data` is an object.
QCoro::Task<OrderedJson> WalletContactOperations::setGroupPurchaseDirectoryListing(QString actorId,
                                                                                   QString campaignId,
                                                                                   bool listed) const
{
    OrderedJson body = oneMember(QStringLiteral("listed"), OrderedJson(listed));
    const QString unconfirmed = QStringLiteral("Le serveur n’a pas confirmé la publication.");
    // Declared outside the try because the answer is read after it. `open` records that the server
    // gave a 2xx status but the write could not be confirmed.
    std::optional<HttpResponse> sent;
    bool open = false;
    try {
        sent = co_await WalletSendPath::sendPost(http(),
                                                 QStringLiteral("/v1/group-purchases/") + segment(campaignId) + QStringLiteral("/directory"),
                                                 std::move(body), actorOptions(actorId));
    } catch (const WriteNotConfirmedException &error) {
        // An answer that does not confirm it: still not confirmed, in the
        // listing's own words.
        if (!error.statusCode() || *error.statusCode() < 200 || *error.statusCode() >= 300)
            throw;
        open = true;
    }
    if (open)
        throw WriteNotConfirmedException(WalletException(unconfirmed));
    // Reached only when sendPost returned, since both ways through the handler end in a throw, so
    // `sent` holds a value here. `success` and `data` point into that response and are valid only
    // as long as it lives.
    const OrderedJson &answer = sent->data;
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    const OrderedJson *data = answer.isObject() ? answer.find(u"data") : nullptr;
    // The null and type tests come before the reads they protect. An answer such as {"success": 1,
    // "data": {}} is refused, because 1 is not a boolean. This path throws a plain
    // WalletException, so callers must expect that type as well as WriteNotConfirmedException.
    if (!success || !success->isBool() || !success->toBool() || !data || !data->isObject())
        throw WalletException(unconfirmed);
    // Returns a copy, since `data` points into the response held by this coroutine, which is gone
    // once the task ends.
    co_return OrderedJson(*data);
}

QCoro::Task<OrderedJson> WalletContactOperations::mobileMoneyInstructions() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/mobile-money/instructions"));
}

// Asks for at most 50 requests. The number is fixed here, and no offset is sent.
QCoro::Task<OrderedJson> WalletContactOperations::mobileMoneyRequests() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/mobile-money/requests"),
                                                 oneMember(QStringLiteral("limit"), OrderedJson::integer(50)));
}

QCoro::Task<OrderedJson> WalletContactOperations::tirageGames() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/tirages/games"));
}

QCoro::Task<OrderedJson> WalletContactOperations::tirageGame(QString gameId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/tirages/games/") + segment(gameId));
}

// The game id is part of the path and the count is a JSON integer in the body. No range is checked
// here, so zero or a negative count is passed on. The PIN member is called `pin`, unlike in
// tirageDraw.
QCoro::Task<OrderedJson> WalletContactOperations::tirageBuyTokens(QString gameId, qint64 tokenCount, QString pin) const
{
    OrderedJson body = oneMember(QStringLiteral("token_count"), OrderedJson::integer(tokenCount));
    putOptional(body, QStringLiteral("pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postObject(http(),
                                                  QStringLiteral("/v1/tirages/games/") + segment(gameId) + QStringLiteral("/buy"),
                                                  std::move(body));
}

// Sends no body at all, since the game id in the path says everything.
QCoro::Task<OrderedJson> WalletContactOperations::tirageShuffle(QString gameId) const
{
    co_return co_await WalletSendPath::postObject(http(),
                                                  QStringLiteral("/v1/tirages/games/") + segment(gameId) + QStringLiteral("/shuffle"),
                                                  std::nullopt);
}

QCoro::Task<OrderedJson> WalletContactOperations::tirageDraw(QString gameId, QString pin) const
{
    // Begins as an object, so this request has a JSON object for a body even if no PIN member is
    // added, whereas tirageShuffle sends none.
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("transaction_pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postObject(http(),
                                                  QStringLiteral("/v1/tirages/games/") + segment(gameId) + QStringLiteral("/draw"),
                                                  std::move(body));
}
