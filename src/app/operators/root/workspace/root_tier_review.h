#pragma once

// What the root screens share to review and decide a change of an
// account's tier, and to tell who is looking: the viewer scope (compared
// before and after every wait: a different text means the session, the
// user, the role or the lock changed meanwhile), the reading of a tier
// request's payload, and the French text of any failure of a root call.

#include "client/json/ordered_json.h"
#include "root_account_tiers_service.h"

#include <QString>

#include <exception>
#include <optional>

class AuthProvider;
class HttpClient;
class RootProvider;

// The viewer scope of the running application: the signed-in user id, his
// user type, whether it is the root role, signed in, locked, the root
// session epoch and the HTTP session epoch, joined by "|" ("null" for what
// is absent). Only ever compared for equality.
QString rootTierViewerScope();
QString rootTierViewerScope(const AuthProvider *auth, const RootProvider *root, const HttpClient *client);

// The request's `payload_parsed` when it is an object, else an empty object.
OrderedJson rootTierPayload(const OrderedJson &approval);
// `tier_code` of the payload's `before` / `changes` when they are objects.
std::optional<OrderedJson> rootTierBefore(const OrderedJson &approval);
std::optional<OrderedJson> rootTierAfter(const OrderedJson &approval);
// A string trimmed (anything else empty), or "Non renseigné" when empty.
QString rootTierText(const std::optional<OrderedJson> &value);
// A pending administrative or holder tier request that names its requester,
// its account (the payload's id being the entity id) and both tiers.
bool rootTierReviewComplete(const OrderedJson &approval);
