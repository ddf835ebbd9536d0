#pragma once

// The requests of an organization's payroll, over the one HTTP client, each
// bound to the acting user. Stateless: a read gives the service's answer as
// it came, or throws the client's failure; a write goes through the write
// door and gives its outcome.

#include <QCoroTask>
#include <QString>

class HttpClient;
class OrderedJson;
class WriteOutcome;

class OrganizationPayrollService
{
public:
    explicit OrganizationPayrollService(HttpClient &client);

    // "/v1/organization-payroll/<org>" with the id as one encoded segment.
    static QString path(const QString &orgId);

    QCoro::Task<OrderedJson> options(QString orgId, QString currency, QString actorId) const;
    QCoro::Task<OrderedJson> batches(QString orgId, QString actorId) const;
    QCoro::Task<OrderedJson> batch(QString orgId, QString batchId, QString actorId) const;
    QCoro::Task<OrderedJson> quote(QString orgId, QString accountId, QString currency, QString reference, QString csv,
                                   QString actorId) const;
    // The quote's id is also the idempotency key: confirming the same quote
    // again repeats the same operation for the service.
    QCoro::Task<WriteOutcome> confirm(QString orgId, QString quoteId, QString pin, QString actorId) const;
    // A cash ticket's cancellation, keyed by its intent on the ticket: a
    // lost answer holds the ticket until its batch was read again.
    QCoro::Task<WriteOutcome> cancelTicket(QString ticketId, QString pin, QString actorId) const;
    // "withdrawal-ticket:<id>"
    static QString ticketItem(const QString &ticketId);

private:
    HttpClient &client_;
};
