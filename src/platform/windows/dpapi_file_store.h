#pragma once

// The Windows secure store's files: one file per key in one folder, each
// holding the value protected with DPAPI for the current user (the key is
// bound in as entropy, so a file copied under another key's name does not
// open). Writes go to a temporary file that then replaces the entry in one
// move. No Qt types: the cross-built Windows checks use it directly.

#include <string>

class DpapiFileStore
{
public:
    enum class Status {
        Ok,      // done (for a read: the entry exists)
        Missing, // read only: there is no such entry
        Failed,  // the folder, the file or DPAPI refused; `error` says why
    };

    struct Result {
        Status status = Status::Failed;
        std::string value; // UTF-8
        std::string error;
    };

    // `folder`: absolute path of the store's folder, created when needed.
    explicit DpapiFileStore(std::wstring folder);

    Result read(const std::string &key) const;
    Result write(const std::string &key, const std::string &value) const;
    // Ok also when there was nothing to remove.
    Result remove(const std::string &key) const;

    // The entry's file name: the key's UTF-8 bytes in lower-case base32, so
    // that no key can reach outside the folder and no two keys meet on a
    // case-insensitive file system. Empty when the key is empty or too long
    // for a file name.
    static std::wstring fileNameForKey(const std::string &key);
    std::wstring pathForKey(const std::string &key) const;

private:
    bool ensureFolder(std::string &error) const;

    std::wstring folder_;
};
