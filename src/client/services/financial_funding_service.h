#pragma once

#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class HttpClient;
class TransportFailure;
class WalletException;
struct HttpResponse;
struct RequestOptions;

// Company funding requests and funding evidence files. Stateless: holds only
// the HTTP client. Results are fresh copies of the answer objects; failures
// are the client's own refusals unchanged, or a WalletException built from
// the service's error answer. Every post goes through the client's one send
// path: a request creation that may have reached the service and got no
// stated refusal is a FinancialIntentUncertainException (connectionText()).
class FinancialFundingService
{
public:
    explicit FinancialFundingService(HttpClient &client);

    // GET /v1/company-funding
    QCoro::Task<OrderedJson> companyDashboard() const;
    // POST /v1/company-funding with the body unchanged; its idempotency_key
    // is also sent as the Idempotency-Key header. The caller makes the key.
    QCoro::Task<OrderedJson> createCompanyRequest(OrderedJson body, QString expectedActorId) const;
    // POST /v1/company-funding/{id}/bank-details with the fields as body.
    QCoro::Task<OrderedJson> completeCompanyBankDetails(QString requestId, OrderedJson fields,
                                                        std::optional<QString> expectedActorId = std::nullopt) const;
    // POST /v1/company-funding/{id}/approve with the fields plus pin.
    QCoro::Task<OrderedJson> approveCompanyRequest(QString requestId, OrderedJson fields,
                                                   std::optional<QString> expectedActorId, QString pin) const;
    // POST /v1/company-funding/{id}/reject with pin and reason.
    QCoro::Task<OrderedJson> rejectCompanyRequest(QString requestId, std::optional<QString> expectedActorId,
                                                  QString pin, QString reason) const;
    // POST /v1/funding-evidence as multipart: field purpose, file under file.
    QCoro::Task<OrderedJson> uploadEvidence(QByteArray bytes, QString fileName, QString purpose,
                                            std::optional<QString> expectedActorId = std::nullopt) const;
    // GET /v1/funding-evidence/{id}, the answer as raw bytes.
    QCoro::Task<QByteArray> evidence(QString evidenceId) const;

    // 48 lowercase hexadecimal characters, fresh at every call.
    static QString newIdempotencyKey();

    static QString unavailableText();
    static QString connectionText();

    // The failure a transport failure becomes (exposed for tests).
    static WalletException mapFailure(const TransportFailure &failure);

private:
    static OrderedJson answerObject(const HttpResponse &response);

    HttpClient *client_;
};
