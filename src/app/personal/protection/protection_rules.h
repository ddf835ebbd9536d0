#pragma once

// The field rules of the protection forms.

#include <QString>

namespace ProtectionRules {

// "pin-" and 64 lower-case hexadecimal digits, nothing else.
bool isPinRecoveryToken(const QString &text);
// At least `minimum` characters once trimmed.
bool hasReason(const QString &text, int minimum = 10);
// Characters as the user sees them (a surrogate pair counts once).
qsizetype characterCount(const QString &text);
// At most 150 bytes in UTF-8 and one "@" between non-blank parts, with a dot
// after it.
bool isAccountEmail(const QString &trimmed);
// Not empty, at most 72 bytes in UTF-8, no NUL character.
bool isCurrentPassword(const QString &password);

} // namespace ProtectionRules
