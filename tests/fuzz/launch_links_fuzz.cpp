// Fuzz target of the launch links: the collection-pot and event invitations
// and the merchant checkout links, as a command-line argument, as a location
// opened before sign-in, as a pasted link, and the share links built from a
// token and a title. An accepted link must lead to the same destination by
// every road, and every destination must read back as itself.

#include "fuzz_rules.h"

#include "foundation/shell/launch_links.h"
#include "foundation/shell/pending_invitation_navigation.h"
#include "foundation/shell/zorvane_launch_navigation.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace {

using FuzzRules::isLowerHexToken;
using FuzzRules::require;

// One invitation family's readers and writers.
struct Family {
    const char *name;
    // The token is appended directly, so the closing slash belongs to the prefix.
    QStringView invitePrefix;
    QStringView publicFamily;
    // The shared text is this opening, the title, " » : " and the public page, in that order.
    QStringView sharePrefix;
    // Returns the token in lower case, or nothing when the text is not a link of this family.
    std::function<std::optional<QString>(QStringView)> tokenFrom;
    std::function<std::optional<QString>(QStringView)> destination;
    // Accepts either letter case but exactly 64 digits, with no trimming, unlike the link reader,
    // which ignores padding.
    std::function<bool(QStringView)> validToken;
    std::function<std::optional<QString>(QStringView)> publicPage;
    // Takes the title first, then the token, and returns nothing if the token is not valid.
    std::function<std::optional<QString>(const QString &, QStringView)> whatsApp;
};

const Family &cagnottes()
{
    // The values follow the order of the fields. Several fields share a type, so swapping two of
    // them, such as tokenFrom and destination, would still compile and check the wrong function.
    // The object is built once and reused for every input.
    static const Family family{"pot",
                               u"/cagnottes/invite/",
                               u"cagnottes",
                               u"Participez à la cagnotte Zorvane « ",
                               CagnotteLinks::tokenFrom,
                               CagnotteLinks::destination,
                               CagnotteLinks::validToken,
                               CagnotteLinks::publicPage,
                               CagnotteLinks::whatsApp};
    return family;
}

const Family &events()
{
    // Same field order as the pot family; the checks tell the two apart only through these values.
    static const Family family{"event",
                               u"/ticket-events/invite/",
                               u"ticket-events",
                               u"Billetterie Zorvane « ",
                               TicketingLinks::tokenFrom,
                               TicketingLinks::destination,
                               TicketingLinks::validToken,
                               TicketingLinks::publicPage,
                               TicketingLinks::whatsApp};
    return family;
}

bool isCheckoutDestination(QStringView text)
{
    // The pattern is anchored at both ends: MP and then 10 or 12 upper-case hexadecimal digits.
    // "/checkout/MP0123456789" matches; 11 digits, lower case or anything after the code does not.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("/checkout/MP(?:[0-9A-F]{10}|[0-9A-F]{12})")));
    return form.match(text).hasMatch();
}

// The text of the click-to-chat link's one parameter, decoded; none when
// the link is not a plain click-to-chat link.
std::optional<QString> sharedText(const QString &link)
{
    static const QString prefix = QStringLiteral("https://wa.me/?text=");
    if (!link.startsWith(prefix))
        return std::nullopt;
    // Characters outside Latin-1 become question marks here, which the loop below rejects, so
    // unencoded text cannot pass unnoticed.
    QByteArray encoded = link.mid(prefix.size()).toLatin1();
    for (char c : encoded) {
        // The separators &, = and # are left out, so a title that was not encoded cannot add a
        // second parameter or cut the text short.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~' || c == '%' || c == '+';
        if (!plain)
            return std::nullopt;
    }
    // Plus signs turn into spaces before the percent decoding. In the other order an encoded plus
    // would be lost: "a+b%2Bc" must give "a b+c".
    encoded.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

// Expects a token that a reader has already returned, not raw input; the input is passed along
// only for the report of a broken rule.
void checkToken(const Family &family, const QString &token, const QString &input)
{
    require(isLowerHexToken(token), "a read token is 64 lower-case hexadecimal digits", input);
    require(family.validToken(token), "a read token is valid", input);
    // The three spellings of the invitation read back as the same token.
    const QString route = family.invitePrefix.toString() + token;
    // An absent token never equals a present one, so this also fails when the reader refuses the
    // route.
    require(family.tokenFrom(route) == token, "the invitation route reads back", input);
    require(family.tokenFrom(QStringLiteral("zorvane://app") + route) == token, "the app link reads back", input);
    // Upper-case digits must come back in lower case, because the comparison is with the original
    // token.
    require(family.tokenFrom(family.invitePrefix.toString() + token.toUpper()) == token,
            "the token reads in any letter case", input);
    const std::optional<QString> page = family.publicPage(token);
    require(page.has_value(), "a valid token has a public page", input);
    require(page->startsWith(QStringLiteral("https://zorvane.cd/api/v1/public/") + family.publicFamily.toString() + u'/'),
            "the public page is on the official host", input);
    require(family.tokenFrom(*page) == token, "the public page reads back", input);
    require(family.tokenFrom(QStringLiteral(" \t") + *page + QStringLiteral("\r\n")) == token,
            "padding reads the same", input);
}

// The second family serves only to show that the same text is not accepted twice. The caller runs
// this again with the roles swapped.
void checkFamily(const Family &family, const Family &other, const QString &input)
{
    const std::optional<QString> token = family.tokenFrom(input);
    const std::optional<QString> destination = family.destination(input);
    if (!token) {
        require(!destination, "no destination without a token", input);
    } else {
        // The comparison also fails when the destination is absent, and a broken rule aborts, so
        // the destination can be dereferenced further down.
        require(destination == family.invitePrefix.toString() + *token, "the destination is the route of the token",
                input);
        require(!other.tokenFrom(input), "a link belongs to one family only", input);
        // Strict parsing makes a malformed address invalid instead of repairing it, so the
        // checkout reader judges the text as given.
        require(!CheckoutLinks::destination(QUrl(input, QUrl::StrictMode)), "an invitation is no checkout link",
                input);
        require(family.destination(*destination) == destination, "a destination is its own destination", input);
        checkToken(family, *token, input);
    }

    // The text as a token and as a title.
    const bool valid = family.validToken(input);
    // The expected answer is worked out here independently of the link code, so the two
    // definitions of a token check each other.
    require(valid == (input.size() == 64 && isLowerHexToken(input.toLower())), "a token is 64 hexadecimal digits",
            input);
    const std::optional<QString> page = family.publicPage(input);
    require(page.has_value() == valid, "a public page for a valid token only", input);
    // Covers an input that is itself a bare token, in any letter case: its page gives the
    // lower-case form that checkToken expects.
    if (page)
        checkToken(family, *family.tokenFrom(*page), input);
    // With a fixed title, only the token can decide whether there is a share link.
    require(family.whatsApp(QStringLiteral("x"), input).has_value() == valid, "a share link for a valid token only",
            input);

    // A token known to be valid, so that the input as a title is the only thing under test from
    // here on.
    static const QString seedToken = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    const std::optional<QString> share = family.whatsApp(input, seedToken);
    require(share.has_value(), "any title can be shared", input);
    const std::optional<QString> text = sharedText(*share);
    require(text.has_value(), "the share link has one encoded parameter", input);
    // An unpaired surrogate is replaced during the conversion to UTF-8, so such a title cannot
    // read back equal. It must still give a well-formed link, which the rules above require of
    // every title.
    if (FuzzRules::survivesUtf8(input))
        require(*text == family.sharePrefix.toString() + input + QStringLiteral(" » : ") + *family.publicPage(seedToken),
                "the shared text reads back whole", input);
}

void checkCheckout(const QString &input)
{
    const std::optional<QString> manual = CheckoutLinks::manualDestination(input);
    if (manual) {
        require(isCheckoutDestination(*manual), "a typed code leads to a checkout page", input);
        // Surrounding spaces and letter case do not matter: " mp0123456789 " must lead to
        // "/checkout/MP0123456789".
        require(*manual == QStringLiteral("/checkout/") + input.trimmed().toUpper(), "the typed code in upper case",
                input);
    }
    const QUrl url(input, QUrl::StrictMode);
    const std::optional<QString> destination = CheckoutLinks::destination(url);
    // A typed code and a link go through the same rules; either may be absent, and with both
    // absent nothing is checked.
    for (const std::optional<QString> &route : {manual, destination}) {
        if (!route)
            continue;
        require(isCheckoutDestination(*route), "a checkout link leads to a checkout page", input);
        require(CheckoutLinks::isCheckoutPath(*route), "a checkout destination is a checkout path", input);
        require(CheckoutLinks::destination(QUrl(*route)) == route, "a checkout destination reads back", input);
        require(CheckoutLinks::destination(QUrl(QStringLiteral("zorvane://app") + *route)) == route,
                "the app link reads back", input);
        // The explicit port 443 and the leading /zorvane folder must both be accepted and must not
        // appear in the destination.
        require(CheckoutLinks::destination(QUrl(QStringLiteral("https://zorvane.cd:443/zorvane") + *route)) == route,
                "the web link reads back", input);
        // "/checkout/" is 10 characters long, so the rest is the code alone, here in lower case as
        // a person might type it.
        require(CheckoutLinks::manualDestination(route->mid(10).toLower()) == route, "the code typed reads back",
                input);
        require(!CagnotteLinks::tokenFrom(*route) && !TicketingLinks::tokenFrom(*route),
                "a checkout page is no invitation", input);
    }
    // The path is taken in its encoded form, so an escaped character is not decoded before the
    // check.
    if (destination)
        require(CheckoutLinks::isCheckoutPath(url.path(QUrl::FullyEncoded)), "a checkout link has a checkout path",
                input);
}

// The same link opened at launch and before sign-in goes to one place, and
// a pending destination opens once, from a start page only.
void checkNavigation(const QString &input)
{
    // The captured location is kept between calls, so each capture must replace the previous one;
    // otherwise a link from an earlier input would break the rule below. The option in front shows
    // that an argument that is no link is passed over.
    ZorvaneLaunchNavigation::captureArguments({QStringLiteral("--verbose"), input});
    const std::optional<QString> launched = ZorvaneLaunchNavigation::initialLocation();
    if (launched) {
        require(*launched == cagnottes().destination(input) || *launched == events().destination(input)
                    || *launched == CheckoutLinks::destination(QUrl(input, QUrl::StrictMode)),
                "a launch location is the link's destination", input);
        // The second argument is a valid link too. If the last one won, the location would become
        // "/checkout/MP0123456789".
        ZorvaneLaunchNavigation::captureArguments({input, QStringLiteral("zorvane://app/checkout/MP0123456789")});
        require(ZorvaneLaunchNavigation::initialLocation() == launched, "the first launch link wins", input);
    }

    PendingInvitationNavigation pending;
    pending.capture(QUrl(input, QUrl::StrictMode));
    // Holds in one direction only: a link may be pending without having been taken at launch, and
    // that is not an error here.
    if (launched)
        require(pending.pending() == launched, "a launch link is also a pending link", input);
    const std::optional<QString> destination = pending.pending();
    if (!destination)
        return;
    require(isCheckoutDestination(*destination) || destination->startsWith(u"/cagnottes/invite/")
                || destination->startsWith(u"/ticket-events/invite/"),
            "a pending destination is a route", input);
    PendingInvitationNavigation again;
    // The destination is captured as a bare route, with neither scheme nor host.
    again.capture(QUrl(*destination));
    require(again.pending() == destination, "a pending destination is its own destination", input);
    pending.capture(QUrl(QStringLiteral("https://example.org/")));
    require(pending.pending() == destination, "another link leaves it", input);
    // The arguments are whether the user is signed in, the current location and whether the app is
    // locked. These three refusals must leave the destination in place, or the successful call
    // after them would have nothing to return.
    require(!pending.redirectWhenReady(false, QStringLiteral("/"), false), "not before sign-in", input);
    require(!pending.redirectWhenReady(true, QStringLiteral("/"), true), "not while locked", input);
    require(!pending.redirectWhenReady(true, QStringLiteral("/history"), false), "not from another page", input);
    require(pending.redirectWhenReady(true, QStringLiteral("/login"), false) == destination, "once from a start page",
            input);
    // The successful redirect consumes the destination, so a later start page does not open it
    // again.
    require(!pending.pending(), "opened once", input);
    // The second object still holds its destination. Being on that page already must clear it, so
    // only the state afterwards is checked and not the returned value.
    again.redirectWhenReady(true, *destination, false);
    require(!again.pending(), "arriving there clears it", input);
}

void checkText(const QString &input)
{
    // Both orders are needed: each call checks that a link of its first family is refused by the
    // second.
    checkFamily(cagnottes(), events(), input);
    checkFamily(events(), cagnottes(), input);
    checkCheckout(input);
    checkNavigation(input);
}

} // namespace

// An input of odd length runs checkText once and one of even length twice, so a reported rule may
// come from either reading.
ZORVANE_FUZZ_TEXT_TARGET(checkText)
