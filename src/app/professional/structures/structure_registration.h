#pragma once

// What the registration pages of agencies and cash points share: the
// activation quote shown for the selected structure and the chosen tier
// (only the latest read counts, and an answer is kept only while the
// session, the selection and the tier are still the ones it was asked
// for), and the two writes, the new structure and its completed dossier.

#include "client/json/ordered_json.h"
#include "foundation/wallet/wallet_desk.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

// The form's fields both writes carry; trimmed where the service wants it.
struct StructureRegistrationForm {
    QString legalName;
    QString country;
    QString city;
    QString province;
    QString commune;
    QString avenue;
    QString address;
};

// The new structure of `kind` under its public name. None when it went
// through, else the French reason to show; nothing escapes.
QCoro::Task<std::optional<QString>> createRegisteredStructure(QPointer<WalletProvider> wallet,
                                                              WalletDesk::Structure kind, QString publicName,
                                                              QString depositCurrency, StructureRegistrationForm form);
// The completed dossier of the selected structure of `kind` for `tierCode`,
// no fee paid yet. As above.
QCoro::Task<std::optional<QString>> completeRegisteredStructure(QPointer<WalletProvider> wallet,
                                                                WalletDesk::Structure kind, QString tierCode,
                                                                StructureRegistrationForm form);

// ---- the records both pages show of the desk's structures

// The record of `selectedId` (its agency_id) among those shown, else the
// first shown; none when none is shown.
std::optional<OrderedJson> selectedStructure(const QList<OrderedJson> &shown, const QString &selectedId);
// The record as the page's QML reads it; empty without one.
QVariantMap structureValue(const std::optional<OrderedJson> &record);
// The pills of the selected structure: its status, its balance and its
// required capital (from its requirements, else the record; "0" when
// neither says), its registration number ("ID ZORVANE auto" without one)
// and whether its opening fee is paid.
QStringList structureSummaryPills(const std::optional<OrderedJson> &selected);
// The capital panel's figures from the requirements: what is required,
// covered and left to deposit, whether the personal wallet can pay it.
QVariantMap structureCapitalFigures(const std::optional<OrderedJson> &requirements);
// The figures, and whether the wallet button is enabled (not covered, the
// wallet can pay, the page is not busy).
QVariantMap structureCapitalPanel(const std::optional<OrderedJson> &requirements, bool busy);
