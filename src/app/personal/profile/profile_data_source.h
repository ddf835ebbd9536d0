#pragma once

// Where a profile screen loads the signed-in user's profile and saves its
// changes. Each screen makes its own source and keeps it for its lifetime.

#include "client/auth/auth_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class HttpClient;

class ProfileDataSource
{
public:
    virtual ~ProfileDataSource() = default;
    virtual QCoro::Task<QJsonObject> load() = 0;
    virtual QString photoUrl(const QString &path) const = 0;
};

// The address of a profile photo by its path, or none when the source
// cannot work it out (no service address yet, nothing to show): the avatar
// then shows its photo-unavailable view instead of loading.
std::optional<QString> photoAddressOf(const ProfileDataSource &source, const QString &path);

using ProfileChanges = QList<QPair<QString, std::optional<QString>>>;

class ApiProfileDataSource : public ProfileDataSource
{
public:
    explicit ApiProfileDataSource(HttpClient &client);

    // The profile object of GET /auth/profile, refused when it is missing
    // or when an account number in it is not a JSON text.
    QCoro::Task<QJsonObject> load() override;
    // Sends the changes (nothing: clear the field) in their order, and the
    // photo when given; a photo counts only once a new photo path is read
    // back.
    QCoro::Task<void> save(ProfileChanges changes, std::optional<ProfileUploadFile> photo = std::nullopt);
    QString photoUrl(const QString &path) const override;

    bool loaded() const { return loaded_; }
    const QString &lastPhotoPath() const { return lastPhotoPath_; }
    const std::optional<QJsonObject> &confirmedProfile() const { return confirmedProfile_; }

private:
    AuthService service_;
    bool loaded_ = false;
    QString lastPhotoPath_;
    std::optional<QJsonObject> confirmedProfile_;
};
