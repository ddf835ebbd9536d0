/*
 * Stores each entry as one encrypted file and fetches the encryption key from another secure
 * store. read() loads the file, gets the key and opens the seal; write() gets or creates the key,
 * seals the value and replaces the file by a rename. Both go through sealingKey(), which caches
 * the key and lets one load run at a time. remove() touches only the file. Failures come back as
 * results, and "missing" is kept apart from "unavailable" throughout.
 */
#include "sealed_file_store.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int keyBytes = 32;
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;
constexpr qint64 largestFile = 64ll * 1024 * 1024;
// A file is these 4 bytes, the 12-byte nonce, the encrypted text and the 16-byte tag. The text
// keeps its length, so a 5-byte value makes a 37-byte file.
const QByteArray magic = QByteArrayLiteral("ZSE1");
const QString suffix = QStringLiteral(".sealed");

// Reads errno, so it must run before any other call that could change it.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Authenticated but not stored: seal() and unseal() each rebuild it from the entry's key, and a
// different key makes the tag check fail.
QByteArray associatedData(const QString &key)
{
    return QByteArrayLiteral("zorvane-sealed-entry-v1\n") + key.toUtf8();
}

struct CipherContext {
    // May be null when allocation fails; the cipher chains test it first, and freeing null does
    // nothing.
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

const unsigned char *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

std::optional<QByteArray> seal(const QByteArray &sealingKey, const QString &key, const QByteArray &plain)
{
    // A fresh nonce for each seal: GCM loses its protection when one repeats under the same key.
    QByteArray nonce(nonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), nonceBytes) != 1)
        return std::nullopt;
    CipherContext cipher;
    const QByteArray aad = associatedData(key);
    QByteArray sealed = magic + nonce;
    const qsizetype head = sealed.size();
    sealed.resize(head + plain.size() + tagBytes);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data()) + head;
    int length = 0;
    int total = 0;
    // The order matters: cipher, nonce length, then key and nonce, then the associated data
    // (passed with a null output), then the text. The first failing step skips the rest.
    bool ok = cipher.context && EVP_EncryptInit_ex(cipher.context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(cipher.context, nullptr, nullptr, bytesOf(sealingKey), bytesOf(nonce)) == 1
        && EVP_EncryptUpdate(cipher.context, nullptr, &length, bytesOf(aad), int(aad.size())) == 1
        && EVP_EncryptUpdate(cipher.context, out, &length, bytesOf(plain), int(plain.size())) == 1;
    total = length;
    ok = ok && EVP_EncryptFinal_ex(cipher.context, out + total, &length) == 1;
    total += length;
    // The tag exists only after the final step and fills the last 16 bytes reserved above.
    ok = ok && total == plain.size()
        && EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_GET_TAG, tagBytes, out + total) == 1;
    if (!ok)
        return std::nullopt;
    return sealed;
}

std::optional<QByteArray> unseal(const QByteArray &sealingKey, const QString &key, const QByteArray &sealed)
{
    // Anything under 4 + 12 + 16 = 32 bytes cannot hold a seal, and the check keeps bodySize from
    // going negative. Exactly 32 bytes is a sealed empty value.
    if (sealed.size() < magic.size() + nonceBytes + tagBytes || !sealed.startsWith(magic))
        return std::nullopt;
    const QByteArray nonce = sealed.mid(magic.size(), nonceBytes);
    const qsizetype bodyStart = magic.size() + nonceBytes;
    // For a 37-byte file: 37 - 16 - 16 = 5 bytes of text.
    const qsizetype bodySize = sealed.size() - bodyStart - tagBytes;
    QByteArray tag = sealed.right(tagBytes);
    const QByteArray aad = associatedData(key);
    QByteArray plain(bodySize, '\0');
    CipherContext cipher;
    int length = 0;
    int total = 0;
    bool ok = cipher.context && EVP_DecryptInit_ex(cipher.context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(cipher.context, nullptr, nullptr, bytesOf(sealingKey), bytesOf(nonce)) == 1
        && EVP_DecryptUpdate(cipher.context, nullptr, &length, bytesOf(aad), int(aad.size())) == 1
        && EVP_DecryptUpdate(cipher.context, reinterpret_cast<unsigned char *>(plain.data()), &length,
                             bytesOf(sealed) + bodyStart, int(bodySize)) == 1;
    total = length;
    // The final step compares the tag. Until it succeeds the decrypted bytes are unverified, so
    // they are returned only after it.
    ok = ok && EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_TAG, tagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(cipher.context, reinterpret_cast<unsigned char *>(plain.data()) + total, &length) == 1;
    if (!ok)
        return std::nullopt;
    return plain;
}

// Owns one descriptor and closes it on every way out. It cannot be copied, as two owners would
// close the same number twice.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A rename survives a crash for certain only once the folder itself has been flushed.
bool syncFolder(const QByteArray &folder)
{
    FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::fsync(dir.get()) == 0;
}

// Reads the whole file: Missing when there is none.
SecureStoreResult readFile(const QString &path, QByteArray *contents)
{
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        // Only a file that does not exist is missing; a permission error, for one, is a failure.
        if (errno == ENOENT)
            return SecureStoreResult::notFound();
        return SecureStoreResult::failure(systemError("open"));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return SecureStoreResult::failure(systemError("fstat"));
    // Checked before the buffer is sized from the file's length, which bounds the allocation at 64
    // MiB.
    if (!S_ISREG(info.st_mode) || info.st_size > largestFile)
        return SecureStoreResult::failure(QStringLiteral("Entrée scellée invalide."));
    contents->resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < contents->size()) {
        // One read may return fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from where it stopped.
        const ssize_t got = ::read(file.get(), contents->data() + done, size_t(contents->size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return SecureStoreResult::failure(systemError("read"));
        done += got;
    }
    return SecureStoreResult::done();
}

// Like the read loop, continues after short or interrupted writes; true means every byte was
// accepted.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

} // namespace

SealedFileStore::SealedFileStore(SecureStore *keys, QString folder, QObject *parent)
    : SecureStore(parent)
    , keys_(keys)
    , folder_(std::move(folder))
{
}

QString SealedFileStore::sealingKeyEntry()
{
    return QStringLiteral("zorvane_sealed_entries_key_v1");
}

QString SealedFileStore::pathForKey(const QString &key) const
{
    // Hashing gives 64 hex digits whatever the key's length or characters, so a slash in a key
    // cannot change the path.
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder_ + u'/' + QString::fromLatin1(name) + suffix;
}

QCoro::Task<std::optional<QByteArray>> SealedFileStore::sealingKey(bool create, QString *error)
{
    // One load at a time: two first writes must not each make a key.
    while (loadingKey_) {
        // The flag is tested again after each wake-up, because another waiter may have begun a
        // load first. After a failed load the next waiter tries for itself.
        auto loaded = qCoro(this, &SealedFileStore::sealingKeyLoaded);
        co_await std::move(loaded);
    }
    if (key_) {
        const QByteArray known = *key_;
        co_return known;
    }
    loadingKey_ = true;
    // Ends the load on every exit, early returns included. The flag is cleared before the signal,
    // so a waiter resumed by it can proceed.
    struct Done {
        SealedFileStore *store;
        ~Done()
        {
            store->loadingKey_ = false;
            Q_EMIT store->sealingKeyLoaded();
        }
    } done{this};

    const SecureStoreResult stored = co_await keys_->read(sealingKeyEntry());
    if (stored.ok()) {
        const QByteArray key = QByteArray::fromBase64(stored.value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // An unreadable key is reported and left in place: replacing it would make the entries
        // sealed under it unreadable for good.
        if (key.size() != keyBytes) {
            *error = QStringLiteral("Clé de scellement illisible.");
            co_return std::nullopt;
        }
        key_ = key;
        co_return key;
    }
    // Only a definite "missing" leads on to a new key. A store that merely cannot be reached may
    // still hold the old one.
    if (!stored.missing()) {
        *error = stored.error;
        co_return std::nullopt;
    }
    // No key (a new keyring, or one cleared): a new key for what is
    // written from now on. Entries sealed under the lost one stay as they
    // are and read as unavailable.
    if (!create) {
        *error = QStringLiteral("Clé de scellement introuvable.");
        co_return std::nullopt;
    }
    QByteArray key(keyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), keyBytes) != 1) {
        *error = QStringLiteral("Aucune clé de scellement n’a pu être tirée.");
        co_return std::nullopt;
    }
    // The store takes text, so the 32 bytes become 44 Base64 characters.
    const QString text = QString::fromLatin1(key.toBase64());
    const SecureStoreResult written = co_await writeVerified(keys_, sealingKeyEntry(), text);
    if (!written.ok()) {
        *error = written.error;
        co_return std::nullopt;
    }
    // Cached only after the store has accepted it, so no entry is sealed under a key that was
    // never saved.
    key_ = key;
    co_return key;
}

QCoro::Task<SecureStoreResult> SealedFileStore::read(QString key)
{
    QByteArray sealed;
    // The file comes first: a missing entry is reported without asking the key store.
    const SecureStoreResult file = readFile(pathForKey(key), &sealed);
    if (!file.ok())
        co_return file;
    QString error;
    // Never creates a key here, since a new one could not open an existing file.
    const std::optional<QByteArray> sealingKeyBytes = co_await sealingKey(false, &error);
    if (!sealingKeyBytes)
        co_return SecureStoreResult::failure(error);
    const std::optional<QByteArray> plain = unseal(*sealingKeyBytes, key, sealed);
    if (!plain) {
        qDebug() << "[SealedFileStore] an entry fails its seal";
        co_return SecureStoreResult::failure(QStringLiteral("Entrée scellée illisible."));
    }
    co_return SecureStoreResult::found(QString::fromUtf8(*plain));
}

QCoro::Task<SecureStoreResult> SealedFileStore::write(QString key, QString value)
{
    // The mode is set on each write, so a folder that already existed is also closed to other
    // users.
    if (!QDir().mkpath(folder_) || ::chmod(QFile::encodeName(folder_).constData(), 0700) != 0)
        co_return SecureStoreResult::failure(systemError("mkdir"));
    QString error;
    const std::optional<QByteArray> sealingKeyBytes = co_await sealingKey(true, &error);
    if (!sealingKeyBytes)
        co_return SecureStoreResult::failure(error);
    const std::optional<QByteArray> sealed = seal(*sealingKeyBytes, key, value.toUtf8());
    if (!sealed)
        co_return SecureStoreResult::failure(QStringLiteral("Le scellement a échoué."));

    const QByteArray target = QFile::encodeName(pathForKey(key));
    // Placed beside the target so the rename stays within one file system and readers see either
    // the old or the new entry. mkostemp() replaces the X's in this buffer with the real name.
    QByteArray temporary = target + ".tmp-XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0)
        co_return SecureStoreResult::failure(systemError("create"));
    // The contents must reach the disk before the rename, or a crash could leave the entry's name
    // on an incomplete file.
    const bool written = ::fchmod(file.get(), 0600) == 0 && writeAll(file.get(), *sealed) && ::fsync(file.get()) == 0;
    // Released first so the destructor does not close it again; close() is called by hand because
    // it can report a late write error.
    const int fd = file.release();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        // The message is built before unlink(), which may change errno.
        const SecureStoreResult failed = SecureStoreResult::failure(systemError("write"));
        ::unlink(temporary.constData());
        co_return failed;
    }
    if (!syncFolder(QFile::encodeName(folder_)))
        co_return SecureStoreResult::failure(systemError("fsync"));
    co_return SecureStoreResult::done();
}

QCoro::Task<SecureStoreResult> SealedFileStore::remove(QString key)
{
    const QByteArray path = QFile::encodeName(pathForKey(key));
    // Needs no sealing key, so an entry can be removed even while the key store is unavailable.
    // One already gone counts as removed.
    if (::unlink(path.constData()) != 0) {
        if (errno == ENOENT)
            co_return SecureStoreResult::done();
        co_return SecureStoreResult::failure(systemError("unlink"));
    }
    syncFolder(QFile::encodeName(folder_));
    co_return SecureStoreResult::done();
}
