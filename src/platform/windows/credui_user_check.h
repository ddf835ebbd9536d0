#pragma once

// The device unlock on Windows: the system's credential prompt
// (CredUIPromptForWindowsCredentialsW), filled in for the signed-in user,
// then a logon check of what was typed (LogonUserW) that must come back as
// that same user (same SID): another account's password never unlocks.
// The typed password is wiped as soon as it was checked. No Qt types: the
// cross-built Windows checks use it directly.

#include <functional>
#include <string>

namespace CredUiUserCheck {

enum class Outcome {
    Passed,      // the signed-in user's own password
    Refused,     // a wrong password, or another account's
    Cancelled,   // the user closed the prompt
    Unsupported, // the system offers no credential prompt
    Failed,      // the prompt or the check could not run
};

struct Result {
    Outcome outcome = Outcome::Failed;
    std::string error; // for the debug console
};

struct Typed {
    std::wstring user;   // "DOMAIN\\name", "name@domain" or "name"
    std::wstring domain; // may be empty
    std::wstring password;
};

// What the check is made of; the checks substitute parts of it.
struct System {
    // The signed-in user's name in the form the prompt shows ("DOMAIN\\name").
    std::function<std::wstring()> currentUser;
    // Shows the prompt; a Win32 error code (0: `typed` holds the answer,
    // ERROR_CANCELLED: closed).
    std::function<unsigned long(const std::wstring &caption, const std::wstring &message,
                                const std::wstring &user, void *owner, Typed &typed)>
        prompt;
    // A logon check: 0 and whether the account is the signed-in user, or
    // the Win32 error (ERROR_LOGON_FAILURE for a wrong password).
    std::function<unsigned long(const Typed &typed, bool &sameUser)> logon;
};

System realSystem();

// Splits "DOMAIN\\name" and "name@domain" the way LogonUserW wants them.
Typed splitUser(const std::wstring &user, const std::wstring &domain);

Result check(const std::wstring &caption, const std::wstring &message, void *owner,
             const System &system = realSystem());

// Whether this system has the credential prompt at all.
bool promptAvailable();

} // namespace CredUiUserCheck
