#pragma once

// The holder of a QR code as the wallet service confirmed it, read strictly:
// a clean display name, the 15-digit account number, an optional phone and,
// when the holder allows it, the service's own relative path of the private
// photo. `forActor` binds an identity to the signed-in user it was confirmed
// for; cards and photos refuse a bound identity to anyone else.

#include "client/json/ordered_json.h"

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ZorvaneQrIdentity
{
    Q_GADGET
    QML_VALUE_TYPE(zorvaneQrIdentity)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString accountNumber READ accountNumber CONSTANT)
    Q_PROPERTY(QString phone READ phoneText CONSTANT)
    Q_PROPERTY(bool photoVisible READ photoVisible CONSTANT)
    Q_PROPERTY(QString photoPath READ photoPathText CONSTANT)
    Q_PROPERTY(QString actorId READ actorIdText CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)

public:
    // The empty value QML holds before an identity is given; never made by
    // a reader, and shown by no card.
    ZorvaneQrIdentity() = default;

    // The service's identity record; none when a rule fails (a malformed
    // phone only drops the phone).
    static std::optional<ZorvaneQrIdentity> fromJson(const OrderedJson &value);
    static std::optional<ZorvaneQrIdentity> fromJson(const QJsonValue &value);
    // The record under the reply's `identity`, else under the `identity` of
    // the first of `recipient`, `payload`, `target`, `customer`, `payer` and
    // `user` that gives one.
    static std::optional<ZorvaneQrIdentity> fromResponse(const OrderedJson &reply);
    // An entity that describes a person or an account: its own `identity`
    // when it gives one, else the entity itself read as a record, with
    // `display_name`, else `name`, else `label` as the name and no photo.
    static std::optional<ZorvaneQrIdentity> fromVerifiedEntity(const OrderedJson &entity);

    // A copy bound to `userId`.
    ZorvaneQrIdentity forActor(const QString &userId) const;

    bool isValid() const { return !accountNumber_.isEmpty(); }
    const QString &displayName() const { return displayName_; }
    const QString &accountNumber() const { return accountNumber_; }
    const std::optional<QString> &phone() const { return phone_; }
    QString phoneText() const { return phone_.value_or(QString()); }
    bool photoVisible() const { return photoVisible_; }
    const std::optional<QString> &photoPath() const { return photoPath_; }
    QString photoPathText() const { return photoPath_.value_or(QString()); }
    const std::optional<QString> &actorId() const { return actorId_; }
    QString actorIdText() const { return actorId_.value_or(QString()); }

    // The name, the account number and the phone (or "Téléphone non
    // renseigné"), one a line.
    QString summary() const;
    // The phone, or "Téléphone non renseigné".
    QString phoneLine() const;

    friend bool operator==(const ZorvaneQrIdentity &, const ZorvaneQrIdentity &) = default;

private:
    QString displayName_;
    QString accountNumber_;
    std::optional<QString> phone_;
    bool photoVisible_ = false;
    std::optional<QString> photoPath_;
    std::optional<QString> actorId_;
};

Q_DECLARE_METATYPE(ZorvaneQrIdentity)

// A service text that may be shown on a QR page: a text of 1 to 240
// characters once trimmed, holding nothing like a QR payload prefix
// ("zorvane" then ":") or a UUID; none otherwise.
std::optional<QString> safeQrDisplayText(const OrderedJson &value);
std::optional<QString> safeQrDisplayText(QStringView text);

// The service's own relative path of the identity photo of `accountNumber`:
// "/v1/qr/identity-photo/<uuid>?number=<accountNumber>" and nothing else (no
// scheme, host, user information or fragment; `number` the only query
// parameter, given once). Returns the path written out again, or none.
std::optional<QString> authorizedQrPhotoPath(const OrderedJson &value, QStringView accountNumber);
std::optional<QString> authorizedQrPhotoPath(QStringView value, QStringView accountNumber);
