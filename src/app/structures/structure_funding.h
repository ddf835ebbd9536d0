#pragma once

// The funding of a structure from its owner's personal wallet, the step the
// agency's and the cash point's dashboards share: the PIN (its status read
// again first when not known), then the wallet desk's funding, sent under an
// operation key of its own so that the page which learns the result can
// settle the request's outcome. The page checks the amount before and says
// the result after.

#include "payments/pin_choice.h"
#include "wallet/wallet_desk.h"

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
    // Called once the PIN was given, right before the funding leaves.
    std::function<void()> sending;
};

QCoro::Task<StructureFunding> fundStructure(StructureFundingStep step);
