/*
 * Builds the requests for balances, the dashboard, transaction lists, quotes, transfers,
 * withdrawals and QR codes, and sends them through WalletSendPath. The balance, dashboard and
 * transaction methods check the answer and turn it into typed values; the others return the JSON
 * object. Transfer, exchange and migration quotes first ask the client for a bound business
 * account and, when there is one, add it to the body as the source. Optional members follow two
 * rules: putOptional drops an empty text, while putWhenGiven sends it.
 */
#include "wallet_transfer_operations.h"

#include "client/core/identifiers.h"
#include "client/wallet/wallet_send_path.h"

#include <QRegularExpression>

namespace {

// The two spellings belong to different methods: getTransactions throws the accented text,
// getDashboard the plain one. Merging them would change a message.
const QString unexpectedFormatAccented = QStringLiteral("Format de réponse inattendu du serveur");
const QString unexpectedFormatPlain = QStringLiteral("Format de reponse inattendu du serveur");

// Eight, four, four, four and twelve hexadecimal digits of either case.
bool isUuidText(const QString &text)
{
    // The whole text must match, so a UUID in braces or with spaces around it is not recognized.
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(text).hasMatch();
}

// The date part of the ISO 8601 text of a date and time.
QString datePart(const QDateTime &time)
{
    // Keeps what stands before the "T": yyyy-MM-ddTHH:mm:ss gives yyyy-MM-dd. The day is that of
    // the value's own time zone, as nothing is converted to UTC, and an invalid time gives an
    // empty text.
    return time.toString(Qt::ISODate).section(u'T', 0, 0);
}

// The two known types are asked for their own QString message; any other exception has its what()
// read as UTF-8.
QString exceptionText(const std::exception &e)
{
    if (const auto *json = dynamic_cast<const JsonFormatError *>(&e))
        return json->message();
    if (const auto *format = dynamic_cast<const WalletDataFormatError *>(&e))
        return format->message();
    return QString::fromUtf8(e.what());
}

OrderedJson copyOf(const OrderedJson &object)
{
    return OrderedJson(object);
}

} // namespace

QCoro::Task<Balance> WalletTransferOperations::getBalance() const
{
    // No handler surrounds the parsing, so what Balance::fromJson throws reaches the caller as it
    // is, without the wrapping that getDashboard does.
    const OrderedJson answer = co_await WalletSendPath::getObject(http(), QStringLiteral("/wallet/balance"));
    co_return Balance::fromJson(answer);
}

QCoro::Task<DashboardSnapshot> WalletTransferOperations::getDashboard() const
{
    OrderedJson query = OrderedJson::object();
    // Without the flag the query stays an empty object and no `view` is sent.
    if (compactDashboard())
        query.set(QStringLiteral("view"), QStringLiteral("compact"));
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), QStringLiteral("/wallet/dashboard"),
                                                                   std::move(query));
    // The request is sent before this block, so a failure to reach the service is not reported as
    // a failure to process the dashboard.
    try {
        OrderedJson result = response.data;
        if (result.isObject()) {
            // The dashboard may come wrapped: {"data": {…}} is replaced by its inner object. When
            // `data` is missing or is not an object, the outer object itself is parsed.
            const OrderedJson *inner = result.find(u"data");
            if (inner && inner->isObject())
                result = *inner;
        }
        if (!result.isObject())
            throw WalletException(unexpectedFormatPlain);
        co_return DashboardSnapshot::fromJson(result);
    } catch (const WalletException &) {
        // Comes before the general handler so that the format message thrown above, like any other
        // WalletException, keeps its own words and gets no second prefix.
        throw;
    } catch (const std::exception &e) {
        throw WalletException(QStringLiteral("Erreur de traitement du tableau de bord: ") + exceptionText(e));
    }
}

QCoro::Task<DashboardPlatformStats> WalletTransferOperations::getDashboardCounters() const
{
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), QStringLiteral("/wallet/dashboard-stats"));
    const OrderedJson &answer = response.data;
    // An answer that is not an object gives a null pointer here, so it fails the next test
    // together with a missing `success`.
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    // Only a JSON true passes; the text "true" or the number 1 is refused.
    if (!success || !success->isBool() || !success->toBool())
        throw WalletDataFormatError(QStringLiteral("Compteurs du tableau de bord invalides"));
    // Missing or misshapen statistics are not an error once `success` is true: an empty object is
    // parsed in their place.
    const OrderedJson stats = answer.value(u"platform_stats");
    co_return DashboardPlatformStats::fromJson(stats.isObject() ? stats : OrderedJson::object());
}

// Sends one page request and reads the answer in three stages: the body must be an object, a
// missing list gives an empty page, and otherwise each item is parsed. The caller gets a whole
// page or an exception, never part of a page.
QCoro::Task<TransactionPage> WalletTransferOperations::getTransactions(int limit, int offset,
                                                                       TransactionPageOptions options) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    // limit and offset are sent in both modes; the cursor is sent in cursor mode only, so one
    // given without that mode is ignored. A first page can leave the cursor absent.
    if (options.cursorMode) {
        query.set(QStringLiteral("pagination_mode"), QStringLiteral("cursor"));
        putWhenGiven(query, QStringLiteral("cursor"), options.cursor);
    }
    putWhenGiven(query, QStringLiteral("currency"), options.currency);
    // The time of day is dropped from both bounds, so the request filters by whole days.
    if (options.fromDate)
        query.set(QStringLiteral("from_date"), datePart(*options.fromDate));
    if (options.toDate)
        query.set(QStringLiteral("to_date"), datePart(*options.toDate));

    const HttpResponse response = co_await WalletSendPath::sendGet(http(), QStringLiteral("/wallet/transactions"),
                                                                   std::move(query));
    const OrderedJson &answer = response.data;
    if (!answer.isObject())
        throw WalletException(unexpectedFormatAccented);

    TransactionPage page;
    // With no list, the page is empty and its pagination is built from the arguments: limit 20 and
    // offset 40 give total 0, limit 20, offset 40. This returns before the answer's own
    // `pagination` is looked at.
    const OrderedJson *items = answer.find(u"transactions");
    if (!items || items->isNull()) {
        page.pagination = OrderedJson::object();
        page.pagination.set(QStringLiteral("total"), OrderedJson::integer(0));
        page.pagination.set(QStringLiteral("limit"), OrderedJson::integer(limit));
        page.pagination.set(QStringLiteral("offset"), OrderedJson::integer(offset));
        co_return page;
    }
    try {
        if (!items->isArray())
            throw JsonFormatError(QStringLiteral("transactions doit être une liste."));
        // One item that is not an object, or that does not parse, fails the whole page.
        for (const OrderedJson &item : items->elements()) {
            if (!item.isObject())
                throw JsonFormatError(QStringLiteral("chaque transaction doit être un objet."));
            page.transactions.append(Transaction::fromJson(item));
        }
        // Unlike the case of a missing list, a missing pagination gives an empty object without a
        // `total`, so a reader of the page must allow for that.
        const OrderedJson *pagination = answer.find(u"pagination");
        if (!pagination || pagination->isNull())
            page.pagination = OrderedJson::object();
        else if (pagination->isObject())
            page.pagination = *pagination;
        else
            throw JsonFormatError(QStringLiteral("pagination doit être un objet."));
    } catch (const JsonFormatError &e) {
        // A date or number that does not parse is a parsing failure; any
        // value of the wrong kind is a format failure.
        if (e.message().contains(QStringLiteral(" n’est pas ")))
            throw WalletException(QStringLiteral("Erreur de parsing : ") + e.message());
        // The three messages thrown in the block above say "doit être", so they do not match the "
        // n’est pas " test and arrive here. That test reads the message itself, so rewording a
        // JsonFormatError can change which prefix it gets.
        throw WalletException(QStringLiteral("Erreur de format des données reçues : ") + e.message());
    }
    co_return page;
}

QCoro::Task<OrderedJson> WalletTransferOperations::quoteTransfer(FinancialAmountInput amount, QString currency,
                                                                 QString recipient,
                                                                 std::optional<QString> note) const
{
    // Trimmed first, so spaces around a pasted account number do not hide it from the check. A
    // recipient that is not recognized as an account number is kept as typed, apart from the
    // trimming.
    QString target = recipient.trimmed();
    if (ZorvaneAccountNumber::isRecognized(target))
        target = ZorvaneAccountNumber::normalize(target);
    // The amount is turned into text before the body is built and is sent as a JSON text, not as a
    // number.
    const QString exactAmount = exactFinancialAmount(amount);
    // Read once and used for both the body and the path, so the two agree on whether a business
    // account is the source.
    const std::optional<QString> bound = http().boundBusinessAccount();

    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), exactAmount);
    // With a bound account the recipient is written twice: here as recipient_account, and again
    // below as recipient_id or recipient_phone.
    if (bound) {
        body.set(QStringLiteral("source_account_id"), *bound);
        body.set(QStringLiteral("recipient_account"), target);
    }
    // Whatever is not a UUID goes into recipient_phone, a normalized account number included.
    if (isUuidText(target))
        body.set(QStringLiteral("recipient_id"), target);
    else
        body.set(QStringLiteral("recipient_phone"), target);
    body.set(QStringLiteral("currency"), currency);
    putOptional(body, QStringLiteral("note"), note);

    // The choice of route must follow the same test as source_account_id above; the /wallet route
    // is used when no account is bound.
    const QString path = bound ? QStringLiteral("/v1/money/transfer/quote") : QStringLiteral("/wallet/transfer/quote");
    co_return co_await WalletSendPath::postObject(http(), path, std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::exchangeQuoteExact(QString amount, QString fromCurrency,
                                                                      QString toCurrency) const
{
    // Same pattern as quoteTransfer: a bound account adds source_account_id and selects the
    // /v1/money route. Here the amount is already a text and is sent as given, with no conversion.
    const std::optional<QString> bound = http().boundBusinessAccount();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), amount);
    if (bound)
        body.set(QStringLiteral("source_account_id"), *bound);
    body.set(QStringLiteral("from_currency"), fromCurrency);
    body.set(QStringLiteral("to_currency"), toCurrency);
    const QString path = bound ? QStringLiteral("/v1/money/exchange/quote") : QStringLiteral("/wallet/exchange/quote");
    co_return co_await WalletSendPath::postObject(http(), path, std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::accountMigrationQuote(QString currency, QString targetTierCode) const
{
    // The route is the same with or without a bound account, unlike in the two quotes above; only
    // source_account_id depends on it.
    const std::optional<QString> bound = http().boundBusinessAccount();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("to_tier_code"), targetTierCode);
    if (bound)
        body.set(QStringLiteral("source_account_id"), *bound);
    body.set(QStringLiteral("currency"), currency);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/wallet/account-migration/quote"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::getTransferReceipt(std::optional<QString> operationId,
                                                                      std::optional<QString> reference) const
{
    OrderedJson query = OrderedJson::object();
    // Either way of naming the transfer may be left out. When both are absent or empty, the query
    // is empty and nothing here refuses it.
    putOptional(query, QStringLiteral("operation_id"), operationId);
    putOptional(query, QStringLiteral("reference"), reference);
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/wallet/transfer/receipt"), std::move(query));
}

QCoro::Task<OrderedJson> WalletTransferOperations::createTransferDispute(QString reason,
                                                                         std::optional<QString> operationId,
                                                                         std::optional<QString> reference,
                                                                         std::optional<QByteArray> proofBytes,
                                                                         std::optional<QString> proofFileName) const
{
    // The dispute is sent as a multipart form, because a proof file can go with it; the JSON body
    // argument is therefore std::nullopt.
    MultipartForm form;
    // Adds a plain text part, with no file name and an empty content type. It refers to `form`, so
    // it must not be called after the form is moved into the options below.
    const auto field = [&form](const QString &name, const QString &value) {
        form.parts.append(MultipartPart{name, value.toUtf8(), std::nullopt, QByteArray()});
    };
    if (operationId && !operationId->isEmpty())
        field(QStringLiteral("operation_id"), *operationId);
    if (reference && !reference->isEmpty())
        field(QStringLiteral("reference"), *reference);
    // The reason is always written, even when empty, and the dispute type is fixed, so this method
    // can open only one kind of dispute.
    field(QStringLiteral("reason"), reason);
    field(QStringLiteral("dispute_type"), QStringLiteral("wrong_recipient"));
    // An empty proof adds no part at all, and its file name is then ignored.
    if (proofBytes && !proofBytes->isEmpty()) {
        // The part needs a file name to be sent as a file, so a missing or empty one is replaced
        // by "preuve.jpg", whatever the bytes contain.
        const QString fileName = proofFileName && !proofFileName->isEmpty() ? *proofFileName
                                                                            : QStringLiteral("preuve.jpg");
        form.parts.append(MultipartPart{QStringLiteral("proof"), *proofBytes, fileName, QByteArray()});
    }
    RequestOptions options;
    options.multipart = std::move(form);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/wallet/transfer/dispute"), std::nullopt,
                                                  std::move(options));
}

QCoro::Task<OrderedJson> WalletTransferOperations::cancelTransfer(std::optional<QString> operationId,
                                                                  std::optional<QString> reference,
                                                                  std::optional<QString> pin) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("operation_id"), operationId);
    putOptional(body, QStringLiteral("reference"), reference);
    // The reason is a fixed text, not the caller's. operation_id, reference and the PIN are left
    // out when absent or empty.
    body.set(QStringLiteral("reason"), QStringLiteral("Mauvais destinataire"));
    putOptional(body, QStringLiteral("transaction_pin"), pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/wallet/transfer/cancel"), std::move(body));
}

// Common part of both withdrawal quotes. The members shared by them are written here, and
// `kindKeys` brings those that depend on the kind of withdrawal.
QCoro::Task<OrderedJson> WalletTransferOperations::withdrawalQuoteImpl(QString amount, QString currency,
                                                                       QString sourceAccountId,
                                                                       OrderedJson kindKeys) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("currency"), currency);
    body.set(QStringLiteral("source_account_id"), sourceAccountId);
    // Copied after the common members and in their own order, so the callers decide the end of the
    // body.
    for (const OrderedJson::Member &member : kindKeys.members())
        body.set(member.first, member.second);
    co_return copyOf(co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/withdrawals/quote"),
                                                         std::move(body)));
}

QCoro::Task<OrderedJson> WalletTransferOperations::withdrawalQuote(QString amount, QString currency,
                                                                   QString sourceAccountId, QString channel,
                                                                   std::optional<QString> agencyId,
                                                                   std::optional<QString> bankId,
                                                                   std::optional<QString> branchId) const
{
    OrderedJson keys = OrderedJson::object();
    keys.set(QStringLiteral("channel"), channel);
    // An id that is given but empty is still sent; only an absent one is left out. Which ids fit
    // which channel is not checked here.
    putWhenGiven(keys, QStringLiteral("agency_id"), agencyId);
    putWhenGiven(keys, QStringLiteral("bank_id"), bankId);
    putWhenGiven(keys, QStringLiteral("branch_id"), branchId);
    co_return co_await withdrawalQuoteImpl(std::move(amount), std::move(currency), std::move(sourceAccountId),
                                           std::move(keys));
}

QCoro::Task<OrderedJson> WalletTransferOperations::beneficiaryWithdrawalQuote(QString agencyId, QString amount,
                                                                              QString beneficiaryName,
                                                                              QString currency,
                                                                              QString sourceAccountId) const
{
    // The channel and the payout kind are fixed, so the caller supplies only the agency and the
    // beneficiary's name, and both are written even when empty.
    OrderedJson keys = OrderedJson::object();
    keys.set(QStringLiteral("channel"), QStringLiteral("cabine"));
    keys.set(QStringLiteral("agency_id"), agencyId);
    keys.set(QStringLiteral("payout_kind"), QStringLiteral("beneficiary"));
    keys.set(QStringLiteral("beneficiary_name"), beneficiaryName);
    co_return co_await withdrawalQuoteImpl(std::move(amount), std::move(currency), std::move(sourceAccountId),
                                           std::move(keys));
}

QCoro::Task<OrderedJson> WalletTransferOperations::withdrawalTicket(QString ticketId) const
{
    // The ticket id becomes one encoded segment, so "a/b" is sent as "a%2Fb". An empty id throws
    // before the request and reaches the caller when the task is awaited.
    co_return copyOf(co_await WalletSendPath::getObject(http(),
                                                        QStringLiteral("/v1/withdrawals/tickets/") + segment(ticketId)));
}

QCoro::Task<OrderedJson> WalletTransferOperations::cancelWithdrawalTicket(QString ticketId,
                                                                          std::optional<QString> pin) const
{
    OrderedJson body = OrderedJson::object();
    // The member is called `pin` here, while cancelTransfer writes `transaction_pin`. Without a
    // PIN an empty object is sent as the body.
    putOptional(body, QStringLiteral("pin"), pin);
    co_return copyOf(co_await WalletSendPath::postObject(http(),
                                                         QStringLiteral("/v1/withdrawals/tickets/") + segment(ticketId) + QStringLiteral("/cancel"),
                                                         std::move(body)));
}

QCoro::Task<OrderedJson> WalletTransferOperations::generateQr() const
{
    // The QR type is fixed, and no amount or account is passed: the request holds this one member.
    OrderedJson body = oneMember(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/qr/generate"), std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::scanQr(QString scannedText, std::optional<QString> cabineId) const
{
    // The parameters belong to this coroutine and are not used again, so they are moved on to
    // scanQrImpl, which does the work.
    co_return co_await scanQrImpl(std::move(scannedText), std::move(cabineId));
}

QCoro::Task<OrderedJson> WalletTransferOperations::scanQrImpl(QString scannedText,
                                                              std::optional<QString> cabineId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_data"), scannedText);
    // The cabin's id is sent under the name agency_id. An absent id leaves the member out; an
    // empty one is sent.
    putWhenGiven(body, QStringLiteral("agency_id"), cabineId);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/qr/scan"), std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::generateZorvaneShareCode() const
{
    // The purpose is fixed to "payment" and is the body's only member.
    OrderedJson body = oneMember(QStringLiteral("purpose"), QStringLiteral("payment"));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/qr/share-code"), std::move(body));
}

QCoro::Task<OrderedJson> WalletTransferOperations::qrPhotoPrivacy(std::optional<QString> actorId) const
{
    // The empty object is the query; it is spelled out because the options with the expected actor
    // come after it.
    co_return copyOf(co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/profile/qr-privacy"),
                                                        OrderedJson::object(), actorOptions(actorId)));
}

QCoro::Task<OrderedJson> WalletTransferOperations::saveQrPhotoPrivacy(std::optional<QString> actorId,
                                                                      bool showPhoto) const
{
    // The flag is written for false as well as true, so hiding the photo is stated outright and
    // not by leaving the member out.
    OrderedJson body = oneMember(QStringLiteral("show_profile_photo"), OrderedJson(showPhoto));
    // Reading and saving share one path and the same actor options; PUT is what makes this the
    // save.
    co_return copyOf(co_await WalletSendPath::putObject(http(), QStringLiteral("/v1/profile/qr-privacy"),
                                                        std::move(body), actorOptions(actorId)));
}
