#pragma once

// The activation quote a registration page shows for the selected agency
// or cash point and the chosen tier, as both registration pages hold it:
// only the latest read counts, and an answer is kept only while the
// session, the selection and the tier are still the ones it was asked for.

#include "client/json/ordered_json.h"
#include "wallet/wallet_desk.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class WalletProvider;

struct StructureQuote {
    std::optional<OrderedJson> answer;
    // What the answer was read for.
    std::optional<QString> structureId;
    std::optional<QString> tierCode;
    bool loading = false;
    // A refresh is planned for the next turn of the event loop.
    bool scheduled = false;
    // The latest read; older answers are dropped whole.
    int latest = 0;
    // Reads asked so far.
    int requests = 0;

    bool heldFor(const QString &id, const QString &tier) const
    {
        return structureId && *structureId == id && tierCode && *tierCode == tier;
    }
    void forget()
    {
        answer.reset();
        structureId.reset();
        tierCode.reset();
    }
};

// Reads the quote of the desk's selected structure of `kind` for `*tier`
// into `*quote`, both held by `owner`. True when the page has something new
// to show (the owner then emits its change); nothing is touched once the
// owner is gone.
QCoro::Task<bool> refreshStructureQuote(QPointer<QObject> owner, StructureQuote *quote,
                                        QPointer<WalletProvider> wallet, WalletDesk::Structure kind,
                                        const QString *tier);
