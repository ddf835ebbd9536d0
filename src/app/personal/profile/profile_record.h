#pragma once

// One loaded profile, read-only, with the French texts the profile pages
// show, and the profile functions the editor shares.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

enum class ProfileVerificationTone { verified, pending, rejected, neutral };

struct ProfileVerification {
    QString title;
    QString explanation;
    ProfileVerificationTone tone = ProfileVerificationTone::neutral;

    bool operator==(const ProfileVerification &) const = default;
};

// Key and French label of the five origin fields, in their one order.
const QList<QPair<QString, QString>> &profileOriginFields();
// The 17 keys the editor may change, in the order they are sent.
const QStringList &personalProfileFields();

std::optional<QString> normalizeProfileGender(const std::optional<QString> &text);
std::optional<bool> profileBoolean(const QJsonValue &value);
// Key to normalised new value (nothing: clear the field), in
// personalProfileFields order; only keys the draft holds are examined.
QList<QPair<QString, std::optional<QString>>> personalProfileChanges(const QJsonObject &loaded,
                                                                     const QJsonObject &draft);
// JPEG or PNG by the first bytes; one rule with the identity pictures.
bool profilePhotoIsJpegOrPng(const QByteArray &bytes);

class ProfileSnapshot
{
public:
    explicit ProfileSnapshot(QJsonObject profile) : profile_(std::move(profile)) {}

    const QJsonObject &map() const { return profile_; }

    QString text(const QString &key) const;
    QString value(const QString &key) const;
    std::optional<bool> flag(const QString &key) const;
    QString date(const QString &key, bool includeTime = false) const;
    QString attachment() const;
    QString displayName() const;
    QString initials() const;
    QString roleLabel() const;
    bool isRoot() const;
    QString tierLabel() const;
    ProfileVerification verification() const;
    QString documentLabel() const;
    QString genderLabel() const;
    std::optional<QString> accountNumber() const;
    QString formattedAccount() const;
    std::optional<QString> accountQrReference() const;

private:
    QJsonObject profile_;
};

// The text of a JSON value as the profile reads it: trimmed, empty for
// nothing; numbers and booleans in their plain JSON form.
QString profileValueText(const QJsonValue &value);
