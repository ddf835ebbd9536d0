#pragma once

#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

struct HttpResponse;
class TransportFailure;

// What one write did, as the client reads its answer. Every write the
// facade sends (money or not: operator writes, decisions, approvals,
// settlements, queue actions, fee payments, legal requests) ends as one of
// these; a screen shows the kind and text it is given and reads no
// `success`, status word or HTTP code of its own.
class WriteOutcome
{
public:
    enum class Kind {
        Applied,      // the service carried it out (with its proof, where the route asks one)
        Held,         // recorded, and not applied yet: held for a second approval, or still being carried out
        Refused,      // refused, by the service or by the client before sending
        NotConfirmed, // may have been carried out: never a failure, never sent again blindly
    };

    WriteOutcome() = default;

    Kind kind() const { return kind_; }
    bool isApplied() const { return kind_ == Kind::Applied; }
    bool isHeld() const { return kind_ == Kind::Held; }
    bool isRefused() const { return kind_ == Kind::Refused; }
    bool isNotConfirmed() const { return kind_ == Kind::NotConfirmed; }

    // The text to show: the service's own when it gave one, else the
    // client's.
    const QString &text() const { return text_; }
    // The answer of an applied or held write (an object), else null.
    const OrderedJson &answer() const { return answer_; }
    // The answer in which the service refused the write with a 2xx status
    // (`success` false, a failed status), else null.
    const OrderedJson &refusalAnswer() const { return refusalAnswer_; }
    const std::optional<int> &statusCode() const { return statusCode_; }
    // For a write not confirmed, the status of the answer that came and
    // settled nothing (a 5xx, a 2xx that proved nothing); none when no
    // answer came at all.
    const std::optional<int> &answeredStatus() const { return answeredStatus_; }
    const std::optional<QString> &errorCode() const { return errorCode_; }
    bool hasErrorCode(QStringView code) const { return errorCode_ && *errorCode_ == code; }
    // The identity-level data of a refusal for a too low identity level.
    const std::optional<QJsonObject> &kycData() const { return kycData_; }
    // For callers whose contract is an exception: the answer of an applied
    // write; otherwise throws what it did, a WriteNotConfirmedException for
    // a write not confirmed, a WriteRefusedException for a refusal, and a
    // WalletException in the service's words (its status, code and whether
    // the service stated it) for a write held without being carried out.
    OrderedJson appliedOrThrow() const;
    void throwUnlessApplied() const;

    // A write not confirmed because its 2xx answer could not be read: no
    // JSON object (read by the door, or by the facade as its
    // WalletDataFormatError), or, on the facade, no JSON at all. Never said
    // of an object that confirms nothing ({}).
    bool unreadableAnswer() const { return unreadable_; }

    // The same outcome told in a page's own words (its status and code kept).
    WriteOutcome toldAs(QString text) const;

    // Whether the service settled the write, so that its key ends: applied,
    // held, or a refusal the service stated. A refusal of the client's own
    // guards sent nothing and leaves the key of an earlier attempt as it was.
    bool settled() const { return kind_ != Kind::NotConfirmed && settledByService_; }
    // Whether the write's key ends with this outcome: it was settled, and
    // not by a refusal for now (keepsKey), after which the same request may
    // still be carried out under its key.
    bool endsKey() const { return settled() && !(kind_ == Kind::Refused && keepsKey(statusCode_)); }
    // A refusal for now rather than of the request: 409 (the same key is
    // still being carried out, or conflicts), 425 (too early), 429 (too many
    // requests). The same intent goes again only under the same key.
    static bool keepsKey(std::optional<int> statusCode)
    {
        return statusCode && (*statusCode == 409 || *statusCode == 425 || *statusCode == 429);
    }

    static WriteOutcome applied(OrderedJson answer, QString text);
    static WriteOutcome held(OrderedJson answer, QString text);
    static WriteOutcome refused(QString text, std::optional<int> statusCode = std::nullopt,
                                std::optional<QString> errorCode = std::nullopt, bool statedByService = false);
    static WriteOutcome notConfirmed(QString text = QString());

    // The reading of an answer in hand with a 2xx status. `proof` is what
    // the route asks of an applied answer (OperationSpec::appliedProof).
    // `body` is what was sent: a rejection it asks for is no refusal.
    static WriteOutcome ofAnswer(const OrderedJson &answer, int statusCode = 200, const QStringList &proof = {},
                                 const std::optional<OrderedJson> &body = std::nullopt);
    // The reading of a 2xx response to `method path body`, its route's proof
    // included.
    static WriteOutcome ofResponse(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body,
                                   const HttpResponse &response);

private:
    // ofAnswer, where the route already asked for the rejection it reads.
    static WriteOutcome ofAnswerAsked(const OrderedJson &answer, int statusCode, const QStringList &proof,
                                      const std::optional<OrderedJson> &body, bool rejectionAsked);

public:
    // The reading of what a write threw: the client's not-confirmed end,
    // a refusal, or anything else after sending (not confirmed).
    static WriteOutcome ofFailure(const std::exception_ptr &failure);

    // Awaits one write of the facade and reads it; never throws. `body`:
    // what was sent, when known (a rejection it asks for is no refusal).
    static QCoro::Task<WriteOutcome> of(QCoro::Task<OrderedJson> write,
                                        std::optional<OrderedJson> body = std::nullopt);
    // The same for a write sent through the one send path
    // (WalletServiceBase::sendClassified), whose route gives the proof.
    static QCoro::Task<WriteOutcome> ofSent(QByteArray method, QString path, std::optional<OrderedJson> body,
                                            QCoro::Task<HttpResponse> write);

    // Whether a failed write may have been carried out: true unless the
    // service stated a refusal (a 4xx other than 408) or the request surely
    // never left (the client's own refusal, a connection never made).
    static bool leavesUnsettled(const TransportFailure &failure);

    // The client's own error code of a write left open by a 2xx answer that
    // could not be decoded, which the facade throws as not confirmed.
    static QString unreadableAnswerCode();

    // The texts the client gives when the service gave none.
    static QString appliedText();
    static QString heldText();
    static QString processingText();
    static QString refusedText();

private:
    Kind kind_ = Kind::NotConfirmed;
    QString text_;
    OrderedJson answer_;
    OrderedJson refusalAnswer_;
    std::optional<int> statusCode_;
    std::optional<int> answeredStatus_;
    std::optional<QString> errorCode_;
    std::optional<QJsonObject> kycData_;
    bool unreadable_ = false;
    bool settledByService_ = false;
};

// A write the service refused, thrown in its words (its text, status and
// code, stated by the service when it answered), with the answer that
// refused it when it came inside a 2xx (`success` false, an error stated,
// a failed status). The facade's write helpers throw it for such an
// answer, so that no caller is handed a refusal as an answer;
// WriteOutcome::ofFailure reads it back as the same refusal.
class WriteRefusedException : public WalletException
{
public:
    WriteRefusedException(const WalletException &stated, OrderedJson answer);
    ~WriteRefusedException() override;

    const OrderedJson &answer() const { return answer_; }

private:
    OrderedJson answer_;
};
