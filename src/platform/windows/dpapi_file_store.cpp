#include "dpapi_file_store.h"

#include <windows.h>
#include <dpapi.h>

#include <cstring>
#include <vector>

namespace {

// Files start with this tag, then the DPAPI blob.
constexpr char fileTag[4] = {'Z', 'V', 'D', '1'};
// The longest file name most Windows file systems take, less our suffix.
constexpr std::size_t maxEncodedKeyLength = 240;
constexpr const wchar_t fileSuffix[] = L".entry";
// A value far beyond anything the app stores: refuse it rather than try.
constexpr std::size_t maxValueBytes = 64u * 1024u * 1024u;

std::string systemError(const char *what, DWORD code)
{
    return std::string(what) + " (Windows error " + std::to_string(code) + ")";
}

DATA_BLOB blobOf(const std::string &bytes)
{
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()));
    return blob;
}

// Long paths: the \\?\ form lifts the 260-character limit on full paths.
std::wstring extendedPath(const std::wstring &path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.size() < 3 || path[1] != L':')
        return path;
    return L"\\\\?\\" + path;
}

bool writeWhole(HANDLE file, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

DpapiFileStore::DpapiFileStore(std::wstring folder)
    : folder_(std::move(folder))
{
    for (wchar_t &c : folder_) {
        if (c == L'/')
            c = L'\\';
    }
    while (folder_.size() > 3 && folder_.back() == L'\\')
        folder_.pop_back();
}

std::wstring DpapiFileStore::fileNameForKey(const std::string &key)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
    if (key.empty())
        return {};
    std::wstring name;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char byte : key) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            name.push_back(static_cast<wchar_t>(alphabet[(buffer >> (bits - 5)) & 31u]));
            bits -= 5;
        }
    }
    if (bits > 0)
        name.push_back(static_cast<wchar_t>(alphabet[(buffer << (5 - bits)) & 31u]));
    if (name.size() > maxEncodedKeyLength)
        return {};
    return name + fileSuffix;
}

std::wstring DpapiFileStore::pathForKey(const std::string &key) const
{
    const std::wstring name = fileNameForKey(key);
    if (name.empty())
        return {};
    return folder_ + L'\\' + name;
}

bool DpapiFileStore::ensureFolder(std::string &error) const
{
    // Create every missing level of the folder, outermost first.
    for (std::size_t at = folder_.find(L'\\', 3); ; at = folder_.find(L'\\', at + 1)) {
        const std::wstring level = extendedPath(at == std::wstring::npos ? folder_ : folder_.substr(0, at));
        if (!CreateDirectoryW(level.c_str(), nullptr)) {
            const DWORD code = GetLastError();
            if (code != ERROR_ALREADY_EXISTS && code != ERROR_ACCESS_DENIED) {
                error = systemError("secure store folder cannot be created", code);
                return false;
            }
        }
        if (at == std::wstring::npos)
            break;
    }
    const DWORD attributes = GetFileAttributesW(extendedPath(folder_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "secure store folder is not available";
        return false;
    }
    return true;
}

DpapiFileStore::Result DpapiFileStore::read(const std::string &key) const
{
    const std::wstring path = pathForKey(key);
    if (path.empty())
        return {Status::Failed, {}, "invalid secure store key"};

    HANDLE file = CreateFileW(extendedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {Status::Missing, {}, {}};
        return {Status::Failed, {}, systemError("secure store entry cannot be opened", code)};
    }
    LARGE_INTEGER size{};
    std::string content;
    bool readOk = GetFileSizeEx(file, &size) && size.QuadPart >= 0
        && static_cast<unsigned long long>(size.QuadPart) <= maxValueBytes + 4096u;
    if (readOk) {
        content.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t done = 0;
        while (readOk && done < content.size()) {
            DWORD got = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
            readOk = ReadFile(file, content.data() + done, chunk, &got, nullptr) && got > 0;
            done += got;
        }
    }
    const DWORD readError = GetLastError();
    CloseHandle(file);
    if (!readOk)
        return {Status::Failed, {}, systemError("secure store entry cannot be read", readError)};

    if (content.size() < sizeof(fileTag) || std::memcmp(content.data(), fileTag, sizeof(fileTag)) != 0)
        return {Status::Failed, {}, "secure store entry is damaged"};

    const std::string sealed = content.substr(sizeof(fileTag));
    DATA_BLOB input = blobOf(sealed);
    DATA_BLOB entropy = blobOf(key);
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return {Status::Failed, {}, systemError("secure store entry cannot be unprotected", GetLastError())};
    std::string value(reinterpret_cast<const char *>(output.pbData), output.cbData);
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return {Status::Ok, std::move(value), {}};
}

DpapiFileStore::Result DpapiFileStore::write(const std::string &key, const std::string &value) const
{
    const std::wstring path = pathForKey(key);
    if (path.empty())
        return {Status::Failed, {}, "invalid secure store key"};
    if (value.size() > maxValueBytes)
        return {Status::Failed, {}, "secure store value is too large"};
    std::string error;
    if (!ensureFolder(error))
        return {Status::Failed, {}, error};

    DATA_BLOB input = blobOf(value);
    DATA_BLOB entropy = blobOf(key);
    DATA_BLOB sealed{};
    if (!CryptProtectData(&input, L"Zorvane", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed))
        return {Status::Failed, {}, systemError("secure store value cannot be protected", GetLastError())};
    std::string content(fileTag, sizeof(fileTag));
    content.append(reinterpret_cast<const char *>(sealed.pbData), sealed.cbData);
    LocalFree(sealed.pbData);

    // Write beside the entry, then replace it in one move: a crash leaves
    // either the old value or the new one, never half of either.
    const std::wstring temporary = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(extendedPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {Status::Failed, {}, systemError("secure store entry cannot be created", GetLastError())};
    const bool written = writeWhole(file, content) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(extendedPath(temporary).c_str());
        return {Status::Failed, {}, systemError("secure store entry cannot be written", writeError)};
    }
    if (!MoveFileExW(extendedPath(temporary).c_str(), extendedPath(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(extendedPath(temporary).c_str());
        return {Status::Failed, {}, systemError("secure store entry cannot be replaced", code)};
    }
    return {Status::Ok, {}, {}};
}

DpapiFileStore::Result DpapiFileStore::remove(const std::string &key) const
{
    const std::wstring path = pathForKey(key);
    if (path.empty())
        return {Status::Failed, {}, "invalid secure store key"};
    if (DeleteFileW(extendedPath(path).c_str()))
        return {Status::Ok, {}, {}};
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return {Status::Ok, {}, {}};
    return {Status::Failed, {}, systemError("secure store entry cannot be removed", code)};
}
