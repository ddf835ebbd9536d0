#pragma once

// What the group-finance services (family households, shared expenses) send
// and read alike: requests made for one acting user, a page of the lists,
// and the envelope's error text.

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"

#include <QString>

namespace GroupFinanceRequests {

// Options of a request sent for `actorId` only (the client drops the answer
// when another user is signed in by then).
RequestOptions forActor(const QString &actorId);
// `offset` and `limit` of one page.
OrderedJson pageQuery(int offset, int limit);
// The envelope's `error` when present and not null, else its `message`,
// else `fallback`.
QString errorText(const OrderedJson &body, const QString &fallback);

} // namespace GroupFinanceRequests
