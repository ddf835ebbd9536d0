#include "sandbox_service.h"

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QJsonDocument>

namespace {

struct CompiledRoute {
    QByteArray method;
    // Each segment: a literal, or a parameter's name with `parameter` set.
    QStringList segments;
    QList<bool> parameter;
    int literals = 0;
    const SandboxRoute *route = nullptr;
    const SandboxFeature *feature = nullptr;
};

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

} // namespace

struct SandboxService::Routes {
    QList<CompiledRoute> list;
};

SandboxService::SandboxService(SandboxStore &store, Console console)
    : store_(store)
    , console_(std::move(console))
    , routes_(std::make_unique<Routes>())
{
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        for (const SandboxRoute &route : feature->routes)
            routes_->list.append(compile(*feature, route));
    }
    for (const QString &conflict : SandboxFeatures::conflicts())
        console_(QStringLiteral("Routes en double : %1").arg(conflict));
}

SandboxService::~SandboxService() = default;

QString SandboxService::unavailableText()
{
    return QStringLiteral("Fonction non disponible dans le bac à sable.");
}

SandboxReply SandboxService::handle(const SandboxRequest &request)
{
    const SandboxReply unavailable = SandboxReply::refusal(501, unavailableText(), QStringLiteral("sandbox_unavailable"));
    try {
        // Uploads (photos, documents) go to the real service only, except the
        // funding evidence, whose handler reads its own form.
        const bool multipart = request.header("Content-Type").startsWith("multipart/");
        if (multipart && !(request.method == "POST" && request.path == u"/v1/funding-evidence"))
            return unavailable;
        QJsonObject body;
        if (request.method != "GET" && !multipart && !request.body.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return SandboxReply::refusal(400, QStringLiteral("Requête JSON invalide."), QStringLiteral("invalid_json"));
            body = document.object();
        }

        const CompiledRoute *best = nullptr;
        bool otherMethodRefused = false;
        for (const CompiledRoute &route : routes_->list) {
            if (!matches(route, request.segments, nullptr))
                continue;
            if (route.method != request.method) {
                otherMethodRefused = otherMethodRefused || route.feature->refuseOtherMethods;
                continue;
            }
            if (!best || route.literals > best->literals)
                best = &route;
        }
        if (!best)
            return otherMethodRefused ? SandboxReply::methodNotAllowed() : unavailable;
        QHash<QString, QString> params;
        matches(*best, request.segments, &params);
        SandboxContext context(store_, console_, accessTokenSeconds_, request, body, std::move(params));
        return best->route->handler(context);
    } catch (const SandboxRefusal &refusal) {
        return refusal.reply;
    }
}
