#pragma once

// What the receipt dialog shows of a confirmed money operation's receipt.
// The financial-intent holder fills it from the receipt record when it
// announces a confirmed operation; every text is ready to show (amounts
// already in the French money style), nothing is computed in QML.

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct ReceiptView {
    Q_GADGET
    QML_VALUE_TYPE(receiptView)
    Q_PROPERTY(QString reference MEMBER reference)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString counterpartyText MEMBER counterpartyText)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString shareText MEMBER shareText)
    Q_PROPERTY(QString detailText MEMBER detailText)
    Q_PROPERTY(QVariant record MEMBER record)

public:
    QString reference;        // the receipt's reference, as the service gave it
    QString title;            // what the operation was ("Transfert", "Retrait", ...)
    QString amountText;       // the exact amount with its currency, formatted
    QString statusText;       // the receipt's status, in French
    QString counterpartyText; // the other party, when there is one
    QString dateText;         // when it was confirmed, formatted
    QString shareText;        // the whole receipt as the text that is shared
    QString detailText;       // what the dialog shows: every amount and fee, the date in Kinshasa time
    QVariant record;          // the receipt record itself, for the actions that copy, share and print it

    bool operator==(const ReceiptView &) const = default;
};
