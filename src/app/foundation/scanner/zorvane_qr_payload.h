#pragma once

// The one classifier of every text that reaches the application as a QR
// code (webcam, imported image, pasted text, a text handed over by another
// page). `parse` is pure: it reads no state and calls nothing.
//
//     if (const auto payload = ZorvaneQrPayload::parse(text)) {
//         if (payload->isTransferTarget()) ...   // confirm with /v1/qr/scan
//         payload->raw();    // the trimmed text, sent back to the service
//         payload->type();   // "user", "account", "cabine", ..., "unknown"
//         payload->value();  // what identifies the target, never empty
//         payload->label();  // "Compte ZORVANE", "Cabine ZORVANE", ...
//     }

#include "foundation/scanner/zorvane_qr_identity.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ZorvaneQrPayload
{
    Q_GADGET
    QML_VALUE_TYPE(zorvaneQrPayload)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString raw READ raw CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString value READ value CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString displayLabel READ displayLabel CONSTANT)
    Q_PROPERTY(bool hasIdentity READ hasIdentity CONSTANT)
    Q_PROPERTY(ZorvaneQrIdentity identity READ identityOrEmpty CONSTANT)
    Q_PROPERTY(bool isTransferTarget READ isTransferTarget CONSTANT)
    Q_PROPERTY(bool isTontineTarget READ isTontineTarget CONSTANT)
    Q_PROPERTY(bool isCagnotteTarget READ isCagnotteTarget CONSTANT)
    Q_PROPERTY(bool isGiftCardTarget READ isGiftCardTarget CONSTANT)
    Q_PROPERTY(bool isGroupPurchaseTarget READ isGroupPurchaseTarget CONSTANT)
    Q_PROPERTY(bool isTicketTarget READ isTicketTarget CONSTANT)
    Q_PROPERTY(bool isBoardingTarget READ isBoardingTarget CONSTANT)
    Q_PROPERTY(bool isProfessionalBadge READ isProfessionalBadge CONSTANT)

public:
    // The empty value QML holds before a payload is given; `parse` never
    // returns it.
    ZorvaneQrPayload() = default;

    // Classifies one text: the trimmed text is tried against the rules in
    // their fixed order and the first that holds decides. Nothing for an
    // empty text, or when the deciding rule leaves an empty value.
    static std::optional<ZorvaneQrPayload> parse(QStringView text);

    // The twenty-two kind words, in the order of their first rule.
    static const QStringList &kinds();

    // The same payload carrying the holder the service confirmed.
    ZorvaneQrPayload withIdentity(const ZorvaneQrIdentity &identity) const;

    bool isValid() const { return !type_.isEmpty(); }
    const QString &raw() const { return raw_; }
    const QString &type() const { return type_; }
    const QString &value() const { return value_; }
    const QString &label() const { return label_; }
    const std::optional<ZorvaneQrIdentity> &identity() const { return identity_; }
    bool hasIdentity() const { return identity_.has_value(); }
    ZorvaneQrIdentity identityOrEmpty() const { return identity_.value_or(ZorvaneQrIdentity()); }

    // "transfer", "user", "phone", "account", "code" or "uuid".
    bool isTransferTarget() const;
    bool isTontineTarget() const { return type_ == u"tontine"; }
    bool isCagnotteTarget() const { return type_ == u"cagnotte"; }
    bool isGiftCardTarget() const { return type_ == u"gift_card"; }
    bool isGroupPurchaseTarget() const { return type_ == u"group_purchase"; }
    bool isTicketTarget() const { return type_ == u"ticket"; }
    bool isBoardingTarget() const { return type_ == u"transport_boarding"; }
    bool isProfessionalBadge() const { return type_ == u"staff_badge"; }

    // The sentence shown under a recognised code: the identity's summary
    // when the holder is confirmed, else a sentence by kind.
    QString displayLabel() const;

    friend bool operator==(const ZorvaneQrPayload &, const ZorvaneQrPayload &) = default;

private:
    ZorvaneQrPayload(QString raw, QString type, QString value, QString label);

    QString raw_;
    QString type_;
    QString value_;
    QString label_;
    std::optional<ZorvaneQrIdentity> identity_;
};

Q_DECLARE_METATYPE(ZorvaneQrPayload)
