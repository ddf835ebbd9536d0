/*
 * Turns each tontine action into one HTTP request: it builds the path from encoded ids, fills a
 * JSON body or a form, and hands them to WalletSendPath with the client from the base. The three
 * actions that take a transaction PIN go through postMoneyObject to fixed routes, with the ids in
 * the body. The others name the tontine in the path, apart from listing, creating and joining by
 * QR code. A bid amount is rewritten into one exact form before it is sent, while ready-made
 * bodies are passed on as the caller built them.
 */
#include "wallet_tontine_operations.h"

#include "client/wallet/wallet_send_path.h"

#include <QRegularExpression>

namespace {

// An identifier as one path segment (empty and dots-only ids refused).
QString idSegment(const QString &id)
{
    return WalletServiceBase::segment(id);
}

// `rest` is appended without encoding, so it may hold only fixed text and segments that are
// already encoded. "t1" with "/report" gives "/v1/tontines/t1/report", and an id "a/b" becomes
// "a%2Fb" and stays one segment.
QString tontinePath(const QString &tontineId, const QString &rest = {})
{
    return QStringLiteral("/v1/tontines/") + idSegment(tontineId) + rest;
}

// Encodes the request id, then lets tontinePath encode the tontine id, so neither is encoded
// twice: "t1", "r2" and "/vote" give "/v1/tontines/t1/requests/r2/vote".
QString requestPath(const QString &tontineId, const QString &requestId, const QString &rest = {})
{
    return tontinePath(tontineId, QStringLiteral("/requests/") + idSegment(requestId) + rest);
}

// Writes the value even when it is empty, where putOptional would leave the member out, so it
// suits members that must be present.
OrderedJson single(const QString &key, const QString &value)
{
    OrderedJson body = OrderedJson::object();
    body.set(key, OrderedJson(value));
    return body;
}

} // namespace

// Works on the text alone and never through a floating-point number, so no digit is rounded.
// "0012.5" gives the whole part "0012", then "12", the decimals "5000", and the result "12.5000".
QString WalletTontineOperations::tontineAmount(const QString &value)
{
    // The whole text must match, so a sign, a space, a comma or a dot without digits after it is
    // refused: "5." and "1,5" both fail. The 16-digit limit counts leading zeros, because it
    // applies before they are removed. Being static, the expression is built once.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,16})(?:\\.([0-9]{1,4}))?")));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        throw WalletException(QStringLiteral("Montant invalide : utilisez au plus quatre décimales."));
    // Leading zeros go, but the last character stays: "000" becomes "0" and never an empty text,
    // which the zero test below depends on.
    QString whole = match.captured(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Without a decimal part the capture is empty and the padding gives "0000". The pattern allows
    // at most four decimals, so nothing is ever cut off.
    const QString decimals = match.captured(2).leftJustified(4, u'0');
    // Comparing the normalized texts refuses "0", "00.0" and "0.0000" alike, while "0.0001"
    // passes.
    if (whole == u"0" && decimals == u"0000")
        throw WalletException(QStringLiteral("Le montant doit être supérieur à zéro."));
    return whole + u'.' + decimals;
}

QCoro::Task<OrderedJson> WalletTontineOperations::listTontines() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/tontines"));
}

QCoro::Task<OrderedJson> WalletTontineOperations::tontineDetail(QString tontineId) const
{
    // An empty or dots-only id throws while the path is built, before the request. Since this is a
    // coroutine, the exception reaches the caller when the task is awaited, not at the call.
    co_return co_await WalletSendPath::getObject(http(), tontinePath(tontineId));
}

QCoro::Task<OrderedJson> WalletTontineOperations::tontineReport(QString tontineId) const
{
    co_return co_await WalletSendPath::getObject(http(), tontinePath(tontineId, QStringLiteral("/report")));
}

QCoro::Task<OrderedJson> WalletTontineOperations::createTontine(OrderedJson body) const
{
    // No member is checked or added here, so the caller must supply a complete body.
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/tontines"), std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::joinTontine(QString tontineId) const
{
    // std::nullopt passes no body, as in pauseTontine and resumeTontine; markTontineLate and
    // remindTontineMembers pass an empty object instead.
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/join")),
                                                  std::nullopt);
}

QCoro::Task<OrderedJson> WalletTontineOperations::joinTontineByQr(QString payload) const
{
    // The QR text goes into the body as it is, so it needs no path encoding, and the caller does
    // not have to know the tontine's id.
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/tontines/join-by-qr"),
                                                  single(QStringLiteral("qr_payload"), payload));
}

QCoro::Task<OrderedJson> WalletTontineOperations::activateTontine(QString tontineId, OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/activate")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::pauseTontine(QString tontineId) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/pause")),
                                                  std::nullopt);
}

QCoro::Task<OrderedJson> WalletTontineOperations::resumeTontine(QString tontineId) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/resume")),
                                                  std::nullopt);
}

QCoro::Task<OrderedJson> WalletTontineOperations::cancelTontine(QString tontineId, QString pin) const
{
    // The id is a JSON member here, so it is written as given and does not pass through idSegment.
    OrderedJson body = single(QStringLiteral("tontine_id"), tontineId);
    // Naming std::optional<QString> picks the text overload, which leaves transaction_pin out when
    // the PIN is empty.
    putOptional(body, QStringLiteral("transaction_pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/tontines/cancel"), std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::markTontineLate(QString tontineId) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/mark-late")),
                                                  OrderedJson::object());
}

QCoro::Task<OrderedJson> WalletTontineOperations::remindTontineMembers(QString tontineId) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/remind")),
                                                  OrderedJson::object());
}

QCoro::Task<OrderedJson> WalletTontineOperations::addTontineMember(QString tontineId, OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/members")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::updateTontineMember(QString tontineId, QString memberId, OrderedJson body) const
{
    // Only the member id is encoded, not the joined text: encoding "/members/" too would turn its
    // slashes into %2F and break the path.
    co_return co_await WalletSendPath::putObject(http(),
                                                 tontinePath(tontineId, QStringLiteral("/members/") + idSegment(memberId)),
                                                 std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::removeTontineMember(QString tontineId, QString memberId) const
{
    // The path is the same as in updateTontineMember; the HTTP method alone separates changing a
    // member from removing one.
    co_return co_await WalletSendPath::deleteObject(http(),
                                                    tontinePath(tontineId, QStringLiteral("/members/") + idSegment(memberId)));
}

QCoro::Task<OrderedJson> WalletTontineOperations::reorderTontineMembers(QString tontineId, QStringList memberIds) const
{
    // The array keeps the order of the list, which is the point of the request: "b" then "a" is
    // sent as ["b", "a"]. An empty list still sends an empty array, and repeated ids are kept.
    OrderedJson members = OrderedJson::array();
    for (const QString &id : memberIds)
        members.append(OrderedJson(id));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("members"), std::move(members));
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/reorder")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::payoutTontineCycle(QString tontineId, std::optional<QString> cycleId,
                                                                     QString pin) const
{
    OrderedJson body = single(QStringLiteral("tontine_id"), tontineId);
    // With no cycle, or an empty one, the body names only the tontine, plus the PIN if there is
    // one.
    putOptional(body, QStringLiteral("cycle_id"), cycleId);
    putOptional(body, QStringLiteral("transaction_pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/tontines/payout-cycle"),
                                                       std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::createTontineBid(QString tontineId, std::optional<QString> cycleId,
                                                                   std::optional<QString> amount) const
{
    // Runs before anything is built, so a bad amount sends nothing. An absent amount becomes
    // "0.0", which fits the pattern and is then refused as zero, so the caller reads that the
    // amount must be above zero and not that its format is wrong.
    const QString bidAmount = tontineAmount(amount.value_or(QStringLiteral("0.0")));
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("cycle_id"), cycleId);
    body.set(QStringLiteral("bid_amount"), OrderedJson(bidAmount));
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/bids")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::resolveTontineBid(QString tontineId, QString cycleId, QString bidId) const
{
    // cycle_id is written even when empty, while createTontineBid leaves an absent or empty one
    // out. bid_id is left out when empty.
    OrderedJson body = single(QStringLiteral("cycle_id"), cycleId);
    putOptional(body, QStringLiteral("bid_id"), std::optional<QString>(bidId));
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/bids/resolve")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::reopenTontineContribution(QString tontineId, QString contributionId) const
{
    // The contribution is named in the body, so only the tontine id is encoded into the path.
    // waiveTontineContribution has the same body and differs in the last part of the path.
    co_return co_await WalletSendPath::postObject(http(),
                                                  tontinePath(tontineId, QStringLiteral("/contributions/reopen")),
                                                  single(QStringLiteral("contribution_id"), contributionId));
}

QCoro::Task<OrderedJson> WalletTontineOperations::waiveTontineContribution(QString tontineId, QString contributionId) const
{
    co_return co_await WalletSendPath::postObject(http(),
                                                  tontinePath(tontineId, QStringLiteral("/contributions/waive")),
                                                  single(QStringLiteral("contribution_id"), contributionId));
}

QCoro::Task<OrderedJson> WalletTontineOperations::createTontineRequest(QString tontineId, OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), tontinePath(tontineId, QStringLiteral("/requests")),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::voteTontineRequest(QString tontineId, QString requestId, QString decision) const
{
    // `decision` is passed on as given, without a comparison with a list of accepted values; the
    // same goes for `status` in updateTontineRequestStatus.
    co_return co_await WalletSendPath::postObject(http(), requestPath(tontineId, requestId, QStringLiteral("/vote")),
                                                  single(QStringLiteral("decision"), decision));
}

QCoro::Task<OrderedJson> WalletTontineOperations::updateTontineRequestStatus(QString tontineId, QString requestId,
                                                                             QString status) const
{
    co_return co_await WalletSendPath::putObject(http(), requestPath(tontineId, requestId, QStringLiteral("/status")),
                                                 single(QStringLiteral("status"), status));
}

QCoro::Task<OrderedJson> WalletTontineOperations::payTontineRequest(QString tontineId, QString requestId, QString pin) const
{
    // Both ids go into the body because the route is fixed. request_id is written even when empty,
    // the PIN only when it has characters.
    OrderedJson body = single(QStringLiteral("tontine_id"), tontineId);
    body.set(QStringLiteral("request_id"), OrderedJson(requestId));
    putOptional(body, QStringLiteral("transaction_pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/tontines/pay-request"),
                                                       std::move(body));
}

QCoro::Task<OrderedJson> WalletTontineOperations::uploadTontineRequestAttachment(QString tontineId, QString requestId,
                                                                                 QByteArray fileBytes, QString fileName,
                                                                                 QByteArray contentType) const
{
    // The coroutine owns its parameters, so the file's bytes and names can be moved into the part.
    // Nothing below may read those parameters again.
    MultipartPart part;
    part.name = QStringLiteral("attachment");
    part.data = std::move(fileBytes);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    RequestOptions options;
    // The form holds this single part and travels in the options, which is why the body argument
    // below is std::nullopt.
    options.multipart = MultipartForm{{part}};
    co_return co_await WalletSendPath::postObject(http(),
                                                  requestPath(tontineId, requestId, QStringLiteral("/attachments")),
                                                  std::nullopt, std::move(options));
}

QCoro::Task<QByteArray> WalletTontineOperations::tontineAttachmentBytes(QString tontineId, QString requestId,
                                                                        QString attachmentId) const
{
    RequestOptions options;
    // An attachment is a file and not a JSON answer, so the raw bytes are asked for and the result
    // is taken from rawBody, not from data.
    options.responseType = ResponseType::Bytes;
    // A proof is at most 8 MiB when sent; nothing above 20 MiB is read.
    options.maxResponseBytes = qint64(20) * 1024 * 1024;
    // Each of the three ids is encoded on its own: "t1", "r2" and "a3" give
    // "/v1/tontines/t1/requests/r2/attachments/a3".
    QString path = requestPath(tontineId, requestId, QStringLiteral("/attachments/") + idSegment(attachmentId));
    // The default-built OrderedJson stands in the query's place, because the options are the
    // argument after it.
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), std::move(path), OrderedJson(),
                                                                   std::move(options));
    co_return response.rawBody;
}
