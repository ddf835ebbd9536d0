/*
 * Downloads the thumbnail of one chat message's attachment, decodes it in memory and paints it
 * with rounded corners. A change of message id, expected actor, lock or session epoch drops the
 * current image and starts a new load once the item is complete. The load generation marks answers
 * that arrive too late, and the recorded session epoch ties an image to the session that fetched
 * it. Status is derived from that state, and it drives both the implicit size and whether anything
 * is painted.
 */
#include "chat_thumbnail.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "foundation/shell/wallet_app.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace ChatThumbnails {

QImage decode(const QByteArray &bytes)
{
    // Empty or oversized input gives a null image, which the item reports as unavailable.
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // The scaled size has to be set before read() to take effect. The box is square, so the limit
    // also holds when the automatic transform turns the picture by 90 degrees. Smaller pictures
    // are not enlarged.
    if (size.width() > maxSide || size.height() > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

bool isMessageId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-fA-F0-9-]{36}$"));
    return pattern.match(id).hasMatch();
}

} // namespace ChatThumbnails

namespace {
constexpr qreal shownWidth = 220;
}

ChatThumbnail::ChatThumbnail(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    updateSize();
}

ChatThumbnail::~ChatThumbnail()
{
    ++loadGeneration_;
}

void ChatThumbnail::setClient(HttpClient *client)
{
    client_ = client;
    clientBound_ = true;
}

HttpClient *ChatThumbnail::client() const
{
    // Once setClient was called its value wins, even null; the application's client is then no
    // longer consulted.
    if (clientBound_)
        return client_;
    WalletApp *app = WalletApp::current();
    return app ? &app->client() : nullptr;
}

void ChatThumbnail::setMessageId(const QString &id)
{
    if (id == messageId_)
        return;
    messageId_ = id;
    Q_EMIT parametersChanged();
    parametersMoved();
}

void ChatThumbnail::setExpectedActor(const QString &actor)
{
    if (actor == expectedActor_)
        return;
    expectedActor_ = actor;
    Q_EMIT parametersChanged();
    parametersMoved();
}

void ChatThumbnail::setLocked(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    Q_EMIT parametersChanged();
    parametersMoved();
}

void ChatThumbnail::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    complete_ = true;
    // A new session epoch drops the image and loads it again for the
    // session now open.
    if (HttpClient *http = client())
        connect(http, &HttpClient::sessionEpochChanged, this, &ChatThumbnail::parametersMoved);
    load();
}

void ChatThumbnail::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void ChatThumbnail::parametersMoved()
{
    // Properties set during creation only store their values; componentComplete then starts a
    // single load for them all.
    if (!complete_)
        return;
    discard();
    load();
}

QString ChatThumbnail::status() const
{
    HttpClient *http = client();
    if (expectedActor_.isEmpty() || locked_)
        return QStringLiteral("hidden");
    // Comparing epochs here hides an image of the former session even before the change signal has
    // reached this item.
    if (loadEpoch_ && (!http || http->sessionEpoch() != *loadEpoch_))
        return QStringLiteral("hidden");
    if (loading_)
        return QStringLiteral("loading");
    return image_.isNull() ? QStringLiteral("unavailable") : QStringLiteral("ready");
}

void ChatThumbnail::updateSize()
{
    const QString shown = status();
    if (shown == u"hidden") {
        setImplicitSize(0, 0);
    } else if (shown == u"ready") {
        // Keeps the picture's proportions: 440 by 330 gives 220 * 330 / 440 = 165 high. qMax
        // avoids a division by zero.
        setImplicitSize(shownWidth, shownWidth * image_.height() / qMax(1, image_.width()));
    } else if (shown == u"loading") {
        setImplicitSize(shownWidth, 100);
    } else {
        setImplicitSize(shownWidth, 20);
    }
    Q_EMIT statusChanged();
    update();
}

void ChatThumbnail::discard()
{
    // Makes a running download stale; its answer is then dropped on return.
    ++loadGeneration_;
    image_ = QImage();
    loadEpoch_.reset();
    loading_ = false;
    updateSize();
}

void ChatThumbnail::load()
{
    HttpClient *http = client();
    if (!http || expectedActor_.isEmpty() || locked_ || !ChatThumbnails::isMessageId(messageId_)) {
        updateSize();
        return;
    }
    // Generation, epoch and loading flag are set before loadNow, because the coroutine runs at
    // once up to its first suspension. Letting the task object go does not stop it.
    const int generation = ++loadGeneration_;
    loadEpoch_ = http->sessionEpoch();
    loading_ = true;
    updateSize();
    QCoro::Task<void> running = loadNow(generation, messageId_, expectedActor_);
    Q_UNUSED(running);
}

// The id and actor are taken by value, so the coroutine keeps its own copies while the members
// change.
QCoro::Task<void> ChatThumbnail::loadNow(int generation, QString id, QString actor)
{
    QPointer<ChatThumbnail> self(this);
    QPointer<HttpClient> http(client());
    QImage decoded;
    try {
        RequestOptions options;
        options.extras.expectedActorId = actor;
        options.responseType = ResponseType::Bytes;
        options.followRedirects = false;
        options.maxResponseBytes = ChatThumbnails::maxBytes;
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("variant"), OrderedJson(QStringLiteral("thumbnail")));
        const QString path = QStringLiteral("/v1/chat/messages/") + encodedPathSegment(id) + QStringLiteral("/attachment");
        QCoro::Task<HttpResponse> download = http->get(path, query, options);
        const HttpResponse answer = co_await std::move(download);
        const QByteArray type = headerValue(answer.headers, "content-type").value_or(QByteArray()).trimmed().toLower();
        if (type.startsWith("image/"))
            decoded = ChatThumbnails::decode(answer.rawBody);
    } catch (...) {
        // A refused or failed download shows "Image indisponible".
    }
    // The item may be gone after the wait, so self is tested before any member is read. A load
    // started as generation 5 is stale after a parameter change, since discard makes it 6 and load
    // 7.
    if (!self || generation != loadGeneration_)
        co_return;
    if (!http || !loadEpoch_ || http->sessionEpoch() != *loadEpoch_) {
        // Another session began meanwhile: these bytes are never shown.
        discard();
        co_return;
    }
    loading_ = false;
    image_ = decoded;
    updateSize();
}

void ChatThumbnail::paint(QPainter *painter)
{
    if (image_.isNull() || status() != u"ready")
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const QRectF area(0, 0, width(), height());
    clip.addRoundedRect(area, 12, 12);
    painter->setClipPath(clip);
    // The image fills the whole item, so a size other than the implicit one stretches it.
    painter->drawImage(area, image_);
}
