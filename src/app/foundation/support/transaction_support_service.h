#pragma once

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <exception>
#include <optional>

class HttpClient;

// The wallet service's support tickets ("dossiers d'assistance"): the user's
// own tickets and the operator's shared queue. Stateless apart from the
// client it is built with; every call is made for the given actor, never
// publishes an operation outcome, and yields the answer as a JSON object.
// Every failure becomes one French text through error(): the service's own
// refusal text, the text of an answer of the wrong form, or the generic one.
class TransactionSupportService
{
public:
    explicit TransactionSupportService(HttpClient &client);

    // GET /v1/support/tickets (or /v1/root/support-tickets for the operator),
    // query offset and, when given, status.
    QCoro::Task<OrderedJson> list(QString actorId, qint64 offset, bool root,
                                  std::optional<QString> status = std::nullopt) const;
    // One ticket, which must carry the id asked for.
    QCoro::Task<OrderedJson> detail(QString actorId, QString ticketId, bool root) const;
    // POST /v1/support/tickets {entry_id, category}: the new ticket.
    QCoro::Task<OrderedJson> create(QString actorId, std::optional<QString> moneyAccountId, QString category,
                                    QString entryId) const;
    // The operator's figures, staff members and note codes.
    QCoro::Task<OrderedJson> tools(QString actorId) const;
    // One staff action on a ticket at the given revision: the updated ticket.
    // An action whose outcome is not confirmed holds the ticket
    // (`ticketItem`) until its detail is read again.
    QCoro::Task<OrderedJson> act(QString actorId, QString ticketId, qint64 revision, QString action,
                                 QString choice) const;
    // The queue's audit journal, one page.
    QCoro::Task<OrderedJson> audit(QString actorId, qint64 offset) const;

    // True only for a text of the public ticket-id form ZRV- and 16
    // upper-case hexadecimal digits.
    static bool isReference(QStringView text);
    static bool isReference(const QString &text) { return isReference(QStringView(text)); }
    static bool isReference(const QVariant &value);
    static bool isReference(const OrderedJson &value);

    // The French text a failure of any of the calls is shown as.
    static QString error(const std::exception &failure);
    static QString error(std::exception_ptr failure);
    static QString unavailableText();
    static QString invalidAnswerText();
    static QString notFoundText();

    static QString ticketItem(const QString &ticketId) { return QStringLiteral("support-ticket:") + ticketId; }

private:
    // One write through the write door: the ticket of an applied (or held)
    // answer, else the exception its outcome ends in.
    QCoro::Task<OrderedJson> write(QString path, OrderedJson body, RequestOptions options, QString item,
                                   std::optional<QString> expectedId) const;

    HttpClient *client_;
};
