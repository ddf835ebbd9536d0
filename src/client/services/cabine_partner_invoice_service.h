#pragma once

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

class HttpClient;
struct HttpResponse;
struct HttpResponse;

// Invoices that partner organizations issue to be paid in cash at a cash
// point. The organization lists, issues and cancels them; a teller of a cash
// point looks one up, claims it, then collects the cash or releases it.
// Stateless besides the HTTP client; every operation is one request, never
// retried. Transport failures pass through as the client throws them, but
// for the collection, which moves money: there a failure after sending that
// states no refusal is a FinancialIntentUncertainException
// (interruptedText()), and the collection's Idempotency-Key is the same
// when it is sent again. The service's own failures are WalletExceptions
// carrying only their message.
class CabinePartnerInvoiceService
{
public:
    enum class Action { Claim, Collect, Release };

    explicit CabinePartnerInvoiceService(HttpClient &client) : client_(&client) {}

    // Organization side.
    // GET /v1/organizations/{id}/cabine-invoices: the map elements of
    // data.invoices, in order.
    QCoro::Task<std::vector<OrderedJson>> list(QString organizationId) const;
    // POST /v1/organizations/{id}/cabine-invoices: the fields plus
    // transaction_pin; the issued invoice.
    QCoro::Task<OrderedJson> issue(QString actorId, OrderedJson fields, QString organizationId, QString pin) const;
    // POST /v1/organizations/{id}/cabine-invoices/{reference}/cancel.
    QCoro::Task<void> cancel(QString actorId, QString organizationId, QString pin, QString reference) const;

    // Cash point side.
    // GET /v1/cabine/partner-invoices?agency_id=&reference=
    QCoro::Task<OrderedJson> lookup(QString cabineId, QString reference) const;
    // POST /v1/cabine/partner-invoices/{reference}/{claim|collect|release}.
    QCoro::Task<OrderedJson> atCabine(Action action, QString actorId, QString cabineId,
                                      std::optional<QString> claimId, QString pin, QString reference) const;

    // The text shown for a failure of any operation above: the service's
    // own "error" text when the answer carries one, a WalletException's
    // message, else a generic advice.
    static QString message(std::exception_ptr failure);

    static QString actionWord(Action action);
    static QString organizationPath(const QString &organizationId);
    static QString unavailableText();
    static QString listUnavailableText();
    static QString interruptedText();

private:
    // A post through the client's one send path: the operation table decides
    // whether it moves money (the collection does).
    static QCoro::Task<HttpResponse> sendPost(HttpClient &client, QString path, OrderedJson body, QString actorId);

    // The map under `key` of an answer whose success is true.
    static OrderedJson object(const OrderedJson &answer, QStringView key);

    HttpClient *client_;
};
