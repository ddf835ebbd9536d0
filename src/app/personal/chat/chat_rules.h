#pragma once

// The small readers of the chat components: a conversation's display name
// and initial, a message time in the device's local time, whether two
// conversation objects are the same conversation, the text of a field.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ChatRules {

QString textOf(const QJsonValue &value);
// `display_name` when not blank (untrimmed), else `email` when present
// (even empty), else `phone` when present, else "Zorvane".
QString displayName(const QJsonObject &object);
// The first character of the display name in upper case; Z when it is empty.
QString initialOf(const QJsonObject &object);
// Hours and minutes in Kinshasa time, after the day ("28/11 09:05", the year
// too when it is not the year of `nowUtc`: "28/11/2025 09:05") for a message
// not of the Kinshasa day of `nowUtc`; an unreadable text comes back as it is.
QString formatTime(const QJsonValue &value, const QDateTime &nowUtc);
// The Kinshasa day of a message time; invalid for an empty or unreadable text.
QDate kinshasaDay(const QJsonValue &value);
// The separator above the first message of a day: "Aujourd’hui", "Hier",
// else the day written out ("lundi 21 décembre 2026"), against the
// Kinshasa day of `nowUtc`.
QString dayLabel(const QDate &day, const QDateTime &nowUtc);
bool sameConversation(const QJsonObject &a, const std::optional<QJsonObject> &b);

} // namespace ChatRules
