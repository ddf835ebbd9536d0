#pragma once

// The requests of an organization's payroll, over the one HTTP client, each
// bound to the acting user. Stateless: every call gives the service's
// answer as it came, or throws the client's failure.

#include <QCoroTask>
#include <QString>

class HttpClient;
class OrderedJson;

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
    QCoro::Task<OrderedJson> confirm(QString orgId, QString quoteId, QString pin, QString actorId) const;
    QCoro::Task<OrderedJson> cancelTicket(QString ticketId, QString pin, QString actorId) const;

private:
    HttpClient &client_;
};
