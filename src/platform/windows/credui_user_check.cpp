#include "credui_user_check.h"

#include <windows.h>
#include <objbase.h>
#define SECURITY_WIN32
#include <security.h>
#include <wincred.h>

#include <vector>

#ifndef CRED_PACK_PROTECTED_CREDENTIALS
#define CRED_PACK_PROTECTED_CREDENTIALS 0x1
#endif

namespace {

void wipe(std::wstring &text)
{
    if (!text.empty())
        SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
};

// The user SID of a token, copied out.
std::vector<unsigned char> tokenUserSid(HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (!size || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    const auto *user = reinterpret_cast<const TOKEN_USER *>(buffer.data());
    const DWORD length = GetLengthSid(user->User.Sid);
    const auto *bytes = static_cast<const unsigned char *>(user->User.Sid);
    return std::vector<unsigned char>(bytes, bytes + length);
}

std::wstring currentUserName()
{
    ULONG size = 0;
    GetUserNameExW(NameSamCompatible, nullptr, &size);
    if (size) {
        std::wstring name(size, L'\0');
        if (GetUserNameExW(NameSamCompatible, name.data(), &size)) {
            name.resize(size);
            return name;
        }
    }
    wchar_t plain[257] = {};
    DWORD plainSize = 257;
    return GetUserNameW(plain, &plainSize) ? std::wstring(plain) : std::wstring();
}

unsigned long systemPrompt(const std::wstring &caption, const std::wstring &message, const std::wstring &user,
                           void *owner, CredUiUserCheck::Typed &typed)
{
    // The prompt shows the signed-in user only.
    DWORD inSize = 0;
    std::wstring name = user;
    std::wstring empty;
    CredPackAuthenticationBufferW(0, name.data(), empty.data(), nullptr, &inSize);
    std::vector<BYTE> in(inSize);
    if (!inSize || !CredPackAuthenticationBufferW(0, name.data(), empty.data(), in.data(), &inSize))
        return GetLastError() ? GetLastError() : ERROR_INVALID_PARAMETER;

    CREDUI_INFOW info{};
    info.cbSize = sizeof info;
    info.hwndParent = static_cast<HWND>(owner);
    info.pszCaptionText = caption.c_str();
    info.pszMessageText = message.c_str();
    ULONG package = 0;
    void *out = nullptr;
    ULONG outSize = 0;
    BOOL save = FALSE;
    const DWORD status = CredUIPromptForWindowsCredentialsW(&info, 0, &package, in.data(), inSize, &out, &outSize,
                                                            &save, CREDUIWIN_IN_CRED_ONLY);
    if (status != ERROR_SUCCESS)
        return status;

    wchar_t userBuffer[CREDUI_MAX_USERNAME_LENGTH + 1] = {};
    wchar_t domainBuffer[CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1] = {};
    wchar_t passwordBuffer[CREDUI_MAX_PASSWORD_LENGTH + 1] = {};
    DWORD userLength = CREDUI_MAX_USERNAME_LENGTH + 1;
    DWORD domainLength = CREDUI_MAX_DOMAIN_TARGET_LENGTH + 1;
    DWORD passwordLength = CREDUI_MAX_PASSWORD_LENGTH + 1;
    const BOOL unpacked = CredUnPackAuthenticationBufferW(CRED_PACK_PROTECTED_CREDENTIALS, out, outSize, userBuffer,
                                                          &userLength, domainBuffer, &domainLength, passwordBuffer,
                                                          &passwordLength);
    const DWORD unpackError = unpacked ? 0 : GetLastError();
    SecureZeroMemory(out, outSize);
    CoTaskMemFree(out);
    if (unpacked) {
        typed.user = userBuffer;
        typed.domain = domainBuffer;
        typed.password = passwordBuffer;
    }
    SecureZeroMemory(passwordBuffer, sizeof passwordBuffer);
    return unpacked ? 0 : (unpackError ? unpackError : ERROR_INVALID_DATA);
}

unsigned long systemLogon(const CredUiUserCheck::Typed &typed, bool &sameUser)
{
    sameUser = false;
    const CredUiUserCheck::Typed split = CredUiUserCheck::splitUser(typed.user, typed.domain);
    Handle logon;
    if (!LogonUserW(split.user.c_str(), split.domain.empty() ? nullptr : split.domain.c_str(),
                    typed.password.c_str(), LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, &logon.h))
        return GetLastError() ? GetLastError() : ERROR_LOGON_FAILURE;
    Handle own;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own.h))
        return GetLastError();
    const std::vector<unsigned char> typedSid = tokenUserSid(logon.h);
    const std::vector<unsigned char> ownSid = tokenUserSid(own.h);
    if (typedSid.empty() || ownSid.empty())
        return ERROR_INVALID_SID;
    sameUser = typedSid == ownSid;
    return 0;
}

} // namespace

CredUiUserCheck::System CredUiUserCheck::realSystem()
{
    return System{currentUserName, systemPrompt, systemLogon};
}

CredUiUserCheck::Typed CredUiUserCheck::splitUser(const std::wstring &user, const std::wstring &domain)
{
    Typed out;
    const std::size_t slash = user.find(L'\\');
    if (slash != std::wstring::npos) {
        out.domain = user.substr(0, slash);
        out.user = user.substr(slash + 1);
    } else {
        // "name@domain" goes whole, with no domain (LogonUserW's UPN form).
        out.user = user;
        out.domain = user.find(L'@') == std::wstring::npos ? domain : std::wstring();
    }
    return out;
}

CredUiUserCheck::Result CredUiUserCheck::check(const std::wstring &caption, const std::wstring &message, void *owner,
                                               const System &system)
{
    const std::wstring user = system.currentUser ? system.currentUser() : std::wstring();
    if (user.empty())
        return {Outcome::Failed, "the signed-in user is unknown"};
    Typed typed;
    const unsigned long prompted = system.prompt(caption, message, user, owner, typed);
    if (prompted == ERROR_CANCELLED) {
        wipe(typed.password);
        return {Outcome::Cancelled, {}};
    }
    if (prompted == ERROR_CALL_NOT_IMPLEMENTED || prompted == ERROR_NOT_SUPPORTED) {
        wipe(typed.password);
        return {Outcome::Unsupported, "no credential prompt (error " + std::to_string(prompted) + ")"};
    }
    if (prompted != 0) {
        wipe(typed.password);
        return {Outcome::Failed, "the credential prompt failed (error " + std::to_string(prompted) + ")"};
    }
    bool sameUser = false;
    const unsigned long logged = system.logon(typed, sameUser);
    wipe(typed.password);
    if (logged == ERROR_LOGON_FAILURE || logged == ERROR_ACCOUNT_RESTRICTION || logged == ERROR_PASSWORD_EXPIRED
        || logged == ERROR_ACCOUNT_DISABLED || logged == ERROR_ACCOUNT_LOCKED_OUT)
        return {Outcome::Refused, "logon refused (error " + std::to_string(logged) + ")"};
    if (logged != 0)
        return {Outcome::Failed, "the logon check failed (error " + std::to_string(logged) + ")"};
    if (!sameUser)
        return {Outcome::Refused, "the credential is another account's"};
    return {Outcome::Passed, {}};
}

bool CredUiUserCheck::promptAvailable()
{
    HMODULE credui = LoadLibraryW(L"credui.dll");
    if (!credui)
        return false;
    const bool found = GetProcAddress(credui, "CredUIPromptForWindowsCredentialsW") != nullptr;
    FreeLibrary(credui);
    return found;
}
