#pragma once

// Opening an external link with the system's handler on Windows
// (ShellExecuteW "open"). Only the link forms the application hands out
// are opened: http and https with a host, mailto, tel and geo. Anything
// else — a file path, file:, a program, a script scheme, text with blanks
// or control characters — is refused before the shell sees it, since
// ShellExecuteW would run or open whatever it is given. No Qt types: the
// cross-built Windows checks use it directly.

#include <functional>
#include <string>

namespace Win32ShellLink {

bool isLaunchable(const std::wstring &url);

// What opens a link that passed the check: ShellExecuteW by default; the
// checks put a recorder in its place. True when the system opened it.
using Opener = std::function<bool(const std::wstring &url)>;
bool shellOpen(const std::wstring &url);

// False when the link is refused or the system could not open it.
bool open(const std::wstring &url, const Opener &opener = shellOpen);

} // namespace Win32ShellLink
