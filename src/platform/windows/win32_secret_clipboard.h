#pragma once

// A secret put on the Windows clipboard so that the system keeps it out of
// the clipboard history and cloud sync, and clipboard monitors skip it: the
// text goes with the formats "ExcludeClipboardContentFromMonitorProcessing",
// "CanIncludeInClipboardHistory" (0) and "CanUploadToCloudClipboard" (0).
// No Qt types: the cross-built Windows checks use it directly.

#include <string>

namespace Win32SecretClipboard {

extern const wchar_t *const excludeFromMonitorFormat;
extern const wchar_t *const historyFormat;
extern const wchar_t *const cloudFormat;

// Replaces the clipboard's content with `text` and the three formats.
// False (with the reason in `error`) when the clipboard could not be taken
// or written; the clipboard is then left empty rather than half written.
bool put(const std::wstring &text, std::string *error = nullptr);
// The clipboard's text, when it holds one.
bool readText(std::wstring &text);
// Empties the clipboard when it still holds exactly `text`.
bool clearIfHolds(const std::wstring &text);

} // namespace Win32SecretClipboard
