/*
 * Checks a link against a short list of accepted forms and passes it to an opener only when it
 * fits. The check and the opening meet in open; shellOpen makes no check of its own, so links
 * should come through open.
 */
#include "win32_shell_link.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cwctype>

namespace {

std::wstring lowered(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

} // namespace

bool Win32ShellLink::isLaunchable(const std::wstring &url)
{
    if (url.empty() || url.size() > 2048)
        return false;
    for (const wchar_t c : url) {
        // Blanks, control characters and quotes never belong to an encoded
        // link; the shell would split or reinterpret them.
        if (c <= 0x20 || c == 0x7F || c == L'"' || c == L'<' || c == L'>' || c == L'\\' || c == L'^'
            || c == L'`' || c == L'|' || (c >= 0x80 && c <= 0x9F))
            return false;
    }
    const std::size_t colon = url.find(L':');
    if (colon == std::wstring::npos || colon == 0)
        return false;
    // Schemes ignore case, so "HTTPS:" is matched as "https".
    const std::wstring scheme = lowered(url.substr(0, colon));
    for (const wchar_t c : scheme) {
        if (!(c >= L'a' && c <= L'z') && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.')
            return false;
    }
    const std::wstring rest = url.substr(colon + 1);
    if (scheme == L"https" || scheme == L"http") {
        if (rest.rfind(L"//", 0) != 0)
            return false;
        // The authority runs to the first '/', '?' or '#': "//a.b/c" finds index 5 and takes 5 - 2
        // = 3 characters, "a.b". With none of them, the huge npos count takes the whole remainder.
        const std::wstring authority = rest.substr(2, rest.find_first_of(L"/?#", 2) - 2);
        // Drops user information, so "user@" leaves an empty host and is refused, as is a bare
        // port such as ":80".
        const std::wstring host = authority.substr(authority.find(L'@') == std::wstring::npos ? 0 : authority.find(L'@') + 1);
        return !host.empty() && host[0] != L':';
    }
    if (scheme == L"mailto" || scheme == L"tel" || scheme == L"geo")
        return !rest.empty();
    return false;
}

bool Win32ShellLink::shellOpen(const std::wstring &url)
{
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW returns no real handle: a value above 32 means success, lower ones are error
    // codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32ShellLink::open(const std::wstring &url, const Opener &opener)
{
    // An empty opener gives false here; calling it would throw.
    return isLaunchable(url) && opener && opener(url);
}
