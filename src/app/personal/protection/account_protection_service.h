#pragma once

// The client of the account-protection endpoints: the signed-in user's
// protection status, self freeze and recovery codes; the emergency freeze,
// account and PIN recovery and the assisted PIN request of a user who is not
// signed in; and the operators' security cases. Stateless apart from the
// HTTP client; every failure is a WalletException whose message the screens
// show unchanged. Texts are sent as given: callers trim what they want
// trimmed.

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class HttpClient;
struct HttpResponse;
class OrderedJson;

class AccountProtectionService
{
public:
    // Over the app's HTTP client, or the given one.
    AccountProtectionService();
    explicit AccountProtectionService(HttpClient &client);

    // The signed-in user.
    QCoro::Task<QJsonObject> status();
    QCoro::Task<void> freezeSelf(QString password, QString pin, QString reason, QString actorId);
    QCoro::Task<QJsonObject> generateCodes(QString password, QString pin, QString actorId);

    // Without a session.
    QCoro::Task<void> report(QString email, QString recoveryCode, QString reason);
    QCoro::Task<void> recover(QString token, QString newPassword, QString newPin);
    QCoro::Task<QJsonObject> recoverPin(QString token, QString newPin);
    QCoro::Task<void> requestPinRecovery(QString email, QString fileName, QByteArray image, QString password);

    // Operators. The reads send no actor; the actions and the document
    // fetch only go out while `actorId` is the signed-in user.
    QCoro::Task<QJsonObject> cases(std::optional<QString> userId);
    QCoro::Task<QJsonObject> pinRecoveryCases();
    QCoro::Task<void> freezeUser(QString userId, QString reason, QString pin, QString actorId);
    QCoro::Task<QJsonObject> startPinRecovery(QString evidenceReference, QString actorId, QString method, QString pin,
                                              QString reason, std::optional<QString> requestId, QString userId);
    QCoro::Task<QJsonObject> verify(QString caseId, QString method, QString evidenceReference, QString pin,
                                    QString actorId);
    QCoro::Task<void> release(QString caseId, QString note, QString pin, QString actorId);
    // The identity image of a PIN-recovery request (`submitted`) or the one
    // recorded at enrolment: a JPEG or PNG of at most 10 MiB.
    QCoro::Task<QByteArray> pinRecoveryDocument(QString actorId, QString caseId, bool submitted);

    static constexpr qint64 maxDocumentBytes = 10 * 1024 * 1024;

private:
    // The one reader of a reply: a JSON object whose `success` is not false;
    // the object under `data` when there is one.
    QCoro::Task<QJsonObject> request(QCoro::Task<HttpResponse> sent);
    QCoro::Task<QJsonObject> getJson(QString path, OrderedJson query);
    QCoro::Task<QJsonObject> postJson(QString path, OrderedJson body, std::optional<QString> actorId);

    HttpClient &client_;
};
