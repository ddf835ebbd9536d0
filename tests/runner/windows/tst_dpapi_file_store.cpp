// The Windows secure store's files under Wine: values round-trip through
// DPAPI, writes replace whole, keys cannot reach outside the folder, and a
// damaged or swapped file is a failure, never a missing entry.

#include "check.h"

#include "platform/windows/dpapi_file_store.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Status = DpapiFileStore::Status;

// The tests open a store on a folder of their own under the temporary directory and mix its calls
// with raw reads and writes of the files that pathForKey() names, to see what lies on disk and to
// damage it. The process id in the path keeps two simultaneous runs apart. This helper only builds
// the path, so a store's first write has to create the folders. A failed check is counted and the
// remaining tests still run.
std::wstring freshFolder(const wchar_t *name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"zorvane-store-" + std::to_wstring(GetCurrentProcessId()) + L"\\" + name
        + L"\\secure_store";
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::wstring &path)
{
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces the whole content, going around the store. It creates no folders, so the parent must
// exist.
void setFileBytes(const std::wstring &path, const std::string &bytes)
{
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Counts files but not subfolders, which also leaves out the "." and ".." entries. A folder that
// cannot be searched counts as 0.
int filesIn(const std::wstring &folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

void testRoundTrip()
{
    struct Case {
        const char *name;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"session entry", "zorvane_session", "{\"access\":\"abc\",\"refresh\":\"def\"}"},
        {"prefixed key", "zorvane_wallet_cache_v1:acc-1:user-2", "cache"},
        {"path characters in key", "..\\..\\evil/../x:y*?<>|", "kept inside"},
        {"accents and emoji", "cl\xc3\xa9", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"},
        {"empty value", "empty", ""},
        // Far beyond the Credential Manager's 2560 bytes: the journal.
        {"large entry", "zorvane_financial_intents_v1", std::string(3u * 1024u * 1024u, 'j')},
    };
    const std::wstring folder = freshFolder(L"round_trip");
    DpapiFileStore store(folder);
    for (const Case &c : cases) {
        CHECK_CASE(store.write(c.key, c.value).status == Status::Ok, c.name);
        const DpapiFileStore::Result read = store.read(c.key);
        CHECK_CASE(read.status == Status::Ok, c.name);
        CHECK_CASE(read.value == c.value, c.name);
        // The file sits in the folder, and holds no clear text.
        const std::wstring path = store.pathForKey(c.key);
        CHECK_CASE(path.rfind(folder + L"\\", 0) == 0, c.name);
        CHECK_CASE(path.find(L'\\', folder.size() + 1) == std::wstring::npos, c.name);
        // Shorter values are left out: a few bytes could turn up in sealed data by chance, and an
        // empty text is found in any string.
        if (c.value.size() >= 8)
            CHECK_CASE(fileBytes(path).find(c.value.substr(0, 8)) == std::string::npos, c.name);
    }
    // One file per case shows that no two keys share a file and that writing leaves no extra files
    // behind.
    CHECK(filesIn(folder) == static_cast<int>(std::size(cases)));
}

void testMissingAndRemove()
{
    DpapiFileStore store(freshFolder(L"remove"));
    CHECK(store.read("never_written").status == Status::Missing);
    // Removing an entry that does not exist counts as success, so callers need not look first.
    CHECK(store.remove("never_written").status == Status::Ok);
    CHECK(store.write("k", "v").status == Status::Ok);
    CHECK(store.remove("k").status == Status::Ok);
    CHECK(store.read("k").status == Status::Missing);
}

void testOverwriteLeavesOneFile()
{
    const std::wstring folder = freshFolder(L"overwrite");
    DpapiFileStore store(folder);
    // The long value comes first, so that any rest of it after the second write would show up in
    // the value read back.
    CHECK(store.write("k", std::string(100000, 'a')).status == Status::Ok);
    CHECK(store.write("k", "b").status == Status::Ok);
    CHECK(store.read("k").value == "b");
    CHECK(filesIn(folder) == 1);
}

// Windows file names normally ignore case, so the two keys need names that differ in more than
// case. Both are written before either is read; with a shared file, the first read would return
// "upper".
void testKeysOnCaseInsensitiveNames()
{
    DpapiFileStore store(freshFolder(L"case"));
    CHECK(store.write("a", "lower").status == Status::Ok);
    CHECK(store.write("A", "upper").status == Status::Ok);
    CHECK(store.read("a").value == "lower");
    CHECK(store.read("A").value == "upper");
}

void testBadFilesFail()
{
    const std::wstring folder = freshFolder(L"damaged");
    DpapiFileStore store(folder);
    CHECK(store.write("first", "one").status == Status::Ok);
    CHECK(store.write("second", "two").status == Status::Ok);

    // A file moved under another key's name does not open as that key.
    setFileBytes(store.pathForKey("second"), fileBytes(store.pathForKey("first")));
    // The moved file is itself undamaged, so this failure can only come from a tie between the
    // content and its key.
    CHECK(store.read("second").status == Status::Failed);

    std::string damaged = fileBytes(store.pathForKey("first"));
    // A flipped byte in the sealed value or its signature.
    damaged[damaged.size() - 10] ^= 0x55;
    setFileBytes(store.pathForKey("first"), damaged);
    CHECK(store.read("first").status == Status::Failed);

    const std::string whole = fileBytes(store.pathForKey("second"));
    setFileBytes(store.pathForKey("second"), whole.substr(0, whole.size() / 2));
    CHECK(store.read("second").status == Status::Failed);

    // An emptied file must count as damage, neither as a missing entry nor as a stored empty
    // value, which testRoundTrip() expects to read back as Ok.
    setFileBytes(store.pathForKey("first"), "");
    CHECK(store.read("first").status == Status::Failed);
}

void testInvalidKeys()
{
    DpapiFileStore store(freshFolder(L"keys"));
    CHECK(store.write("", "v").status == Status::Failed);
    CHECK(store.read("").status == Status::Failed);
    // The tests fix the limit only from both sides: 200 characters are refused, while the receipt
    // key below, 30 + 64 = 94 characters, has to fit.
    const std::string tooLong(200, 'k');
    CHECK(store.write(tooLong, "v").status == Status::Failed);
    CHECK(store.read(tooLong).status == Status::Failed);
    // The receipts' archive keys fit.
    const std::string receipt = "zorvane_financial_receipts_v1_" + std::string(64, 'f');
    CHECK(store.write(receipt, "r").status == Status::Ok);
    CHECK(store.read(receipt).value == "r");
}

void testUnwritableFolder()
{
    // A file stands where the folder should be.
    const std::wstring folder = freshFolder(L"blocked");
    // Only there to create the parent folders, because setFileBytes() in the next step cannot.
    DpapiFileStore(folder + L"\\sub").write("make", "parents");
    setFileBytes(folder + L"\\plain", "x");
    DpapiFileStore store(folder + L"\\plain");
    CHECK(store.write("k", "v").status == Status::Failed);
    // Either Missing or Failed will do here, as long as no value is reported.
    CHECK(store.read("k").status != Status::Ok);
}

} // namespace

// The tests use separate folders, so their order does not matter.
int main()
{
    testRoundTrip();
    testMissingAndRemove();
    testOverwriteLeavesOneFile();
    testKeysOnCaseInsensitiveNames();
    testBadFilesFail();
    testInvalidKeys();
    testUnwritableFolder();
    return checkSummary("tst_dpapi_file_store");
}
