// zorvane-sandbox: a development wallet service on 127.0.0.1 with demo
// users and demo money (no real money). Its state lives in one SQLite file
// under the user's data folder, so a restart keeps balances and history.

#include "sandbox_http_server.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Service output goes through here: the startup lines below and, because main() hands this
// function to SandboxService as a console, the codes and links shown while requests are served.
void say(const QString &line)
{
    std::fprintf(stdout, "[sandbox] %s\n", line.toUtf8().constData());
    // When stdout is a pipe or a file, C buffers it in blocks. Without the flush, a program
    // waiting for the ready line could wait until the buffer fills.
    std::fflush(stdout);
}

// One row of the sign-in list printed at startup. The role is display text, not necessarily the
// user_type stored in the database.
struct DemoAccount {
    QString email;
    QString name;
    QString role;
};

// The accounts of the demo world to sign in with: the seeded users first,
// then the staff the features add (the second root, the founder); the
// many customers seeded for the admin lists are left out.
QList<DemoAccount> demoAccounts(SandboxStore &store)
{
    QList<DemoAccount> accounts;
    // E-mails already in the list, so that a seeded user who also matches the query below is not
    // shown twice.
    QStringList listed;
    for (const SandboxDemoUser &u : SandboxStore::demoUsers()) {
        accounts.append({u.email, u.displayName(), u.twoFactor ? u.role + QStringLiteral(", second facteur") : u.role});
        listed.append(u.email);
    }
    // The type test and the agent flag are alternatives, and either one is enough. Sorting by
    // e-mail after the creation time keeps the order steady for rows created at the same moment.
    QSqlQuery others = store.exec(QStringLiteral("SELECT email, first_name, last_name, user_type FROM users"
                                                 " WHERE email LIKE '%@demo.zorvane.cd'"
                                                 " AND (user_type IN ('root', 'superadmin') OR professional_agent = 1)"
                                                 " ORDER BY created_at, email"));
    while (others.next()) {
        const QString email = others.value(0).toString();
        if (listed.contains(email))
            continue;
        const QString type = others.value(3).toString();
        // The type wins over the agent flag: a superadmin who is also a professional agent is
        // shown as super administrator. The last branch can count on professional_agent = 1, as
        // the query lets no other type through without it.
        const QString role = type == u"root"         ? QStringLiteral("root, seconde validation")
                             : type == u"superadmin" ? QStringLiteral("fondateur, super administrateur")
                                                     : QStringLiteral("fondateur, agent professionnel");
        accounts.append({email, others.value(1).toString() + u' ' + others.value(2).toString(), role});
    }
    return accounts;
}

} // namespace

// Exit code 2 means a bad option value, 1 a store that did not open or a port that could not be
// bound; otherwise the event loop's code is returned.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Both names must be set before writableLocation() is called, since Qt builds the default data
    // folder from them. Changing either one moves that folder, and existing balances would no
    // longer be found there.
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
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Affiche aussi une ligne par opération traitée."));
    const QCommandLineOption releaseDelayOption(
        QStringLiteral("release-delay-minutes"),
        QStringLiteral("Délai avant la reprise des dépenses d’un compte protégé (24 heures par défaut)."),
        QStringLiteral("minutes"), QStringLiteral("1440"));
    parser.addOptions({portOption, dataOption, resetOption, baseOption, tokenOption, verboseOption, releaseDelayOption});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only a well-formed command line.
    parser.process(app);

    // A failed conversion yields 0, which is a valid port (pick a free one) and a valid delay, so
    // these two need a flag. The token lifetime needs none: its 0 is already refused by the test
    // for less than 1.
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int tokenSeconds = parser.value(tokenOption).toInt();
    bool delayOk = false;
    const int releaseDelayMinutes = parser.value(releaseDelayOption).toInt(&delayOk);
    // The upper limit keeps the later cast to quint16 exact: 65536 would turn into 0 and ask for
    // any free port.
    if (!portOk || port > 65535 || tokenSeconds < 1 || !delayOk || releaseDelayMinutes < 0) {
        std::fprintf(stderr, "zorvane-sandbox: invalid --port, --access-token-seconds or --release-delay-minutes\n");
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
    // The codes and links a person needs always show; the operations carried
    // out only when asked for.
    const SandboxService::Console quiet = [](const QString &) {};
    // The explicit conversion gives both branches of the conditional the same type. The server's
    // lambdas hold this object by reference, so it must be declared before the server and outlive
    // it.
    SandboxService service(store, say, parser.isSet(verboseOption) ? SandboxService::Console(say) : quiet);
    service.setAccessTokenSeconds(tokenSeconds);
    store.setReleaseDelayMinutes(releaseDelayMinutes);
    const QByteArray basePath = parser.value(baseOption).toUtf8();
    SandboxHttpServer server(
        basePath, [&service](const SandboxRequest &request) { return service.handle(request); },
        [&service](QByteArrayView method, const QStringList &segments, QByteArrayView contentType) {
            return service.bodyLimit(method, segments, contentType);
        });
    // Returns the port really in use, which differs from the requested one when that is 0. The
    // ready line therefore prints this value, and 0 here means failure.
    const quint16 bound = server.listenOnLoopback(quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "zorvane-sandbox: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }

    say(QStringLiteral("Données : %1").arg(file));
    say(QStringLiteral("Comptes de démonstration (mot de passe %1, PIN %2) — aucun argent réel :")
            .arg(SandboxStore::demoPassword, SandboxStore::demoPin));
    // Giving all three texts to one arg() call fills the markers in a single pass, so a name from
    // the database that contains %3 is printed as it is.
    for (const DemoAccount &account : demoAccounts(store))
        say(QStringLiteral("  %1 — %2 (%3)").arg(account.email, account.name, account.role));
    if (!parser.isSet(verboseOption))
        say(QStringLiteral("Les codes de vérification, les codes de retrait et les liens s’affichent ici ; --verbose affiche aussi chaque opération."));
    // The last line: whoever starts the service waits for it.
    say(QStringLiteral("Service prêt : http://127.0.0.1:%1%2").arg(bound).arg(QString::fromUtf8(basePath)));

    // Every change is committed when its request ends, so being stopped by
    // a signal at any time loses nothing.
    return app.exec();
}
