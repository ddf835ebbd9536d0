/*
 * Puts a text on the clipboard together with three marker formats, reads the held text back, and
 * empties the clipboard if it still holds a given text. Each public function opens the clipboard
 * through a retrying helper and, once it is open, closes it on every path out. Data travels in
 * global memory blocks, which this code owns until SetClipboardData accepts them and the system
 * owns afterwards.
 */
#include "win32_secret_clipboard.h"

#include <windows.h>

#include <cstring>

const wchar_t *const Win32SecretClipboard::excludeFromMonitorFormat = L"ExcludeClipboardContentFromMonitorProcessing";
const wchar_t *const Win32SecretClipboard::historyFormat = L"CanIncludeInClipboardHistory";
const wchar_t *const Win32SecretClipboard::cloudFormat = L"CanUploadToCloudClipboard";

namespace {

// Another program may hold the clipboard for a moment.
bool openClipboard()
{
    // Ten tries with a 10 ms pause after each failure, so a caller blocks for roughly 100 ms
    // before it gets false.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

// SetClipboardData needs a movable block, hence GMEM_MOVEABLE and the lock around the copy. The
// caller owns the result; null means nothing was allocated or it was already freed.
HGLOBAL globalCopy(const void *data, std::size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return nullptr;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, data, size);
    GlobalUnlock(memory);
    return memory;
}

// Hands `memory` to the clipboard under `format`; frees it when refused.
bool setData(UINT format, HGLOBAL memory)
{
    // A zero format means the name could not be registered. After a successful call the block is
    // the system's and must not be freed here.
    if (!format || !memory || !SetClipboardData(format, memory)) {
        if (memory)
            GlobalFree(memory);
        return false;
    }
    return true;
}

bool setDword(const wchar_t *formatName, DWORD value)
{
    // The block is allocated even if registration fails; setData then frees it.
    return setData(RegisterClipboardFormatW(formatName), globalCopy(&value, sizeof value));
}

void fail(std::string *error, const char *what)
{
    if (error)
        *error = std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

} // namespace

bool Win32SecretClipboard::put(const std::wstring &text, std::string *error)
{
    if (!openClipboard()) {
        fail(error, "the clipboard is held by another program");
        return false;
    }
    bool ok = EmptyClipboard();
    // The markers go first, so no monitor ever sees the text without them.
    ok = ok && setDword(excludeFromMonitorFormat, 0);
    ok = ok && setDword(historyFormat, 0);
    ok = ok && setDword(cloudFormat, 0);
    // CF_UNICODETEXT ends with a zero, so that is copied too: 5 characters take (5 + 1) * 2 = 12
    // bytes.
    ok = ok && setData(CF_UNICODETEXT, globalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    if (!ok) {
        // Comes before EmptyClipboard, which could replace the last error code that fail reads.
        fail(error, "the clipboard refused the secret");
        EmptyClipboard();
    }
    CloseClipboard();
    return ok;
}

namespace {

// The clipboard's text, read while it is open.
bool heldText(std::wstring &text)
{
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *chars = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    if (!chars)
        return false;
    // The block may be larger than the text, or lack a final zero, so the scan stops at whichever
    // comes first: a zero or the block's end.
    const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < capacity && chars[length])
        ++length;
    text.assign(chars, length);
    GlobalUnlock(data);
    return true;
}

} // namespace

bool Win32SecretClipboard::readText(std::wstring &text)
{
    if (!openClipboard())
        return false;
    const bool ok = heldText(text);
    CloseClipboard();
    return ok;
}

bool Win32SecretClipboard::clearIfHolds(const std::wstring &text)
{
    // Read and emptied under one opening, so nothing copied in between is lost.
    if (!openClipboard())
        return false;
    std::wstring current;
    const bool holds = heldText(current) && current == text;
    const bool cleared = holds && EmptyClipboard();
    CloseClipboard();
    // The copy may be the secret itself; SecureZeroMemory is used because a plain memset before
    // destruction may be optimised away.
    if (!current.empty())
        SecureZeroMemory(current.data(), current.size() * sizeof(wchar_t));
    return cleared;
}
