// zorvane-sandbox: a development wallet service on 127.0.0.1 with demo
// users and demo money (no real money). Its state lives in one SQLite file
// under the user's data folder, so a restart keeps balances and history.

#include "sandbox_http_server.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fprintf(stdout, "[sandbox] %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvane-sandbox"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Service de portefeuille de démonstration (bac à sable) sur 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port d’écoute (0 : un port libre)."),
                                        QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Dossier des données du bac à sable."),
                                        QStringLiteral("dossier"));
    const QCommandLineOption resetOption(QStringLiteral("reset"), QStringLiteral("Repart des données de démonstration."));
    const QCommandLineOption baseOption(QStringLiteral("base-path"), QStringLiteral("Chemin de base du service."),
                                        QStringLiteral("chemin"), QStringLiteral("/zorvane/api"));
    const QCommandLineOption tokenOption(QStringLiteral("access-token-seconds"),
                                         QStringLiteral("Durée de vie d’un jeton d’accès."), QStringLiteral("secondes"),
                                         QStringLiteral("900"));
    parser.addOptions({portOption, dataOption, resetOption, baseOption, tokenOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int tokenSeconds = parser.value(tokenOption).toInt();
    if (!portOk || port > 65535 || tokenSeconds < 1) {
        std::fprintf(stderr, "zorvane-sandbox: invalid --port or --access-token-seconds\n");
        return 2;
    }
    QString folder = parser.value(dataOption);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString file = QDir(folder).filePath(QStringLiteral("sandbox.sqlite"));

    SandboxStore store;
    QString error;
    if (!store.open(file, parser.isSet(resetOption), &error)) {
        std::fprintf(stderr, "zorvane-sandbox: %s\n", error.toUtf8().constData());
        return 1;
    }
    SandboxService service(store, say);
    service.setAccessTokenSeconds(tokenSeconds);
    const QByteArray basePath = parser.value(baseOption).toUtf8();
    SandboxHttpServer server(
        basePath, [&service](const SandboxRequest &request) { return service.handle(request); },
        [&service](QByteArrayView method, const QStringList &segments, QByteArrayView contentType) {
            return service.bodyLimit(method, segments, contentType);
        });
    const quint16 bound = server.listenOnLoopback(quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "zorvane-sandbox: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }

    say(QStringLiteral("Données : %1").arg(file));
    say(QStringLiteral("Comptes de démonstration (mot de passe %1, PIN %2) — aucun argent réel :")
            .arg(SandboxStore::demoPassword, SandboxStore::demoPin));
    for (const SandboxDemoUser &u : SandboxStore::demoUsers()) {
        say(QStringLiteral("  %1 — %2 (%3)%4").arg(u.email, u.displayName(), u.role,
                                                    u.twoFactor ? QStringLiteral(", second facteur") : QString()));
    }
    // The last line: whoever starts the service waits for it.
    say(QStringLiteral("Service prêt : http://127.0.0.1:%1%2").arg(bound).arg(QString::fromUtf8(basePath)));

    // Every change is committed when its request ends, so being stopped by
    // a signal at any time loses nothing.
    return app.exec();
}
