#pragma once

// The cash point's side of a customer's withdrawal ticket: the cashier
// identifies the ticket (scan or typed code), takes it over with his PIN,
// starts the handover, hands the cash once and confirms with his PIN.
//
// Cash is never handed twice: each committing step is written to the
// preferences store under "zorvane_cabine_cash_v1:<actor>:<cash point>"
// and read back before its request; one idempotency key serves the whole
// handover of one ticket and every retry; a lost or unverifiable answer
// keeps the record, which only a known outcome removes. The record holds
// neither a PIN nor a secret code nor identity-document data.

#include "client/json/ordered_json.h"
#include "payments/payment_context.h"
#include "receipts/cash_operation_receipt.h"
#include "transfers/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CashTicketService;
class PreferencesStore;

class CabineWithdrawScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "restoring", "no_cabine", "completion", "entry", "summary" or "".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString cabineId READ cabineId NOTIFY changed)
    Q_PROPERTY(QString cabineName READ cabineName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool hasScannedTicket READ hasScannedTicket NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity scannedIdentity READ scannedIdentity NOTIFY changed)
    Q_PROPERTY(bool cashHanded READ cashHanded WRITE setCashHanded NOTIFY changed)
    Q_PROPERTY(QString reviewStatus READ reviewStatus NOTIFY changed)
    Q_PROPERTY(QString beneficiaryLine READ beneficiaryLine NOTIFY changed)
    Q_PROPERTY(QVariantList amountRows READ amountRows NOTIFY changed)
    Q_PROPERTY(QString completionTitle READ completionTitle NOTIFY changed)
    Q_PROPERTY(QString completionAmount READ completionAmount NOTIFY changed)
    Q_PROPERTY(bool completionHasReceipt READ completionHasReceipt NOTIFY changed)
    Q_PROPERTY(CashOperationReceipt completionReceipt READ completionReceipt NOTIFY changed)
    Q_PROPERTY(bool completionDialogOpen READ completionDialogOpen NOTIFY changed)
    Q_PROPERTY(bool completionCurrent READ completionCurrent NOTIFY changed)

public:
    explicit CabineWithdrawScreenState(QObject *parent = nullptr);
    CabineWithdrawScreenState(PaymentHolders holders, PinAsk askPin, PreferencesStore *preferences,
                              QObject *parent = nullptr);
    ~CabineWithdrawScreenState() override;

    static QString recordKey(const QString &actorId, const QString &cabineId);
    // "cash-<microseconds>-<random hex>", made once per handover record.
    static QString newKey();
    // The ticket code of a "ZORVANE:WITHDRAWAL:" text in any letter case.
    static std::optional<QString> ticketCodeOf(const ZorvaneQrPayload &payload);

    QString view() const;
    const QString &cabineId() const { return cabineId_; }
    QString cabineName() const;
    bool busy() const { return busy_; }
    const QString &notice() const { return notice_; }
    bool hasRecord() const { return record_.has_value(); }
    QString phase() const;
    const QString &code() const { return code_; }
    void setCode(const QString &text);
    bool hasScannedTicket() const { return scanned_.has_value(); }
    ZorvaneQrIdentity scannedIdentity() const;
    bool cashHanded() const { return cashHanded_; }
    void setCashHanded(bool handed);
    QString reviewStatus() const;
    QString beneficiaryLine() const;
    QVariantList amountRows() const;
    QString completionTitle() const;
    QString completionAmount() const;
    bool completionHasReceipt() const { return receipt_.has_value(); }
    CashOperationReceipt completionReceipt() const { return receipt_.value_or(CashOperationReceipt()); }
    bool completionDialogOpen() const { return completionDialog_; }
    bool completionCurrent() const;
    const std::optional<OrderedJson> &record() const { return record_; }

    Q_INVOKABLE void takeScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void claim();
    Q_INVOKABLE void beginHandover();
    Q_INVOKABLE void finish();
    // The completion dialog closed.
    Q_INVOKABLE void completionClosed();
    // "Traiter un autre ticket".
    Q_INVOKABLE void anotherTicket();
    Q_INVOKABLE void reloadCabine();

    QCoro::Task<void> claimTask();
    QCoro::Task<void> beginHandoverTask();
    QCoro::Task<void> finishTask();

Q_SIGNALS:
    void changed();

private:
    QString contextKey() const;
    bool current(const QString &key) const;
    void followContext();
    void restore();
    bool save(OrderedJson record);
    bool clear(const QString &actor, const QString &cabine);
    QString ticketCode() const;
    QCoro::Task<std::optional<QString>> pin(QString title);
    void showCompletion(const OrderedJson &answer);
    CashTicketService &service();

    PaymentHolders holders_;
    PinAsk askPin_;
    PreferencesStore *preferences_ = nullptr;
    std::unique_ptr<CashTicketService> service_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<QString> heldKey_;
    QString actorId_;
    QString cabineId_;
    std::optional<OrderedJson> record_;
    std::optional<OrderedJson> completion_;
    std::optional<CashOperationReceipt> receipt_;
    std::optional<ZorvaneQrPayload> scanned_;
    QString code_;
    QString notice_;
    bool busy_ = false;
    bool restoring_ = true;
    bool cashHanded_ = false;
    bool completionDialog_ = false;
    QString completionKey_;
};
