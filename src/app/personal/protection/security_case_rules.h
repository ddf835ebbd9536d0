#pragma once

// What an operator is offered on one account-protection case: the card's
// title, state label and details, and the actions and notes that the role,
// the case's state and the independence of the approver allow.

#include "foundation/auth/app_permissions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace SecurityCaseRules {

// The viewer and the page a card is computed for.
struct Viewer {
    QString userId;
    AppRole role = AppRole::unknown;
    QString pageUserId; // the user the page was opened for (all-cases mode)
    bool pinRequests = false;
};

QString text(const QJsonValue &value);
QString caseState(const QJsonObject &record);
bool isPinCase(const QJsonObject &record);
QString stateLabel(const QJsonObject &record);
// A root, looking at another user than himself.
bool canRecoverPin(const Viewer &viewer, const QString &userId);
// No listed case in one of `states`.
bool noneIn(const QJsonArray &cases, const QStringList &states);
// "Réinitialiser un PIN oublié": every listed case released (or none).
bool offersPinReset(const Viewer &viewer, const QJsonArray &cases);

// The card: title, stateLabel, openedText, details [{label, value}],
// actions [{action, label}] and notes [text].
QVariantMap card(const QJsonObject &record, const Viewer &viewer, const QJsonArray &cases);

} // namespace SecurityCaseRules
