#pragma once

#include <QString>
#include <QStringView>

// The wallet service base address from the build-time text: trimmed, the
// trailing run of "/" removed; empty or exactly "auto" gives the loopback
// development address.
QString resolveApiBaseUrl(QStringView buildTimeText);
// The same, from the text this program was built with.
QString resolveApiBaseUrl();

namespace AppConstants {

// The loopback development address used when no address was set at build.
inline constexpr QStringView developmentApiBaseUrl = u"http://127.0.0.1/zorvane/api";

// The resolved base address, computed at its first read.
const QString &apiBaseUrl();

// The publisher's web host: its public pages (collection pots, events) and
// checkout links are recognised as launch links.
inline constexpr QStringView officialWebHost = u"zorvane.cd";

// The messaging service's click-to-chat host, for shared invitations.
inline constexpr QStringView messagingShareHost = u"wa.me";

} // namespace AppConstants
