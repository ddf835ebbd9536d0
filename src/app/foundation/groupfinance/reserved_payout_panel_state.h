#pragma once

// What the reserved-payout panel shows: where a reserve held for a
// beneficiary stands (already paid, payable now, awaiting verification)
// and one card per confirmed payout with its receipt. The hosting page
// loads the amounts and the pages of payouts and hands them in; the panel
// neither reads nor pays anything. Shared by every page whose money stays
// reserved until a payout (collection pots, events, group funds).

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class OrderedJson;

class ReservedPayoutPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    // Exact decimals, as texts (a number is read by its text form).
    Q_PROPERTY(QVariant paidAmount READ paidAmount WRITE setPaidAmount NOTIFY changed)
    Q_PROPERTY(QVariant payableAmount READ payableAmount WRITE setPayableAmount NOTIFY changed)
    Q_PROPERTY(QVariant protectedAmount READ protectedAmount WRITE setProtectedAmount NOTIFY changed)
    // The payout rows as the service gave them (maps), in their order.
    Q_PROPERTY(QVariantList payouts READ payouts WRITE setPayouts NOTIFY changed)
    Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
    Q_PROPERTY(QString payableText READ payableText NOTIFY changed)
    Q_PROPERTY(QString protectedText READ protectedText NOTIFY changed)
    // One map a payout: its lines ready and `receipt` (a confirmedReceipt,
    // or undefined when none can be made).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    static inline const QString receiptTitle = QStringLiteral("Versement");

    explicit ReservedPayoutPanelState(QObject *parent = nullptr);

    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QVariant paidAmount() const { return paid_; }
    void setPaidAmount(const QVariant &value);
    QVariant payableAmount() const { return payable_; }
    void setPayableAmount(const QVariant &value);
    QVariant protectedAmount() const { return protected_; }
    void setProtectedAmount(const QVariant &value);
    QVariantList payouts() const { return payouts_; }
    void setPayouts(const QVariantList &rows);

    QString paidText() const;
    QString payableText() const;
    QString protectedText() const;
    QVariantList cards() const;

    // The card of one payout row in `currency`.
    static QVariantMap cardOf(const OrderedJson &payout, const QString &currency);

Q_SIGNALS:
    void changed();

private:
    QString currency_;
    QVariant paid_;
    QVariant payable_;
    QVariant protected_;
    QVariantList payouts_;
};
