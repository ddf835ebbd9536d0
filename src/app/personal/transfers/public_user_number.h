#pragma once

// The public number of a user record (`user_number`), shown after
// "Utilisateur n°": a positive integer given as an integer or as a text of
// ASCII digits only (leading zeros allowed, no sign, no spaces). Nothing for
// anything else, zero and values beyond 64 bits included.

#include "client/json/ordered_json.h"

#include <QJsonValue>

#include <optional>

std::optional<qint64> publicUserNumber(const OrderedJson &value);
std::optional<qint64> publicUserNumber(const QJsonValue &value);
