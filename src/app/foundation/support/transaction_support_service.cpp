/*
 * Talks to the support ticket routes for one acting user, turns answers into checked JSON and
 * turns failures into text for the screen. Reads go straight to the HTTP client and must carry a
 * true success flag. Writes go through write(), which sends them by the write door and maps its
 * outcome to a ticket or an exception. Wrong answers are thrown as a private exception type
 * holding their display text, which error() later recovers. The coroutines take their arguments by
 * value, since they may resume after the caller's own variables are gone.
 */
#include "foundation/support/transaction_support_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"

#include <stdexcept>

bool TransactionSupportService::isReference(QStringView text)
{
    // Four characters of prefix plus sixteen uppercase hexadecimal digits make 20:
    // "ZRV-0123456789ABCDEF" passes, while the same text with "abcdef" fails. The length test
    // comes first, so mid(4) has exactly sixteen characters to scan.
    if (text.size() != 20 || !text.startsWith(u"ZRV-"))
        return false;
    for (const QChar c : text.mid(4)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

bool TransactionSupportService::isReference(const QVariant &value)
{
    // The type is tested before toString(), because QVariant would otherwise convert other types,
    // such as numbers, to text.
    return value.typeId() == QMetaType::QString && isReference(value.toString());
}

bool TransactionSupportService::isReference(const OrderedJson &value)
{
    return value.isString() && isReference(value.toString());
}

TransactionSupportService::TransactionSupportService(HttpClient &client)
    : client_(&client)
{
}

QString TransactionSupportService::unavailableText()
{
    return QStringLiteral("L’assistance est momentanément indisponible. Réessayez.");
}

QString TransactionSupportService::invalidAnswerText()
{
    return QStringLiteral("Réponse de l’assistance invalide.");
}

// Shown for a missing ticket and equally for one whose id is malformed or not the one asked for.
QString TransactionSupportService::notFoundText()
{
    return QStringLiteral("Dossier d’assistance introuvable.");
}

namespace {

// An answer of the wrong form: it carries the text it is shown as.
class SupportFormatError : public std::runtime_error
{
public:
    // The base is built before the member, so text is still whole when toStdString() reads it and
    // is moved only afterwards.
    explicit SupportFormatError(QString text)
        : std::runtime_error(text.toStdString()), text_(std::move(text))
    {
    }
    const QString &text() const { return text_; }

private:
    QString text_;
};

} // namespace

// Tries the most specific kind of failure first and ends on the general text, so what() of an
// unknown exception never reaches the screen.
QString TransactionSupportService::error(const std::exception &failure)
{
    if (const auto *format = dynamic_cast<const SupportFormatError *>(&failure))
        return format->text();
    // A write left to check says so; a refusal the service stated speaks
    // for itself.
    if (const auto *wallet = dynamic_cast<const WalletException *>(&failure)) {
        // An unconfirmed write keeps its message even when the service did not state it, as the
        // user has to know the action may have gone through.
        if (dynamic_cast<const WriteNotConfirmedException *>(wallet) || wallet->statedByService())
            return wallet->message();
        return unavailableText();
    }
    // Only an answer of the service speaks for itself: the client's own
    // refusals, transport failures and unreadable answers read alike.
    if (const auto *transport = dynamic_cast<const TransportFailure *>(&failure)) {
        // A transport failure may have no response at all, and a body that is not an object has no
        // "error" field to look up; both fall to the general text, as does an "error" that is not
        // a string.
        if (transport->response() && transport->response()->data.isObject()) {
            const OrderedJson *text = transport->response()->data.find(u"error");
            if (text && text->isString())
                return text->toString();
        }
    }
    return unavailableText();
}

QString TransactionSupportService::error(std::exception_ptr failure)
{
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, so null goes directly to the
        // general text. Exceptions not derived from std::exception end there too.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return error(e);
    } catch (...) {
    }
    return unavailableText();
}

namespace {


// Every request of this service takes its options from here, so each one names the actor it is
// made for. Only create() passes an account.
RequestOptions supportOptions(const QString &actorId, const std::optional<QString> &moneyAccountId = std::nullopt)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    options.extras.suppressOperationOutcome = true;
    if (moneyAccountId)
        options.extras.expectedBusinessAccount = *moneyAccountId;
    return options;
}

QString basePath(bool root)
{
    return root ? QStringLiteral("/v1/root/support-tickets") : QStringLiteral("/v1/support/tickets");
}


// Only the JSON boolean true is accepted: a success of 1 or "true", a missing field or a body that
// is not an object throws the invalid answer text.
OrderedJson readAnswer(const HttpResponse &response)
{
    const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw SupportFormatError(TransactionSupportService::invalidAnswerText());
    return response.data;
}

// With an expected id, the answer must name that very ticket, so another ticket's data is never
// returned in its place. Without one, a well-formed reference is enough.
OrderedJson ticketOf(const OrderedJson &answer, const std::optional<QString> &expectedId)
{
    const OrderedJson *ticket = answer.find(u"ticket");
    if (!ticket || !ticket->isObject())
        throw SupportFormatError(TransactionSupportService::notFoundText());
    const OrderedJson *id = ticket->find(u"public_id");
    if (!id || !TransactionSupportService::isReference(*id) || (expectedId && id->toString() != *expectedId))
        throw SupportFormatError(TransactionSupportService::notFoundText());
    return *ticket;
}

OrderedJson readTicket(const HttpResponse &response, const std::optional<QString> &expectedId)
{
    return ticketOf(readAnswer(response), expectedId);
}

OrderedJson offsetQuery(qint64 offset)
{
    OrderedJson query = OrderedJson::object();
    // The offset travels as decimal text, so 50 is sent as "50".
    query.set(QStringLiteral("offset"), OrderedJson(QString::number(offset)));
    return query;
}

} // namespace

QCoro::Task<OrderedJson> TransactionSupportService::list(QString actorId, qint64 offset, bool root,
                                                         std::optional<QString> status) const
{
    OrderedJson query = offsetQuery(offset);
    // Without a status the parameter is left out altogether rather than sent empty.
    if (status)
        query.set(QStringLiteral("status"), OrderedJson(*status));
    const QString path = basePath(root);
    const HttpResponse response = co_await client_->get(path, query, supportOptions(actorId));
    co_return readAnswer(response);
}

QCoro::Task<OrderedJson> TransactionSupportService::detail(QString actorId, QString ticketId, bool root) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient *const client = client_;
    const QString path = basePath(root) + QLatin1Char('/') + uriComponentSegment(ticketId);
    const HttpResponse response = co_await client->get(path, OrderedJson(), supportOptions(actorId));
    // A wrong answer throws here, before the step below, so a ticket that could not be read does
    // not count as read again.
    OrderedJson ticket = readTicket(response, ticketId);
    // Read again: an action left to check on it may be taken anew.
    UnsettledItems::of(*client).read(ticketItem(ticketId));
    co_return ticket;
}

// The ticket is taken directly from the outcome's answer by ticketOf(), without readAnswer(). An
// empty expectedId means the caller cannot know the id in advance.
QCoro::Task<OrderedJson> TransactionSupportService::write(QString path, OrderedJson body, RequestOptions options,
                                                          QString item, std::optional<QString> expectedId) const
{
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(body);
    request.options = std::move(options);
    request.item = std::move(item);
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // Not confirmed, or refused before sending since an earlier action on
    // the ticket is still to check: the text says what to do.
    if (outcome.isNotConfirmed()
        || (outcome.isRefused() && !outcome.settled() && outcome.text() == UnsettledItems::resultToVerify()))
        throw WriteNotConfirmedException(WalletException(outcome.text()));
    // Applied, or recorded and still processed: the ticket it names.
    const OrderedJson answer = outcome.isHeld() ? outcome.answer() : outcome.appliedOrThrow();
    co_return ticketOf(answer, expectedId);
}

QCoro::Task<OrderedJson> TransactionSupportService::create(QString actorId, std::optional<QString> moneyAccountId,
                                                           QString category, QString entryId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("entry_id"), OrderedJson(entryId));
    body.set(QStringLiteral("category"), OrderedJson(category));
    // The new ticket has no id until the service answers, so none is expected and the caller
    // learns it from the returned ticket.
    QCoro::Task<OrderedJson> writing = write(basePath(false), std::move(body), supportOptions(actorId, moneyAccountId),
                                             QString(), std::nullopt);
    co_return co_await std::move(writing);
}

QCoro::Task<OrderedJson> TransactionSupportService::tools(QString actorId) const
{
    const QString path = basePath(true) + QStringLiteral("/tools");
    const HttpResponse response = co_await client_->get(path, OrderedJson(), supportOptions(actorId));
    co_return readAnswer(response);
}

QCoro::Task<OrderedJson> TransactionSupportService::act(QString actorId, QString ticketId, qint64 revision,
                                                        QString action, QString choice) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("revision"), OrderedJson::integer(revision));
    body.set(QStringLiteral("action"), OrderedJson(action));
    // The choice goes under a key that depends on the action: "assign" with "u12" sends
    // assignee_id "u12", while any other action sends its choice as note_code.
    body.set(action == u"assign" ? QStringLiteral("assignee_id") : QStringLiteral("note_code"), OrderedJson(choice));
    const QString path = basePath(true) + QLatin1Char('/') + uriComponentSegment(ticketId) + QStringLiteral("/actions");
    // The item is made from the ticket id just as in detail(), which ties the two together: an
    // action left to check here can be taken again once detail() has read that ticket.
    QCoro::Task<OrderedJson> writing =
        write(path, std::move(body), supportOptions(actorId), ticketItem(ticketId), ticketId);
    co_return co_await std::move(writing);
}

// Uses the root path without a flag, like tools() and act(). The page is returned whole with only
// its success flag checked, so the caller must check the fields it reads.
QCoro::Task<OrderedJson> TransactionSupportService::audit(QString actorId, qint64 offset) const
{
    const QString path = basePath(true) + QStringLiteral("/audit");
    const HttpResponse response = co_await client_->get(path, offsetQuery(offset), supportOptions(actorId));
    co_return readAnswer(response);
}
