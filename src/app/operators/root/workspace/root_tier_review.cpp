/*
 * Reads tier change approvals, decides whether one is complete enough to be reviewed, and turns a
 * failed call into text for the user. The before and after tiers both come from the parsed payload
 * through tierOf(), and rootTierReviewComplete() combines them with the approval's own fields.
 * Separately, rootTierViewerScope() condenses the viewer's identity and session state into one
 * string. Nothing here changes an approval or keeps state.
 */
#include "root_tier_review.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "root_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QStringList>

namespace {

// A non-string counts as empty, so a tier code sent as a number is treated as missing by the
// checks below.
QString trimmedText(const OrderedJson &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// None means that the side or its tier_code is absent. A code that is present is returned as it
// is, even if null or blank, so callers still check its text.
std::optional<OrderedJson> tierOf(const OrderedJson &approval, QStringView side)
{
    const OrderedJson part = rootTierPayload(approval).value(side);
    if (!part.isObject() || !part.contains(u"tier_code"))
        return std::nullopt;
    return part.value(u"tier_code");
}

} // namespace

QString rootTierViewerScope()
{
    WalletApp *app = WalletApp::current();
    return rootTierViewerScope(app ? app->authProvider() : nullptr, RootProvider::current(), app ? &app->client() : nullptr);
}

// Two results can be compared to notice a change of user, role, lock or session. Missing objects
// keep their places: with all three null the text is "null|null|false|false|false|null|null".
QString rootTierViewerScope(const AuthProvider *auth, const RootProvider *root, const HttpClient *client)
{
    const QString none = QStringLiteral("null");
    QStringList parts;
    const std::optional<QString> userId = auth ? auth->userId() : std::nullopt;
    const std::optional<QString> userType = auth ? auth->userType() : std::nullopt;
    parts << userId.value_or(none) << userType.value_or(none)
          << flag(userType && AppPermissions::parseRole(*userType) == AppRole::root)
          << flag(auth && auth->isAuthenticated()) << flag(auth && auth->isLocked())
          << (root ? QString::number(root->sessionEpoch()) : none)
          << (client ? QString::number(client->sessionEpoch()) : none);
    return parts.join(u'|');
}

OrderedJson rootTierPayload(const OrderedJson &approval)
{
    const OrderedJson payload = approval.value(u"payload_parsed");
    // An empty object stands in for a missing or malformed payload, so callers can look up keys
    // without checking first.
    return payload.isObject() ? payload : OrderedJson::object();
}

std::optional<OrderedJson> rootTierBefore(const OrderedJson &approval)
{
    return tierOf(approval, u"before");
}

std::optional<OrderedJson> rootTierAfter(const OrderedJson &approval)
{
    // The tier after the change is read from "changes", not from a key named after.
    return tierOf(approval, u"changes");
}

QString rootTierText(const std::optional<OrderedJson> &value)
{
    const QString text = value ? trimmedText(*value) : QString();
    return text.isEmpty() ? QStringLiteral("Non renseigné") : text;
}

// Any missing piece gives false: a known action, pending status, a requester, matching ids, an
// account number and both tier codes are required.
bool rootTierReviewComplete(const OrderedJson &approval)
{
    const QString key = approval.value(u"action_key").toString();
    if (key != u"financial_account_tier_change" && key != u"client_premium_tier_request")
        return false;
    if (approval.value(u"status").toString() != u"pending" || trimmedText(approval.value(u"requested_by")).isEmpty())
        return false;
    const OrderedJson payload = rootTierPayload(approval);
    // Both ids must be present before they are compared, so two absent ids never pass as equal.
    if (payload.value(u"kind").toString() != u"account_tier" || !payload.contains(u"id")
        || !approval.contains(u"entity_id") || payload.value(u"id") != approval.value(u"entity_id"))
        return false;
    const std::optional<OrderedJson> before = rootTierBefore(approval);
    const std::optional<OrderedJson> after = rootTierAfter(approval);
    return !trimmedText(payload.value(u"account_number")).isEmpty() && before && !trimmedText(*before).isEmpty() && after
        && !trimmedText(*after).isEmpty();
}

QString RootAccountTiersService::failure(std::exception_ptr error)
{
    const QString fallback = QStringLiteral("Le service n’a pas répondu. Vérifiez la connexion puis réessayez.");
    auto walletText = [](const WalletException &e) {
        return e.hasErrorCode(u"intent_actor_changed") ? QStringLiteral("La session Root a changé avant l’envoi.")
                                                       : e.message();
    };
    try {
        // Rethrowing a null exception_ptr is undefined, so a null one skips to the fallback.
        if (error)
            std::rethrow_exception(error);
    } catch (const TransportFailure &failure) {
        // The wallet cause comes first, then the error text in the response body. If neither gives
        // a text, the fallback is used.
        if (const WalletException *cause = failure.walletCause())
            return walletText(*cause);
        if (failure.response() && failure.response()->data.isObject()) {
            const QString text = trimmedText(failure.response()->data.value(u"error"));
            if (!text.isEmpty())
                return text;
        }
    } catch (const WalletException &e) {
        return walletText(e);
    } catch (const JsonFormatError &e) {
        if (!e.message().isEmpty())
            return e.message();
    } catch (...) {
    }
    // Reached for a null pointer, a failure without usable text and any unknown exception type.
    return fallback;
}
