#pragma once

// The PIN step of an operation the user confirms from his own wallet: a
// transaction-PIN status that is not known yet is read again first (a user
// with a PIN is never sent without one), then the PIN is asked when the user
// has one. Nothing escapes it: a failed read or a dialog that fails ends the
// step, and the caller only learns which way to go.

#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class AuthProvider;

struct PinChoice {
    enum class Way { withPin, withoutPin, stop };
    Way way = Way::stop;
    // withPin: the typed PIN; the caller wipes it once handed over.
    QString pin;
    // stop: the text to show; empty when the user cancelled, the page went
    // away or moved on, where nothing is to be said.
    QString error;
};

struct PinChoiceStep {
    QPointer<AuthProvider> auth;
    PinAsk ask;
    QString title;
    QString subtitle;
    // The page that asked: once it is gone, none of the hooks below is called.
    QPointer<QObject> owner;
    // Up while the status is read again, down once the read ended.
    std::function<void(bool)> reading;
    // After each wait: whether the answer still serves (same dialog, same
    // session). None: always.
    std::function<bool()> stillCurrent;
};

QCoro::Task<PinChoice> choosePin(PinChoiceStep step);

// The transaction-PIN status read again: true once it is known (present or
// absent), false when the read failed or still says nothing.
QCoro::Task<bool> pinStatusReadAgain(QPointer<AuthProvider> auth);
inline const QString pinStatusUnreadText = QStringLiteral("Le statut de votre PIN n’a pas pu être vérifié. Réessayez.");
