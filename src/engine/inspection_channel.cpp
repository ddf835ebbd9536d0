/*
 * Answers line-based requests on a local socket with a JSON description of the items a window
 * shows. startFromEnvironment opens the socket and ties it to the window, serveNextClient attaches
 * handlers to the connections, and an accepted request walks the item tree through snapshot and
 * collect. No result is kept between requests, so an answer reflects the scene at that moment. The
 * work is done in event-loop callbacks, which lets the walk read the items directly without a
 * lock.
 */
#include "inspection_channel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

namespace {

// "ZorvaneButton_QMLTYPE_12" is the QML type ZorvaneButton.
QString typeName(const QMetaObject *meta)
{
    // TYPE is optional, so Foo_QML_3 becomes Foo as well. The \z anchor limits the match to the
    // very end of the name.
    static const QRegularExpression generated(QStringLiteral("_QML(TYPE)?_[0-9]+\\z"));
    QString name = QString::fromLatin1(meta->className());
    name.remove(generated);
    return name;
}

// opacity() gives only the item's own value, while Qt Quick fades children along with their
// parent, so the factors are multiplied up to the root: 0.5 inside 0.5 gives 0.25, and one
// ancestor at 0 makes the product 0.
double effectiveOpacity(const QQuickItem *item)
{
    double opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// What a field holds is never told when it hides its text.
bool hidesItsText(const QQuickItem *item)
{
    // Echo mode 0 is the normal, readable one; any other value counts as hiding. An item without
    // the property gives an invalid variant and falls through to the "password" flag, which reads
    // as false when missing too.
    const QVariant echo = item->property("echoMode");
    if (echo.isValid() && echo.toInt() != 0)
        return true;
    return item->property("password").toBool();
}

QString textProperty(const QQuickItem *item, const char *name)
{
    // A missing property or one of another type gives an empty string; a number is not converted.
    const QVariant value = item->property(name);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Every visible item worth naming, the ones scrolled out of sight too (a
// walk scrolls to them): `seen` says whether some of it lies in the part of
// the window its clipping ancestors leave open.
void collect(QQuickItem *item, const QRectF &openRect, QJsonArray &out)
{
    // Returning here drops the whole subtree, which loses nothing, as children inherit both
    // invisibility and zero opacity.
    if (!item->isVisible() || effectiveOpacity(item) <= 0.0)
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QJsonArray kinds;
    // Runs from the item's own class to its bases and stops before QObject. The list therefore
    // holds at least one name, and its first is the most derived type, which "type" reports below.
    for (const QMetaObject *meta = item->metaObject(); meta && meta != &QObject::staticMetaObject;
         meta = meta->superClass())
        kinds.append(typeName(meta));
    // Decided before the text is read, so a hidden value never enters the entry; label and
    // placeholder are still reported.
    const bool hidden = hidesItsText(item);
    const QString text = hidden ? QString() : textProperty(item, "text");
    const QString label = textProperty(item, "label");
    const QString placeholder = textProperty(item, "placeholderText");
    // The signature must match exactly. A mouse area's clicked signal carries an event parameter
    // and is not found this way, hence the separate test for its kind below.
    const bool pressable = item->metaObject()->indexOfSignal("clicked()") >= 0;
    const bool interesting = !item->objectName().isEmpty() || !text.isEmpty() || !label.isEmpty() || !placeholder.isEmpty() || pressable
        || kinds.contains(QStringLiteral("QQuickControl")) || kinds.contains(QStringLiteral("QQuickTextInput"))
        || kinds.contains(QStringLiteral("QQuickMouseArea"));
    // Filters only this entry. The children are visited in either case, so a plain or zero-sized
    // container does not hide what it holds.
    if (interesting && rect.width() > 0 && rect.height() > 0) {
        QJsonObject entry{
            {QStringLiteral("objectName"), item->objectName()},
            {QStringLiteral("type"), kinds.first()},
            {QStringLiteral("kinds"), kinds},
            {QStringLiteral("text"), text},
            {QStringLiteral("label"), label},
            {QStringLiteral("placeholder"), placeholder},
            {QStringLiteral("hidesText"), hidden},
            {QStringLiteral("enabled"), item->isEnabled()},
            {QStringLiteral("focus"), item->hasActiveFocus()},
            {QStringLiteral("x"), rect.x()},
            {QStringLiteral("y"), rect.y()},
            {QStringLiteral("width"), rect.width()},
            {QStringLiteral("height"), rect.height()},
            {QStringLiteral("seen"), rect.intersects(openRect)},
        };
        // The key is present only for items with a boolean "checked", so a client has to treat it
        // as optional.
        const QVariant checked = item->property("checked");
        if (checked.typeId() == QMetaType::Bool)
            entry.insert(QStringLiteral("checked"), checked.toBool());
        out.append(entry);
    }
    // Only a clipping item narrows the open area. With a clipping list spanning x 0 to 200, a
    // child at x 300 gets "seen" false; without the clip it could still be true. If the clip lies
    // wholly outside, the intersection is empty and nothing below it is seen.
    const QRectF childRect = item->clip() ? openRect.intersected(rect) : openRect;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, childRect, out);
}

} // namespace

// The window owns the channel and the channel owns the server, so destroying the window also
// closes the socket.
InspectionChannel::InspectionChannel(QQuickWindow *window, QLocalServer *server)
    : QObject(window)
    , window_(window)
    , server_(server)
{
    server_->setParent(this);
    connect(server_, &QLocalServer::newConnection, this, &InspectionChannel::serveNextClient);
}

InspectionChannel *InspectionChannel::startFromEnvironment(QQuickWindow *window)
{
    const QString path = qEnvironmentVariable(environmentVariable);
    if (path.isEmpty() || !window)
        return nullptr;
    // Never over an existing file: the path must be new.
    if (QFileInfo::exists(path)) {
        qWarning("[Engine] inspection socket not opened: the path already exists");
        return nullptr;
    }
    auto *server = new QLocalServer();
    // Must precede listen(), which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning("[Engine] inspection socket not opened: %s", qPrintable(server->errorString()));
        // The server has no parent until the channel adopts it, so a failed listen has to free it
        // here.
        delete server;
        return nullptr;
    }
    return new InspectionChannel(window, server);
}

QByteArray InspectionChannel::snapshot(QQuickWindow *window)
{
    QJsonArray items;
    const QRectF windowRect(0, 0, window->width(), window->height());
    collect(window->contentItem(), windowRect, items);
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QJsonObject windowEntry{
        {QStringLiteral("x"), origin.x()},
        {QStringLiteral("y"), origin.y()},
        {QStringLiteral("width"), window->width()},
        {QStringLiteral("height"), window->height()},
        {QStringLiteral("active"), window->isActive()},
    };
    const QJsonObject answer{{QStringLiteral("window"), windowEntry}, {QStringLiteral("items"), items}};
    // Compact JSON escapes line breaks inside strings, so the one added here is the only one and
    // marks the end of the answer.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

void InspectionChannel::serveNextClient()
{
    // Several connections may be waiting when the signal arrives, so the loop takes them until
    // none is left.
    while (QLocalSocket *client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, client, [this, client] {
            if (!client->canReadLine()) {
                // An unfinished line is left in the buffer until more arrives, but over 256 bytes
                // without a line end closes the connection, which bounds what a client can make
                // the program hold.
                if (client->bytesAvailable() > 256)
                    client->disconnectFromServer();
                return;
            }
            // Trimming removes the line end, so "items" followed by CR LF matches too.
            const QByteArray request = client->readLine(256).trimmed();
            // window_ becomes null by itself once the window is destroyed; the client then gets
            // the error answer.
            if (request == "items" && window_)
                client->write(snapshot(window_));
            else
                client->write(QByteArrayLiteral("{\"error\":\"unknown request\"}\n"));
            client->flush();
        });
    }
}
