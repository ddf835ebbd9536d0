#pragma once

// The invitation or checkout link that the user opened before being able to
// use it (signed out, locked, or while the session was being restored). It
// is kept in memory only, for as long as the router lives, and is opened
// once the user is signed in and unlocked and lands on a start page.

#include <QString>

#include <optional>

class QUrl;

class PendingInvitationNavigation
{
public:
    // Remembers the destination of a collection-pot or event invitation or of
    // a checkout link; the latest link wins. Anything else changes nothing.
    void capture(const QUrl &fullLocation);

    // The pending destination when it may be opened now, from `path`. Landing
    // on the destination itself, or on a start page, clears it.
    std::optional<QString> redirectWhenReady(bool signedIn, const QString &path, bool locked);

    const std::optional<QString> &pending() const { return pending_; }

    // The pages from which a pending destination is opened.
    static bool isStartPage(const QString &path);

private:
    std::optional<QString> pending_;
};
