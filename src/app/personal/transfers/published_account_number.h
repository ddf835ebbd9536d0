#pragma once

// The account number that a screen may show or put into a receiving code:
// a current 15-digit number or an 18-digit legacy alias, in its compact
// form (digits only). Nothing for any other value, a JSON number included:
// account numbers travel only as texts.

#include "client/json/ordered_json.h"

#include <QJsonValue>
#include <QString>

#include <optional>

std::optional<QString> publishedZorvaneAccountNumber(const OrderedJson &value);
std::optional<QString> publishedZorvaneAccountNumber(const QJsonValue &value);
