/*
 * Fetches and resolves professional badges over HTTP and turns raw answers into typed values or
 * French error texts. Both calls take the same path: request, check of the answer object, check of
 * the required fields, then a filled struct, so the caller gets a complete value or an exception.
 * Failures of either exception type caught here get their text from the same status table. The
 * label functions at the end are plain lookups from server codes to display words and need no
 * client.
 */
#include "professional_badge_service.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "personal/transfers/public_user_number.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ProfessionalBadgeService {

namespace {

// An empty optional equals none of the listed codes, so a request that got no answer ends at the
// retry text, just as a 500 does.
QString messageForStatus(std::optional<int> status)
{
    if (status == 401)
        return QStringLiteral("Reconnectez-vous pour utiliser les badges.");
    if (status == 403)
        return QStringLiteral("Votre identité ne dispose pas de cet accès aux badges.");
    if (status == 404 || status == 409 || status == 410)
        return QStringLiteral("Badge invalide ou expiré. Demandez un nouveau badge.");
    return unavailableRetryText();
}

// The answer object when `success` is exactly true.
QJsonObject successObject(const HttpResponse &response)
{
    // Comparing with a boolean QJsonValue compares the type too: an absent key, the number 1 and
    // the string "true" all throw.
    const QJsonValue value = response.data.toQJson();
    if (!value.isObject() || value.toObject().value(QStringLiteral("success")) != QJsonValue(true))
        throw WalletException(QStringLiteral("Le service de badge est indisponible."));
    return value.toObject();
}

// A failure of the exchange, told by the status of its answer (none when
// nothing came back or the client refused to send).
WalletException transportError(const TransportFailure &failure)
{
    std::optional<int> status;
    if (failure.response())
        status = failure.response()->statusCode;
    return WalletException(messageForStatus(status));
}

} // namespace

QString unavailableRetryText()
{
    return QStringLiteral("Le service de badge est indisponible. Réessayez.");
}

// The coroutine keeps its own copy of actorId across the suspension, but client is a reference, so
// its owner must keep it alive until the task ends.
QCoro::Task<IssuedProfessionalBadge> issue(HttpClient &client, QString actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    const OrderedJson noQuery;
    HttpResponse response;
    try {
        response = co_await client.get(QStringLiteral("/v1/professional-badge"), noQuery, std::move(options));
    } catch (const TransportFailure &failure) {
        throw transportError(failure);
    }
    const QJsonObject answer = successObject(response);
    const QJsonValue qr = answer.value(QStringLiteral("qr_string"));
    const QJsonValue expires = answer.value(QStringLiteral("expires_at"));
    IssuedProfessionalBadge badge;
    // A missing key reads as an undefined value, not a string. Both members then keep their
    // defaults, and the check below rejects them with the same text as a malformed code or an
    // unparsable date. A date already past is accepted here; the sheet compares it with its own
    // clock.
    if (qr.isString() && expires.isString()) {
        badge.qr = qr.toString();
        badge.expiresAt = QDateTime::fromString(expires.toString(), Qt::ISODateWithMs);
    }
    if (!ProfessionalBadgeQr::isValid(badge.qr) || !badge.expiresAt.isValid())
        throw WalletException(QStringLiteral("Le badge ne peut pas être affiché."));
    co_return badge;
}

QCoro::Task<ProfessionalBadgeVerification> verify(HttpClient &client, QString actorId, QString qr)
{
    if (!ProfessionalBadgeQr::isValid(qr))
        throw WalletException(QStringLiteral("Ce QR ne correspond pas à un badge Zorvane."));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_string"), OrderedJson(qr));
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    HttpResponse response;
    try {
        response = co_await WalletReader::post(client, QStringLiteral("/v1/professional-badge/resolve"), std::move(body),
                                               std::move(options));
    } catch (const WalletException &failure) {
        // Just the status survives from the caught failure, its own text is dropped: a 409 reads
        // as an invalid or expired badge.
        throw WalletException(messageForStatus(failure.statusCode()));
    }
    const QJsonObject answer = successObject(response);
    const std::optional<qint64> number = publicUserNumber(answer.value(QStringLiteral("user_number")));
    const QJsonValue role = answer.value(QStringLiteral("role"));
    const QJsonValue status = answer.value(QStringLiteral("status"));
    const QJsonValue assignments = answer.value(QStringLiteral("assignments"));
    // Types are checked, not values: an unknown role or status code passes and gets a fallback
    // label later. The number must be tested before it is dereferenced below.
    if (!number || !role.isString() || !status.isString() || !assignments.isArray())
        throw WalletException(QStringLiteral("Le badge ne peut pas être vérifié."));
    ProfessionalBadgeVerification result;
    result.userNumber = *number;
    result.role = role.toString();
    result.status = status.toString();
    for (const QJsonValue &entry : assignments.toArray()) {
        const QJsonObject item = entry.toObject();
        const QJsonValue scope = item.value(QStringLiteral("scope"));
        const QJsonValue itemRole = item.value(QStringLiteral("role"));
        const QJsonValue itemStatus = item.value(QStringLiteral("status"));
        // On an entry that is not an object, toObject() gives an empty one, so the reads above can
        // precede this test. One malformed entry rejects the whole verification instead of
        // yielding a partial list.
        if (!entry.isObject() || !scope.isString() || !itemRole.isString() || !itemStatus.isString())
            throw WalletException(QStringLiteral("Les affectations du badge sont indisponibles."));
        ProfessionalBadgeAssignment assignment;
        const QJsonValue label = item.value(QStringLiteral("label"));
        // The label may be missing: it then stays unset and the sheet names the place by its
        // scope.
        if (label.isString())
            assignment.label = label.toString();
        assignment.role = itemRole.toString();
        assignment.scope = scope.toString();
        assignment.status = itemStatus.toString();
        result.assignments.append(assignment);
    }
    co_return result;
}

QString roleLabel(const QString &role)
{
    // Built once, on the first call. Keys match exactly, case included, so "Admin" gets the
    // fallback. Two codes share "Guichetier", so a label cannot be mapped back to its code.
    static const QHash<QString, QString> labels{
        {QStringLiteral("root"), QStringLiteral("Root")},
        {QStringLiteral("superadmin"), QStringLiteral("Superadministrateur")},
        {QStringLiteral("admin"), QStringLiteral("Administrateur")},
        {QStringLiteral("bank_admin"), QStringLiteral("Administrateur bancaire")},
        {QStringLiteral("bank_staff"), QStringLiteral("Guichetier")},
        {QStringLiteral("teller"), QStringLiteral("Guichetier")},
        {QStringLiteral("agency_admin"), QStringLiteral("Administrateur de point de service")},
        {QStringLiteral("agency"), QStringLiteral("Agent de point de service")},
        {QStringLiteral("manager"), QStringLiteral("Gérant")},
        {QStringLiteral("supervisor"), QStringLiteral("Superviseur")},
        {QStringLiteral("operator"), QStringLiteral("Opérateur")},
        {QStringLiteral("cashier"), QStringLiteral("Caissier")},
    };
    return labels.value(role, QStringLiteral("Fonction non renseignée"));
}

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("inactive"), QStringLiteral("Inactif")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
        {QStringLiteral("unassigned"), QStringLiteral("Sans affectation")},
    };
    // An unknown status gets its own word, so it cannot be read as active.
    return labels.value(status, QStringLiteral("Indisponible"));
}

QString scopeLabel(const QString &scope)
{
    if (scope == u"bank")
        return QStringLiteral("Banque");
    if (scope == u"cabine")
        return QStringLiteral("Cabine");
    if (scope == u"agency")
        return QStringLiteral("Agence");
    return QStringLiteral("Affectation Zorvane");
}

} // namespace ProfessionalBadgeService
