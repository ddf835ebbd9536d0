#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class HttpClient;
class SecureStore;
class PreferencesStore;
class SerialChain;

// Reading of access and refresh tokens. The claims are never verified here:
// the service does that; the client only checks that the tokens belong
// together.
namespace SessionTokens {

inline constexpr qsizetype maxTokenLength = 8192;

// The payload of a JSON Web Token of at most 8192 characters with exactly
// three parts; absent for anything malformed.
std::optional<QJsonObject> claims(QStringView token);
// 32 lowercase hex, ".", 64 lowercase hex; the access token's `user_id`
// equals the actor and its `jti` the refresh token's first 32 characters.
bool validRefreshToken(const std::optional<QString> &refreshToken, QStringView accessToken, QStringView actor);
// The token's `user_id` claim is a text equal to the (non-empty) actor.
bool tokenActorMatches(QStringView token, QStringView actorId);

} // namespace SessionTokens

// The signed-in session: memory fields, the secure-store and preferences
// entries, the serial chain of storage writes and the trusted-device entry.
// Owned by HttpClient, which adds the transport side (renewal, sign-out).
class SessionStore : public QObject
{
    Q_OBJECT
public:
    // Storage keys.
    static const QString sessionPairKey;   // zorvane_session_pair_v1
    static const QString accessTokenKey;   // zorvane_access_token
    static const QString userIdKey;        // zorvane_user_id
    static const QString mfaTrustKey;      // zorvane_mfa_trust_v1
    static const QString legacyPinKey;     // zorvane_security_pin
    static const QString sessionClearedKey; // zorvane_session_cleared (preferences)

    explicit SessionStore(QObject *parent = nullptr);
    ~SessionStore() override;

    // The stores are not owned. Without them the session lives in memory.
    void setStorage(SecureStore *secureStore, PreferencesStore *preferences);

    qint64 epoch() const { return epoch_; }
    // The secure store the session is kept in (not owned), null in memory.
    SecureStore *secureStore() const { return secure_; }
    bool isCleared() const { return cleared_; }
    bool usesTemporarySession() const { return usesTemporarySession_; }
    const std::optional<QString> &memoryToken() const { return token_; }
    const std::optional<QString> &memoryActor() const { return actor_; }
    const std::optional<QString> &memoryRefreshToken() const { return refresh_; }

    QCoro::Task<std::optional<QString>> token();
    QCoro::Task<std::optional<QString>> userId();
    // The refresh token, after reading the stored session once in this run.
    QCoro::Task<std::optional<QString>> refreshCredential();

    // Opens a new session (new epoch); completes once its write is done.
    QCoro::Task<void> open(QString token, QString userId, std::optional<QString> refreshToken);
    // After a rotation: when the session is still epoch G with the tokens
    // `sentToken` and `sentRefresh`, puts the new ones in place and writes
    // them. True when the session is then still epoch G and not cleared.
    QCoro::Task<bool> replaceRotatedTokens(qint64 epoch, QString sentToken, QString sentRefresh,
                                           QString newToken, QString newRefresh);
    // Ends the session in memory at once (new epoch); the returned task
    // completes when the storage cleanup is done.
    QCoro::Task<void> clear();
    QCoro::Task<void> clearLocalPin();

    QCoro::Task<void> saveMfaTrust(QString token, QString expiresAt);
    QCoro::Task<std::optional<QString>> mfaTrustToken();

Q_SIGNALS:
    void epochChanged(qint64 epoch);

private:
    QCoro::Task<std::optional<QString>> readSessionValue(bool wantToken);
    QCoro::Task<void> restoreLegacySession(qint64 epoch);
    QCoro::Task<void> persistSession(QString token, QString actor, std::optional<QString> refresh, qint64 epoch);
    QCoro::Task<void> applyVerification(bool verified, qint64 epoch);
    QCoro::Task<void> cleanupAfterSignOut();
    void setPreferenceCleared(bool cleared);

    SecureStore *secure_ = nullptr;
    PreferencesStore *prefs_ = nullptr;
    SerialChain *writes_ = nullptr;

    qint64 epoch_ = 0;
    std::optional<QString> token_;
    std::optional<QString> actor_;
    std::optional<QString> refresh_;
    bool pairLoaded_ = false;
    bool cleared_ = false;
    bool usesTemporarySession_ = false;
    std::optional<QString> mfaTrustCache_;
};

// The store of the session `http` holds. A private header of the client
// library: the app never sees the session's store nor its bearer.
SessionStore &sessionStoreOf(const HttpClient &http);
