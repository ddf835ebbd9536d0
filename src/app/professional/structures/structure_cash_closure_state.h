#pragma once

// What the agency's and the cash point's till registers share: the holders
// they read (the closures, today's summary, the error and the busy flag are
// the wallet holder's desk's, for the selected structure of their kind), the
// load again when the holder is reset under an open page, and the texts the
// person types for the opening and the declaration. Each page shows its own
// figures and history, and checks and sends its own writes.

#include "personal/payments/payment_context.h"
#include "foundation/wallet/wallet_desk.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class StructureCashClosureState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)

public:
    ~StructureCashClosureState() override;

    bool busy() const;
    QString errorText() const;
    // Whether the desk holds today's summary of the selected structure.
    bool hasSummary() const;
    virtual QVariantList metrics() const = 0;
    virtual QVariantList history() const = 0;

    Q_INVOKABLE virtual void reload() = 0;

Q_SIGNALS:
    void changed();
    void notice(const QString &text);

protected:
    StructureCashClosureState(WalletDesk::Structure kind, PaymentHolders holders, QObject *parent);

    const WalletDesk::Structure kind_;
    PaymentHolders holders_;
    QString currency_ = QStringLiteral("USD");
    QString openingBalance_;
    QString openingNotes_;
    QString declaredBalance_;
    QString notes_;
    // Whether a load started, and the holder's generation it was for.
    bool loaded_ = false;
    qint64 generation_ = 0;
};
