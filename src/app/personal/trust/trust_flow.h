#pragma once

// The steps the trust-payment pages share: the transaction PIN of a write
// that moves no money asked in the shared dialog (or by a test's script),
// the balance check of a typed amount in minor units, the text of a
// service value as it was sent, and whether a page still holds the session
// an action started under.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QtCore/qcontainerfwd.h>

#include <functional>
#include <optional>

class AuthProvider;
struct ContactSessionKey;
class QObject;
class QVariant;
class TrustPaymentProvider;
class WalletProvider;

namespace TrustFlow {

// The transaction PIN asked under a title: the typed PIN, or nothing.
using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

// The user has a transaction PIN: the dialog is asked, and a dismissed
// dialog stops the action.
bool hasPin(const AuthProvider *auth);
// The PIN typed under `title` ("Confirmez cette operation." below it):
// nothing when the user has no PIN (no dialog), dismissed the dialog or
// `where` is gone. Without `ask` the shared PIN dialog asks. Only for a
// write that moves no money (a money step asks its PIN itself).
QCoro::Task<std::optional<QString>> requestPin(QPointer<QObject> where, const AuthProvider *auth, PinAsk ask,
                                               QString title);

// A write behind the PIN: the PIN asked under `title` (when the user has
// one), then `call` with it, and the PIN forgotten. Whether the call went
// through; nothing when `where` went away or `still` no longer holds after
// either step, or a PIN the user has was not typed (the write stops without
// a word).
using PinCall = std::function<QCoro::Task<bool>(std::optional<QString> pin)>;
QCoro::Task<std::optional<bool>> writeWithPin(QPointer<QObject> where, const AuthProvider *auth, PinAsk ask,
                                              QString title, std::function<bool()> still, PinCall call);

// The account a payment debits as a review names it (the active money
// account's label and number).
QString debitedAccountText();

// The exact decimal text of a typed amount or quantity ("1 000,50" gives
// "1000.5"), or nothing when it is not a positive number with at most
// `decimals` significant decimals (0 to 4).
std::optional<QString> exactNumber(QStringView text, int decimals);

// Whether the wallet's balance of `currency` covers an exact amount; a
// balance not read yet is read first. Nothing when `where` went away
// meanwhile.
QCoro::Task<std::optional<bool>> balanceCovers(QPointer<QObject> where, QPointer<WalletProvider> wallet,
                                               QString currency, QString exact);

// Whether a balance read as a real number covers an exact decimal amount,
// both in hundredths (an equal amount passes; an amount with more than two
// significant decimals never does).
bool coversAmount(double balance, const QString &exact);

// The text of a value as the service sent it (a number in its shortest
// exact form); empty for none.
QString shown(const QVariant &value);

// The map a value holds, else an empty one.
QVariantMap mapOf(const QVariant &value);
// The map holds `key` with a value that is not null.
bool present(const QVariantMap &map, const char *key);

// Whether a trust page's holder is still there for the user and the
// sign-in `session` was taken under.
bool holds(const TrustPaymentProvider *holder, const AuthProvider *auth, const ContactSessionKey &session);
// The same while `page` is there: what an action started under `session`
// (a money step, a write behind the PIN) checks after each wait.
std::function<bool()> stillHolds(QObject *page, TrustPaymentProvider *holder, AuthProvider *auth,
                                 const ContactSessionKey &session);

} // namespace TrustFlow
