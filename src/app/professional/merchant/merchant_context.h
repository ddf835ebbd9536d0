#pragma once

// What the merchant pages read of the session and share: the holders they
// work through, the session snapshot they compare after every wait, the
// test that a refusal means "no merchant profile yet", and the short money
// and status texts of the merchant's payment rows.

#include "personal/payments/payment_context.h"

#include "client/json/ordered_json.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

class AuthProvider;
class HttpClient;
class WalletException;

// The session as a merchant page saw it: an answer or a receipt obtained
// under one snapshot no longer serves once the snapshot differs.
struct MerchantSession {
    QString userId;
    QString userType;
    qint64 epoch = 0;
    bool signedIn = false;
    bool locked = true;

    bool usable() const { return signedIn && !locked && !userId.isEmpty(); }
    friend bool operator==(const MerchantSession &, const MerchantSession &) = default;
};

struct MerchantContext {
    QPointer<AuthProvider> auth;
    HttpClient *client = nullptr;
    // Asks the transaction PIN; none when the user cancelled.
    PinAsk askPin;

    // The holders of the running application, with the shared PIN dialog
    // shown over `screen`.
    static MerchantContext fromApp(QObject *screen);

    MerchantSession session() const;
};

// A refusal that says that the signed-in user has no merchant profile yet:
// a 404 with the code `merchant_profile_required`, or a 404 without code
// whose message is "marchand non trouvé" or "marchand introuvable".
bool isMerchantProfileRequired(const WalletException &error);

// What a failed load of a merchant page shows: for a refusal of the service,
// whether it says the profile is missing (then no error text) and else its
// words; for any other failure, `prefix` and what it says ("erreur
// inconnue" when it says nothing).
struct MerchantLoadFailure {
    std::optional<bool> profileMissing;
    QString errorText;
};
MerchantLoadFailure merchantLoadFailure(const std::exception_ptr &failure, const QString &prefix);

namespace MerchantTexts {

// A member of a service object as text (a number as written), empty when
// absent or not a text or number.
QString textOf(const OrderedJson &object, QStringView key);

// The exact decimal text of a service amount (a JSON number or a numeric
// text); "0" when absent or unreadable.
QString exactAmount(const OrderedJson &value);
// How a currency is written after an amount: francs as "FC".
QString currencySign(const QString &currency);
// An amount with its currency in the shared money form; an absent currency
// is USD.
QString money(const OrderedJson &value, const QString &currency);
// The currency of a row: its `currency`, USD when absent or blank.
QString currencyOf(const OrderedJson &row);
// Whether a payment row is paid (status "completed").
bool isPaid(const OrderedJson &row);
// The French word of a payment request's status; an absent status is
// pending.
QString statusLabel(const OrderedJson &row);
// The row's date (paid, else created) in Kinshasa time, "-" when none.
QString dateOf(const OrderedJson &row);

} // namespace MerchantTexts
