#pragma once

#include <QString>
#include <QStringView>

// A request path, an app location or a link as the debug console may show
// it, without what a link can carry as a bearer code: the segment after an
// invitation or token word ("/cagnottes/invite/<token>"), any segment that
// reads as a long code, the user information of an address, the value of a
// query item named for a secret and the fragment become "***". A query
// value that is itself a location ("/login?return=/cagnottes/invite/…") is
// cut the same way; the scheme, the host and the other segments stay, so
// that the line still says where it went.
QString locationForLog(QStringView location);
