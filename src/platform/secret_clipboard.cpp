#include "secret_clipboard.h"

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
    return Win32SecretClipboard::readText(held) && held == text.toStdWString();
}

void SecretClipboard::clearIfHolds(const QString &text)
{
    Win32SecretClipboard::clearIfHolds(text.toStdWString());
}

#else
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard *systemClipboard()
{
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
    clipboard->setMimeData(data);
    return clipboard->text() == text;
}

void SecretClipboard::clearIfHolds(const QString &text)
{
    QClipboard *clipboard = systemClipboard();
    if (clipboard && clipboard->text() == text)
        clipboard->clear();
}
#endif
