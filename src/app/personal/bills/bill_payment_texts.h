#pragma once

// What the payer reads of a bill payment: its label in the list, the
// heading and explanation of its receipt, and the look of a biller's card.
// Nothing here claims a supplier was paid unless the service proved it.

#include "client/json/ordered_json.h"

#include <QString>

namespace BillPaymentTexts {

// `settlement_status`, else `status`, as text ("" when neither).
QString status(const OrderedJson &record);
bool isConnected(const OrderedJson &record);
// The list label of one payment.
QString historyLabel(const OrderedJson &record);
// The record overlaid with its `payment`, then its `receipt` object.
OrderedJson merged(const OrderedJson &record);

struct Heading {
    QString heading;
    QString explanation;
};
// The receipt's heading and explanation (of a merged record).
Heading receiptHeading(const OrderedJson &merged);
// The entry's title: bill_label, label or biller, else "Facture".
QString title(const OrderedJson &record);

struct BillerStyle {
    QString icon;
    // A colour name, or the empty text for the palette's primary.
    QString accent;
};
BillerStyle billerStyle(const QString &billerId);

} // namespace BillPaymentTexts
