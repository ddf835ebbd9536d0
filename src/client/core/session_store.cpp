/*
 * Holds the signed-in session in memory and mirrors it to the secure store. Opening, rotating and
 * clearing change the members at once, then queue the store work on one SerialChain, so writes
 * happen in call order. Opening and clearing also raise the epoch; work that resumes after a wait
 * compares it and gives up if its session was replaced. A write counts only after it is read back;
 * otherwise the session lives in memory alone and the cleared marker keeps leftovers from being
 * restored. Readers load lazily from an old preferences session, the stored pair, then single
 * keys.
 */
#include "session_store.h"

#include "client/core/serial_chain.h"
#include "client/json/ordered_json.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QRegularExpression &refreshPattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{32}\\.[a-f0-9]{64}")));
    return re;
}

const QRegularExpression &mfaTokenPattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return re;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// QJsonValue::toString gives an empty text for any other type, so isText tells an empty claim from
// a missing or non-text one. The pointer must not be null.
QString textClaim(const QJsonObject &claims, QLatin1StringView key, bool *isText)
{
    const QJsonValue v = claims.value(key);
    *isText = v.isString();
    return v.toString();
}

// The three values go into one text so that a single store write replaces them together.
// persistSession compares what it reads back with this same text.
QString sessionPairText(const QString &token, const QString &actor, const QString &refresh)
{
    return QString::fromUtf8(OrderedJson::object({
                                                     {QStringLiteral("token"), OrderedJson(token)},
                                                     {QStringLiteral("actor"), OrderedJson(actor)},
                                                     {QStringLiteral("refresh"), OrderedJson(refresh)},
                                                 })
                                 .serialize());
}

} // namespace

namespace SessionTokens {

std::optional<QJsonObject> claims(QStringView token)
{
    if (token.size() > maxTokenLength)
        return std::nullopt;
    const QList<QStringView> parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray payload = parts.at(1).toLatin1();
    // Checked on the original characters, because toLatin1 has already replaced those outside
    // Latin-1.
    for (QChar c : parts.at(1)) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Tokens are written without base64 padding: a payload of 18 characters gets two "=" to reach
    // 20.
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Invalid UTF-8 is a format error, not a text with replacement marks.
    const QString text = QString::fromUtf8(*decoded);
    if (text.toUtf8() != *decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool validRefreshToken(const std::optional<QString> &refreshToken, QStringView accessToken, QStringView actor)
{
    // 97 is 32 hexadecimal characters, a point and 64 more. The first 32 must equal the jti claim
    // below, which ties the refresh token to this access token, as user_id ties the access token
    // to the actor.
    if (!refreshToken || refreshToken->size() != 97 || !refreshPattern().match(*refreshToken).hasMatch())
        return false;
    const auto tokenClaims = claims(accessToken);
    if (!tokenClaims)
        return false;
    bool userIsText = false;
    bool jtiIsText = false;
    const QString userId = textClaim(*tokenClaims, QLatin1StringView("user_id"), &userIsText);
    const QString jti = textClaim(*tokenClaims, QLatin1StringView("jti"), &jtiIsText);
    return userIsText && jtiIsText && userId == actor && jti == QStringView(*refreshToken).left(32);
}

bool tokenActorMatches(QStringView token, QStringView actorId)
{
    // An empty actor would otherwise match a token whose user_id is an empty text.
    if (actorId.isEmpty())
        return false;
    const auto tokenClaims = claims(token);
    if (!tokenClaims)
        return false;
    const QJsonValue userId = tokenClaims->value(QLatin1StringView("user_id"));
    return userId.isString() && userId.toString() == actorId;
}

} // namespace SessionTokens

// These names address stored values: after a rename, what lies under the old name would be neither
// read nor removed.
const QString SessionStore::sessionPairKey = QStringLiteral("zorvane_session_pair_v1");
const QString SessionStore::accessTokenKey = QStringLiteral("zorvane_access_token");
const QString SessionStore::userIdKey = QStringLiteral("zorvane_user_id");
const QString SessionStore::mfaTrustKey = QStringLiteral("zorvane_mfa_trust_v1");
const QString SessionStore::legacyPinKey = QStringLiteral("zorvane_security_pin");
const QString SessionStore::sessionClearedKey = QStringLiteral("zorvane_session_cleared");

SessionStore::SessionStore(QObject *parent)
    : QObject(parent)
    , writes_(new SerialChain(this))
{
}

SessionStore::~SessionStore() = default;

void SessionStore::setStorage(SecureStore *secureStore, PreferencesStore *preferences)
{
    // Either pointer may be null. Preferences are then skipped, and secure store calls report
    // failure, which leaves a session in memory only.
    secure_ = secureStore;
    prefs_ = preferences;
}

namespace {

// Store calls that tolerate a missing store: every call then fails.
QCoro::Task<SecureStoreResult> storeRead(SecureStore *store, QString key)
{
    if (!store)
        co_return SecureStoreResult::failure(QStringLiteral("no secure store"));
    co_return co_await store->read(key);
}

QCoro::Task<SecureStoreResult> storeWrite(SecureStore *store, QString key, QString value)
{
    if (!store)
        co_return SecureStoreResult::failure(QStringLiteral("no secure store"));
    co_return co_await store->write(key, value);
}

QCoro::Task<SecureStoreResult> storeRemove(SecureStore *store, QString key)
{
    if (!store)
        co_return SecureStoreResult::failure(QStringLiteral("no secure store"));
    co_return co_await store->remove(key);
}

} // namespace

QCoro::Task<std::optional<QString>> SessionStore::token()
{
    if (token_)
        co_return std::optional<QString>(token_);
    // Once the pair was looked at or the session cleared, memory has the last word: an empty token
    // is then the answer and the store is not read again.
    if (pairLoaded_ || cleared_)
        co_return std::optional<QString>(token_);
    const qint64 epoch = epoch_;
    std::optional<QString> read = co_await readSessionValue(true);
    // During the read a session may have been opened or cleared, or another caller may have filled
    // token_. The value read is then dropped in favour of memory.
    if (epoch_ != epoch || token_)
        co_return std::optional<QString>(token_);
    token_ = read;
    co_return std::optional<QString>(token_);
}

QCoro::Task<std::optional<QString>> SessionStore::userId()
{
    if (actor_)
        co_return std::optional<QString>(actor_);
    if (pairLoaded_ || cleared_)
        co_return std::optional<QString>(actor_);
    const qint64 epoch = epoch_;
    std::optional<QString> read = co_await readSessionValue(false);
    if (epoch_ != epoch || actor_)
        co_return std::optional<QString>(actor_);
    actor_ = read;
    co_return std::optional<QString>(actor_);
}

QCoro::Task<std::optional<QString>> SessionStore::refreshCredential()
{
    // token() loads the whole pair as a side effect, refresh_ included. When just the single keys
    // are stored, refresh_ stays empty.
    if (!pairLoaded_)
        co_await token();
    co_return std::optional<QString>(refresh_);
}

QCoro::Task<std::optional<QString>> SessionStore::readSessionValue(bool wantToken)
{
    if (cleared_)
        co_return std::nullopt;
    const qint64 epoch = epoch_;
    const QString &key = wantToken ? accessTokenKey : userIdKey;
    auto memoryValue = [&]() -> std::optional<QString> { return wantToken ? token_ : actor_; };

    // Preferences: the cleared marker and a legacy session.
    if (prefs_) {
        try {
            // The marker outranks whatever is still stored, since a cleanup or a failed write may
            // have left something behind.
            if (prefs_->boolValue(sessionClearedKey).value_or(false))
                co_return std::nullopt;
            const std::optional<QString> legacyToken = prefs_->stringValue(accessTokenKey);
            if (legacyToken && !legacyToken->isEmpty()) {
                co_await restoreLegacySession(epoch);
                // The restore fills the members itself, so the answer comes from memory, unless
                // the session changed while the restore waited or wrote.
                if (epoch_ == epoch && !cleared_)
                    co_return memoryValue();
                co_return std::nullopt;
            }
        } catch (...) {
            // Preferences are best effort; the secure store decides.
        }
    }

    try {
        const SecureStoreResult pair = co_await storeRead(secure_, sessionPairKey);
        if (epoch_ != epoch || cleared_)
            co_return std::nullopt;
        // Nothing is concluded from an unavailable store: pairLoaded_ stays false, so a later call
        // tries again.
        if (pair.unavailable())
            co_return std::nullopt;
        if (pair.ok()) {
            const auto decoded = OrderedJson::parse(pair.value.toUtf8());
            if (!decoded)
                co_return std::nullopt;
            if (decoded->isObject()) {
                const OrderedJson *t = decoded->find(u"token");
                const OrderedJson *a = decoded->find(u"actor");
                const OrderedJson *r = decoded->find(u"refresh");
                if (t && a && r && t->isString() && a->isString() && r->isString()
                    && SessionTokens::validRefreshToken(r->toString(), t->toString(), a->toString())) {
                    // Fills gaps only: a value that is already in memory stays.
                    if (!token_)
                        token_ = t->toString();
                    if (!actor_)
                        actor_ = a->toString();
                    if (!refresh_)
                        refresh_ = r->toString();
                }
            }
            // Set even when the fields above were refused: the single keys are then not consulted,
            // and later calls answer from memory.
            pairLoaded_ = true;
            co_return memoryValue();
        }
        // Without a pair, the session may be stored under single keys. This finds just the one
        // value asked for, and token() or userId() keeps it.
        const SecureStoreResult plain = co_await storeRead(secure_, key);
        if (epoch_ != epoch || cleared_)
            co_return std::nullopt;
        if (plain.ok() && !plain.value.isEmpty())
            co_return plain.value;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> SessionStore::restoreLegacySession(qint64 epoch)
{
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [this, epoch]() -> QCoro::Task<void> {
        // Checked again because the action may have waited in the queue. If token() and userId()
        // both start a restore, the first one removes the preferences copy and the second stops at
        // the missing legacy token.
        if (epoch_ != epoch || cleared_ || !prefs_)
            co_return;
        if (prefs_->boolValue(sessionClearedKey).value_or(false))
            co_return;
        const std::optional<QString> legacyToken = prefs_->stringValue(accessTokenKey);
        if (!legacyToken || legacyToken->isEmpty())
            co_return;
        const std::optional<QString> legacyUser = prefs_->stringValue(userIdKey);
        // Memory is set before the first wait, so other callers see the session while the store is
        // still being written.
        token_ = *legacyToken;
        actor_ = legacyUser;
        refresh_.reset();
        pairLoaded_ = true;

        // Every store call counts: a pair left behind would be an earlier
        // session restored at the next start.
        bool verified = (co_await storeRemove(secure_, sessionPairKey)).ok();
        // The awaited call stands to the left of &&, so it runs even when an earlier one failed;
        // the other way round it would be skipped.
        if (legacyUser)
            verified = (co_await storeWrite(secure_, userIdKey, *legacyUser)).ok() && verified;
        verified = (co_await storeWrite(secure_, accessTokenKey, *legacyToken)).ok() && verified;
        if (verified) {
            const SecureStoreResult t = co_await storeRead(secure_, accessTokenKey);
            verified = t.ok() && t.value == *legacyToken;
            if (verified && legacyUser) {
                const SecureStoreResult u = co_await storeRead(secure_, userIdKey);
                verified = u.ok() && u.value == *legacyUser;
            }
        }
        co_await applyVerification(verified, epoch);
    };
    co_await writes_->run(std::move(action));
}

QCoro::Task<void> SessionStore::open(QString token, QString userId, std::optional<QString> refreshToken)
{
    // The new epoch makes store work queued for the earlier session stop at its next check.
    ++epoch_;
    cleared_ = false;
    token_ = token;
    actor_ = userId;
    if (SessionTokens::validRefreshToken(refreshToken, token, userId))
        refresh_ = refreshToken;
    else
        refresh_.reset();
    pairLoaded_ = true;
    // Epoch and refresh token are copied before the signal, whose handlers may open or clear a
    // session and so change the members.
    const qint64 epoch = epoch_;
    const std::optional<QString> kept = refresh_;
    Q_EMIT epochChanged(epoch);
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [this, token, userId, kept, epoch]() -> QCoro::Task<void> {
        co_await persistSession(token, userId, kept, epoch);
    };
    co_await writes_->run(std::move(action));
}

QCoro::Task<void> SessionStore::persistSession(QString token, QString actor, std::optional<QString> refresh, qint64 epoch)
{
    // After its time in the queue this may start when its session is already replaced; writing
    // then would bring back old tokens.
    if (epoch_ != epoch || cleared_)
        co_return;
    bool verified = false;
    // With a refresh token the pair is the stored form and the single keys go; without one it is
    // the reverse. readSessionValue prefers the pair, so a stale one would hide newer single keys.
    if (refresh) {
        const QString text = sessionPairText(token, actor, *refresh);
        if ((co_await storeWrite(secure_, sessionPairKey, text)).ok()) {
            const SecureStoreResult readBack = co_await storeRead(secure_, sessionPairKey);
            verified = readBack.ok() && readBack.value == text;
        }
        // Any store failure counts as not verified.
        verified = (co_await storeRemove(secure_, accessTokenKey)).ok() && verified;
        verified = (co_await storeRemove(secure_, userIdKey)).ok() && verified;
    } else {
        // The pair of an earlier session must go, or it comes back at the next start.
        const bool pairRemoved = (co_await storeRemove(secure_, sessionPairKey)).ok();
        const bool userWritten = (co_await storeWrite(secure_, userIdKey, actor)).ok();
        const bool tokenWritten = (co_await storeWrite(secure_, accessTokenKey, token)).ok();
        // The values are read back only when the three calls succeeded; a single failure leaves
        // verified false.
        if (pairRemoved && userWritten && tokenWritten) {
            const SecureStoreResult u = co_await storeRead(secure_, userIdKey);
            const SecureStoreResult t = co_await storeRead(secure_, accessTokenKey);
            verified = u.ok() && u.value == actor && t.ok() && t.value == token;
        }
    }
    co_await applyVerification(verified, epoch);
}

// Runs at the end of a queued action, so a newer open or clear waiting behind it still gets to set
// the marker afterwards.
QCoro::Task<void> SessionStore::applyVerification(bool verified, qint64 epoch)
{
    if (epoch_ != epoch || cleared_)
        co_return;
    usesTemporarySession_ = !verified;
    if (!verified) {
        qDebug() << "[HttpClient] Session kept in memory only: the secure store did not keep it";
        // Some parts may have been written before the failure. The results of these removals are
        // ignored, because the marker set below also keeps a leftover from being read.
        co_await storeRemove(secure_, sessionPairKey);
        co_await storeRemove(secure_, accessTokenKey);
        co_await storeRemove(secure_, userIdKey);
    }
    if (prefs_) {
        // False after a verified write lets the next start read the session; true after a failed
        // one blocks it. The old preferences copies go in both cases.
        prefs_->setBool(sessionClearedKey, !verified);
        prefs_->remove(accessTokenKey);
        prefs_->remove(userIdKey);
        prefs_->remove(legacyPinKey);
    }
}

QCoro::Task<bool> SessionStore::replaceRotatedTokens(qint64 epoch, QString sentToken, QString sentRefresh,
                                                     QString newToken, QString newRefresh)
{
    // Replaces just the tokens that were sent. If another rotation or sign-in changed them
    // meanwhile, the new ones belong to an older state and are dropped with false.
    if (epoch_ != epoch || cleared_ || token_ != sentToken || refresh_ != sentRefresh)
        co_return false;
    // The epoch stays the same, since a rotation continues the same session and its other pending
    // work remains valid.
    token_ = newToken;
    refresh_ = newRefresh;
    const std::optional<QString> actor = actor_;
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [this, newToken, actor, newRefresh, epoch]() -> QCoro::Task<void> {
        co_await persistSession(newToken, actor.value_or(QString()), newRefresh, epoch);
    };
    co_await writes_->run(std::move(action));
    // Tells whether the session still stands, not whether the store kept the tokens.
    co_return epoch_ == epoch && !cleared_;
}

QCoro::Task<void> SessionStore::clear()
{
    ++epoch_;
    cleared_ = true;
    token_.reset();
    actor_.reset();
    refresh_.reset();
    pairLoaded_ = true;
    usesTemporarySession_ = false;
    Q_EMIT epochChanged(epoch_);
    // A named action: GCC 12 destroys a lambda temporary of a co_await
    // expression twice (its captures with it).
    SerialChain::Action action = [this]() -> QCoro::Task<void> { co_await cleanupAfterSignOut(); };
    co_await writes_->run(std::move(action));
}

QCoro::Task<void> SessionStore::cleanupAfterSignOut()
{
    // The marker comes before the removals, which wait and may fail: a start after an interrupted
    // cleanup then finds it and restores nothing.
    if (prefs_)
        prefs_->setBool(sessionClearedKey, true);
    // mfaTrustKey is not in this list, so the MFA trust survives signing out.
    for (const QString &key : {sessionPairKey, accessTokenKey, userIdKey, legacyPinKey}) {
        co_await storeRemove(secure_, key);
        if (prefs_)
            prefs_->remove(key);
    }
}

QCoro::Task<void> SessionStore::clearLocalPin()
{
    // Needs no place in the queue: the queued actions only remove this key too, so their order
    // does not matter.
    co_await storeRemove(secure_, legacyPinKey);
    if (prefs_)
        prefs_->remove(legacyPinKey);
}

QCoro::Task<void> SessionStore::saveMfaTrust(QString token, QString expiresAt)
{
    // An unusable token or date is ignored, and a trust saved earlier stays.
    if (!mfaTokenPattern().match(token).hasMatch() || !parseDateTime(expiresAt))
        co_return;
    const QString text = QString::fromUtf8(OrderedJson::object({
                                                                   {QStringLiteral("token"), OrderedJson(token)},
                                                                   {QStringLiteral("expires_at"), OrderedJson(expiresAt)},
                                                               })
                                               .serialize());
    // Cached before the write, so the trust holds for this run even if the store does not keep it.
    mfaTrustCache_ = text;
    co_await storeWrite(secure_, mfaTrustKey, text);
}

QCoro::Task<std::optional<QString>> SessionStore::mfaTrustToken()
{
    std::optional<QString> text = mfaTrustCache_;
    if (!text) {
        const SecureStoreResult read = co_await storeRead(secure_, mfaTrustKey);
        if (read.ok())
            text = read.value;
    }
    if (!text)
        co_return std::nullopt;
    const auto decoded = OrderedJson::parse(text->toUtf8());
    if (decoded && decoded->isObject()) {
        const OrderedJson token = decoded->value(u"token");
        const OrderedJson expiresAt = decoded->value(u"expires_at");
        if (token.isString() && mfaTokenPattern().match(token.toString()).hasMatch() && expiresAt.isString()) {
            const auto expiry = parseDateTime(expiresAt.toString());
            // Both sides are compared as instants, whatever their time zone; an expiry equal to
            // the current time counts as expired.
            if (expiry && *expiry > QDateTime::currentDateTimeUtc()) {
                mfaTrustCache_ = text;
                co_return token.toString();
            }
        }
    }
    // Reached when the text is malformed or expired. Both copies go, so that it is not parsed
    // again at the next call.
    mfaTrustCache_.reset();
    co_await storeRemove(secure_, mfaTrustKey);
    co_return std::nullopt;
}
