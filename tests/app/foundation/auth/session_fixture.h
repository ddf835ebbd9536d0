#pragma once

// Helpers shared by the auth tests: access and refresh tokens in the forms
// the session store believes, and a log catcher that proves a secret never
// reaches a log line.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace AuthFixture {

// A JSON Web Token whose claims name the user and the token id.
inline QString accessToken(const QString &userId, const QString &jti)
{
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})")
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray payload =
        QJsonDocument(QJsonObject{{QStringLiteral("user_id"), userId}, {QStringLiteral("jti"), jti}})
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(header + '.' + payload + ".c2lnbmF0dXJl");
}

// 32 hex (the token id), ".", 64 hex.
inline QString refreshToken(const QString &jti, QChar fill = QLatin1Char('a'))
{
    return jti + QLatin1Char('.') + QString(64, fill);
}

inline QString jti(char digit)
{
    return QString(32, QLatin1Char(digit));
}

// The profile answer of a user with a transaction PIN.
// `extra`: more members of the profile (its metadata, such as
// "professional_agent").
inline QJsonObject profileReply(const QString &userId, const QString &userType, const QJsonObject &extra = {})
{
    QJsonObject profile{{"user_id", userId}, {"user_type", userType}, {"first_name", "Amani"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        profile.insert(it.key(), it.value());
    return QJsonObject{{"success", true}, {"profile", profile}, {"has_pin", true}};
}

// A sign-in answer without second factor.
inline QJsonObject signInReply(const QString &userId, const QString &userType, char tokenDigit = '1')
{
    return QJsonObject{{"success", true},
                       {"token", accessToken(userId, jti(tokenDigit))},
                       {"user_id", userId},
                       {"user_type", userType}};
}

// Collects every message logged while it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        QMutexLocker lock(&mutex());
        active() = this;
        previous_ = qInstallMessageHandler(&LogCatcher::handler);
    }
    ~LogCatcher()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return lines_;
    }
    bool anyContains(const QString &text) const
    {
        for (const QString &line : lines())
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCatcher *&active()
    {
        static LogCatcher *a = nullptr;
        return a;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (active()) {
                active()->lines_.append(message);
                previous = active()->previous_;
            }
        }
        if (previous)
            previous(type, context, message);
    }

    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace AuthFixture
