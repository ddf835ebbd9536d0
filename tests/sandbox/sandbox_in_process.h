#pragma once

// Requests to the sandbox service in process, for the tests that drive it
// without its program: a request as the HTTP server would hand it over, and
// a demo user's sign-in.

#include "sandbox_http_server.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QStringList>

namespace sandbox_in_process {

// `target` is the path below the base path with its query; `token` and
// `key` are sent when not empty.
inline SandboxRequest request(const QByteArray &method, const QString &target, const QJsonObject &body,
                              const QString &token, const QByteArray &key = {})
{
    SandboxRequest request;
    request.method = method;
    request.path = target.section(u'?', 0, 0);
    request.segments = request.path.split(u'/', Qt::SkipEmptyParts);
    request.query = QUrlQuery(target.section(u'?', 1));
    if (!token.isEmpty())
        request.headers.append({"Authorization", "Bearer " + token.toUtf8()});
    if (!key.isEmpty())
        request.headers.append({"Idempotency-Key", key});
    if (!body.isEmpty())
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

// The access token of the demo user `who` ("amani"); a second factor's
// code is read from `console`, where the service wrote it.
inline QString signIn(SandboxService &service, const QStringList &console, const QString &who)
{
    QJsonObject credentials{{QStringLiteral("email"), SandboxStore::demoUser(who).email},
                            {QStringLiteral("password"), SandboxStore::demoPassword}};
    QJsonObject answer = service.handle(request("POST", QStringLiteral("/auth/login"), credentials, QString())).body;
    if (answer.value(QLatin1String("tfa_required")).toBool() && !console.isEmpty()) {
        credentials.insert(QStringLiteral("tfa_code"), console.last().section(QStringLiteral(" : "), -1).trimmed());
        answer = service.handle(request("POST", QStringLiteral("/auth/login"), credentials, QString())).body;
    }
    return answer.value(QLatin1String("token")).toString();
}

} // namespace sandbox_in_process
