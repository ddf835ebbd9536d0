// A stand-in for the app library, loaded by the real program from data/app.so
// in the program tests. It writes what it received, and what the window was
// when the app started and when it was first shown, to the file named by
// ZORVANE_STUB_APP_REPORT, then closes the window. With
// ZORVANE_STUB_APP_FAIL set, its entry routine fails.

#include "engine/engine_interface.h"
#include "platform/plugin_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace {

QJsonObject windowState(QQuickWindow *window)
{
    const QRect geometry = window->geometry();
    return {
        {QStringLiteral("visible"), window->isVisible()},
        {QStringLiteral("title"), window->title()},
        {QStringLiteral("x"), geometry.x()},
        {QStringLiteral("y"), geometry.y()},
        {QStringLiteral("width"), geometry.width()},
        {QStringLiteral("height"), geometry.height()},
        {QStringLiteral("devicePixelRatio"), window->devicePixelRatio()},
    };
}

void writeReport(const QJsonObject &report)
{
    QFile file(qEnvironmentVariable("ZORVANE_STUB_APP_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(report).toJson());
}

} // namespace

extern "C" Q_DECL_EXPORT int zorvane_app_main(EngineContext *context)
{
    if (qEnvironmentVariableIsSet("ZORVANE_STUB_APP_FAIL"))
        return 3;

    QQuickWindow *window = context->window;
    auto report = std::make_shared<QJsonObject>();
    QJsonArray arguments;
    for (const QByteArray &argument : context->arguments)
        arguments.append(QString::fromLatin1(argument.toHex()));
    report->insert(QStringLiteral("arguments"), arguments);
    report->insert(QStringLiteral("plugins"), QJsonArray::fromStringList(context->plugins->names()));
    report->insert(QStringLiteral("atStart"), windowState(window));
    report->insert(QStringLiteral("framesBeforeShown"), 0);
    // What the engine's own network manager does with a write: the engine
    // layer refuses it before anything leaves (a reply already finished).
    {
        QNetworkRequest write(QUrl(QStringLiteral("http://127.0.0.1:9/v1/wallet/transfer")));
        write.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = context->qmlEngine->networkAccessManager()->post(write, QByteArrayLiteral("{}"));
        report->insert(QStringLiteral("qmlWriteRefused"),
                       reply->isFinished() && reply->error() == QNetworkReply::ContentOperationNotPermittedError);
        reply->deleteLater();
    }
    window->setColor(Qt::darkBlue);

    auto frames = std::make_shared<int>(0);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [frames] { ++*frames; }, Qt::DirectConnection);
    QObject::connect(window, &QWindow::visibleChanged, window, [window, report, frames](bool visible) {
        if (!visible || report->contains(QStringLiteral("whenShown")))
            return;
        report->insert(QStringLiteral("framesBeforeShown"), *frames);
        // Let the window settle on the display before reading it.
        QTimer::singleShot(300, window, [window, report] {
            report->insert(QStringLiteral("whenShown"), windowState(window));
            writeReport(*report);
            window->close();
        });
    });
    return 0;
}
