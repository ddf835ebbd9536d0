// The Windows platform pieces under Wine: which links reach the shell, the
// file picker's types and its real dialog (cancelled, then a name typed and
// confirmed), the secret on the clipboard with the formats that keep it out
// of history and monitors, and the device unlock's decisions around the
// system's credential prompt and logon check.

#include "check.h"

#include "platform/windows/credui_user_check.h"
#include "platform/windows/win32_file_dialog.h"
#include "platform/windows/win32_secret_clipboard.h"
#include "platform/windows/win32_shell_link.h"

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Makes check labels printable: a unit below 0x80 is kept and any other becomes '?', so "reçu" is
// shown as "re?u". The result goes into messages only; the comparisons work on the wide strings.
std::string narrow(const std::wstring &text)
{
    std::string out;
    for (const wchar_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Runs each link through both isLaunchable and open, which must agree. A lambda takes the shell's
// place, so nothing is really launched.
void shellLinks()
{
    struct Case {
        const wchar_t *url;
        bool launchable;
    };
    const Case cases[] = {
        {L"https://zorvane.example/aide?x=1#haut", true},
        {L"HTTPS://zorvane.example", true},
        {L"http://127.0.0.1:8080/", true},
        {L"mailto:support@zorvane.example", true},
        {L"tel:+243810000000", true},
        {L"geo:-4.325,15.322", true},
        {L"https://", false},
        {L"https:///chemin", false},
        {L"https:zorvane.example", false},
        {L"https://user@", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"calc.exe", false},
        {L"javascript:alert(1)", false},
        {L"ms-settings:privacy", false},
        {L"\\\\serveur\\partage\\x.exe", false},
        {L"https://zorvane.example/ a", false},
        {L"https://zorvane.example/\"x", false},
        {L"https://zorvane.example/\tx", false},
        {L"mailto:", false},
        {L"", false},
    };
    for (const Case &c : cases) {
        std::vector<std::wstring> opened;
        const bool result = Win32ShellLink::open(c.url, [&opened](const std::wstring &url) {
            opened.push_back(url);
            return true;
        });
        CHECK_CASE(Win32ShellLink::isLaunchable(c.url) == c.launchable, narrow(c.url));
        CHECK_CASE(result == c.launchable, narrow(c.url));
        // A refused link never reaches the shell; an accepted one goes as is.
        CHECK_CASE(opened.size() == (c.launchable ? 1u : 0u), narrow(c.url));
        // front() on an empty vector is undefined, so the size is tested again before the address
        // is compared.
        if (c.launchable && opened.size() == 1)
            CHECK_CASE(opened.front() == c.url, narrow(c.url));
    }
    // The system's refusal is the caller's failure.
    CHECK(!Win32ShellLink::open(L"https://zorvane.example", [](const std::wstring &) { return false; }));
}

void fileTypes()
{
    using Spec = Win32FileDialog::FilterSpec;
    struct Case {
        std::vector<std::wstring> filters;
        std::vector<Spec> specs;
    };
    // The text before the parenthesis becomes the name and the patterns are joined with ';'. A
    // bare "*.csv" serves as both name and pattern, and "*" turns into "*.*".
    const Case cases[] = {
        {{L"Images du QR (*.png *.jpg *.jpeg *.bmp *.webp)"}, {{L"Images du QR", L"*.png;*.jpg;*.jpeg;*.bmp;*.webp"}}},
        {{L"Documents PDF (*.pdf)", L"Tous les fichiers (*)"}, {{L"Documents PDF", L"*.pdf"}, {L"Tous les fichiers", L"*.*"}}},
        {{L"*.csv"}, {{L"*.csv", L"*.csv"}}},
        // Patterns with a folder part are dropped; a filter left empty goes.
        {{L"Piège (..\\*.exe C:*.dll)", L"Texte (*.txt)"}, {{L"Texte", L"*.txt"}}},
        {{}, {}},
    };
    // The row's position is its label, since a row may have no filter to print: "filters 3" is the
    // one with folder parts in its patterns.
    int n = 0;
    for (const Case &c : cases) {
        CHECK_CASE(Win32FileDialog::filterSpecs(c.filters) == c.specs, "filters " + std::to_string(n));
        ++n;
    }
    struct Name {
        const wchar_t *in;
        const wchar_t *out;
    };
    // Only what follows the last slash of either kind is kept, ':' and '?' each become '_', and
    // trailing dots and spaces go. ".." therefore leaves an empty name.
    const Name names[] = {
        {L"releve-2026-03.pdf", L"releve-2026-03.pdf"},
        {L"..\\..\\Windows\\win.ini", L"win.ini"},
        {L"C:/Users/x/recu.pdf", L"recu.pdf"},
        {L"reçu: n°12?.pdf", L"reçu_ n°12_.pdf"},
        {L"nom. . ", L"nom"},
        {L"..", L""},
    };
    for (const Name &name : names)
        CHECK_CASE(Win32FileDialog::safeFileName(name.in) == name.out, narrow(name.in));
}

// Finds the picker by its title from another thread and answers it the way
// a user would: Escape, or a name typed in its edit field then Enter.
struct DialogAnswer {
    // Must equal the window's title exactly, and must be set before start(), because the thread
    // reads it without a lock.
    std::wstring title;
    std::wstring typed; // empty: cancel
    // Written by the answering thread and read by the test's. Still false after the thread has
    // ended, it means that no window with this title was seen.
    std::atomic<bool> found{false};

    // The answering thread (mingw's C++ library has no std::thread).
    HANDLE start()
    {
        // A lambda without captures converts to the plain function pointer CreateThread takes, so
        // the object travels through the void pointer instead. It must outlive the thread, which
        // answered() ensures by waiting.
        return CreateThread(
            nullptr, 0, [](void *self) -> DWORD {
                static_cast<DialogAnswer *>(self)->run();
                return 0;
            },
            this, 0, nullptr);
    }

    // Polls for at most 300 turns of 50 ms, about 15 seconds, then gives up with `found` still
    // false.
    void run()
    {
        for (int i = 0; i < 300 && !found; ++i) {
            Sleep(50);
            HWND dialog = FindWindowW(nullptr, title.c_str());
            if (!dialog)
                continue;
            found = true;
            // The window can be found before its controls are ready, so they get a moment to
            // appear.
            Sleep(200);
            if (typed.empty()) {
                // Posted, not sent, so this thread doesn't wait for the dialog to handle it. The
                // dialog takes it as a press of its Cancel button.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // The name field (edt1 of the common dialogs), else the first
            // visible edit field.
            HWND edit = GetDlgItem(dialog, 0x480);
            // GetDlgItem looks at direct children only, while EnumChildWindows also goes down into
            // their children and so reaches a nested field.
            if (!edit)
                EnumChildWindows(
                dialog,
                [](HWND child, LPARAM out) -> BOOL {
                    wchar_t kind[32] = {};
                    GetClassNameW(child, kind, 32);
                    if (std::wstring(kind) == L"Edit" && IsWindowVisible(child)) {
                        *reinterpret_cast<HWND *>(out) = child;
                        // Ends the enumeration, so the first visible match is the one kept.
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&edit));
            // The dialog fills its name field while it starts: type until the
            // field keeps the name.
            for (int tries = 0; edit && tries < 20; ++tries) {
                // Has to be sent: the system carries the text of WM_SETTEXT to another thread's
                // window only for a sent message, and the pointer must stay valid until it has
                // been read.
                SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
                // Leaves the dialog time to overwrite the name, so that reading it back tells
                // whether it stayed. Twenty tries make about 3 seconds at most.
                Sleep(150);
                wchar_t held[MAX_PATH] = {};
                GetWindowTextW(edit, held, MAX_PATH);
                if (typed == held)
                    break;
            }
            // Goes out even when the tries have run out; a name that did not hold then shows in
            // the caller's check of the path.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
    }
};

// Shows the picker while `answer` answers it.
Win32FileDialog::Result answered(const Win32FileDialog::Request &request, DialogAnswer &answer)
{
    // Set before the thread starts, since run() searches by this title.
    answer.title = request.title;
    HANDLE answering = answer.start();
    const Win32FileDialog::Result result = Win32FileDialog::show(request);
    // The thread works on the caller's `answer`, so returning earlier could leave it with a dead
    // object. The wait ends because the loops in run() are bounded.
    WaitForSingleObject(answering, INFINITE);
    CloseHandle(answering);
    return result;
}

// The process id in the name keeps two runs at the same time apart. GetTempPathW ends its path
// with a backslash, so the name is appended directly.
std::wstring tempFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"zorvane-picker-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void fileDialog()
{
    // Shell dialogs need COM in a single-threaded apartment on the thread that shows them, which
    // is this one: answered() calls show() here and only the answer comes from the other thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring folder = tempFolder();

    Win32FileDialog::Request open;
    open.title = L"Choisir une image du QR";
    open.nameFilters = {L"Images du QR (*.png *.jpg)"};
    open.startFolder = folder;
    // `typed` stays empty, which makes run() cancel.
    DialogAnswer cancel;
    const Win32FileDialog::Result cancelled = answered(open, cancel);
    CHECK(cancel.found);
    CHECK(cancelled.status == Win32FileDialog::Result::Status::Cancelled);
    CHECK(cancelled.path.empty());

    Win32FileDialog::Request save;
    save.saving = true;
    save.title = L"Enregistrer le reçu";
    save.nameFilters = {L"Documents PDF (*.pdf)"};
    save.suggestedName = L"recu.pdf";
    save.startFolder = folder;
    DialogAnswer name;
    // A full path, so the result doesn't depend on the folder the dialog opens in. It differs from
    // the suggested "recu.pdf", so a dialog that ignored the typing would fail the path check
    // below.
    name.typed = folder + L"\\recu-12";
    const Win32FileDialog::Result chosen = answered(save, name);
    CHECK(name.found);
    CHECK(chosen.status == Win32FileDialog::Result::Status::Chosen);
    // The first type's extension is added to a name typed without one.
    CHECK_CASE(chosen.path == folder + L"\\recu-12.pdf", narrow(chosen.path));
    // Works only on an empty folder; the test writes nothing to the path that was chosen.
    RemoveDirectoryW(folder.c_str());
    CoUninitialize();
}

// Reads the number stored under a named format. `present` turns true only if the data exists, can
// be locked and holds at least a DWORD; otherwise the value is 0xFFFFFFFF, which can't be taken
// for the 0 the callers look for.
DWORD clipboardDword(const wchar_t *formatName, bool &present)
{
    present = false;
    DWORD value = 0xFFFFFFFF;
    // Registering a name that is already known returns its existing id, so the same name leads to
    // the same format.
    const UINT format = RegisterClipboardFormatW(formatName);
    if (!OpenClipboard(nullptr))
        return value;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void *bytes = GlobalLock(data)) {
            // A global block may be larger than what was asked for, so the size is a lower bound
            // and not an exact match.
            if (GlobalSize(data) >= sizeof value) {
                value = *static_cast<const DWORD *>(bytes);
                present = true;
            }
            // The handle belongs to the clipboard: it is unlocked here but must not be freed.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return value;
}

// The steps build on each other: the secret is put, read back, kept through a clear that names
// another text, then removed by one that names it.
void secretClipboard()
{
    const std::wstring secret = L"rivière-lampe-7391-kinshasa";
    std::string error;
    CHECK(Win32SecretClipboard::put(secret, &error));
    CHECK_CASE(error.empty(), error);
    std::wstring text;
    CHECK(Win32SecretClipboard::readText(text));
    CHECK(text == secret);
    for (const wchar_t *format : {Win32SecretClipboard::excludeFromMonitorFormat, Win32SecretClipboard::historyFormat,
                                  Win32SecretClipboard::cloudFormat}) {
        bool present = false;
        // Presence and value are checked apart, so a missing marker and one with the wrong number
        // fail under different checks.
        const DWORD value = clipboardDword(format, present);
        CHECK_CASE(present, narrow(format));
        CHECK_CASE(value == 0, narrow(format));
    }
    // Taken off only while the clipboard still holds this secret.
    CHECK(!Win32SecretClipboard::clearIfHolds(L"autre chose"));
    // Shows that the refused clear left the text in place.
    CHECK(Win32SecretClipboard::readText(text) && text == secret);
    CHECK(Win32SecretClipboard::clearIfHolds(secret));
    CHECK(!Win32SecretClipboard::readText(text));

    // A plain copy made later carries none of the markers.
    if (OpenClipboard(nullptr)) {
        // Drops all earlier formats and makes this process able to set new data.
        EmptyClipboard();
        const wchar_t plain[] = L"ZRV-REF-1";
        // CF_UNICODETEXT needs its closing zero, which sizeof counts: 9 characters and the zero
        // make 10 units, or 20 bytes. Clipboard memory has to be movable.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof plain);
        memcpy(GlobalLock(memory), plain, sizeof plain);
        GlobalUnlock(memory);
        // Once this succeeds the system owns the block, so it is not freed here.
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    // Starts as true so that the false checked below must come from clipboardDword.
    bool present = true;
    clipboardDword(Win32SecretClipboard::historyFormat, present);
    CHECK(!present);
}

void deviceUnlock()
{
    using CredUiUserCheck::Outcome;
    // `prompt` and `logon` are the Windows error codes the replaced calls return, 0 for success;
    // `sameUser` is what the logon reports about the account.
    struct Case {
        const char *name;
        unsigned long prompt;
        unsigned long logon;
        bool sameUser;
        Outcome outcome;
    };
    // A logon that succeeds for another account is refused like a wrong password. Codes about the
    // account itself give Refused, while ERROR_NO_LOGON_SERVERS gives Failed, as nothing was
    // decided about the password.
    const Case cases[] = {
        {"own password", 0, 0, true, Outcome::Passed},
        {"another account's password", 0, 0, false, Outcome::Refused},
        {"wrong password", 0, ERROR_LOGON_FAILURE, false, Outcome::Refused},
        {"locked account", 0, ERROR_ACCOUNT_LOCKED_OUT, false, Outcome::Refused},
        {"logon service down", 0, ERROR_NO_LOGON_SERVERS, false, Outcome::Failed},
        {"prompt closed", ERROR_CANCELLED, 0, true, Outcome::Cancelled},
        {"no prompt", ERROR_CALL_NOT_IMPLEMENTED, 0, true, Outcome::Unsupported},
        {"prompt failed", ERROR_INVALID_PARAMETER, 0, true, Outcome::Failed},
    };
    for (const Case &c : cases) {
        std::wstring promptedUser;
        int logons = 0;
        CredUiUserCheck::System system;
        system.currentUser = [] { return std::wstring(L"KINSHASA\\amani"); };
        // Records which user was asked for and fills in an answer whatever code it returns, so the
        // rows with a failing prompt also show that this answer is not used.
        system.prompt = [&](const std::wstring &, const std::wstring &, const std::wstring &user, void *,
                            CredUiUserCheck::Typed &typed) {
            promptedUser = user;
            typed = {L"KINSHASA\\amani", L"", L"mot-de-passe"};
            return c.prompt;
        };
        system.logon = [&](const CredUiUserCheck::Typed &typed, bool &same) {
            ++logons;
            CHECK_CASE(typed.password == L"mot-de-passe", c.name);
            same = c.sameUser;
            return c.logon;
        };
        const CredUiUserCheck::Result result = CredUiUserCheck::check(L"Zorvane", L"Déverrouiller", nullptr, system);
        CHECK_CASE(result.outcome == c.outcome, c.name);
        // The prompt asks for the signed-in user; no logon without an answer.
        CHECK_CASE(promptedUser == L"KINSHASA\\amani", c.name);
        // One logon when the prompt returned 0, none otherwise: "prompt closed" must end with a
        // count of 0.
        CHECK_CASE(logons == (c.prompt == 0 ? 1 : 0), c.name);
    }
    // No signed-in user known: nothing is asked.
    CredUiUserCheck::System nobody = CredUiUserCheck::realSystem();
    // Only the user lookup and the prompt are replaced; `asked` proves that the check stopped
    // before the prompt.
    nobody.currentUser = [] { return std::wstring(); };
    bool asked = false;
    nobody.prompt = [&asked](const std::wstring &, const std::wstring &, const std::wstring &, void *,
                             CredUiUserCheck::Typed &) {
        asked = true;
        return 0ul;
    };
    CHECK(CredUiUserCheck::check(L"Zorvane", L"x", nullptr, nobody).outcome == Outcome::Failed);
    CHECK(!asked);

    struct Split {
        const wchar_t *user;
        const wchar_t *domain;
        const wchar_t *name;
        const wchar_t *outDomain;
    };
    // A backslash splits domain from name and wins over the domain passed in. A name with '@'
    // stays whole and drops it, so "IGNORE" gives "". A plain name takes the domain passed in, and
    // "." is kept as a domain.
    const Split splits[] = {
        {L"KINSHASA\\amani", L"", L"amani", L"KINSHASA"},
        {L"amani@zorvane.example", L"IGNORE", L"amani@zorvane.example", L""},
        {L"amani", L"KINSHASA", L"amani", L"KINSHASA"},
        {L".\\amani", L"", L"amani", L"."},
    };
    for (const Split &s : splits) {
        const CredUiUserCheck::Typed typed = CredUiUserCheck::splitUser(s.user, s.domain);
        CHECK_CASE(typed.user == s.name && typed.domain == s.outDomain, narrow(s.user));
    }

    // The real system knows who is signed in and has the prompt.
    const CredUiUserCheck::System real = CredUiUserCheck::realSystem();
    CHECK(!real.currentUser().empty());
    CHECK(CredUiUserCheck::promptAvailable());
}

} // namespace

int main()
{
    shellLinks();
    fileTypes();
    secretClipboard();
    deviceUnlock();
    fileDialog();
    return checkSummary("tst_windows_platform");
}
