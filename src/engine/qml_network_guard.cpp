/*
 * Decides for each request made through a QML engine's network managers whether it goes out or
 * fails locally. install hands the engine a factory, the engine obtains its managers from create,
 * and each manager passes its requests through allows before Qt starts them. A refusal still
 * yields a reply object, so the caller meets an ordinary network error rather than a null pointer.
 */
#include "qml_network_guard.h"

#include <QByteArrayList>
#include <QDebug>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

namespace {

// The answer to a refused request: finished at once with an error, and
// nothing sent.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QNetworkReply::open(QIODevice::ReadOnly);
        setError(ContentOperationNotPermittedError, QStringLiteral("Request refused"));
        setFinished(true);
        // The caller can connect to the reply only after the constructor returns, so signals
        // emitted directly would be lost. The queued call waits for the event loop, and is dropped
        // if the reply is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT errorOccurred(ContentOperationNotPermittedError);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }

    // The base class requires an override, and there is no transfer to stop.
    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class ReadOnlyManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        if (QmlNetworkGuard::allows(operation, request))
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        // User info, query and fragment are cut from the logged URL, as they may carry credentials
        // or personal values.
        qDebug("[engine] QML asked for a request that is not a read, refused: %s",
               qPrintable(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)));
        // The manager is the parent, so a reply the caller never deletes goes away with it.
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

// QML may call this from its worker threads too, so it must not rely on unguarded shared state.
// The given parent owns the manager.
QNetworkAccessManager *QmlNetworkGuard::create(QObject *parent)
{
    auto *manager = new ReadOnlyManager(parent);
    // A redirect would be a second request this guard never saw.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

void QmlNetworkGuard::install(QQmlEngine &engine)
{
    // One guard for the process: it outlives every engine it serves.
    static QmlNetworkGuard guard;
    // The engine keeps the pointer without owning the factory, which is why a static object is
    // passed.
    engine.setNetworkAccessManagerFactory(&guard);
}

bool QmlNetworkGuard::allows(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    // A custom verb has its own operation value and is refused here, even if its text is "GET".
    if (operation != QNetworkAccessManager::GetOperation && operation != QNetworkAccessManager::HeadOperation)
        return false;
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("qrc"),
                                        QStringLiteral("file"), QStringLiteral("data")};
    // A URL without a scheme gives an empty string, which is not in the list, so it is refused.
    if (!schemes.contains(request.url().scheme().toLower()))
        return false;
    // What proves a session or names a write never rides on a read of QML.
    static const QByteArrayList sessionHeaders = {QByteArrayLiteral("authorization"), QByteArrayLiteral("cookie"),
                                                  QByteArrayLiteral("idempotency-key")};
    // Header names are compared in lower case: "X-Trace" becomes "x-trace" and is refused by its
    // prefix, while "Accept" passes.
    for (const QByteArray &header : request.rawHeaderList()) {
        const QByteArray name = header.toLower();
        if (sessionHeaders.contains(name) || name.startsWith("x-"))
            return false;
    }
    return true;
}
