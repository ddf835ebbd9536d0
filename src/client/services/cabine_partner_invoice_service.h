#pragma once

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

class HttpClient;
struct HttpResponse;

// Invoices that partner organizations issue to be paid in cash at a cash
// point. The organization lists, issues and cancels them; a teller of a cash
// point looks one up, claims it, then collects the cash or releases it.
// Stateless besides the HTTP client; every operation is one request, never
// retried. Reads pass their failures through as the client throws them. A
// write goes through the write door and its outcome is read once here: a
// refusal (or a hold) is a WalletException in the service's words; an
// outcome not confirmed is a WriteNotConfirmedException carrying
// interruptedText(), a FinancialIntentUncertainException for the
// collection, which moves money; the same write goes again under the same
// Idempotency-Key.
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
    // The text of a write not confirmed: no answer at all (the connection
    // cut, a time-out), a 2xx answer that said nothing readable, or another
    // answer without a word of its own.
    static QString notConfirmedText(const std::optional<int> &status);
    static QString interruptedText();

private:
    // A write through the write door, its outcome read once: the answer of
    // an applied write, else what it did thrown.
    static QCoro::Task<OrderedJson> sendPost(HttpClient &client, QString path, OrderedJson body, QString actorId);

    // The map under `key` of an answer whose success is true.
    static OrderedJson object(const OrderedJson &answer, QStringView key);

    HttpClient *client_;
};
