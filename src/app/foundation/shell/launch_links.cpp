/*
 * Turns link or code text into an in-app route or a lower-case token, and builds the page, share
 * and QR texts that go the other way. The invitation and checkout readers first sort a link into a
 * form with formOf, then check its path; ticket and boarding codes skip the URL step and are
 * matched as plain text. A refusal is an empty optional, so a caller never receives a partial
 * result. Nothing is kept between calls except the patterns, each compiled once at first use.
 */
#include "launch_links.h"

#include "app_constants.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The form decides which paths a link may carry. Other covers every refusal, so callers need a
// single check for it.
enum class LinkForm { AppScheme, OfficialWeb, BarePath, Other };

// The refusals that hold for every form come first, leaving only scheme, host and port to judge.
// For example, the official host over plain `http`, or over `https` with port 8443, ends as Other.
LinkForm formOf(const QUrl &url)
{
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return LinkForm::Other;
    // One rule for the three link kinds: only non-empty user information
    // refuses a link (`zorvane://@app/...` names the same place as
    // `zorvane://app/...`).
    if (!url.userInfo(QUrl::FullyEncoded).isEmpty())
        return LinkForm::Other;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    // Without a scheme only a pure path passes: `//host/x` carries an authority, so it names
    // another place although it starts with a slash.
    if (scheme.isEmpty())
        return url.authority(QUrl::FullyEncoded).isEmpty() ? LinkForm::BarePath : LinkForm::Other;
    // QUrl::port() is -1 when the link names no port. The app scheme accepts nothing else.
    if (scheme == u"zorvane")
        return host == u"app" && url.port() == -1 ? LinkForm::AppScheme : LinkForm::Other;
    if (scheme == u"https") {
        const int port = url.port();
        if (host == AppConstants::officialWebHost && (port == -1 || port == 443))
            return LinkForm::OfficialWeb;
    }
    return LinkForm::Other;
}

// The token of an invitation link: `invitePath` on the app scheme and for a
// bare path, `publicPagePath` on the official web host.
std::optional<QString> invitationToken(QStringView text, const QRegularExpression &invitePath,
                                       const QRegularExpression &publicPagePath)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty() || trimmed.startsWith(u"//"))
        return std::nullopt;
    // Strict parsing leaves malformed text as an invalid URL instead of repairing it, and formOf
    // then answers Other.
    const QUrl url(trimmed, QUrl::StrictMode);
    // Matching the encoded path keeps an escaped slash (`%2F`) as three characters, so it cannot
    // stand in for a real separator.
    const QString path = url.path(QUrl::FullyEncoded);
    QRegularExpressionMatch match;
    switch (formOf(url)) {
    case LinkForm::AppScheme:
    case LinkForm::BarePath:
        match = invitePath.match(path);
        break;
    case LinkForm::OfficialWeb:
        match = publicPagePath.match(path);
        break;
    case LinkForm::Other:
        return std::nullopt;
    }
    if (!match.hasMatch())
        return std::nullopt;
    // Both patterns must hold the token in group 1. Lower case gives each token one spelling,
    // whatever the case in the link.
    return match.captured(1).toLower();
}

// Anchoring at both ends refuses a trailing slash or extra segments. The group it wraps around the
// pattern does not capture, so the token remains group 1.
QRegularExpression wholePath(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// For codes that are not links: surrounding whitespace is dropped, then the whole text must match,
// with the token in group 1.
std::optional<QString> privateToken(QStringView text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower();
}

// Does not trim: a token with a space before or after it is refused, as is one of 63 or 65 digits.
bool isToken(QStringView token)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{64}")));
    return pattern.match(token).hasMatch();
}

// The public page of an invitation under "/api/v1/public/<family>/".
std::optional<QString> officialPage(QStringView family, QStringView token)
{
    // The token goes into the address unescaped, so this check is what keeps the built page well
    // formed.
    if (!isToken(token))
        return std::nullopt;
    return QStringLiteral("https://") + AppConstants::officialWebHost.toString() + QStringLiteral("/api/v1/public/")
        + family.toString() + u'/' + token.toString().toLower() + QStringLiteral("/page");
}

// The click-to-chat link carrying `text` as its one parameter.
QString chatShareLink(const QString &text)
{
    // Spaces are left out of the percent-encoding and then become `+`. A plus in the text is
    // already `%2B` by then, so the two cannot be confused: `a + b` gives `a+%2B+b`.
    QByteArray encoded = QUrl::toPercentEncoding(text, " ");
    encoded.replace(' ', '+');
    return QStringLiteral("https://") + AppConstants::messagingShareHost.toString() + QStringLiteral("/?text=")
        + QString::fromLatin1(encoded);
}

// A merchant payment code: "MP" and exactly 10 or 12 hexadecimal digits.
bool isPaymentCode(QStringView text)
{
    // Two fixed lengths rather than a range: 11 digits fit neither alternative. Ignoring case also
    // covers the prefix, so `mp` passes and the callers put the result in upper case.
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("MP(?:[A-F0-9]{10}|[A-F0-9]{12})")),
        QRegularExpression::CaseInsensitiveOption);
    return code.match(text).hasMatch();
}

} // namespace

std::optional<QString> CagnotteLinks::tokenFrom(QStringView text)
{
    static const QRegularExpression invite = wholePath(QStringLiteral("/cagnottes/invite/([a-fA-F0-9]{64})"));
    // Same path shape as officialPage builds; the two must change together for shared pages to be
    // read back.
    static const QRegularExpression publicPage =
        wholePath(QStringLiteral("/api/v1/public/cagnottes/([a-fA-F0-9]{64})/page"));
    return invitationToken(text, invite, publicPage);
}

std::optional<QString> CagnotteLinks::destination(QStringView text)
{
    // The route is itself a bare path that tokenFrom accepts, so passing a result through again
    // returns it unchanged.
    if (const auto token = tokenFrom(text))
        return QStringLiteral("/cagnottes/invite/") + *token;
    return std::nullopt;
}

bool CagnotteLinks::validToken(QStringView token)
{
    return isToken(token);
}

std::optional<QString> CagnotteLinks::publicPage(QStringView token)
{
    return officialPage(u"cagnottes", token);
}

std::optional<QString> CagnotteLinks::whatsApp(const QString &title, QStringView token)
{
    const std::optional<QString> page = publicPage(token);
    if (!page)
        return std::nullopt;
    return chatShareLink(QStringLiteral("Participez à la cagnotte Zorvane « ") + title + QStringLiteral(" » : ") + *page);
}

std::optional<QString> TicketingLinks::tokenFrom(QStringView text)
{
    static const QRegularExpression invite = wholePath(QStringLiteral("/ticket-events/invite/([a-fA-F0-9]{64})"));
    static const QRegularExpression publicPage =
        wholePath(QStringLiteral("/api/v1/public/ticket-events/([a-fA-F0-9]{64})/page"));
    return invitationToken(text, invite, publicPage);
}

std::optional<QString> TicketingLinks::destination(QStringView text)
{
    if (const auto token = tokenFrom(text))
        return QStringLiteral("/ticket-events/invite/") + *token;
    return std::nullopt;
}

std::optional<QString> TicketingLinks::ticketToken(QStringView text)
{
    // Only the digits may be in either case. ticketQr writes this same prefix, so a change here
    // must be made there too.
    static const QRegularExpression ticket = wholePath(QStringLiteral("ZORVANE:TICKET:V1:([a-fA-F0-9]{64})"));
    return privateToken(text, ticket);
}

std::optional<QString> TicketingLinks::boardingToken(QStringView text)
{
    // A different prefix from the ticket's keeps the two kinds apart: neither reader accepts the
    // other's code.
    static const QRegularExpression boarding = wholePath(QStringLiteral("ZORVANE:TRANSPORT:V1:([a-fA-F0-9]{64})"));
    return privateToken(text, boarding);
}

bool TicketingLinks::validToken(QStringView token)
{
    return isToken(token);
}

std::optional<QString> TicketingLinks::publicPage(QStringView token)
{
    return officialPage(u"ticket-events", token);
}

std::optional<QString> TicketingLinks::ticketQr(QStringView ticketToken)
{
    if (!isToken(ticketToken))
        return std::nullopt;
    return QStringLiteral("ZORVANE:TICKET:V1:") + ticketToken.toString().toLower();
}

std::optional<QString> TicketingLinks::whatsApp(const QString &title, QStringView token)
{
    const std::optional<QString> page = publicPage(token);
    if (!page)
        return std::nullopt;
    return chatShareLink(QStringLiteral("Billetterie Zorvane « ") + title + QStringLiteral(" » : ") + *page);
}

bool CheckoutLinks::isCheckoutPath(QStringView path)
{
    // The slash in the prefix tests keeps out neighbours such as `/checkouts`. The payment code is
    // not checked here, so a path can pass this test and still have no destination.
    return path == u"/checkout" || path == u"/zorvane/checkout" || path.startsWith(u"/checkout/")
        || path.startsWith(u"/zorvane/checkout/");
}

std::optional<QString> CheckoutLinks::destination(const QUrl &location)
{
    const LinkForm form = formOf(location);
    if (form == LinkForm::Other)
        return std::nullopt;
    // The offsets below are the prefix lengths, 10 for `/checkout/` and 18 for
    // `/zorvane/checkout/`; change them together. The longer prefix is refused on the app scheme.
    // What follows must be the bare code: `/checkout/mp0123456789` gives `/checkout/MP0123456789`,
    // while a trailing slash is refused.
    const QString path = location.path(QUrl::FullyEncoded);
    QStringView candidate;
    if (path.startsWith(u"/checkout/"))
        candidate = QStringView(path).mid(10);
    else if (form != LinkForm::AppScheme && path.startsWith(u"/zorvane/checkout/"))
        candidate = QStringView(path).mid(18);
    else
        return std::nullopt;
    if (!isPaymentCode(candidate))
        return std::nullopt;
    return QStringLiteral("/checkout/") + candidate.toString().toUpper();
}

std::optional<QString> CheckoutLinks::manualDestination(QStringView text)
{
    const QStringView code = text.trimmed();
    if (!isPaymentCode(code))
        return std::nullopt;
    return QStringLiteral("/checkout/") + code.toString().toUpper();
}
