#pragma once

// A secret (a recovery phrase, a code) put on the system clipboard so that
// clipboard managers keep no copy of it: on Windows with the formats that
// keep it out of the clipboard history, cloud sync and monitors; elsewhere
// with the password-manager hint that Klipper and its followers honour.
// Needs a QGuiApplication outside Windows; false without one.

#include "platform_export.h"

#include <QString>

namespace SecretClipboard {

// True once the clipboard holds exactly `text`.
ZORVANE_PLATFORM_EXPORT bool put(const QString &text);
// Empties the clipboard when it still holds exactly `text`.
ZORVANE_PLATFORM_EXPORT void clearIfHolds(const QString &text);
// Empties the clipboard when it still holds the last secret `put` there
// (at sign-out and at the lock: the next person at the keyboard must not
// paste it). Only a digest of that secret is kept in memory.
ZORVANE_PLATFORM_EXPORT void clearHeld();

} // namespace SecretClipboard
