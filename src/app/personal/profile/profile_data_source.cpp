/*
 * Loads the signed-in user's profile through AuthService and sends back changed fields and an
 * optional photo. load() checks the answer and remembers its photo path; save() relies on that
 * path to tell whether a new photo was really stored, so a photo cannot be saved before a
 * successful load().
 */
#include "profile_data_source.h"

#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "profile_record.h"

ApiProfileDataSource::ApiProfileDataSource(HttpClient &client)
    : service_(client)
{
}

QCoro::Task<QJsonObject> ApiProfileDataSource::load()
{
    const QJsonObject answer = co_await service_.getProfile();
    const QJsonValue profile = answer.value(QStringLiteral("profile"));
    if (!profile.isObject())
        throw JsonFormatError(QStringLiteral("Profile response is missing"));
    QJsonObject copy = profile.toObject();
    // Throws before loaded_ and lastPhotoPath_ are touched, so a refused answer leaves the earlier
    // state as it was.
    ZorvaneAccountNumber::requireJsonStrings(QJsonValue(copy));
    loaded_ = true;
    lastPhotoPath_ = profileValueText(copy.value(QStringLiteral("profile_photo_path")));
    co_return copy;
}

QCoro::Task<void> ApiProfileDataSource::save(ProfileChanges changes, std::optional<ProfileUploadFile> photo)
{
    // Emptied first, so a save that fails or carries no photo never leaves an earlier confirmation
    // to be read.
    confirmedProfile_.reset();
    if (photo && !loaded_)
        throw WalletException(QStringLiteral("Rechargez le profil avant de modifier sa photo."));
    // A copy is needed, because the load() below overwrites lastPhotoPath_ before the two are
    // compared.
    const QString pathBefore = lastPhotoPath_;

    // A cleared field goes as null in JSON and as an empty text in a form
    // (a form has no null).
    OrderedJson fields = OrderedJson::object();
    for (const auto &[key, value] : std::as_const(changes))
        fields.set(key, value ? OrderedJson(*value) : (photo ? OrderedJson(QString()) : OrderedJson()));
    ProfileUpdate update;
    update.profile = std::move(fields);
    if (photo)
        update.files.append(*photo);
    co_await service_.updateProfile(std::move(update));

    if (!photo)
        co_return;
    const QJsonObject readBack = co_await load();
    if (lastPhotoPath_.isEmpty() || lastPhotoPath_ == pathBefore)
        throw WalletException(
            QStringLiteral("Le serveur n’a pas confirmé l’enregistrement de la photo. Réessayez son envoi."));
    confirmedProfile_ = readBack;
}

std::optional<QString> photoAddressOf(const ProfileDataSource &source, const QString &path)
{
    try {
        const QString address = source.photoUrl(path);
        if (address.trimmed().isEmpty())
            return std::nullopt;
        return address;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString ApiProfileDataSource::photoUrl(const QString &path) const
{
    return service_.publicFileUrl(path);
}
