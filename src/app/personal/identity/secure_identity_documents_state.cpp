/*
 * Loads the identity documents of one person over signed links and holds them in memory for as
 * long as one binding lasts. A binding is the text of viewer, session epoch and document owner;
 * when it or the inputs change, clear() drops the contents and advances generation_, and the
 * attached kinds are loaded anew. Each load gets a link from the profile or from a shared profile
 * reload, fetches the bytes, and decodes images. The coroutines hold a QPointer to the object and
 * call current() after a wait before they store anything.
 */
#include "secure_identity_documents_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/public_reader.h"
#include "client/core/wallet_exception.h"
#include "personal/identity/signed_identity_document.h"
#include "platform/url_launcher.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/qr_identity_photo.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QJsonDocument>
#include <QTimer>
#include <qcorosignal.h>

using namespace std::chrono_literals;

namespace {

QString unavailableText()
{
    return QStringLiteral("Pièce d’identité indisponible.");
}

// The profile map of an answer of GET /auth/profile.
QJsonObject profileOfAnswer(const HttpResponse &response)
{
    const QJsonObject answer = response.data.toQJson().toObject();
    const QJsonValue profile = answer.value(QStringLiteral("profile"));
    // An answer without a "profile" object is taken as being the profile itself.
    return profile.isObject() ? profile.toObject() : answer;
}

} // namespace

// One reload shared by every kind that needs fresh links at the same time.
struct SecureIdentityDocumentsState::ReloadSlot {
    IdentityReloadSignal notifier;
    // Lets a caller that arrives after the signal go on at once; waiting for a signal already sent
    // would never end.
    bool settled = false;
    // Still empty after settling means that the reload failed; the error text may then be empty
    // too.
    std::optional<QJsonObject> result;
    QString error;
};

SecureIdentityDocumentsState::SecureIdentityDocumentsState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
        launcher_ = app->urlLauncher();
    }
    connectAndBind();
}

SecureIdentityDocumentsState::SecureIdentityDocumentsState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    connectAndBind();
}

// Both constructors end here: the page's own transport, a new binding on
// every change of the signed-in person or session, and the first one now.
void SecureIdentityDocumentsState::connectAndBind()
{
    transport_ = new PublicReader(this);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &SecureIdentityDocumentsState::bind);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &SecureIdentityDocumentsState::bind);
    bind();
}

SecureIdentityDocumentsState::~SecureIdentityDocumentsState()
{
    // Coroutines still waiting hold only a QPointer, which is null once the object is gone;
    // shutting the transport down ends their downloads.
    ++generation_;
    contents_.clear();
    images_.clear();
    if (transport_)
        transport_->shutDown();
}

const QStringList &SecureIdentityDocumentsState::kindKeys()
{
    static const QStringList keys{QStringLiteral("identity_document_front_path"),
                                  QStringLiteral("identity_document_back_path"), QStringLiteral("passport_scan_path")};
    return keys;
}

QString SecureIdentityDocumentsState::kindLabel(const QString &key)
{
    if (key == u"identity_document_front_path")
        return QStringLiteral("Recto de la pièce");
    if (key == u"identity_document_back_path")
        return QStringLiteral("Verso de la pièce");
    if (key == u"passport_scan_path")
        return QStringLiteral("Scan du passeport");
    return QString();
}

// The entry under "identity_document_urls" wins; when it is missing or null, the plain field of
// the same name is used.
QJsonValue SecureIdentityDocumentsState::descriptorOf(const QJsonObject &map, const QString &key)
{
    const QJsonValue urls = map.value(QStringLiteral("identity_document_urls"));
    if (urls.isObject()) {
        const QJsonValue value = urls.toObject().value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return map.value(key);
}

void SecureIdentityDocumentsState::setUserId(const QString &value)
{
    if (value == userId_)
        return;
    userId_ = value;
    Q_EMIT inputsChanged();
    rebindForInputs();
}

QVariantMap SecureIdentityDocumentsState::profileMap() const
{
    return profile_.toVariantMap();
}

void SecureIdentityDocumentsState::setProfileMap(const QVariantMap &value)
{
    setProfile(QJsonObject::fromVariantMap(value));
}

void SecureIdentityDocumentsState::setProfile(const QJsonObject &value)
{
    if (value == profile_)
        return;
    bool same = true;
    // Only the document descriptors count here: a changed name keeps the loaded documents, while a
    // newly signed link for one kind starts all of them again.
    for (const QString &key : kindKeys())
        same = same && descriptorOf(value, key) == descriptorOf(profile_, key);
    profile_ = value;
    Q_EMIT inputsChanged();
    if (!same)
        rebindForInputs();
}

void SecureIdentityDocumentsState::setAllowRootReview(bool value)
{
    if (value == allowRootReview_)
        return;
    allowRootReview_ = value;
    Q_EMIT inputsChanged();
    rebindForInputs();
}

qint64 SecureIdentityDocumentsState::nowSeconds() const
{
    return now_ ? now_() : QDateTime::currentSecsSinceEpoch();
}

// Viewer "u1" in epoch 4 looking at "u2" gives "u1:4:u2". That needs the root review to be on and
// the root role; without them only a person's own documents give a key.
std::optional<QString> SecureIdentityDocumentsState::computeKey() const
{
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !client_)
        return std::nullopt;
    const QString viewer = auth_->userIdText();
    if (viewer.isEmpty() || userId_.isEmpty())
        return std::nullopt;
    if (viewer != userId_ && !(allowRootReview_ && auth_->role() == AppRole::root))
        return std::nullopt;
    return viewer + u':' + QString::number(client_->sessionEpoch()) + u':' + userId_;
}

bool SecureIdentityDocumentsState::current(quint64 generation) const
{
    // The key is computed afresh, so a lock or a new epoch counts even before bind() has run for
    // it. The middle test is needed because two empty optionals compare as equal.
    return generation == generation_ && bindingKey_ && bindingKey_ == computeKey();
}

bool SecureIdentityDocumentsState::attached(const QString &key) const
{
    const QJsonValue value = descriptorOf(profile_, key);
    return value.isString() && !value.toString().trimmed().isEmpty();
}

void SecureIdentityDocumentsState::touch()
{
    ++revision_;
    Q_EMIT changed();
}

void SecureIdentityDocumentsState::clear()
{
    // Downloads in flight end at once; the next ones go through a new client.
    if (transport_) {
        transport_->shutDown();
        transport_->deleteLater();
    }
    transport_ = new PublicReader(this);
    // A running reload keeps its slot alive through its own shared pointer and still settles it
    // for its waiters; the next binding starts one of its own.
    reloadInFlight_.reset();
    ++generation_;
    // The images live here only (never in the engine's image cache).
    images_.clear();
    contents_.clear();
    links_.clear();
    // Loads that find themselves outdated return without removing their key, so the set must be
    // emptied here or those kinds could not load again.
    loading_.clear();
    failed_.clear();
}

void SecureIdentityDocumentsState::rebindForInputs()
{
    clear();
    // A changed profile leaves the key as it was, and bind() would then return early; the reset
    // forces a new round. The closing touch() announces the cleared state even when no key
    // results.
    bindingKey_.reset();
    bind();
    touch();
}

void SecureIdentityDocumentsState::bind()
{
    const std::optional<QString> key = computeKey();
    // The auth signal also arrives for changes that do not concern the binding; an equal key keeps
    // what is loaded.
    if (key == bindingKey_)
        return;
    clear();
    bindingKey_ = key;
    touch();
    if (!key)
        return;
    // Taken after clear(), which has just advanced it. If the inputs change again before the timer
    // fires, this round is skipped and only the latest one loads.
    const quint64 generation = generation_;
    QPointer<SecureIdentityDocumentsState> self(this);
    QTimer::singleShot(0, this, [self, generation] {
        if (!self || !self->current(generation))
            return;
        for (const QString &kind : kindKeys()) {
            // The task is not awaited, so the kinds load side by side.
            if (self->attached(kind))
                self->load(kind, false);
        }
    });
}

// Gives a usable link for one kind. Without refresh the link in the profile is tried first;
// otherwise the profile is read again, and callers that need this at the same time share one
// request. No link is returned as an empty optional, while a failed reload throws.
QCoro::Task<std::optional<QUrl>> SecureIdentityDocumentsState::link(QString key, bool refresh)
{
    if (!refresh) {
        const std::optional<QUrl> given = signedIdentityDocumentUri(descriptorOf(profile_, key), userId_, nowSeconds());
        if (given)
            co_return given;
    }
    QPointer<SecureIdentityDocumentsState> self(this);
    std::shared_ptr<ReloadSlot> slot = reloadInFlight_;
    if (!slot) {
        slot = std::make_shared<ReloadSlot>();
        reloadInFlight_ = slot;
        // Started without being awaited. It may settle before it returns, which is why the flag is
        // tested before waiting for the signal.
        runReload(slot, reload_, client_, auth_ ? auth_->userIdText() : QString());
    }
    if (!slot->settled)
        co_await qCoro(&slot->notifier, &IdentityReloadSignal::settled);
    // The first waiter to resume frees the place, so a later refresh makes a new request. The
    // comparison keeps it from removing a newer slot that was set after a clear().
    if (self && self->reloadInFlight_ == slot)
        self->reloadInFlight_.reset();
    if (!slot->result)
        throw WalletException(slot->error.isEmpty() ? unavailableText() : slot->error);
    if (!self)
        co_return std::nullopt;
    const QJsonObject reloaded = *slot->result;
    // The id may be a number or a text in the answer; 42 and "42" compare alike. A profile of
    // somebody else gives no link.
    if (reloaded.value(QStringLiteral("user_id")).toVariant().toString() != self->userId_)
        co_return std::nullopt;
    co_return signedIdentityDocumentUri(descriptorOf(reloaded, key), self->userId_, self->nowSeconds());
}

// Works only on its arguments and never on the object, so it can finish and wake its waiters after
// the state is gone.
QCoro::Task<> SecureIdentityDocumentsState::runReload(std::shared_ptr<ReloadSlot> slot, Reload reload,
                                                      QPointer<HttpClient> client, QString viewer)
{
    try {
        if (reload) {
            QCoro::Task<QJsonObject> reading = reload();
            const QJsonObject map = co_await std::move(reading);
            slot->result = map;
        } else if (client) {
            RequestOptions options;
            options.extras.expectedActorId = viewer;
            const OrderedJson noQuery;
            const HttpResponse response = co_await client->get(QStringLiteral("/auth/profile"), noQuery, std::move(options));
            slot->result = profileOfAnswer(response);
        }
    } catch (const WalletException &error) {
        slot->error = error.message();
    } catch (...) {
        // Nobody awaits this task, so every failure has to end in the slot. With the text empty,
        // the waiters show the general message.
        slot->error.clear();
    }
    // The flag goes first, so that code woken by the signal, or coming later, already finds the
    // slot settled.
    slot->settled = true;
    Q_EMIT slot->notifier.settled();
}

QCoro::Task<IdentityDocumentContent> SecureIdentityDocumentsState::fetch(QUrl link)
{
    HttpRequest request;
    request.method = "GET";
    request.baseUrl = link.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
    request.path = link.path(QUrl::FullyEncoded) + u'?' + link.query(QUrl::FullyEncoded);
    request.responseType = ResponseType::Bytes;
    // A redirect would lead to an address that has not been through the link check.
    request.followRedirects = false;
    request.connectTimeout = 15000ms;
    request.receiveTimeout = 20000ms;
    request.maxResponseBytes = maxBytes;
    PublicReader *transport = transport_;
    const HttpResponse response = co_await transport->sendOnce(std::move(request));
    QList<QByteArray> types;
    for (const auto &[name, value] : response.headers) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            types.append(value);
    }
    // Parameters are cut off, so "image/png; q=1" counts as "image/png". With no content type
    // header, or with two, the type stays empty and the answer is refused below.
    const QByteArray type = types.size() == 1 ? types.first().split(';').first().trimmed() : QByteArray();
    if (response.rawBody.isEmpty() || response.rawBody.size() > maxBytes
        || (type != "image/jpeg" && type != "image/png" && type != "application/pdf"))
        throw WalletException(unavailableText());
    IdentityDocumentContent content;
    content.bytes = response.rawBody;
    content.contentType = QString::fromLatin1(type);
    co_return content;
}

// Runs one kind from link to stored content. It does nothing without a binding or while the same
// kind is already loading. A failure ends in failed_, unless the binding has changed meanwhile, in
// which case the result is dropped silently.
QCoro::Task<> SecureIdentityDocumentsState::load(QString key, bool refresh)
{
    if (!bindingKey_ || loading_.contains(key))
        co_return;
    QPointer<SecureIdentityDocumentsState> self(this);
    const quint64 generation = generation_;
    loading_.insert(key);
    failed_.remove(key);
    touch();
    bool ok = false;
    try {
        std::optional<QUrl> used = co_await link(key, refresh);
        if (!self || !self->current(generation))
            co_return;
        if (!used)
            throw WalletException(unavailableText());
        std::optional<IdentityDocumentContent> content;
        bool refused = false;
        try {
            IdentityDocumentContent got = co_await self->fetch(*used);
            content = std::move(got);
        } catch (const TransportFailure &failure) {
            // Only a 403 on the first link is worth a second try. A load begun with refresh has
            // already used a fresh link, so its 403 is final.
            if (failure.statusCode() != 403 || refresh)
                throw;
            // A coroutine cannot await inside a catch handler, so the refusal is only noted here
            // and the second try follows outside.
            refused = true;
        }
        if (refused) {
            // The signature was refused: once more with a fresh link.
            if (!self || !self->current(generation))
                co_return;
            const std::optional<QUrl> fresh = co_await self->link(key, true);
            if (!self || !self->current(generation))
                co_return;
            if (!fresh)
                throw WalletException(unavailableText());
            IdentityDocumentContent got = co_await self->fetch(*fresh);
            content = std::move(got);
            // Remembers the link that worked, since openPdf() starts from the stored one.
            used = fresh;
        }
        if (!self || !self->current(generation))
            co_return;
        self->contents_.insert(key, *content);
        self->links_.insert(key, *used);
        if (content->contentType.startsWith(u"image/")) {
            QBuffer buffer;
            buffer.setData(content->bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            // The size is read before the pixels are decoded, so a small file that declares a huge
            // picture is not unpacked. The product is taken in 64 bits: 50000 × 50000 is
            // 2,500,000,000, more than a 32-bit int holds.
            const QSize size = reader.size();
            QImage image;
            if (size.isValid() && qint64(size.width()) * size.height() <= QrIdentityPhoto::maxPixels)
                image = reader.read();
            // A picture that was too large or could not be read is stored as a null image. The
            // load still counts as done, and cards() reports it as unreadable instead of failed.
            self->images_.insert(key, image);
        }
        ok = true;
    } catch (...) {
        ok = false;
    }
    if (!self || !self->current(generation))
        co_return;
    if (!ok)
        self->failed_.insert(key);
    self->loading_.remove(key);
    self->touch();
}

void SecureIdentityDocumentsState::retry(const QString &key)
{
    // Goes straight to a fresh link; a key that is not one of the known kinds is ignored.
    if (kindKeys().contains(key))
        load(key, true);
}

QVariantList SecureIdentityDocumentsState::cards() const
{
    QVariantList list;
    if (!bindingKey_)
        return list;
    for (const QString &key : kindKeys()) {
        if (!attached(key))
            continue;
        // Content from an earlier load stays during a retry, so a card can be loading and still
        // show its image.
        const auto content = contents_.constFind(key);
        const bool hasContent = content != contents_.cend();
        const bool image = hasContent && content->contentType.startsWith(u"image/");
        list.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), kindLabel(key)},
                                {QStringLiteral("loading"), loading_.contains(key)},
                                {QStringLiteral("failed"), !loading_.contains(key) && failed_.contains(key)},
                                {QStringLiteral("image"), image && !images_.value(key).isNull()},
                                {QStringLiteral("unreadable"), image && images_.value(key).isNull()},
                                {QStringLiteral("pdf"), hasContent && content->contentType == u"application/pdf"}});
    }
    return list;
}

QImage SecureIdentityDocumentsState::imageFor(const QString &key) const
{
    return bindingKey_ ? images_.value(key) : QImage();
}

bool SecureIdentityDocumentsState::rootView() const
{
    return allowRootReview_ && auth_ && auth_->userIdText() != userId_;
}

// Tells whether a view opened under the given binding key may stay. A view opened as "u1:4:u2"
// ends when the epoch becomes 5, because the prefix is then "u1:5:". A root view also ends when
// the role is no longer root.
bool SecureIdentityDocumentsState::viewAllowed(const QString &key, bool rootViewFlag) const
{
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !client_)
        return false;
    if (rootViewFlag && auth_->role() != AppRole::root)
        return false;
    const QString prefix = auth_->userIdText() + u':' + QString::number(client_->sessionEpoch()) + u':';
    return key.startsWith(prefix) && bindingKey_ == key;
}

void SecureIdentityDocumentsState::openPdf(const QString &key)
{
    if (kindKeys().contains(key))
        doOpenPdf(key);
}

QCoro::Task<> SecureIdentityDocumentsState::doOpenPdf(QString key)
{
    QPointer<SecureIdentityDocumentsState> self(this);
    const quint64 generation = generation_;
    bool opened = false;
    try {
        // The stored link goes through the check again with the present time, as it may have been
        // fetched long before the tap; if it no longer passes, a fresh one is asked for.
        std::optional<QUrl> target =
            signedIdentityDocumentUri(QJsonValue(links_.value(key).toString(QUrl::FullyEncoded)), userId_, nowSeconds());
        if (!target) {
            const std::optional<QUrl> fresh = co_await link(key, true);
            target = fresh;
        }
        if (!self || !self->current(generation))
            co_return;
        UrlLauncher *opener = self->launcher_;
        opened = target && opener && opener->openUrl(*target);
    } catch (...) {
        opened = false;
    }
    // The notice is shown only under the binding the document was opened in, not to whoever is
    // signed in afterwards.
    if (!opened && self && self->current(generation))
        self->showNotice(QStringLiteral("Impossible d’ouvrir le document PDF."));
}

void SecureIdentityDocumentsState::showNotice(const QString &text)
{
    if (!noticeTimer_) {
        noticeTimer_ = new QTimer(this);
        noticeTimer_->setSingleShot(true);
        connect(noticeTimer_, &QTimer::timeout, this, [this] {
            notice_.clear();
            Q_EMIT noticeChanged();
        });
    }
    notice_ = text;
    Q_EMIT noticeChanged();
    // Starting a running timer begins its time again: a second notice three seconds after the
    // first stays its full four seconds and goes at second seven.
    noticeTimer_->start(4000);
}
