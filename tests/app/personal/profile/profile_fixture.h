#pragma once

// What the profile tests share: the two users and the profile answer.

#include <QJsonObject>
#include <QString>

namespace profile_fixture {

inline const QString personId = QStringLiteral("3f2a8c1e-5b7d-4e9f-a1c2-b3d4e5f60718");
inline const QString otherId = QStringLiteral("9a8b7c6d-1e2f-4a3b-8c4d-5e6f7a8b9c0d");

inline QJsonObject answerOf(const QJsonObject &profile)
{
    return {{"success", true}, {"profile", profile}, {"has_pin", true}};
}

} // namespace profile_fixture
