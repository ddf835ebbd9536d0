#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QNetworkRequest;
class QQmlEngine;

// What QML fetches by itself (an Image's source, a FontLoader, an
// XMLHttpRequest, and whatever C++ sends through the engine's own manager)
// goes through the managers made here. They only read: GET and HEAD of
// http(s) images and of local assets (qrc:, file:, data:), with none of the
// session's headers; every other method is refused before anything leaves,
// so no write reaches the wallet service but through the client's door.
class QmlNetworkGuard : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // Gives `engine` the process's guard; before the engine's first fetch.
    static void install(QQmlEngine &engine);
    // Whether a request of `operation` may leave.
    static bool allows(QNetworkAccessManager::Operation operation, const QNetworkRequest &request);
};
