// The route table: which pages a location stacks, what each builder hands its
// screen, screen identities, redirects, gates and the screen catalogue.

#include "foundation/shell/module_index.h"
#include "foundation/shell/route_table.h"

#include <QJsonObject>
#include <QTest>

// Stand-ins for the record extras that screens take; the table knows them
// only by their metatype names.
struct ZorvaneQrPayload {
    // Two payloads built from the same text are equal, so a test that needs two distinct objects
    // must tell them apart by the identity it passes to match().
    QString code;
    // QVariant uses this operator to compare the records it holds. Without it, two variants with
    // the same record would not be equal and the comparison of argument maps in passesArguments
    // would fail.
    bool operator==(const ZorvaneQrPayload &) const = default;
};
// The macro has to stand at global scope, so the records are declared before the unnamed
// namespace. That also keeps their metatype names bare, with no namespace prefix in front.
Q_DECLARE_METATYPE(ZorvaneQrPayload)

struct ContactPaymentIntent {
    QString reference;
    bool operator==(const ContactPaymentIntent &) const = default;
};
Q_DECLARE_METATYPE(ContactPaymentIntent)

struct DebtProposalMode {
    // The debts row uses 1, not this default, so a record that was rebuilt empty on its way
    // through the table would not compare equal.
    int mode = 0;
    bool operator==(const DebtProposalMode &) const = default;
};
Q_DECLARE_METATYPE(DebtProposalMode)

// Not a type any screen takes.
struct UnrelatedRecord {
    int value = 0;
    bool operator==(const UnrelatedRecord &) const = default;
};
// Declared like the other records so that a row can hand the table a genuine record of the wrong
// type. That shows the choice rests on which record it is, and not merely on its being neither
// text nor map.
Q_DECLARE_METATYPE(UnrelatedRecord)

namespace {

using Kind = RouteMatch::Kind;

// The tests share this one const instance and none of them prepares it, so they do not depend on
// the order in which they run.
const RouteTable &table()
{
    return RouteTable::instance();
}

// "name=type:value" for every argument, sorted by name, so that a mismatch
// shows both sides and the value's type counts (7.0 is not 7).
QString describe(const QVariantMap &arguments)
{
    // For the default /kyc page this yields "pendingReview=bool:false; targetLevel=int:2".
    // QVariantMap iterates in key order, which is where the sorting comes from.
    QStringList parts;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        const QVariant &value = it.value();
        QString shown = value.toString();
        // User metatypes start at QMetaType::User, and toString() has no text for these records,
        // so a fixed mark stands for them. Two records of one type but with different contents
        // therefore look the same in this description.
        if (value.metaType().id() == QMetaType::Bool)
            shown = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (value.metaType().id() >= QMetaType::User)
            shown = QStringLiteral("<record>");
        // A variant without a value has no type name, so it prints as "email=:", whereas an empty
        // text prints as "userId=QString:". Tests that tell an absent argument from an empty one
        // rely on this.
        parts.append(it.key() + u'=' + QString::fromLatin1(value.metaType().name()) + u':' + shown);
    }
    return parts.join(QStringLiteral("; "));
}

// Collects the declared patterns, such as "/organizations/:orgId", in stack order with the
// outermost page first. Comparing the lists therefore checks the number and the order of the pages
// too.
QStringList routePathsOf(const RouteMatch &match)
{
    QStringList paths;
    for (const RoutePage &page : match.pages)
        paths.append(page.routePath);
    return paths;
}

QStringList screensOf(const RouteMatch &match)
{
    QStringList screens;
    for (const RoutePage &page : match.pages)
        screens.append(page.screen);
    return screens;
}

// Collects what each page matched in the actual location, with the parameters filled in:
// "/organizations/O1" where routePathsOf gives "/organizations/:orgId".
QStringList locationsOf(const RouteMatch &match)
{
    QStringList locations;
    for (const RoutePage &page : match.pages)
        locations.append(page.matchedLocation);
    return locations;
}

// Turns the optional key into text so that a failed comparison can print it. An empty key becomes
// "key " and no key becomes "<unkeyed>", so the two never look alike.
QString keyText(const std::optional<QString> &key)
{
    return key ? QStringLiteral("key ") + *key : QStringLiteral("<unkeyed>");
}

// Each call wraps a new record, so nothing in the variant says whether two calls mean the same
// object. The key tests state that through the identity argument instead.
QVariant payload(const QString &code)
{
    return QVariant::fromValue(ZorvaneQrPayload{code});
}

QVariant contact(const QString &reference)
{
    return QVariant::fromValue(ContactPaymentIntent{reference});
}

// The arguments the checkout screen gets when the extra gives nothing usable. The types matter:
// amount is a double, recipientId an empty text, while orderId and paymentCode are present but
// hold no value. Other checkout rows start from this map and change one entry.
QVariantMap checkoutDefaults()
{
    return {{QStringLiteral("amount"), 0.0},
            {QStringLiteral("currency"), QStringLiteral("USD")},
            {QStringLiteral("recipientName"), QStringLiteral("Marchand Zorvane")},
            {QStringLiteral("recipientId"), QString()},
            {QStringLiteral("orderId"), QVariant()},
            {QStringLiteral("paymentCode"), QVariant()}};
}

// Takes the map by value, so the caller's defaults stay as they were and can serve the next row.
// insert() replaces an entry that already exists, which leaves exactly one argument different from
// the defaults.
QVariantMap with(QVariantMap map, const QString &key, const QVariant &value)
{
    map.insert(key, value);
    return map;
}

} // namespace

// Most tests here come in pairs: the function ending in _data fills a table of rows, and the one
// without the ending runs once for each row. A run passes a location to match(), at times with an
// extra and an identity, and then inspects the RouteMatch. Its pages are stacked outermost first,
// so pages.last() is the page the location names and the ones before it lie underneath.
class TestRouteTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declaresEveryRouteInOrder()
    {
        // The total is the 14 top-level paths plus the 210 paths of the nine branches, both
        // checked below. Adding a route means changing this number together with the list or the
        // size it belongs to.
        QCOMPARE(table().routeCount(), 224);
        const QStringList topLevel{
            "/", "/about", "/help-manual", "/release-notes", "/onboarding", "/login", "/register",
            "/recover-phone", "/account-security/cases", "/security", "/access-denied", "/company-treasury",
            "/cagnottes/invite/:token", "/ticket-events/invite/:token"};
        // Compares ordered lists, so moving a top-level route fails here even when the total stays
        // the same.
        QCOMPARE(table().topLevelPaths(), topLevel);

        // One size for each branch, at the index match() reports as branch: /dashboard is in
        // branch 0, /organizations in 5, /admin in 6, /root in 7 and /discover in 8.
        const QList<int> sizes{2, 3, 1, 12, 6, 106, 16, 62, 2};
        int inBranches = 0;
        for (int branch = 0; branch < 9; ++branch) {
            QCOMPARE(table().branchPaths(branch).size(), sizes.at(branch));
            inBranches += sizes.at(branch);
        }
        // 2 + 3 + 1 + 12 + 6 + 106 + 16 + 62 + 2 gives 210. This checks the sizes listed above
        // against each other, since the loop has already compared them with the table.
        QCOMPARE(inBranches, 208 + 2);
        // An index just past the last branch gives an empty list.
        QVERIFY(table().branchPaths(9).isEmpty());

        const QStringList root = table().branchPaths(7);
        // Fixes the neighbours of the personnel list: the detail route follows its parent
        // directly, and the next sibling comes after both. branchPaths thus lists a nested route
        // right behind the page it is nested in.
        const qsizetype personnel = root.indexOf(QStringLiteral("/root/personnel"));
        QCOMPARE(root.at(personnel - 1), QStringLiteral("/root/financial-account-register"));
        QCOMPARE(root.at(personnel + 1), QStringLiteral("/root/personnel/:number/:userId"));
        QCOMPARE(root.at(personnel + 2), QStringLiteral("/root/enterprise-accounts"));

        // The literal children come before the event page, so they win.
        const QStringList personal = table().branchPaths(5);
        QVERIFY(personal.indexOf("/ticket-events/weekend-passes") < personal.indexOf("/ticket-events/:eventId"));
        QVERIFY(personal.indexOf("/ticket-events/tournaments") < personal.indexOf("/ticket-events/:eventId"));
    }

    // A branch of -1 means the page belongs to no branch. The three lists run in parallel with one
    // entry for each stacked page, outermost first, so a new row needs lists of equal length.
    void stacksPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("branch");
        QTest::addColumn<QStringList>("routePaths");
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<QStringList>("locations");

        QTest::newRow("splash") << "/" << -1 << QStringList{"/"} << QStringList{"SplashScreen"} << QStringList{"/"};
        QTest::newRow("invitation page is top-level")
            << "/cagnottes/invite/abc" << -1 << QStringList{"/cagnottes/invite/:token"}
            << QStringList{"CagnotteDetailScreen"} << QStringList{"/cagnottes/invite/abc"};
        // Each level adds a page and keeps the locations before it: /organizations, then
        // /organizations/O1, then /organizations/O1/payroll.
        QTest::newRow("payroll stacks three pages")
            << "/organizations/O1/payroll" << 5
            << QStringList{"/organizations", "/organizations/:orgId", "/organizations/:orgId/payroll"}
            << QStringList{"OrganizationsScreen", "OrganizationDetailScreen", "OrganizationPayrollScreen"}
            << QStringList{"/organizations", "/organizations/O1", "/organizations/O1/payroll"};
        // "create" would also fit the :orgId parameter. The row expects the literal route, so the
        // creation form opens and not the page of an organization called "create".
        QTest::newRow("organization create is literal")
            << "/organizations/create" << 5 << QStringList{"/organizations", "/organizations/create"}
            << QStringList{"OrganizationsScreen", "CreateOrganizationScreen"}
            << QStringList{"/organizations", "/organizations/create"};
        // The single entry shows that no profile page is put underneath. The query appears nowhere
        // in the location, though it still feeds the page's arguments.
        QTest::newRow("profile edit stands alone")
            << "/profile/edit?section=contact" << 5 << QStringList{"/profile/edit"}
            << QStringList{"ProfileEditScreen"} << QStringList{"/profile/edit"};
        QTest::newRow("tournaments list")
            << "/ticket-events/tournaments" << 5 << QStringList{"/ticket-events", "/ticket-events/tournaments"}
            << QStringList{"TicketingScreen", "TournamentScreen"}
            << QStringList{"/ticket-events", "/ticket-events/tournaments"};
        // The same screen stands twice in this stack, once for the list and once for the single
        // tournament. The two pages differ in their route and in the tournamentId they receive,
        // which has no value for the list.
        QTest::newRow("one tournament")
            << "/ticket-events/tournaments/T9" << 5
            << QStringList{"/ticket-events", "/ticket-events/tournaments", "/ticket-events/tournaments/:tournamentId"}
            << QStringList{"TicketingScreen", "TournamentScreen", "TournamentScreen"}
            << QStringList{"/ticket-events", "/ticket-events/tournaments", "/ticket-events/tournaments/T9"};
        QTest::newRow("weekend passes")
            << "/ticket-events/weekend-passes" << 5 << QStringList{"/ticket-events", "/ticket-events/weekend-passes"}
            << QStringList{"TicketingScreen", "WeekendPassScreen"}
            << QStringList{"/ticket-events", "/ticket-events/weekend-passes"};
        QTest::newRow("event page")
            << "/ticket-events/E1" << 5 << QStringList{"/ticket-events", "/ticket-events/:eventId"}
            << QStringList{"TicketingScreen", "TicketEventScreen"} << QStringList{"/ticket-events", "/ticket-events/E1"};
        // Gives the same screens as the /ticket-events row. What sets transport apart is the
        // transportMode argument, checked in passesArguments.
        QTest::newRow("transport event page")
            << "/transport/E1" << 5 << QStringList{"/transport", "/transport/:eventId"}
            << QStringList{"TicketingScreen", "TicketEventScreen"} << QStringList{"/transport", "/transport/E1"};
        QTest::newRow("vote results")
            << "/votes/V1/results" << 5 << QStringList{"/votes", "/votes/:voteId", "/votes/:voteId/results"}
            << QStringList{"VotesScreen", "VoteDetailScreen", "VoteResultsScreen"}
            << QStringList{"/votes", "/votes/V1", "/votes/V1/results"};
        // Although the path starts with /withdraw/tickets, neither the withdrawal page nor the
        // ticket list lies beneath it. A shared prefix does not make a route nested.
        QTest::newRow("withdraw tickets are their own route")
            << "/withdraw/tickets/K1" << 5 << QStringList{"/withdraw/tickets/:ticketId"}
            << QStringList{"WithdrawalTicketScreen"} << QStringList{"/withdraw/tickets/K1"};
        QTest::newRow("checkout with a code")
            << "/checkout/MP123" << 5 << QStringList{"/checkout/:paymentCode"} << QStringList{"CheckoutScreen"}
            << QStringList{"/checkout/MP123"};
        QTest::newRow("admin child under the gated dashboard")
            << "/admin/mobile-money/channels" << 6
            << QStringList{"/admin", "/admin/mobile-money", "/admin/mobile-money/channels"}
            << QStringList{"AdminDashboardScreen", "AdminMobileMoneyScreen", "AdminMobileMoneyChannelsScreen"}
            << QStringList{"/admin", "/admin/mobile-money", "/admin/mobile-money/channels"};
        // One route may take several segments in a single step: there is no page for /root/entity
        // or /root/entity/bank, so the stack goes straight from the dashboard to the detail.
        QTest::newRow("root entity with two parameters")
            << "/root/entity/bank/B7" << 7 << QStringList{"/root", "/root/entity/:entityType/:entityId"}
            << QStringList{"RootDashboardScreen", "RootEntityDetailScreen"} << QStringList{"/root", "/root/entity/bank/B7"};
        QTest::newRow("personnel detail")
            << "/root/personnel/12/U5" << 7
            << QStringList{"/root", "/root/personnel", "/root/personnel/:number/:userId"}
            << QStringList{"RootDashboardScreen", "RootPersonnelScreen", "RootPersonnelDetailScreen"}
            << QStringList{"/root", "/root/personnel", "/root/personnel/12/U5"};
        QTest::newRow("discovery detail")
            << "/discover/merchant/M1" << 8 << QStringList{"/discover", "/discover/:kind/:reference"}
            << QStringList{"DiscoverScreen", "DiscoverDetailScreen"} << QStringList{"/discover", "/discover/merchant/M1"};
        QTest::newRow("trailing slash is dropped")
            << "/kyc/" << 5 << QStringList{"/kyc"} << QStringList{"KycScreen"} << QStringList{"/kyc"};
        // The slash goes even when a query follows it: "/organizations/O1/?x=1" is matched as
        // "/organizations/O1".
        QTest::newRow("trailing slash of a child")
            << "/organizations/O1/?x=1" << 5 << QStringList{"/organizations", "/organizations/:orgId"}
            << QStringList{"OrganizationsScreen", "OrganizationDetailScreen"}
            << QStringList{"/organizations", "/organizations/O1"};
        // The path is split into segments before escapes are decoded. Decoding first would turn
        // O%2F1 into the two segments "O" and "1", which is a different path.
        QTest::newRow("encoded segment stays the page's location")
            << "/organizations/O%2F1" << 5 << QStringList{"/organizations", "/organizations/:orgId"}
            << QStringList{"OrganizationsScreen", "OrganizationDetailScreen"}
            << QStringList{"/organizations", "/organizations/O%2F1"};
        // An empty path is read as "/", also when only a query is given, as in the next row.
        QTest::newRow("empty path is the splash") << "" << -1 << QStringList{"/"} << QStringList{"SplashScreen"}
                                                  << QStringList{"/"};
        QTest::newRow("query on the empty path") << "?x=1" << -1 << QStringList{"/"} << QStringList{"SplashScreen"}
                                                 << QStringList{"/"};
        // The fragment is cut off before matching, or the last segment would be "dashboard#top"
        // and fit no route.
        QTest::newRow("fragment ignored")
            << "/dashboard#top" << 0 << QStringList{"/dashboard"} << QStringList{"DashboardScreen"}
            << QStringList{"/dashboard"};
    }

    void stacksPages()
    {
        QFETCH(QString, location);
        QFETCH(int, branch);
        QFETCH(QStringList, routePaths);
        QFETCH(QStringList, screens);
        QFETCH(QStringList, locations);

        // No extra and no identity are passed here: the stack is expected to follow from the
        // location alone.
        const RouteMatch match = table().match(location);
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(match.branch, branch);
        QCOMPARE(routePathsOf(match), routePaths);
        QCOMPARE(screensOf(match), screens);
        QCOMPARE(locationsOf(match), locations);
        // The match as a whole reports the location of its topmost page, so this field and the
        // last list entry must agree.
        QCOMPARE(match.matchedLocation, locations.last());
    }

    // The expected map is complete: an argument too many fails just like one too few. Arguments
    // that are present without a value must be listed as well.
    void passesArguments_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QVariantMap>("arguments"); // of the leaf page

        // Serves in both directions: as the extra it means that none was given, and in an expected
        // map it means that the argument is there but holds no value.
        const QVariant none;
        QTest::newRow("kyc default") << "/kyc" << none
                                     << QVariantMap{{"targetLevel", 2}, {"pendingReview", false}};
        QTest::newRow("kyc level 3 pending") << "/kyc?level=3&pending=1" << none
                                             << QVariantMap{{"targetLevel", 3}, {"pendingReview", true}};
        // The level is compared as text and not parsed. "03" is not "3", so the target stays at
        // the default of 2, although both would read as the number three.
        QTest::newRow("kyc level 03") << "/kyc?level=03" << none
                                      << QVariantMap{{"targetLevel", 2}, {"pendingReview", false}};
        // Two unaccepted values in one row: level 4 falls back to 2, and "true" does not set the
        // pending flag, for which the rows above use "1".
        QTest::newRow("kyc level 4") << "/kyc?level=4&pending=true" << none
                                     << QVariantMap{{"targetLevel", 2}, {"pendingReview", false}};
        // The escape is decoded to "3 " and the space is not trimmed, so the text differs from "3"
        // and the default applies.
        QTest::newRow("kyc level 3 with space") << "/kyc?level=3%20" << none
                                                << QVariantMap{{"targetLevel", 2}, {"pendingReview", false}};
        QTest::newRow("kyc repeated key, last wins") << "/kyc?level=4&level=3" << none
                                                     << QVariantMap{{"targetLevel", 3}, {"pendingReview", false}};
        // Opens with the same argument names as /kyc but with fixed values: the query that gives
        // level 3 and a pending review there changes nothing here.
        QTest::newRow("agency register ignores its query") << "/agency/register?level=3&pending=1" << none
                                                           << QVariantMap{{"targetLevel", 2}, {"pendingReview", false}};
        // One query value feeds two separate flags. Each is set by its own exact word, so at most
        // one is true, and an unknown word leaves both false.
        QTest::newRow("recover phone pin") << "/recover-phone?mode=pin" << none
                                           << QVariantMap{{"pinMode", true}, {"forgotPinMode", false}};
        QTest::newRow("recover phone forgot pin") << "/recover-phone?mode=forgot-pin" << none
                                                  << QVariantMap{{"pinMode", false}, {"forgotPinMode", true}};
        QTest::newRow("recover phone flags compare with case") << "/recover-phone?mode=PIN" << none
                                                               << QVariantMap{{"pinMode", false}, {"forgotPinMode", false}};
        // The two identifying values come from different places: userId from the query and email
        // from the text passed as the extra.
        QTest::newRow("security cases") << "/account-security/cases?user_id=U1&mode=pin-requests"
                                        << QVariant(QStringLiteral("a@b.cd"))
                                        << QVariantMap{{"userId", "U1"}, {"email", "a@b.cd"}, {"pinRequests", true}};
        QTest::newRow("security cases, nothing given") << "/account-security/cases" << none
                                                       << QVariantMap{{"userId", none}, {"email", none}, {"pinRequests", false}};
        // Together with the row above this separates an absent key, which gives no value, from a
        // key with nothing after the equals sign, which gives an empty text.
        QTest::newRow("security cases, empty user id") << "/account-security/cases?user_id=" << none
                                                       << QVariantMap{{"userId", ""}, {"email", none}, {"pinRequests", false}};
        QTest::newRow("login with text extra") << "/login" << QVariant(QStringLiteral("x@y.z"))
                                               << QVariantMap{{"initialEmail", "x@y.z"}};
        // Only a text counts as the initial address. The number is not converted to "42", although
        // QVariant could do so.
        QTest::newRow("login with number extra") << "/login" << QVariant(42) << QVariantMap{{"initialEmail", none}};
        QTest::newRow("access denied from") << "/access-denied?from=%2Froot%2Fusers" << none
                                            << QVariantMap{{"from", "/root/users"}};
        QTest::newRow("help manual") << "/help-manual" << none << QVariantMap{{"releaseNotes", false}};
        QTest::newRow("release notes") << "/release-notes" << none << QVariantMap{{"releaseNotes", true}};
        // The invitation opens the campaign screen with a token and no campaignId; the ordinary
        // page further down does the reverse. The escape in the token is decoded for the argument.
        QTest::newRow("cagnotte invitation") << "/cagnottes/invite/ab%20cd" << none
                                             << QVariantMap{{"token", "ab cd"}, {"campaignId", none}};
        // The map has no showOrders entry at all, unlike the event page below, where it is present
        // and false. The argument names depend on the route, not just on the screen.
        QTest::newRow("event invitation") << "/ticket-events/invite/T0" << none
                                          << QVariantMap{{"token", "T0"}, {"eventId", none}, {"transportMode", false}};
        QTest::newRow("cagnotte page") << "/cagnottes/C1" << none << QVariantMap{{"campaignId", "C1"}, {"token", none}};
        QTest::newRow("event page") << "/ticket-events/E1" << none
                                    << QVariantMap{{"eventId", "E1"}, {"token", none}, {"transportMode", false},
                                                   {"showOrders", false}};
        QTest::newRow("event page at its orders")
            << "/ticket-events/E1?section=orders" << none
            << QVariantMap{{"eventId", "E1"}, {"token", none}, {"transportMode", false}, {"showOrders", true}};
        QTest::newRow("transport event page") << "/transport/E1" << none
                                              << QVariantMap{{"eventId", "E1"}, {"token", none}, {"transportMode", true},
                                                             {"showOrders", false}};
        QTest::newRow("transport list") << "/transport" << none << QVariantMap{{"transportMode", true}};
        QTest::newRow("tournament list has no id") << "/ticket-events/tournaments" << none
                                                 << QVariantMap{{"tournamentId", none}};
        QTest::newRow("weekend pass") << "/ticket-events/weekend-passes?pass=P1" << none << QVariantMap{{"pass", "P1"}};
        // The inset is expected as an int. describe() would print a double as "double:24" and fail
        // the row.
        QTest::newRow("beneficiaries") << "/beneficiaries" << none
                                       << QVariantMap{{"embedded", false}, {"bottomInset", 24}};
        QTest::newRow("intents mobile money") << "/payment-recovery?service=mobile-money" << none
                                              << QVariantMap{{"mobileMoneyOnly", true}};
        QTest::newRow("intents other service") << "/payment-recovery?service=Mobile-Money" << none
                                               << QVariantMap{{"mobileMoneyOnly", false}};
        QTest::newRow("statement") << "/transactions/statements?account=A%2B1" << none
                                   << QVariantMap{{"account", "A+1"}};
        // Queries are not read as form data, where a plus sign would mean a space. A written plus
        // and the escaped %2B of the row above therefore give the same account.
        QTest::newRow("plus stays a plus") << "/transactions/statements?account=A+1" << none
                                           << QVariantMap{{"account", "A+1"}};
        // The text extra would fill recipientText on /transfer; here it is ignored. This route
        // also adds nationalMode, which the /transfer maps do not have.
        QTest::newRow("agency transfer opens the national one") << "/agency/transfer" << QVariant(QStringLiteral("x"))
                                                     << QVariantMap{{"recipientText", none}, {"contact", none}, {"nationalMode", true}};
        QTest::newRow("transfer with recipient text") << "/transfer" << QVariant(QStringLiteral("243810000000"))
                                                      << QVariantMap{{"recipientText", "243810000000"}, {"contact", none}};
        QTest::newRow("transfer with contact") << "/transfer" << contact("R1")
                                               << QVariantMap{{"recipientText", none}, {"contact", contact("R1")}};
        QTest::newRow("root transfer with contact") << "/root/transfer" << contact("R1")
                                                    << QVariantMap{{"recipientText", none}, {"contact", contact("R1")}};
        // A map is neither a text nor a contact record, so both arguments stay without a value.
        // The page still opens: an extra of the wrong kind is dropped and is no reason to refuse
        // the location.
        QTest::newRow("transfer with a map") << "/transfer" << QVariant(QVariantMap{{"a", 1}})
                                           << QVariantMap{{"recipientText", none}, {"contact", none}};
        QTest::newRow("transfer with another record")
            << "/transfer" << QVariant::fromValue(UnrelatedRecord{3})
            << QVariantMap{{"recipientText", none}, {"contact", none}};
        // /debts accepts two kinds of record and sorts them by type into two arguments. This row
        // and the next fill one each, and the text row after them fills neither.
        QTest::newRow("debts with contact") << "/debts" << contact("R2")
                                          << QVariantMap{{"contact", contact("R2")}, {"proposalMode", none}};
        QTest::newRow("debts with proposal mode") << "/debts" << QVariant::fromValue(DebtProposalMode{1})
                                                  << QVariantMap{{"contact", none}, {"proposalMode", QVariant::fromValue(DebtProposalMode{1})}};
        QTest::newRow("debts with text") << "/debts" << QVariant(QStringLiteral("R"))
                                        << QVariantMap{{"contact", none}, {"proposalMode", none}};
        // The two escaped bytes C3 and A9 together form one UTF-8 character, so decoding must work
        // on bytes and convert to text afterwards.
        QTest::newRow("one debt") << "/debts/D%C3%A9" << none << QVariantMap{{"debtId", QString::fromUtf8("D\xc3\xa9")}};
        QTest::newRow("deposit with payload") << "/deposit" << payload("Q1") << QVariantMap{{"payload", payload("Q1")}};
        QTest::newRow("deposit with contact") << "/deposit" << contact("R") << QVariantMap{{"payload", none}};
        QTest::newRow("withdraw beneficiary") << "/withdraw?mode=beneficiary" << none
                                              << QVariantMap{{"beneficiaryMode", true}, {"payload", none}};
        QTest::newRow("withdraw tickets") << "/withdraw/tickets?mode=beneficiary" << none
                                          << QVariantMap{{"beneficiaryMode", true}};
        QTest::newRow("one withdrawal ticket") << "/withdraw/tickets/K1" << none << QVariantMap{{"ticketId", "K1"}};
        QTest::newRow("merchant extras") << "/merchant-extras?tab=challenges&reference=R9" << none
                                         << QVariantMap{{"manage", false}, {"challenges", true}, {"reference", "R9"}};
        // The same screen in its manage form: the route fixes manage to true and challenges to
        // false even with tab=challenges, and it passes no reference.
        QTest::newRow("merchant extras manage") << "/merchant-extras/manage?tab=challenges" << none
                                                << QVariantMap{{"manage", true}, {"challenges", false}};
        QTest::newRow("vote detail") << "/votes/V1" << none
                                     << QVariantMap{{"voteId", "V1"}, {"mode", "overview"}};
        QTest::newRow("vote candidature") << "/votes/V1/candidature" << none << QVariantMap{{"voteId", "V1"}};
        // This row and the next share a screen that appears in two workspaces. The route, not the
        // location's query, decides which interface it uses and which title it shows.
        QTest::newRow("root votes") << "/root/votes" << none
                                    << QVariantMap{{"adminApi", false}, {"title", "Gestion des votes"}};
        QTest::newRow("admin votes") << "/admin/votes" << none
                                     << QVariantMap{{"adminApi", true}, {"title", "Votes super admin"}};
        QTest::newRow("support tickets") << "/support-tickets?dossier=T1" << none
                                         << QVariantMap{{"rootMode", false}, {"dossier", "T1"}};
        QTest::newRow("root support tickets") << "/root/support-tickets" << none
                                              << QVariantMap{{"rootMode", true}, {"dossier", none}};
        // The tab name is turned into an index: "mandates" gives 2. In the next row the capital
        // letter prevents the match and the index is 0.
        QTest::newRow("enterprise mandates") << "/root/enterprise-accounts?tab=mandates&account=A1" << none
                                             << QVariantMap{{"initialTab", 2}, {"account", "A1"}};
        QTest::newRow("enterprise default") << "/root/enterprise-accounts?tab=Mandates" << none
                                            << QVariantMap{{"initialTab", 0}, {"account", none}};
        QTest::newRow("root user documents") << "/root/users/U1?section=documents" << none
                                             << QVariantMap{{"userId", "U1"}, {"documentsFirst", true}};
        QTest::newRow("root entity") << "/root/entity/bank/B%207" << none
                                     << QVariantMap{{"entityType", "bank"}, {"entityId", "B 7"}};
        QTest::newRow("root audit") << "/root/audit?critical_change=C1" << none << QVariantMap{{"criticalChange", "C1"}};
        QTest::newRow("cabine airtime review") << "/cabine/airtime?cabine_id=K&review=1" << none
                                               << QVariantMap{{"cabineId", "K"}, {"review", true}};
        // Names in the query and names of arguments need not agree: the query's id arrives at the
        // screen as cabineId.
        QTest::newRow("cabine create") << "/cabine/create?view=details&id=A7" << none
                                       << QVariantMap{{"view", "details"}, {"cabineId", "A7"}};
        QTest::newRow("agent locator international") << "/agent-locator?service=international" << none
                                                     << QVariantMap{{"international", true}};
        QTest::newRow("merchant vouchers") << "/merchant/targeted-vouchers" << none << QVariantMap{{"merchantView", true}};
        QTest::newRow("institution") << "/public-institutions/G1" << none << QVariantMap{{"institutionId", "G1"}};
        QTest::newRow("account rules migration") << "/account-rules?section=migration" << none
                                                 << QVariantMap{{"migrationFirst", true}};
        QTest::newRow("discovery detail") << "/discover/merchant/M1" << none
                                          << QVariantMap{{"kind", "merchant"}, {"reference", "M1"}};
        // %ZZ is no hexadecimal escape and %4 breaks off too early. The segment is passed on
        // unchanged, so a badly written link still opens its page.
        QTest::newRow("undecodable escape kept as written") << "/savings/G%ZZ%4" << none
                                                            << QVariantMap{{"goalId", "G%ZZ%4"}};
        // %25 becomes a percent sign, which leaves "G%41". A second decoding would turn that into
        // "GA" and change the identifier.
        QTest::newRow("decoded once") << "/savings/G%2541" << none << QVariantMap{{"goalId", "G%41"}};
        // Keys are decoded too: "sec%74ion" is read as "section". The value is decoded after the
        // query has been split, otherwise its %26 and %3D would act as separators and cut it
        // short.
        QTest::newRow("query decoded") << "/profile/edit?sec%74ion=a%26b%3Dc" << none
                                       << QVariantMap{{"section", "a&b=c"}};
    }

    void passesArguments()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(QVariantMap, arguments);

        const RouteMatch match = table().match(location, extra, 1);
        QCOMPARE(match.kind, Kind::Pages);
        // Both comparisons are needed. This one is strict about types, since QVariant treats 7 and
        // 7.0 as equal; the next one compares the contents of records, which the description shows
        // only as a mark.
        QCOMPARE(describe(match.pages.last().arguments), describe(arguments));
        QCOMPARE(match.pages.last().arguments, arguments);
    }

    // The rows concern the map passed as the extra. A field that is absent or has the wrong type
    // takes its own default, and the other fields are still read.
    void readsTheCheckoutExtra_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QVariantMap>("arguments");

        const QVariantMap defaults = checkoutDefaults();
        QTest::newRow("no extra") << "/checkout" << QVariant() << defaults;
        QTest::newRow("amount text 12.50") << "/checkout" << QVariant(QVariantMap{{"amount", "12.50"}})
                                           << with(defaults, "amount", 12.5);
        // An amount that cannot be read gives 0.0, so the result equals the plain defaults and the
        // page opens as if no amount had been given.
        QTest::newRow("amount text abc") << "/checkout" << QVariant(QVariantMap{{"amount", "abc"}}) << defaults;
        // The integer has to arrive as a double: the description must read "amount=double:7" and
        // not "amount=int:7".
        QTest::newRow("amount number 7") << "/checkout" << QVariant(QVariantMap{{"amount", 7}})
                                         << with(defaults, "amount", 7.0);
        // Spaces are removed, inside the number as well, and the comma is taken as the decimal
        // point: " 1 234,5 " becomes 1234.5.
        QTest::newRow("amount with decimal comma") << "/checkout" << QVariant(QVariantMap{{"amount", " 1 234,5 "}})
                                                   << with(defaults, "amount", 1234.5);
        QTest::newRow("amount of another type") << "/checkout" << QVariant(QVariantMap{{"amount", QVariantList{1}}})
                                                << defaults;
        QTest::newRow("every field")
            << "/checkout"
            << QVariant(QVariantMap{{"amount", 3.25}, {"currency", "CDF"}, {"recipientName", "Boutique"},
                                    {"recipientId", "M-1"}, {"orderId", "O-9"}})
            << QVariantMap{{"amount", 3.25}, {"currency", "CDF"}, {"recipientName", "Boutique"},
                           {"recipientId", "M-1"}, {"orderId", "O-9"}, {"paymentCode", QVariant()}};
        // Four bad fields at once, and none is converted: the 5 does not become a currency "5",
        // and the 9 does not become an order "9", which stays without a value.
        QTest::newRow("fields of the wrong type take their defaults")
            << "/checkout"
            << QVariant(QVariantMap{{"currency", 5}, {"recipientName", QVariant()}, {"recipientId", true}, {"orderId", 9}})
            << defaults;
        // A QVariantHash is read like a QVariantMap, so the caller may pass either container.
        QTest::newRow("hash extra") << "/checkout" << QVariant(QVariantHash{{"currency", "CDF"}})
                                    << with(defaults, "currency", "CDF");
        // A bare text is not taken for the amount. Were it read that way, "12" would give 12.0
        // here and not the default.
        QTest::newRow("text extra counts as none") << "/checkout" << QVariant(QStringLiteral("12")) << defaults;
        QTest::newRow("record extra counts as none") << "/checkout" << contact("R") << defaults;
        QTest::newRow("payment code") << "/checkout/MP-77" << QVariant()
                                      << with(defaults, "paymentCode", "MP-77");
        // With a code in the path the extra is left out altogether: the 9 would otherwise appear
        // as an amount of 9.0. The remaining arguments are the plain defaults.
        QTest::newRow("payment code ignores the extra") << "/checkout/MP-77" << QVariant(QVariantMap{{"amount", 9}})
                                                        << with(defaults, "paymentCode", "MP-77");
    }

    void readsTheCheckoutExtra()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(QVariantMap, arguments);

        const RouteMatch match = table().match(location, extra);
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(screensOf(match), QStringList{"CheckoutScreen"});
        // No checkout argument is a record, so the description shows each value in full and this
        // one comparison is enough.
        QCOMPARE(describe(match.pages.last().arguments), describe(arguments));
    }

    // Each row gives two visits and says whether their leaf pages must carry the same screen key.
    // The identity numbers stand for the object behind the extra: equal numbers mean the same
    // object, and 0 goes with having no extra.
    void keysScreens_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QVariant>("firstExtra");
        QTest::addColumn<quint64>("firstIdentity");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QVariant>("secondExtra");
        QTest::addColumn<quint64>("secondIdentity");
        QTest::addColumn<bool>("sameScreen");

        const QVariant none;
        QTest::newRow("withdraw beneficiary then plain")
            << "/withdraw?mode=beneficiary" << none << quint64(0) << "/withdraw" << none << quint64(0) << false;
        // An absent mode and an empty one both leave beneficiaryMode unset, yet their keys must
        // differ: the key follows what the query says and not the argument derived from it.
        QTest::newRow("withdraw mode absent and empty differ")
            << "/withdraw" << none << quint64(0) << "/withdraw?mode=" << none << quint64(0) << false;
        // The key depends on mode alone, so the added other=1 does not change it.
        QTest::newRow("withdraw same mode")
            << "/withdraw?mode=x" << none << quint64(0) << "/withdraw?mode=x&other=1" << none << quint64(0) << true;
        // The modes are equal and only the first visit has a payload. The keys differ because a
        // payload, when there is one, takes the place of the mode.
        QTest::newRow("withdraw payload beats mode")
            << "/withdraw?mode=beneficiary" << payload("Q") << quint64(4) << "/withdraw?mode=beneficiary" << none
            << quint64(0) << false;
        // The reverse case: the modes differ, but the payload has the same identity, 4, so the key
        // stays the same.
        QTest::newRow("withdraw same payload object")
            << "/withdraw" << payload("Q") << quint64(4) << "/withdraw?mode=x" << payload("Q") << quint64(4) << true;
        // The contents are equal and the identities are 4 and 5. A key built from the payload's
        // contents would be the same for both and fail this row.
        QTest::newRow("withdraw new payload object")
            << "/withdraw" << payload("Q") << quint64(4) << "/withdraw" << payload("Q") << quint64(5) << false;
        QTest::newRow("deposit payload objects")
            << "/deposit" << payload("Q") << quint64(4) << "/deposit" << payload("Q") << quint64(5) << false;
        QTest::newRow("discovery details")
            << "/discover/merchant/M1" << none << quint64(0) << "/discover/merchant/M2" << none << quint64(0) << false;
        // The key of a discovery page comes from the path, so the query does not affect it, unlike
        // the next row, where the query is part of the key.
        QTest::newRow("discovery detail query ignored")
            << "/discover/merchant/M1" << none << quint64(0) << "/discover/merchant/M1?x=1" << none << quint64(0) << true;
        // Dropping the tab changes the key, because this screen is keyed by the location including
        // its query.
        QTest::newRow("merchant extras whole location")
            << "/merchant-extras?tab=challenges" << none << quint64(0) << "/merchant-extras" << none << quint64(0) << false;
        QTest::newRow("merchant extras same location")
            << "/merchant-extras?reference=R" << none << quint64(0) << "/merchant-extras?reference=R" << none << quint64(0)
            << true;
        QTest::newRow("recover phone modes")
            << "/recover-phone?mode=pin" << none << quint64(0) << "/recover-phone?mode=forgot-pin" << none << quint64(0)
            << false;
        QTest::newRow("tirages games")
            << "/tirages?game=A" << none << quint64(0) << "/tirages?game=B" << none << quint64(0) << false;
        // As with the mode of a withdrawal, having no campaign is a state of its own and gives
        // another key than campaign=C.
        QTest::newRow("group purchase campaign")
            << "/group-purchases" << none << quint64(0) << "/group-purchases?campaign=C" << none << quint64(0) << false;
        QTest::newRow("weekend pass")
            << "/ticket-events/weekend-passes?pass=P" << none << quint64(0) << "/ticket-events/weekend-passes?pass=P"
            << none << quint64(0) << true;
        QTest::newRow("intents service")
            << "/payment-recovery" << none << quint64(0) << "/payment-recovery?service=mobile-money" << none << quint64(0)
            << false;
        QTest::newRow("withdrawal tickets mode")
            << "/withdraw/tickets?mode=beneficiary" << none << quint64(0) << "/withdraw/tickets" << none << quint64(0)
            << false;
    }

    void keysScreens()
    {
        QFETCH(QString, first);
        QFETCH(QVariant, firstExtra);
        QFETCH(quint64, firstIdentity);
        QFETCH(QString, second);
        QFETCH(QVariant, secondExtra);
        QFETCH(quint64, secondIdentity);
        QFETCH(bool, sameScreen);

        const RouteMatch a = table().match(first, firstExtra, firstIdentity);
        const RouteMatch b = table().match(second, secondExtra, secondIdentity);
        QCOMPARE(a.kind, Kind::Pages);
        QCOMPARE(b.kind, Kind::Pages);
        // Both visits must land on the same route. Otherwise differing keys would say nothing
        // about how that route builds them.
        QCOMPARE(a.pages.last().routePath, b.pages.last().routePath);
        // Without this check two unkeyed pages would both read "<unkeyed>", compare as equal and
        // satisfy a row that expects the same screen.
        QVERIFY(a.pages.last().screenKey.has_value());
        QCOMPARE(keyText(a.pages.last().screenKey) == keyText(b.pages.last().screenKey), sameScreen);
    }

    // These pages must have no key at all, even where their arguments vary with the location.
    // /deposit appears in both key tests: it has a key with a payload and none without one.
    void leavesOtherScreensUnkeyed_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::newRow("deposit without payload") << "/deposit" << QVariant();
        QTest::newRow("deposit with a text") << "/deposit" << QVariant(QStringLiteral("Q"));
        QTest::newRow("kyc") << "/kyc?level=3" << QVariant();
        QTest::newRow("organization") << "/organizations/O1" << QVariant();
        QTest::newRow("checkout") << "/checkout" << QVariant(QVariantMap{});
    }

    void leavesOtherScreensUnkeyed()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        // The identity of 3 is passed on purpose: a non-zero identity must not create a key when
        // the extra is of no use to the page.
        const RouteMatch match = table().match(location, extra, 3);
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(keyText(match.pages.last().screenKey), QStringLiteral("<unkeyed>"));
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("target");
        QTest::newRow("agency deposit") << "/agency/deposit" << "/cabine/cash-deposit";
        QTest::newRow("agency cash deposit") << "/agency/cash-deposit" << "/cabine/cash-deposit";
        // The target is a fixed path, so the query of the old location is not carried over: "?x=1"
        // does not appear in the result.
        QTest::newRow("agency cash withdraw") << "/agency/cash-withdraw?x=1" << "/cabine/cash-withdraw";
        QTest::newRow("trailing slash") << "/agency/deposit/" << "/cabine/cash-deposit";
    }

    void redirects()
    {
        QFETCH(QString, location);
        QFETCH(QString, target);
        const RouteMatch match = table().match(location);
        QCOMPARE(match.kind, Kind::Redirect);
        QCOMPARE(match.redirectTo, target);
        // A redirect brings no pages with it. The caller has to match redirectTo in turn to get
        // something to show.
        QVERIFY(match.pages.isEmpty());

        // Follows the redirect once and expects real pages. A target that was misspelt, or that
        // redirected again, would fail here.
        const RouteMatch landed = table().match(match.redirectTo);
        QCOMPARE(landed.kind, Kind::Pages);
        QCOMPARE(landed.branch, 5);
        QCOMPARE(landed.pages.last().routePath, target);
    }

    // The capability is that of the leaf page. An empty text means this page names none itself,
    // while the pages beneath it may still do so.
    void gatesAdminPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("capability");
        QTest::newRow("dashboard") << "/admin" << "AdminDashboardScreen" << "dashboard";
        QTest::newRow("bill settlements") << "/admin/bill-settlements" << "BillSettlementScreen" << "";
        QTest::newRow("users") << "/admin/users" << "AdminUsersScreen" << "users";
        QTest::newRow("downgrade requests") << "/admin/users/downgrade-requests" << "AccountDowngradeReviewScreen" << "users";
        QTest::newRow("banks") << "/admin/banks" << "AdminBanksScreen" << "banks";
        QTest::newRow("agencies") << "/admin/agencies" << "AdminAgenciesScreen" << "agencies";
        QTest::newRow("transactions") << "/admin/transactions" << "AdminTransactionsScreen" << "transactions";
        // The capability cannot be derived from the path: mobile money and airtime both use
        // "transactions". Nor does it pass down, since the channels page under mobile money names
        // none of its own.
        QTest::newRow("mobile money") << "/admin/mobile-money" << "AdminMobileMoneyScreen" << "transactions";
        QTest::newRow("mobile money channels") << "/admin/mobile-money/channels" << "AdminMobileMoneyChannelsScreen" << "";
        QTest::newRow("airtime") << "/admin/airtime" << "AdminAirtimeScreen" << "transactions";
        QTest::newRow("billing") << "/admin/billing" << "AdminBillingScreen" << "billing";
        QTest::newRow("votes") << "/admin/votes" << "RootVotesScreen" << "";
        QTest::newRow("kyc") << "/admin/kyc" << "AdminKycScreen" << "kyc";
        QTest::newRow("debug") << "/admin/debug" << "DebugScreen" << "debug";
        QTest::newRow("root votes") << "/root/votes" << "RootVotesScreen" << "";
        // The same screens in root's own workspace.
        QTest::newRow("root downgrade requests") << "/root/downgrade-requests" << "AccountDowngradeReviewScreen" << "";
        QTest::newRow("root bill settlements") << "/root/bill-settlements" << "BillSettlementScreen" << "";
        QTest::newRow("root treasury") << "/root/company-treasury" << "CompanyTreasuryScreen" << "";
        QTest::newRow("professional accounts") << "/agent/accounts" << "ProfessionalAgentAccountsScreen" << "";
    }

    void gatesAdminPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QString, capability);
        const RouteMatch match = table().match(location);
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(match.pages.last().screen, screen);
        QCOMPARE(match.pages.last().gateCapability, capability);
        // For pages below /admin the first page of the stack must be the dashboard with its own
        // capability. This covers rows such as the bill settlements, whose leaf names none. /admin
        // itself does not match the prefix, which ends in a slash, and is checked as the leaf
        // above.
        if (location.startsWith(QStringLiteral("/admin/")))
            QCOMPARE(match.pages.first().gateCapability, QStringLiteral("dashboard"));
    }

    // Concerns how the :number segment becomes staffNumber. Values from 1 to 1000 written in plain
    // digits are accepted, and leading zeros do no harm: "0007" gives 7.
    void namesThePersonnelDetail_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("staff number") << "/root/personnel/12/U5"
                                      << QVariantMap{{"staffNumber", 12}, {"userId", "U5"}};
        QTest::newRow("leading zeros") << "/root/personnel/0007/U5"
                                       << QVariantMap{{"staffNumber", 7}, {"userId", "U5"}};
        QTest::newRow("upper bound") << "/root/personnel/1000/U5"
                                     << QVariantMap{{"staffNumber", 1000}, {"userId", "U5"}};
        // A number that is refused does not turn the location away: the page opens for the same
        // user, with staffNumber present but without a value.
        const QVariantMap noNumber{{"staffNumber", QVariant()}, {"userId", "U5"}};
        QTest::newRow("above the bound") << "/root/personnel/1001/U5" << noNumber;
        QTest::newRow("zero") << "/root/personnel/0/U5" << noNumber;
        QTest::newRow("not a number") << "/root/personnel/abc/U5" << noNumber;
        // QString::toInt would accept "+5" as 5, so a successful conversion is not enough; the
        // segment must consist of digits.
        QTest::newRow("signed") << "/root/personnel/+5/U5" << noNumber;
        QTest::newRow("decimal") << "/root/personnel/5.0/U5" << noNumber;
        // The two bytes are one character, a digit by Unicode's rules. A check with QChar::isDigit
        // would let it pass, but ASCII digits alone count here.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("/root/personnel/\xd9\xa5/U5") << noNumber;
        // Far beyond any integer type. The result must be no value, never a number that has
        // wrapped round into the permitted range.
        QTest::newRow("overflowing") << "/root/personnel/99999999999999999999999/U5" << noNumber;
        QTest::newRow("encoded user id") << "/root/personnel/3/a%2Fb" << QVariantMap{{"staffNumber", 3}, {"userId", "a/b"}};
    }

    void namesThePersonnelDetail()
    {
        QFETCH(QString, location);
        QFETCH(QVariantMap, arguments);
        const RouteMatch match = table().match(location);
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(match.branch, 7);
        QCOMPARE(match.name, QStringLiteral("root-personnel-detail"));
        QCOMPARE(match.pages.last().screen, QStringLiteral("RootPersonnelDetailScreen"));
        QCOMPARE(describe(match.pages.last().arguments), describe(arguments));
        // The user id is available decoded in two places, the leaf's arguments and the match's
        // path parameters, and both must agree.
        QCOMPARE(match.pathParameters.value("userId"), arguments.value("userId"));
    }

    void buildsTheNamedLocation()
    {
        const QString name = QStringLiteral("root-personnel-detail");
        // Escaping keeps each value within its segment. Left as it is, the slash in "U 5/x" would
        // add a segment and the location would no longer fit the route. The number may be given as
        // an int.
        QCOMPARE(table().locationOfNamed(name, {{"number", 12}, {"userId", "U 5/x"}}),
                 std::optional<QString>("/root/personnel/12/U%205%2Fx"));
        // The way back: matching the location just built must return the user id exactly as it was
        // put in, which ties the escaping to the decoding in match().
        const RouteMatch back = table().match(*table().locationOfNamed(name, {{"number", 12}, {"userId", "U 5/x"}}));
        QCOMPARE(back.pathParameters.value("userId").toString(), QStringLiteral("U 5/x"));
        QCOMPARE(table().locationOfNamed(name, {{"number", 12}}), std::nullopt);
        // An empty value counts as none given. It would leave an empty segment, and a location
        // like that matches nothing, as the rows of findsNothing show.
        QCOMPARE(table().locationOfNamed(name, {{"number", 12}, {"userId", ""}}), std::nullopt);
        QCOMPARE(table().locationOfNamed(QStringLiteral("unknown"), {}), std::nullopt);
        // Unnamed routes have an empty name, as the last check of this test shows. Asking for the
        // empty name must still find nothing, not the first route without a name.
        QCOMPARE(table().locationOfNamed(QString(), {}), std::nullopt);
        QVERIFY(table().match("/root/personnel").name.isEmpty());
    }

    void findsNothing_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("unknown path") << "/nowhere";
        // The stack is all or nothing: the organization's page is not offered in place of a child
        // that does not exist.
        QTest::newRow("unknown child") << "/organizations/O1/unknown";
        QTest::newRow("case differs") << "/KYC";
        // %79 stands for "y". Literal segments are compared as written, and only parameters are
        // decoded, so this is not /kyc.
        QTest::newRow("encoded literal") << "/k%79c";
        QTest::newRow("relative path") << "kyc";
        QTest::newRow("relative with query") << "kyc?level=3";
        // The empty segment is neither skipped, which would leave /votes/results, nor accepted as
        // a voteId.
        QTest::newRow("empty segment") << "/votes//results";
        QTest::newRow("double slash start") << "//kyc";
        // The detail route takes two segments after /root/personnel, and one is left over here.
        // The list page does not step in for it.
        QTest::newRow("missing personnel user") << "/root/personnel/12";
        QTest::newRow("missing entity id") << "/root/entity/bank";
        QTest::newRow("too deep") << "/discover/a/b/c";
        QTest::newRow("withdraw ticket extra segment") << "/withdraw/tickets/K1/x";
    }

    void findsNothing()
    {
        QFETCH(QString, location);
        // An extra and an identity are passed to show that neither helps an unknown location to a
        // page.
        const RouteMatch match = table().match(location, QVariant(QVariantMap{{"amount", 1}}), 9);
        QCOMPARE(match.kind, Kind::NotFound);
        QVERIFY(match.pages.isEmpty());
        // Top-level pages also report -1, so the branch does not tell them from a failed match;
        // kind does.
        QCOMPARE(match.branch, -1);
    }

    void needsASegmentForEveryParameter()
    {
        // The invitation needs its token segment; without it the location is
        // the campaign page of "invite".
        RouteMatch match = table().match("/cagnottes/invite/");
        // The trailing slash is dropped first, which leaves "/cagnottes/invite". That is one
        // segment short for the invitation, and "invite" then fits :campaignId.
        QCOMPARE(match.kind, Kind::Pages);
        QCOMPARE(match.pages.last().routePath, QStringLiteral("/cagnottes/:campaignId"));
        QCOMPARE(match.pages.last().arguments, (QVariantMap{{"campaignId", "invite"}, {"token", QVariant()}}));

        match = table().match("/ticket-events/invite");
        QCOMPARE(match.pages.last().routePath, QStringLiteral("/ticket-events/:eventId"));

        match = table().match("/checkout/");
        QCOMPARE(match.pages.last().routePath, QStringLiteral("/checkout"));
        // value() returns an invalid variant for a key that is not in the map as well. This check
        // makes sure that the argument is really passed, and the next that it holds nothing.
        QVERIFY(match.pages.last().arguments.contains("paymentCode"));
        QVERIFY(!match.pages.last().arguments.value("paymentCode").isValid());
    }

    // The rules behind the checkout amount, tested directly on the function. Numbers and readable
    // texts give their value; everything else in these rows gives 0.0.
    void readsMoney_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("no value") << QVariant() << 0.0;
        QTest::newRow("integer") << QVariant(7) << 7.0;
        // Five thousand million does not fit in 32 bits, so a conversion by way of int would give
        // a wrong amount.
        QTest::newRow("long integer") << QVariant(qlonglong(5000000000)) << 5e9;
        QTest::newRow("real") << QVariant(2.75) << 2.75;
        QTest::newRow("text") << QVariant(QStringLiteral("12.50")) << 12.5;
        QTest::newRow("text with comma and spaces") << QVariant(QStringLiteral(" 1 234,50 ")) << 1234.5;
        QTest::newRow("unreadable text") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0;
        // QVariant can convert true to 1.0, so the function has to look at the type first to
        // arrive at zero.
        QTest::newRow("boolean") << QVariant(true) << 0.0;
        QTest::newRow("list") << QVariant(QVariantList{3}) << 0.0;
        QTest::newRow("json number") << QVariant(QJsonValue(4.5)) << 4.5;
        QTest::newRow("record") << contact("R") << 0.0;
    }

    void readsMoney()
    {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a tiny relative difference. With an expected 0.0 that margin is
        // nothing, so those rows demand an exact zero.
        QCOMPARE(moneyToDouble(value), expected);
    }

    void cataloguesTheScreensThatExist()
    {
        QCOMPARE(ScreenCatalogue::url("SplashScreen"), std::optional<QUrl>(QUrl("qrc:/qt/qml/Zorvane/Shell/SplashScreen.qml")));
        QCOMPARE(ScreenCatalogue::url("AccessDeniedScreen"),
                 std::optional<QUrl>(QUrl("qrc:/qt/qml/Zorvane/Shell/AccessDeniedScreen.qml")));
        QCOMPARE(ScreenCatalogue::url("DebugScreen"), std::optional<QUrl>(QUrl("qrc:/qt/qml/Zorvane/Shell/DebugScreen.qml")));
        // The table names this screen as the page of /kyc, but the catalogue has no file for it.
        // The empty optional says so; no URL is guessed from the name.
        QCOMPARE(ScreenCatalogue::url("KycScreen"), std::nullopt);
        QCOMPARE(ScreenCatalogue::url(""), std::nullopt);

        const QStringList screens = table().screens();
        QCOMPARE(screens.first(), QStringLiteral("SplashScreen"));
        QStringList distinct = screens;
        // Returns the number of entries removed, so 0 means there were no duplicates. It works on
        // a copy because the list itself is used again below.
        QCOMPARE(distinct.removeDuplicates(), 0);
        QVERIFY(!screens.contains(QString()));
        // The gate is described by a page's gateCapability and is not a screen in its own right,
        // so it must not turn up in this list.
        QVERIFY(!screens.contains("AdminPermissionGate"));
        const QStringList missing = ScreenCatalogue::missingScreens();
        QVERIFY(ScreenCatalogue::conflictingScreens().isEmpty());
        // The build's index of this program's modules says what their
        // resources hold.
        QVERIFY(ModuleIndex::folders().value_or(QStringList()).contains(":/qt/qml/Zorvane/Shell"));
        QVERIFY2(ModuleIndex::disagreements().isEmpty(), qPrintable(ModuleIndex::disagreements().join(u'\n')));
        // Ties the two views of the catalogue together for each screen in the table: it is listed
        // as missing exactly when url() has nothing for it.
        for (const QString &screen : screens)
            QCOMPARE(missing.contains(screen), !ScreenCatalogue::url(screen).has_value());
        // Names real screens for both outcomes, here and in the two checks after the loop. The
        // comparison above would also hold if the catalogue found nothing at all.
        for (const QString &screen : QStringList{"SplashScreen", "AccessDeniedScreen", "DebugScreen"}) {
            QVERIFY(screens.contains(screen));
            QVERIFY(!missing.contains(screen));
        }
        QVERIFY(missing.contains("KycScreen"));
        QVERIFY(missing.contains("RootPersonnelDetailScreen"));
    }
};

// Creates a QCoreApplication and no window system connection. These tests compare data and URLs
// and load no screen, so they also run on a machine without a display.
QTEST_GUILESS_MAIN(TestRouteTable)
#include "tst_route_table.moc"
