#pragma once

// What the receive page reads of the wallet state holder (WalletReceiveSource
// reads it from the application's WalletProvider): the account generation, the dashboard
// profile, the user's agencies and cash points with the selected ones, the
// last error text, and the temporary share code.

#include "client/json/ordered_json.h"
#include "foundation/shell/holder_interfaces.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QrReceiveWalletSource : public ObservableHolder
{
public:
    // Raised whenever the wallet state is reset for another account.
    virtual qint64 accountGeneration() const = 0;
    // The dashboard profile (`user_id`, `zorvane_account_number`), or null.
    virtual OrderedJson dashboardProfile() const = 0;
    // Records with `agency_id`, `zorvane_account_number`, `qr_code_payload`.
    virtual QList<OrderedJson> agencies() const = 0;
    virtual QList<OrderedJson> cabines() const = 0;
    virtual std::optional<QString> selectedAgencyId() const = 0;
    virtual std::optional<QString> selectedCabineId() const = 0;
    // The text of the last failure, empty when none.
    virtual QString errorText() const = 0;
    // POST /v1/qr/share-code for a payment: the reply, or nothing after a
    // failure (whose text errorText() then holds).
    virtual QCoro::Task<std::optional<OrderedJson>> generateZorvaneShareCode() = 0;
    virtual void reloadAgencies() = 0;
    virtual void reloadCabines() = 0;
    virtual void reloadDashboardSilently() = 0;
};
