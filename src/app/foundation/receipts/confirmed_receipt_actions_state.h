#pragma once

// The state of the row of actions under a confirmed receipt: copy the
// reference, share the receipt text (a mail link, with a copy dialog when
// that fails) and print it. Every action is refused while another runs or
// when the row's receipt no longer belongs to the visible page or session,
// and a notice is asked for only while it still does.

#include "foundation/receipts/confirmed_receipt.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ConfirmedReceiptActionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A ConfirmedReceipt; anything else is no receipt.
    Q_PROPERTY(QVariant receipt READ receiptValue WRITE setReceipt NOTIFY receiptChanged)
    // Whether the receipt still belongs to the visible session and page.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY receiptChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool fallbackOpen READ fallbackOpen NOTIFY fallbackOpenChanged)

public:
    explicit ConfirmedReceiptActionsState(QObject *parent = nullptr);
    ~ConfirmedReceiptActionsState() override;

    QVariant receiptValue() const;
    void setReceipt(const QVariant &value);
    const std::optional<ConfirmedReceipt> &receipt() const { return receipt_; }
    bool current() const { return current_; }
    void setCurrent(bool current);
    bool hasReceipt() const { return receipt_.has_value(); }
    bool busy() const { return busy_; }
    bool fallbackOpen() const { return fallbackOpen_; }

    Q_INVOKABLE void copyReference();
    Q_INVOKABLE void share();
    Q_INVOKABLE void print();
    // The share fallback dialog's two actions.
    Q_INVOKABLE void copyShareText();
    Q_INVOKABLE void closeFallback();

Q_SIGNALS:
    void receiptChanged();
    void currentChanged();
    void busyChanged();
    void fallbackOpenChanged();
    // A short notice to present (tone: OperationFeedbackTone::Tone).
    void noticeRequested(const QString &text, int tone);

private:
    // The session a print was pressed in, asked again while it runs.
    struct PrintSession {
        bool authReachable = false;
        QString userId;
        QString userType;
        qint64 sessionGeneration = 0;
        std::optional<QString> sourceAccountId;
        std::optional<qint64> accountsRevision;
        bool operator==(const PrintSession &) const = default;
    };
    static std::optional<PrintSession> session();

    bool acting() const { return receipt_ && !busy_ && current_; }
    void setBusy(bool busy);
    void setFallbackOpen(bool open);
    void notice(const QString &text, int tone);
    QCoro::Task<void> runPrint(ConfirmedReceipt receipt, PrintSession session);

    std::optional<ConfirmedReceipt> receipt_;
    bool current_ = true;
    bool busy_ = false;
    bool fallbackOpen_ = false;
};
