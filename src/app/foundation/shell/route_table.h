#pragma once

// The one map from in-application locations to screens: every route of the
// application (fourteen top-level pages and the nine branches of the
// navigation shell), what each page's builder hands its screen, and which
// screens exist yet (ScreenCatalogue).
//
// Matching rules:
// - A location is a path beginning with "/" and an optional "?query" (a
//   "#fragment" is ignored). Trailing slashes are dropped ("/kyc/" is "/kyc";
//   "/" stays "/"); an empty path is "/". Anything else (a relative path, an
//   empty segment as in "/votes//results") matches nothing.
// - Routes are tried in declaration order, parents before their children; the
//   first route whose whole pattern equals the whole path wins. Literal
//   segments compare with the raw (encoded) segment, exactly and with case.
// - A ":name" segment takes exactly one non-empty segment; its value is the
//   segment percent-decoded once ("%2F" inside a segment gives "/"). So a
//   parameter is never missing once a route matched: "/cagnottes/invite/"
//   is "/cagnottes/invite", which is the campaign page of "invite".
// - Query: "key=value" pairs split on "&", each side percent-decoded; "+"
//   stays a plus sign (Qt's QUrlQuery writes it unencoded); a key without
//   "=" has the empty text; when a key repeats, the last value counts.
//
// Arguments (RoutePage::arguments):
// - An absent value (optional query key not given, extra of another type,
//   "no token" on an invitation page, ...) is a key present with an invalid
//   QVariant, so that a page updated in place can clear that property.
//   Every route passes the same keys whatever the location says; only their
//   values change. A query key given with an empty value is the empty text.
// - Flags derived from a query are on only for the exact literal (with case).
// - Extras: a text arrives as a QString; typed record extras are recognised by
//   the name of their metatype and passed on as the same QVariant.
//
// Screen identity (RoutePage::screenKey): absent for unkeyed screens; else a
// text whose equality means "the same screen": "=" + value of the query
// (or "-" when the key is absent), "@" + the location (whole text or path),
// "#" + the router's identity of the payload object.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

// One page of a matched location, outermost first (a child's parents lie beneath it).
struct RoutePage {
    QString routePath;        // full pattern, e.g. "/organizations/:orgId"
    QString matchedLocation;  // e.g. "/organizations/O1" (no query): the page's identity in its stack
    QString screen;           // e.g. "OrganizationDetailScreen"
    QString gateCapability;   // "users" etc. when wrapped in AdminPermissionGate, else empty
    QVariantMap arguments;    // screen property name -> value the builder passes
    std::optional<QString> screenKey; // absent: unkeyed; else the identity text
    bool operator==(const RoutePage &) const = default;
};

struct RouteMatch {
    enum class Kind { NotFound, Pages, Redirect };
    Kind kind = Kind::NotFound;
    QString redirectTo;       // Kind::Redirect
    int branch = -1;          // -1: top-level page (shown without the navigation shell); 0..8 the branch
    QString name;             // the leaf route's name, when it has one
    QString matchedLocation;  // the leaf's matched location
    QVariantMap pathParameters; // decoded values of the ":name" segments
    QList<RoutePage> pages;   // Kind::Pages
    // Kind::Pages: where the leaf's route leads while no module holds its
    // screen (empty: its not-found page is shown).
    QString fallbackTo;
};

namespace RouteTableDetail {
struct Node;
}

class RouteTable
{
public:
    static const RouteTable &instance();

    // `location`: a path with an optional query (scheme, authority and
    // fragment already stripped by the router).
    // `extra`: the object handed over with the navigation; a text is a
    // QString, the checkout extra a QVariantMap (or QVariantHash); record
    // extras are recognised by their metatype name (ContactPaymentIntent,
    // ContactEscrowIntent, ZorvaneQrPayload, ChatContactIntent,
    // GroupPurchaseChatPreview, DebtProposalMode); any other type counts as
    // absent.
    // `extraIdentity`: the router's identity of that extra object; screens
    // keyed by their payload object use it.
    RouteMatch match(const QString &location, const QVariant &extra = {}, quint64 extraIdentity = 0) const;

    // The location of a named route ("root-personnel-detail") with its path
    // parameters, each percent-encoded as one segment; absent when the name
    // is unknown or a parameter is missing or empty.
    std::optional<QString> locationOfNamed(const QString &name, const QVariantMap &pathParameters) const;

    int routeCount() const;
    // Every screen named by the table, once each, in declaration order
    // (AdminPermissionGate, the wrapper of admin pages, is not listed).
    QStringList screens() const;
    // The full patterns of the top-level routes, in declaration order.
    QStringList topLevelPaths() const;
    // The full patterns of one branch's routes (0..8), parents before children.
    QStringList branchPaths(int branch) const;

    ~RouteTable();
    RouteTable(const RouteTable &) = delete;
    RouteTable &operator=(const RouteTable &) = delete;

private:
    RouteTable();
    std::vector<RouteTableDetail::Node> nodes_;
};

// A display amount as a real number: no value gives 0; a number gives its
// value; a text is read as a decimal number (trimmed, spaces removed, a
// decimal comma accepted), 0 when it does not read; anything else gives 0.
double moneyToDouble(const QVariant &value);

// The screens that exist yet, by name, with the QML file that shows each.
// A module registers a screen of the route table by holding its
// `<Screen>.qml` file; the router shows its not-found page for a matched page
// whose screen no module holds.
namespace ScreenCatalogue {
std::optional<QUrl> url(const QString &screen);
// Screens named by the route table that no module holds yet.
QStringList missingScreens();
// Screens that two modules hold (the first module by name wins).
QStringList conflictingScreens();
// Whether `location` opens a screen some module holds, after the route
// table's own redirects and fallbacks (the session's access rules aside).
bool opens(const QString &location);
} // namespace ScreenCatalogue
