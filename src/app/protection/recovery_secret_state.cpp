#include "protection/recovery_secret_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

RecoverySecretState::RecoverySecretState(QObject *parent)
    : QObject(parent)
{
}

RecoverySecretState::~RecoverySecretState()
{
    release();
    secret_.fill(QLatin1Char('\0'));
}

void RecoverySecretState::setSecret(const QString &secret)
{
    if (secret_ == secret)
        return;
    secret_ = secret;
    Q_EMIT secretChanged();
}

void RecoverySecretState::copy()
{
    if (copying_ || secret_.isEmpty())
        return;
    copying_ = true;
    Q_EMIT copyChanged();
    onClipboard_ = secret_;
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                          : nullptr;
    bool done = false;
    if (clipboard) {
        auto *data = new QMimeData;
        data->setText(secret_);
        // Clipboard managers (Klipper and those following its hint) keep no
        // history of this entry.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        clipboard->setMimeData(data);
        done = clipboard->text() == secret_;
    }
    if (done) {
        copied_ = true;
    } else {
        onClipboard_.clear();
    }
    copying_ = false;
    Q_EMIT copyChanged();
}

void RecoverySecretState::release()
{
    if (onClipboard_.isEmpty())
        return;
    const QString text = onClipboard_;
    onClipboard_.fill(QLatin1Char('\0'));
    onClipboard_.clear();
    clearKnown(text);
}

void RecoverySecretState::clearKnown(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->text() == text)
        clipboard->clear();
}
