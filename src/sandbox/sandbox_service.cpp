/*
 * Turns one HTTP request into one reply by way of the registered features. The constructor
 * compiles every feature's route patterns into a flat list; handle() picks the best match, reads
 * the body as a form or as a JSON object, builds the context and runs the handler, directly or
 * through runMoneyRoute(). bodyLimit() uses the same route choice on the request's head alone, so
 * both judge an upload by the same route. A SandboxRefusal thrown on the way becomes the reply.
 */
#include "sandbox_service.h"

#include "sandbox_feature.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QJsonDocument>

namespace {

// Points into the registered features without owning them, so they and their route lists must stay
// in place while the service lives.
struct CompiledRoute {
    QByteArray method;
    // Each segment: a literal, or a parameter's name with `parameter` set.
    QStringList segments;
    QList<bool> parameter;
    int literals = 0;
    const SandboxRoute *route = nullptr;
    const SandboxFeature *feature = nullptr;
};

// A pattern "/users/{id}/cards" gives the segments users, id and cards, with the middle one marked
// as a parameter and two literals counted.
CompiledRoute compile(const SandboxFeature &feature, const SandboxRoute &route)
{
    CompiledRoute compiled;
    compiled.method = QByteArray(route.method);
    compiled.route = &route;
    compiled.feature = &feature;
    for (const QString &segment : QString::fromLatin1(route.pattern).split(u'/', Qt::SkipEmptyParts)) {
        const bool parameter = segment.startsWith(u'{') && segment.endsWith(u'}');
        compiled.segments.append(parameter ? segment.mid(1, segment.size() - 2) : segment);
        compiled.parameter.append(parameter);
        compiled.literals += parameter ? 0 : 1;
    }
    return compiled;
}

// `params` may be null when only the answer counts. On a mismatch it can already hold the values
// of earlier segments, so handle() fills it only from a route known to match.
bool matches(const CompiledRoute &route, const QStringList &segments, QHash<QString, QString> *params)
{
    if (route.segments.size() != segments.size())
        return false;
    for (int i = 0; i < segments.size(); ++i) {
        if (route.parameter.at(i)) {
            if (segments.at(i).isEmpty())
                return false;
            if (params)
                params->insert(route.segments.at(i), segments.at(i));
        } else if (route.segments.at(i) != segments.at(i)) {
            return false;
        }
    }
    return true;
}

// The route answering `method` on `segments`: of those that match, the one
// with the most literal segments. `otherMethodRefused` tells whether the
// path belongs to a feature that refuses other methods.
const CompiledRoute *bestRoute(const QList<CompiledRoute> &routes, QByteArrayView method, const QStringList &segments,
                               bool *otherMethodRefused)
{
    const CompiledRoute *best = nullptr;
    for (const CompiledRoute &route : routes) {
        if (!matches(route, segments, nullptr))
            continue;
        // The path fits but the method does not: the route is no candidate, yet one such feature
        // is enough to turn the final answer into "method not allowed".
        if (route.method != method) {
            if (otherMethodRefused)
                *otherMethodRefused = *otherMethodRefused || route.feature->refuseOtherMethods;
            continue;
        }
        // "/users/me" with two literals beats "/users/{id}" with one. On a tie the route
        // registered first stays, as the comparison is strict.
        if (!best || route.literals > best->literals)
            best = &route;
    }
    return best;
}

bool isMultipart(QByteArrayView contentType)
{
    return contentType.toByteArray().trimmed().toLower().startsWith("multipart/");
}

// No route gives 0, which handle() reads as "takes no form"; a route's own limit is capped by the
// server's upload limit.
qint64 multipartLimitOf(const CompiledRoute *route)
{
    return route ? qMin(route->route->multipartLimit, SandboxHttpServer::maxUploadBytes) : 0;
}

} // namespace

struct SandboxService::Routes {
    QList<CompiledRoute> list;
};

SandboxService::SandboxService(SandboxStore &store, Console console, Console activity)
    : store_(store)
    , console_(std::move(console))
    , activity_(activity ? std::move(activity) : console_)
    , routes_(std::make_unique<Routes>())
{
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        for (const SandboxRoute &route : feature->routes)
            routes_->list.append(compile(*feature, route));
    }
    for (const QString &conflict : SandboxFeatures::conflicts())
        console_(QStringLiteral("Routes en double : %1").arg(conflict));
}

// Defined here because the unique_ptr needs the complete Routes type to delete it, and the header
// only declares that type.
SandboxService::~SandboxService() = default;

QString SandboxService::unavailableText()
{
    return QStringLiteral("Fonction non disponible dans le bac à sable.");
}

SandboxReply SandboxService::handle(const SandboxRequest &request)
{
    const SandboxReply unavailable = SandboxReply::refusal(501, unavailableText(), QStringLiteral("sandbox_unavailable"));
    try {
        bool otherMethodRefused = false;
        const CompiledRoute *best = bestRoute(routes_->list, request.method, request.segments, &otherMethodRefused);
        // A form goes only to a route that takes one, parsed once here.
        std::optional<SandboxForm> form;
        if (isMultipart(request.header("Content-Type"))) {
            const qint64 limit = multipartLimitOf(best);
            if (limit <= 0)
                return unavailable;
            // Needed although bodyLimit() exists: that one never goes below maxBodyBytes, so a
            // route with a smaller limit can still receive a body too large for it.
            if (request.body.size() > limit)
                return SandboxReply::refusal(413, QStringLiteral("Requête trop volumineuse."),
                                             QStringLiteral("payload_too_large"));
            form = SandboxForm::parse(request.header("Content-Type"), request.body);
            if (!form)
                return SandboxReply::refusal(400, QStringLiteral("Formulaire invalide."), QStringLiteral("invalid_form"));
        }
        QJsonObject body;
        // A body sent with GET is ignored and a blank one counts as an empty object. Bad JSON is
        // refused before the route is looked at, so it gives 400 even on an unknown path.
        if (request.method != "GET" && !form && !request.body.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return SandboxReply::refusal(400, QStringLiteral("Requête JSON invalide."), QStringLiteral("invalid_json"));
            body = document.object();
        }
        if (!best)
            return otherMethodRefused ? SandboxReply::methodNotAllowed() : unavailable;
        QHash<QString, QString> params;
        // The choice above ran without collecting parameters; this second pass over the chosen
        // route fills them.
        matches(*best, request.segments, &params);
        // The context gets a pointer to the local form, null for other bodies, so a handler may
        // use it only until handle() returns.
        SandboxContext context(store_, console_, activity_, accessTokenSeconds_, request, body, std::move(params),
                               form ? &*form : nullptr);
        // A money route requires its key; a keyed one (no balance moves)
        // runs once per key when the client sends one.
        if (best->route->money || best->route->keyed)
            return context.runMoneyRoute(best->route->handler, best->route->stepKeys,
                                         best->route->keyed || best->route->repeatSafe);
        return best->route->handler(context);
    } catch (const SandboxRefusal &refusal) {
        return refusal.reply;
    }
}

qint64 SandboxService::bodyLimit(QByteArrayView method, const QStringList &segments, QByteArrayView contentType) const
{
    if (!isMultipart(contentType))
        return SandboxHttpServer::maxBodyBytes;
    // A multipart body for a route that takes none still gets the ordinary limit here; handle()
    // then refuses it.
    return qMax(SandboxHttpServer::maxBodyBytes, multipartLimitOf(bestRoute(routes_->list, method, segments, nullptr)));
}
