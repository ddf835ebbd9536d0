#pragma once

#include <QString>

// What the security pages show once another user is signed in than the
// page's.
namespace SecurityTexts {
QString sessionChangedTitle();
QString sessionChangedMessage();
} // namespace SecurityTexts
