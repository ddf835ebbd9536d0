/*
 * Holds at most one link destination until the user can open it. capture fills the slot;
 * redirectWhenReady hands the destination out once and empties the slot, so its caller must
 * navigate to what it returns.
 */
#include "pending_invitation_navigation.h"

#include "launch_links.h"

#include <QUrl>

namespace {

// The canonical destination of an invitation or checkout link, if it is one.
std::optional<QString> destinationOf(const QUrl &location)
{
    const QString text = location.toString(QUrl::FullyEncoded);
    std::optional<QString> destination = CagnotteLinks::destination(text);
    if (!destination)
        destination = TicketingLinks::destination(text);
    if (!destination)
        destination = CheckoutLinks::destination(location);
    return destination;
}

} // namespace

bool PendingInvitationNavigation::isStartPage(const QString &path)
{
    return path == u"/" || path == u"/login" || path == u"/register" || path == u"/security";
}

void PendingInvitationNavigation::capture(const QUrl &fullLocation)
{
    if (std::optional<QString> destination = destinationOf(fullLocation))
        pending_ = std::move(destination);
}

std::optional<QString> PendingInvitationNavigation::redirectWhenReady(bool signedIn, const QString &path, bool locked)
{
    // Nothing is cleared while signed out or locked, so the link outlasts the login and unlock
    // steps.
    if (!signedIn || locked || !pending_)
        return std::nullopt;
    // Already there, also when the path spells the token in upper case.
    if (path == *pending_ || destinationOf(QUrl(path)) == pending_) {
        pending_.reset();
        return std::nullopt;
    }
    if (isStartPage(path)) {
        std::optional<QString> destination = std::move(pending_);
        // A moved-from optional still counts as holding a value; this reset is what empties the
        // slot.
        pending_.reset();
        return destination;
    }
    // On other pages the link stays pending for a later call.
    return std::nullopt;
}
