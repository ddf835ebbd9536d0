#pragma once

// A partner bank may be set up in the service before its agreements are
// signed: its account references are placeholders and its record carries
// `configuration_provisional` true. Every place that shows such a bank warns
// that its references are provisional.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class OrderedJson;

namespace PartnerBankRules {

// True exactly for a bank record whose `configuration_provisional` is the
// boolean true (a text, a number or an absent entry is not).
bool isProvisional(const OrderedJson *bank);
bool isProvisional(const QVariant &bank);

} // namespace PartnerBankRules

// The same test for the pages: PartnerBank.isProvisional(bank).
class PartnerBank : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static bool isProvisional(const QVariant &bank) { return PartnerBankRules::isProvisional(bank); }
};
