// Start-up configuration: the service base address from the build-time text,
// and the launch link that becomes the first location.

#include "engine/engine_interface.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/zorvane_launch_navigation.h"

#include <QTest>
#include <QUrl>

namespace {

// 64 hexadecimal digits of both cases.
const QString token = QStringLiteral("ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789");
// Links carry the mixed-case token while expected results use this copy, because the link parsers
// take either case and return lower case. It must stay below token: both are set up at program
// start in the order written.
const QString lowerToken = token.toLower();

// Nothing is put between host and rest, so rest must bring its own leading slash. The host is read
// from AppConstants, which keeps these links in step with the one the parsers are meant to accept.
QString web(const QString &rest)
{
    return QStringLiteral("https://") + AppConstants::officialWebHost.toString() + rest;
}

// Appends t unchecked, so refusal rows can pass a token that is too short, too long or not
// hexadecimal.
QString cagnotteAppLink(const QString &t = token)
{
    return QStringLiteral("zorvane://app/cagnottes/invite/") + t;
}

// The web form hides the token between an API path and "/page". Text that a row adds to the
// result, such as "?" or "#top", therefore lands after "/page" and not after the token.
QString cagnotteWebLink(const QString &t = token)
{
    return web(QStringLiteral("/api/v1/public/cagnottes/") + t + QStringLiteral("/page"));
}

} // namespace

// Qt Test runs each slot once for every row made by the slot of the same name with the suffix
// _data. The location tests share state: captureArguments() stores a result that initialLocation()
// reads later, so a test has to capture before it reads.
class TestShellStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows for the rule behind resolveApiBaseUrl(): trim, replace an empty text or "auto" by the
    // loopback address, and otherwise remove the slashes at the end.
    void resolvesTheBaseAddress_data()
    {
        // Each row must stream its values in the order and with the types of these columns, and
        // QFETCH finds them by these names.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        const QString loopback = QStringLiteral("http://127.0.0.1/zorvane/api");
        QTest::newRow("auto") << "auto" << loopback;
        QTest::newRow("empty") << "" << loopback;
        QTest::newRow("white space only") << " \t \n" << loopback;
        QTest::newRow("auto with spaces") << "  auto  " << loopback;
        // The keyword is matched with case, so "AUTO" is treated as an address and comes back as
        // it is.
        QTest::newRow("AUTO is an address") << "AUTO" << "AUTO";
        // Trimming has to come first: while the two trailing spaces are there the text does not
        // end in a slash, and none of the three would be removed.
        QTest::newRow("spaces and three slashes") << "  https://zorvane.cd/api///  "
                                                 << "https://zorvane.cd/api";
        QTest::newRow("one slash") << "https://zorvane.cd/api/" << "https://zorvane.cd/api";
        QTest::newRow("unchanged") << "https://zorvane.cd/api" << "https://zorvane.cd/api";
        // Only slashes at the end go. The double slash after the port stays, and the single last
        // one is removed.
        QTest::newRow("inner slashes kept") << "http://10.0.0.2:8080//zorvane/api/"
                                            << "http://10.0.0.2:8080//zorvane/api";
    }

    void resolvesTheBaseAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        QCOMPARE(resolveApiBaseUrl(setting), expected);
    }

    // The program's address comes from the setting the build was configured
    // with (handed to this test by the build as well), resolved once.
    void buildTimeAddressIsResolvedOnce()
    {
        const QString setting = QString::fromUtf8(ZORVANE_TEST_API_BASE_URL_SETTING);
        const QString trimmed = setting.trimmed();
        // The expected address is worked out here without calling resolveApiBaseUrl(), so the test
        // holds for whichever setting the build was given and does not check the function against
        // itself.
        QString expected = QStringLiteral("http://127.0.0.1/zorvane/api");
        if (!trimmed.isEmpty() && trimmed != u"auto") {
            expected = trimmed;
            // A loop, since there may be several slashes: "api///" takes three passes to become
            // "api".
            while (expected.endsWith(u'/'))
                expected.chop(1);
        }
        QCOMPARE(AppConstants::apiBaseUrl(), expected);
        // Equal addresses show that both calls return a reference to one stored string. Returning
        // by value would break this line, as a temporary has no address to take.
        QCOMPARE(&AppConstants::apiBaseUrl(), &AppConstants::apiBaseUrl());
    }

    // Rows for captureArguments(): accepted links with the location they become, then the order
    // among several arguments, then links that must give no location.
    void capturesTheFirstLocation_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // empty: no first location

        // App and web links to the same pot must end in this one application path, with the token
        // in lower case.
        const QString pot = QStringLiteral("/cagnottes/invite/") + lowerToken;
        const QString event = QStringLiteral("/ticket-events/invite/") + lowerToken;
        // A checkout reference is "MP" and then 12 or 10 hexadecimal digits. Unlike tokens,
        // references are brought to upper case.
        const QString checkout12 = QStringLiteral("/checkout/MPABCDEF012345");
        const QString checkout10 = QStringLiteral("/checkout/MPABCDEF0123");

        // Every accepted form.
        QTest::newRow("pot, app scheme") << QStringList{cagnotteAppLink()} << pot;
        QTest::newRow("pot, web") << QStringList{cagnotteWebLink()} << pot;
        // 443 is the default port of https, so writing it out names the same place. The row with
        // port 8443 is the counterpart.
        QTest::newRow("pot, web port 443")
            << QStringList{QStringLiteral("https://%1:443/api/v1/public/cagnottes/%2/page")
                               .arg(AppConstants::officialWebHost, token)}
            << pot;
        // Scheme and host are compared without case. The path keeps its usual spelling here, so
        // the row says nothing about capitals in the path.
        QTest::newRow("pot, scheme and host in capitals")
            << QStringList{QStringLiteral("ZORVANE://APP/cagnottes/invite/") + token} << pot;
        QTest::newRow("event, app scheme")
            << QStringList{QStringLiteral("zorvane://app/ticket-events/invite/") + token} << event;
        QTest::newRow("event, web")
            << QStringList{web(QStringLiteral("/api/v1/public/ticket-events/") + token + QStringLiteral("/page"))}
            << event;
        QTest::newRow("checkout, app scheme, lower case")
            << QStringList{QStringLiteral("zorvane://app/checkout/mpabcdef012345")} << checkout12;
        QTest::newRow("checkout, app scheme, 10 digits")
            << QStringList{QStringLiteral("zorvane://app/checkout/MPABCDEF0123")} << checkout10;
        QTest::newRow("checkout, web") << QStringList{web(QStringLiteral("/checkout/MPabcdef0123"))} << checkout10;
        // The "/zorvane" prefix is accepted on the web host only; the same path under the app
        // scheme is refused further down.
        QTest::newRow("checkout, web with prefix")
            << QStringList{web(QStringLiteral("/zorvane/checkout/MPABCDEF012345"))} << checkout12;
        QTest::newRow("checkout, web host in capitals")
            << QStringList{QStringLiteral("HTTPS://") + AppConstants::officialWebHost.toString().toUpper()
                           + QStringLiteral("/checkout/MPABCDEF0123")}
            << checkout10;

        // Order: the first argument that is a link wins.
        QTest::newRow("option, pot, checkout")
            << QStringList{QStringLiteral("--verbose"), cagnotteAppLink(token.toUpper()),
                           QStringLiteral("zorvane://app/checkout/MPABCDEF0123")}
            << pot;
        // A refused link does not end the search. The first argument has 11 digits and is passed
        // over, and the event link after it is taken.
        QTest::newRow("refused link, then event")
            << QStringList{QStringLiteral("zorvane://app/checkout/MPABCDEF01234"),
                           QStringLiteral("zorvane://app/ticket-events/invite/") + token}
            << event;

        // Refusals.
        QTest::newRow("no arguments") << QStringList{} << QString();
        QTest::newRow("option word") << QStringList{QStringLiteral("--dev")} << QString();
        QTest::newRow("bare path") << QStringList{QStringLiteral("/cagnottes/invite/") + token} << QString();
        QTest::newRow("bare checkout path") << QStringList{QStringLiteral("/checkout/MPABCDEF0123")} << QString();
        // 11 lies between the two valid lengths, so this row fails if the parser tests for a range
        // of 10 to 12 digits.
        QTest::newRow("checkout, 11 digits")
            << QStringList{QStringLiteral("zorvane://app/checkout/MPABCDEF01234")} << QString();
        // Ten characters follow "MP", so the length is right and the "G" alone causes the refusal.
        QTest::newRow("checkout, not hexadecimal")
            << QStringList{QStringLiteral("zorvane://app/checkout/MPABCDEFG123")} << QString();
        // Twelve valid digits without the prefix, so only the missing "MP" can refuse it.
        QTest::newRow("checkout, no MP")
            << QStringList{QStringLiteral("zorvane://app/checkout/ABCDEF012345")} << QString();
        QTest::newRow("checkout, app scheme with prefix")
            << QStringList{QStringLiteral("zorvane://app/zorvane/checkout/MPABCDEF0123")} << QString();
        QTest::newRow("checkout, trailing slash")
            << QStringList{QStringLiteral("zorvane://app/checkout/MPABCDEF0123/")} << QString();
        QTest::newRow("web, port 8443")
            << QStringList{QStringLiteral("https://%1:8443/checkout/MPABCDEF0123").arg(AppConstants::officialWebHost)}
            << QString();
        QTest::newRow("web, query") << QStringList{web(QStringLiteral("/checkout/MPABCDEF0123?ref=x"))} << QString();
        // A lone "?" already makes a query, though an empty one. Testing the query text for
        // emptiness would let this link through.
        QTest::newRow("web, empty query") << QStringList{cagnotteWebLink() + u'?'} << QString();
        QTest::newRow("web, fragment") << QStringList{cagnotteWebLink() + QStringLiteral("#top")} << QString();
        QTest::newRow("web, user information")
            << QStringList{QStringLiteral("https://guest@%1/checkout/MPABCDEF0123").arg(AppConstants::officialWebHost)}
            << QString();
        QTest::newRow("web, other host")
            << QStringList{QStringLiteral("https://example.com/checkout/MPABCDEF0123")} << QString();
        // The host starts with the official name but belongs to another domain, so the whole host
        // has to be compared, not its beginning.
        QTest::newRow("web, look-alike host")
            << QStringList{QStringLiteral("https://%1.example.com/checkout/MPABCDEF0123")
                               .arg(AppConstants::officialWebHost)}
            << QString();
        QTest::newRow("plain http")
            << QStringList{QStringLiteral("http://%1/checkout/MPABCDEF0123").arg(AppConstants::officialWebHost)}
            << QString();
        // This row and the next swap the paths of the two forms: each path is valid only with its
        // own scheme and host.
        QTest::newRow("web, invitation path of the app")
            << QStringList{web(QStringLiteral("/cagnottes/invite/") + token)} << QString();
        QTest::newRow("app, public page path")
            << QStringList{QStringLiteral("zorvane://app/api/v1/public/cagnottes/") + token + QStringLiteral("/page")}
            << QString();
        // The app scheme takes no port at all, not even the 443 that the web form allows.
        QTest::newRow("app, any port") << QStringList{QStringLiteral("zorvane://app:443/cagnottes/invite/") + token}
                                       << QString();
        QTest::newRow("app, user information")
            << QStringList{QStringLiteral("zorvane://me@app/cagnottes/invite/") + token} << QString();
        QTest::newRow("app, other host") << QStringList{QStringLiteral("zorvane://web/cagnottes/invite/") + token}
                                         << QString();
        QTest::newRow("app, query") << QStringList{cagnotteAppLink() + QStringLiteral("?x=1")} << QString();
        QTest::newRow("app, fragment") << QStringList{cagnotteAppLink() + QStringLiteral("#x")} << QString();
        QTest::newRow("token of 63") << QStringList{cagnotteAppLink(token.left(63))} << QString();
        QTest::newRow("token of 65") << QStringList{cagnotteAppLink(token + u'a')} << QString();
        // 63 digits and a "g" make 64 characters, so the length passes and only the test for
        // hexadecimal digits refuses the token.
        QTest::newRow("token not hexadecimal") << QStringList{cagnotteAppLink(token.left(63) + u'g')} << QString();
        QTest::newRow("token, extra segment") << QStringList{cagnotteAppLink() + QStringLiteral("/x")} << QString();
        QTest::newRow("token, trailing slash") << QStringList{cagnotteAppLink() + u'/'} << QString();
        // "%2F" decodes to a slash, after which the path would equal an accepted one. An encoded
        // slash must not count as a separator.
        QTest::newRow("token, encoded character")
            << QStringList{QStringLiteral("zorvane://app/cagnottes/invite%2F") + token} << QString();
        QTest::newRow("other scheme") << QStringList{QStringLiteral("file:///cagnottes/invite/") + token} << QString();
    }

    void capturesTheFirstLocation()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // Every row captures afresh, which replaces the location left by the row before.
        ZorvaneLaunchNavigation::captureArguments(arguments);
        // No location is an empty optional, not an empty string, so the two cases need different
        // checks. On failure the message shows the location that was wrongly found.
        if (expected.isEmpty())
            QVERIFY2(!ZorvaneLaunchNavigation::initialLocation(),
                     qPrintable(ZorvaneLaunchNavigation::initialLocation().value_or(QString())));
        else
            QCOMPARE(ZorvaneLaunchNavigation::initialLocation(), std::optional<QString>(expected));
    }

    void aNewCaptureForgetsTheOldLocation()
    {
        ZorvaneLaunchNavigation::captureArguments({cagnotteAppLink()});
        QVERIFY(ZorvaneLaunchNavigation::initialLocation());
        // A capture without a link must clear the stored location instead of leaving it alone.
        ZorvaneLaunchNavigation::captureArguments({QStringLiteral("--no-link")});
        QVERIFY(!ZorvaneLaunchNavigation::initialLocation());
    }

    void bareInvitationPathsAreReadByTheLinkParsers()
    {
        // Inside the application a bare path is a link; only at launch is it skipped.
        QCOMPARE(CagnotteLinks::tokenFrom(QStringLiteral("  /cagnottes/invite/") + token), lowerToken);
        QCOMPARE(TicketingLinks::tokenFrom(QStringLiteral("/ticket-events/invite/") + token), lowerToken);
        QCOMPARE(CheckoutLinks::destination(QUrl(QStringLiteral("/zorvane/checkout/mpabcdef0123"))),
                 QStringLiteral("/checkout/MPABCDEF0123"));
        // After two leading slashes a URL reference names a host, so "cagnottes" would be the host
        // here and the path only "/invite/" with the token.
        QVERIFY(!CagnotteLinks::tokenFrom(QStringLiteral("//cagnottes/invite/") + token));
        // A parser reads its own kind of link only: a valid pot link gives no ticket token.
        QVERIFY(!TicketingLinks::tokenFrom(cagnotteAppLink()));
    }

    void userInformationIsOneRuleForTheThreeLinks()
    {
        // Empty user information names the same place; any other refuses the link.
        QCOMPARE(CagnotteLinks::tokenFrom(QStringLiteral("zorvane://@app/cagnottes/invite/") + token), lowerToken);
        QCOMPARE(TicketingLinks::tokenFrom(QStringLiteral("zorvane://@app/ticket-events/invite/") + token), lowerToken);
        QCOMPARE(CheckoutLinks::destination(QUrl(QStringLiteral("zorvane://@app/checkout/MPABCDEF0123"))),
                 QStringLiteral("/checkout/MPABCDEF0123"));
        // A name, a password without a name, and a name with an empty password. Looking at the
        // user name alone would miss ":pw@".
        for (const QString &user : {QStringLiteral("me@"), QStringLiteral(":pw@"), QStringLiteral("me:@")}) {
            QVERIFY2(!CagnotteLinks::tokenFrom(QStringLiteral("zorvane://") + user + QStringLiteral("app/cagnottes/invite/") + token),
                     qPrintable(user));
            QVERIFY2(!TicketingLinks::tokenFrom(QStringLiteral("zorvane://") + user + QStringLiteral("app/ticket-events/invite/") + token),
                     qPrintable(user));
            QVERIFY2(!CheckoutLinks::destination(QUrl(QStringLiteral("zorvane://") + user + QStringLiteral("app/checkout/MPABCDEF0123"))),
                     qPrintable(user));
        }
    }

    void engineArgumentsReachTheCaptureUnchanged()
    {
        // What the program hands over: every argument after the program name, in UTF-8.
        const QStringList given{QStringLiteral("--thème=sombre"), QStringLiteral("Kinshasa — café"),
                                cagnotteWebLink(), QStringLiteral("zorvane://app/checkout/MPABCDEF0123")};
        EngineContext context;
        for (const QString &argument : given)
            context.arguments.append(argument.toUtf8());

        // The accents and the long dash only survive if the bytes are decoded as UTF-8, the
        // encoding they were given in above.
        const QStringList received = ZorvaneLaunchNavigation::argumentsFromUtf8(context.arguments);
        QCOMPARE(received, given);
        ZorvaneLaunchNavigation::captureArguments(received);
        // The first two arguments are no links, and the pot link stands before the checkout link,
        // so the pot wins.
        QCOMPARE(ZorvaneLaunchNavigation::initialLocation(),
                 std::optional<QString>(QStringLiteral("/cagnottes/invite/") + lowerToken));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestShellStartUp)
#include "tst_shell_start_up.moc"
