#pragma once

// What the inbox shows of an entry and where a tapped one leads.

#include "client/json/ordered_json.h"

#include <QString>

#include <optional>

namespace NotificationRules {

struct Destination {
    QString route;
    // true: the location is replaced (go), else the route is pushed.
    bool replace = false;
};

// The screen a tapped notification leads to, the first matching rule
// deciding; none when it leads nowhere. `userPermission`: the sheet's user
// is still the signed-in, unlocked one; `rootPermission`: and root.
std::optional<Destination> destinationOf(const OrderedJson &entry, bool userPermission, bool rootPermission);

// The badge: the count, "99+" from 100; empty for none.
QString badgeText(qint64 count);
// The entry's title ("Notification" when missing or null) and message (its
// amounts in the shared form, serviceMessageMoney).
QString titleOf(const OrderedJson &entry);
QString messageOf(const OrderedJson &entry);
// `sent_at` as "dd/MM HH:mm" in the device's local time; the text as
// received when it is not a date; empty when missing.
QString dateOf(const OrderedJson &entry);
// The type's icon and palette role.
QString typeIcon(const QString &type);
QString typeColorRole(const QString &type);

} // namespace NotificationRules
