/*
 * Puts a secret on the clipboard and later removes it only if it is still there. `put` reads the
 * clipboard back and, once the text matches, remembers its digest. `clearHeld` compares that
 * digest with the current text, so something the user copied since is left alone. One mutex guards
 * the digest, which both platform versions share.
 */
#include "secret_clipboard.h"

#include <QCryptographicHash>
#include <QMutex>

namespace {

// The digest of the last secret put on the clipboard, never the secret.
QMutex heldMutex;
// Empty means no secret is tracked; a successful `put` replaces it, so `clearHeld` knows only the
// latest one.
QByteArray heldDigest;

QByteArray digestOf(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

void remember(const QString &text)
{
    const QMutexLocker locker(&heldMutex);
    heldDigest = digestOf(text);
}

bool takeHeld(const QString &current)
{
    const QMutexLocker locker(&heldMutex);
    // Empty text never matches, so a clipboard that holds no text, such as a lone image, is not
    // taken for the secret.
    if (heldDigest.isEmpty() || current.isEmpty() || digestOf(current) != heldDigest)
        return false;
    // Cleared under the same lock as the comparison, so of two concurrent callers only one gets
    // true.
    heldDigest.clear();
    return true;
}

void forgetHeld()
{
    const QMutexLocker locker(&heldMutex);
    heldDigest.clear();
}

} // namespace

#ifdef Q_OS_WIN
#include "windows/win32_secret_clipboard.h"

#include <QDebug>

bool SecretClipboard::put(const QString &text)
{
    std::string error;
    if (!Win32SecretClipboard::put(text.toStdWString(), &error)) {
        qDebug().noquote() << "[SecretClipboard]" << QString::fromStdString(error);
        return false;
    }
    std::wstring held;
    const bool holds = Win32SecretClipboard::readText(held) && held == text.toStdWString();
    if (holds)
        remember(text);
    return holds;
}

void SecretClipboard::clearIfHolds(const QString &text)
{
    Win32SecretClipboard::clearIfHolds(text.toStdWString());
}

void SecretClipboard::clearHeld()
{
    std::wstring held;
    if (Win32SecretClipboard::readText(held) && takeHeld(QString::fromStdWString(held)))
        Win32SecretClipboard::clearIfHolds(held);
    // Runs whether or not the text matched, so a secret that was already replaced is no longer
    // tracked.
    forgetHeld();
}

#else
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *systemClipboard()
{
    // The cast gives null for a missing or non-GUI application, where the clipboard cannot be
    // used.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

bool SecretClipboard::put(const QString &text)
{
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return false;
    auto *data = new QMimeData;
    data->setText(text);
    // Clipboard managers (Klipper and those following its hint) keep no
    // history of this entry.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of `data`, which must not be used or deleted from here on.
    clipboard->setMimeData(data);
    const bool holds = clipboard->text() == text;
    if (holds)
        remember(text);
    return holds;
}

void SecretClipboard::clearIfHolds(const QString &text)
{
    QClipboard *clipboard = systemClipboard();
    if (clipboard && clipboard->text() == text)
        clipboard->clear();
}

void SecretClipboard::clearHeld()
{
    QClipboard *clipboard = systemClipboard();
    if (clipboard && takeHeld(clipboard->text()))
        clipboard->clear();
    forgetHeld();
}
#endif
