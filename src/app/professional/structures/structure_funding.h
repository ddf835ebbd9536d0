#pragma once

// The funding of a structure from its owner's personal wallet, the step the
// agency's and the cash point's dashboards share: the PIN (its status read
// again first when not known), then the wallet desk's funding, sent under an
// operation key of its own so that the page which learns the result can
// settle the request's outcome. The page checks the amount before and says
// the result after.

#include "personal/payments/payment_context.h"
#include "personal/payments/pin_choice.h"
#include "foundation/wallet/wallet_desk.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class WalletProvider;

struct StructureFunding {
    // False: the PIN step stopped; `error` is its text, empty when there is
    // nothing to say (cancelled, the page or the dialog moved on).
    bool sent = false;
    QString error;
    // Sent: whether the desk confirmed the funding, and the key the
    // request's outcome carries.
    bool done = false;
    QString operationKey;
};

struct StructureFundingStep {
    // The PIN step: the page sets its owner and its hooks; the title and
    // the subtitle follow the kind.
    PinChoiceStep pin;
    QPointer<WalletProvider> wallet;
    WalletDesk::Structure kind = WalletDesk::Structure::Agency;
    QString currency;
    QString amount; // exact decimal text
    // What the review said, restated by the PIN card: the amount, its fee
    // and total, and who receives them (the structure and its account).
    QString restated;
    // Called once the PIN was given, right before the funding leaves.
    std::function<void()> sending;
};

QCoro::Task<StructureFunding> fundStructure(StructureFundingStep step);

// The funding dialog of a structure's dashboard, as both desks hold it:
// what it shows, and the count of its openings, which tells an answer for
// an earlier opening from one for this one.
struct StructureFundingForm {
    bool open = false;
    QString amount;
    QString currency = QStringLiteral("USD");
    QString account;
    QString reference;
    QString error;
    bool busy = false;
    qint64 dialog = 0;

    // Opens the dialog afresh for the structure of a dashboard row: its
    // capital currency (else its balance currency; USD unless CDF), its
    // formatted account number and the reference a bank deposit quotes.
    void openFor(const OrderedJson &row);
    static QString currencyOf(const OrderedJson &row);
    // "Compte en cours de creation" while it has no number.
    static QString accountOf(const OrderedJson &row);
    // The first of its QR payload, registration number and id.
    static QString referenceOf(const OrderedJson &row);
    // The typed amount, kept unless busy; true when it changed.
    bool setAmount(const QString &text);
    // The step of this opening for `kind` and the exact `amount`: the PIN
    // asked over `owner`, the dialog busy while the PIN status is read and
    // from the moment the funding leaves (`changed` tells the page), each
    // answer used only while this opening and the session of `holders`
    // last. The form and the holders belong to `owner`.
    StructureFundingStep step(QObject *owner, const PaymentHolders &holders, PinAsk ask, WalletDesk::Structure kind,
                              QString amount, std::function<void()> changed);
};
