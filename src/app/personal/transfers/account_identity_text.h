#pragma once

// The line under an account holder's name: "Libellé du compte : " and the
// trimmed label, or "Libellé du compte non renseigné" when the label is
// missing, blank or not a text. Never empty.

#include "client/json/ordered_json.h"

#include <QJsonValue>
#include <QString>

QString accountAliasText(const OrderedJson &value);
QString accountAliasText(const QJsonValue &value);
