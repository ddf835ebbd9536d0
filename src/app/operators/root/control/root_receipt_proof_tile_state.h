#pragma once

// One operation of the receipt proof journal: its row, and its proof read
// on demand (the receipt, its audit trail and its ledger entries), with the
// receipt's actions while the viewer is the one who opened it. A proof of
// another viewer, or read after the tile went away, is dropped.

#include "foundation/receipts/confirmed_receipt.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

namespace ReceiptProofs {

// The receipt's fields as label and value: amounts in the French form of
// the receipt's currency, times in business time, statuses by their label.
QVariantList receiptEntries(const QVariantMap &receipt);
// The confirmed receipt of a proof's receipt, or none (not completed, no
// valid reference).
std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &receipt);

} // namespace ReceiptProofs

class RootReceiptProofTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    // The viewer is still the one who read the proof.
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(QVariantList receipt READ receipt NOTIFY changed)
    Q_PROPERTY(QVariantList auditEvents READ auditEvents NOTIFY changed)
    Q_PROPERTY(QVariantList ledgerEntries READ ledgerEntries NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QVariant confirmedReceipt READ confirmedReceiptValue NOTIFY changed)

public:
    explicit RootReceiptProofTileState(QObject *parent = nullptr);

    QVariantMap record() const { return record_; }
    void setRecord(const QVariantMap &record);
    QString title() const;
    bool busy() const { return busy_; }
    bool isOpen() const { return open_; }
    bool current() const;
    QVariantList receipt() const { return current() ? receipt_ : QVariantList(); }
    QVariantList auditEvents() const { return current() ? audit_ : QVariantList(); }
    QVariantList ledgerEntries() const { return current() ? ledger_ : QVariantList(); }
    bool hasReceipt() const { return current() && confirmed_.has_value(); }
    QVariant confirmedReceiptValue() const;
    void setHolder(RootProvider *holder) { holder_ = holder; }

    Q_INVOKABLE void showProof();
    Q_INVOKABLE void close();
    QCoro::Task<void> readProof();

Q_SIGNALS:
    void changed();

private:
    RootProvider *holder() const;
    QString viewerScope() const;

    QVariantMap record_;
    bool busy_ = false;
    bool open_ = false;
    QString scope_;
    QVariantList receipt_;
    QVariantList audit_;
    QVariantList ledger_;
    std::optional<ConfirmedReceipt> confirmed_;
    RootProvider *holder_ = nullptr;
};
